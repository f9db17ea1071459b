#!/usr/bin/env python3
"""Writes the seed files of the fuzz targets' corpora from the program's own pictures
and data: the model hands, work files written by linoscope-cli, the delivered skins
and Linoscope.ini. Needs ImageMagick (convert), libgsf's gsf tool and a built
linoscope-cli. Every file stays under 64 KB. The corpora are kept in the tree, so
this runs again only to renew them:

    tests/fuzz/make_seeds.py BUILD_DIR
"""
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

TOP = pathlib.Path(__file__).resolve().parents[2]
MODELS = TOP / "data" / "Models"
SKINS = TOP / "data" / "Intfaces"
LIMIT = 64 * 1024


def run(*args, **kw):
    return subprocess.run([str(a) for a in args], check=True, stdout=subprocess.PIPE, **kw).stdout


def put(path, data):
    path = TOP / path
    path.parent.mkdir(parents=True, exist_ok=True)
    if len(data) >= LIMIT:
        raise SystemExit(f"{path}: {len(data)} bytes, seeds stay under {LIMIT}")
    path.write_bytes(data)


def rgb(picture, size, *ops):
    """Raw 8-bit RGB rows (top row first) of a picture scaled to exactly `size`."""
    w, h = size
    return run("convert", picture, *ops, "-resize", f"{w}x{h}!", "-depth", "8", "rgb:-")


def bmp(pixels, w, h, bits=24, top_down=False, bitfields=False):
    """A Windows bitmap as the work file's reader knows it: 24 or 32 bits, BI_RGB or
    (32 bits) BI_BITFIELDS, bottom-up or top-down."""
    rows = []
    for y in range(h):
        src = pixels[y * w * 3:(y + 1) * w * 3]
        row = bytearray()
        for x in range(w):
            r, g, b = src[3 * x:3 * x + 3]
            row += bytes((b, g, r)) if bits == 24 else bytes((b, g, r, 255))
        row += b"\0" * (-len(row) % 4)
        rows.append(bytes(row))
    if not top_down:
        rows.reverse()
    data = b"".join(rows)
    masks = struct.pack("<4I", 0xFF0000, 0xFF00, 0xFF, 0xFF000000) if bitfields else b""
    info = struct.pack("<IiiHHIIiiII", 40 + len(masks) if bitfields else 40, w, -h if top_down else h, 1,
                       bits, 3 if bitfields else 0, len(data), 2835, 2835, 0, 0) + masks
    offset = 14 + len(info)
    return struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset) + info + data


def compound(folder, streams):
    """A compound file holding the given (name, bytes) streams in order, made by libgsf."""
    paths = []
    for name, data in streams:
        p = folder / name
        p.write_bytes(data)
        paths.append(p)
    out = folder / "work.lin"
    out.unlink(missing_ok=True)
    run("gsf", "createole", out, *paths, stderr=subprocess.DEVNULL)
    data = out.read_bytes()
    for p in paths:
        p.unlink()
    return data


def main():
    cli = pathlib.Path(sys.argv[1]) / "bin" / "linoscope-cli"
    tmp = pathlib.Path(tempfile.mkdtemp())
    try:
        seeds(cli, tmp)
    finally:
        shutil.rmtree(tmp)


def seeds(cli, tmp):
    # Work files of two model hands as the program writes them; their text, preview
    # and (scaled down) picture are the pieces of the smaller seeds below.
    pieces = {}
    for hand in ("LeftSpread", "RightWide"):
        lin = tmp / f"{hand}.lin"
        run(cli, "read", MODELS / f"{hand}.jpg", "--include", "all", "--work", lin, stderr=subprocess.DEVNULL)
        streams = {n: run("gsf", "cat", lin, n) for n in ("ListFile.txt", "preview.jpg", "hand.bmp")}
        (tmp / f"{hand}.bmp").write_bytes(streams["hand.bmp"])
        pieces[hand] = streams

    # JPEG decoding and fitting: the model hands and a drawn test pattern, baseline and
    # progressive, grey, CMYK, other sampling factors, and a preview we wrote.
    jpeg = "tests/imaging/core/corpus"
    pattern = ["-size", "48x40", "xc:black", "-fill", "#d6a082", "-draw", "rectangle 8,6 30,34",
               "-fill", "#3060c0", "-draw", "circle 36,12 44,12"]
    for name, src, ops in [
        ("hand_baseline.jpg", MODELS / "LeftSpread.jpg", ["-resize", "36x48", "-quality", "75"]),
        ("hand_progressive.jpg", MODELS / "RightWide.jpg", ["-resize", "36x48", "-interlace", "JPEG"]),
        ("hand_grey_progressive.jpg", MODELS / "LeftClosed.jpg",
         ["-resize", "30x40", "-colorspace", "Gray", "-interlace", "JPEG"]),
        ("hand_444.jpg", MODELS / "RightSpread.jpg", ["-resize", "30x40", "-sampling-factor", "1x1"]),
        ("hand_422_q100.jpg", MODELS / "LeftWide.jpg", ["-resize", "30x40", "-sampling-factor", "2x1", "-quality", "100"]),
        ("hand_cmyk.jpg", MODELS / "RightClosed.jpg", ["-resize", "24x32", "-colorspace", "CMYK"]),
        ("hand_wide_q5.jpg", MODELS / "LeftSpread.jpg", ["-resize", "96x128", "-quality", "5"]),
    ]:
        put(f"{jpeg}/{name}", run("convert", src, *ops, "jpg:-"))
    put(f"{jpeg}/pattern_baseline.jpg", run("convert", *pattern, "jpg:-"))
    put(f"{jpeg}/pattern_progressive_411.jpg",
        run("convert", *pattern, "-sampling-factor", "4x1", "-interlace", "JPEG", "jpg:-"))
    put(f"{jpeg}/pattern_grey_1x1.jpg", run("convert", "-size", "1x1", "xc:gray50", "jpg:-"))
    put(f"{jpeg}/preview_left.jpg", pieces["LeftSpread"]["preview.jpg"])

    # The work file's text and picture readers: ListFile texts (as written, with LF or CR
    # alone, cut short, with user lines) and small bitmaps in each form the reader takes.
    text = "tests/palm/reading/corpus/workfile_text"
    for hand, p in pieces.items():
        put(f"{text}/listfile_{hand}.txt", p["ListFile.txt"])
    left = pieces["LeftSpread"]["ListFile.txt"]
    put(f"{text}/listfile_lf_only.txt", left.replace(b"\r\n", b"\n"))
    put(f"{text}/listfile_cr_only.txt", left.replace(b"\r\n", b"\r"))
    put(f"{text}/listfile_cut.txt", left[: len(left) // 2])
    lines = left.splitlines()
    user = b"2;\r\n141;239;198;249;257;280;292;288;\r\n320;267;222;267;213;245;188;232;\r\n"
    put(f"{text}/listfile_userlines.txt", b"\r\n".join(lines[:-1]) + b"\r\n" + user)
    hand_px = rgb(tmp / "LeftSpread.bmp", (24, 24))
    put(f"{text}/bitmap_24.bmp", bmp(hand_px, 24, 24))
    put(f"{text}/bitmap_24_odd_width.bmp", bmp(rgb(tmp / "RightWide.bmp", (13, 9)), 13, 9))
    put(f"{text}/bitmap_24_top_down.bmp", bmp(hand_px, 24, 24, top_down=True))
    put(f"{text}/bitmap_32.bmp", bmp(hand_px, 24, 24, bits=32))
    put(f"{text}/bitmap_32_bitfields.bmp", bmp(hand_px, 24, 24, bits=32, bitfields=True))

    # Whole work files: the program's streams with the picture scaled down so the file
    # stays small; a work without a model, one whose streams are in another order, one
    # without a preview and one with a picture that is no bitmap.
    whole = "tests/palm/document/corpus"
    for hand, p in pieces.items():
        small = bmp(rgb(tmp / f"{hand}.bmp", (60, 60)), 60, 60)
        put(f"{whole}/work_{hand}.lin",
            compound(tmp, [("ListFile.txt", p["ListFile.txt"]), ("preview.jpg", p["preview.jpg"]), ("hand.bmp", small)]))
    p = pieces["LeftSpread"]
    tiny = bmp(rgb(tmp / "LeftSpread.bmp", (16, 16)), 16, 16, bits=32)
    put(f"{whole}/work_no_model.lin",
        compound(tmp, [("ListFile.txt", b""), ("preview.jpg", p["preview.jpg"]), ("hand.bmp", tiny)]))
    put(f"{whole}/work_other_order.lin",
        compound(tmp, [("hand.bmp", tiny), ("ListFile.txt", p["ListFile.txt"]), ("preview.jpg", p["preview.jpg"])]))
    put(f"{whole}/work_no_preview.lin", compound(tmp, [("ListFile.txt", p["ListFile.txt"]), ("hand.bmp", tiny)]))
    put(f"{whole}/work_jpeg_picture.lin",
        compound(tmp, [("ListFile.txt", p["ListFile.txt"]), ("preview.jpg", p["preview.jpg"]),
                       ("hand.bmp", p["preview.jpg"])]))

    # Upload bodies as the client sends them: a work file and a JPEG work.
    def upload(kind, thumb, full):
        record = ["k12", kind, "120000", "", "0", "Left hand", "3.10", str(len(thumb)), str(len(full)),
                  "Ann Lee", "8.12.2026"]
        return b"Fname<" + "".join(f + ";" for f in record).encode() + b">" + thumb + full
    put("tests/net/gallery/corpus/upload_work.bin",
        upload("1", p["preview.jpg"], (TOP / whole / "work_other_order.lin").read_bytes()))
    put("tests/net/gallery/corpus/upload_jpeg.bin",
        upload("0", (TOP / jpeg / "pattern_baseline.jpg").read_bytes(), (TOP / jpeg / "hand_baseline.jpg").read_bytes()))

    # The whole hand analysis: width - 1, (height - 1) / 2, then one byte per 4 x 4 block
    # (0 black, 1 and 2 skin tones, 3 dark grey), from the fitted model hands.
    core = "tests/palm/core/corpus"
    for hand, size in (("LeftSpread", (128, 127)), ("RightWide", (200, 201))):
        w, h = size
        bw, bh = (w + 3) // 4, (h + 3) // 4
        grey = run("convert", tmp / f"{hand}.bmp", "-resize", f"{bw}x{bh}!", "-colorspace", "Gray",
                   "-depth", "8", "gray:-")
        blocks = bytes(0 if v < 40 else 3 if v < 90 else 2 if v < 150 else 1 for v in grey)
        put(f"{core}/fitted_{hand}.bin", bytes((w - 1, (h - 1) // 2)) + blocks)

    # Skins as delivered: small PSD pictures, the packed forms, INTFACE.TXT whole and cut
    # into its sections.
    skin = "tests/skin/core/corpus"
    for src, dst in [
        ("PointFirst.Psd", "psd/PointFirst.psd"),
        ("DEFAULT/800-600/BlankPub.psd", "psd/BlankPub.psd"),
        ("DARK/800-600/BlankPrv.psd", "psd/BlankPrv_dark.psd"),
        ("DEFAULT/800-600/FormMess.psd", "psd/FormMess.psd"),
        ("DARK/800-600/FormMain2.fcc", "fcc/FormMain2_dark.fcc"),
        ("DEFAULT/800-600/FormMain2.fcc", "fcc/FormMain2.fcc"),
        ("DARK/800-600/FormMain.fll", "fll/FormMain_dark.fll"),
        ("DEFAULT/800-600/FormMain.fll", "fll/FormMain.fll"),
        ("DEFAULT/800-600/INTFACE.TXT", "intface/INTFACE_DEFAULT_800.txt"),
    ]:
        put(f"{skin}/{dst}", (SKINS / src).read_bytes())
    sections = (SKINS / "DARK/1024-768/INTFACE.TXT").read_bytes().split(b"\nSECTION ")
    for i in (0, 1, len(sections) // 2, len(sections) - 1):
        part = sections[i] if i == 0 else b"SECTION " + sections[i]
        put(f"{skin}/intface/INTFACE_DARK_1024_part{i}.txt", part[:8000])

    # The profile file as delivered.
    put("tests/base/config/corpus/Linoscope_delivered.ini", (TOP / "data" / "Linoscope.ini").read_bytes())


if __name__ == "__main__":
    main()
