/*
 * Decodes JPEG data into QImage bitmaps and encodes QImages back to JPEG through libjpeg, turning
 * the library's fatal errors into returned messages. Each entry point installs an ErrorManager
 * before creating the libjpeg object, then sets a jump point. errorExit, and limitScans during
 * decoding, write their message into that manager and longjmp back to the jump point, where the
 * object is destroyed. Decoding checks the header's size against the options before
 * allocatePicture reserves the bitmap, then reads rows either straight into it or, for CMYK,
 * through a row buffer converted pixel by pixel. Encoding converts to RGB32, compresses into a
 * malloc'd memory buffer, and copies the result into a QByteArray.
 */
#include "base/jpeg/Jpeg.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include <sys/mman.h>

namespace lino {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back to
// the caller's set-up point with the message kept.
struct ErrorManager {
    // pub must stay the first member: cinfo->err points at pub, and errorExit and limitScans cast
    // it back to the whole ErrorManager.
    jpeg_error_mgr pub{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX]{};
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    // Lands at the setjmp in DecodeJpeg or EncodeJpeg, which destroys the libjpeg object and
    // reports the message.
    std::longjmp(err->jump, 1);
}

// Warnings (among them "premature end of data", after which libjpeg fills the rest of a
// truncated picture with grey) are not errors here.
void silentMessage(j_common_ptr, int) {}

// Progress hook libjpeg calls while decoding. A file past MaxJpegScans scans takes the same jump
// as a fatal error, so DecodeJpeg reports "corrupt JPEG data: more than 500 scans".
void limitScans(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor)
        return;
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > MaxJpegScans) {
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "more than %d scans", MaxJpegScans);
        std::longjmp(err->jump, 1);
    }
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

void installErrorManager(j_common_ptr cinfo, ErrorManager& err) {
    // This must run before jpeg_create_*, because creation can already fail through error_exit.
    cinfo->err = jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = silentMessage;
}

// Byte layout of a 32-bit QImage pixel in memory.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE OpaqueSpace = JCS_EXT_BGRX;
// With these layouts libjpeg writes each pixel as the native-order QRgb word, so rows go straight
// into the image. The alpha form fills the fourth byte with 255.
constexpr J_COLOR_SPACE AlphaSpace = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE OpaqueSpace = JCS_EXT_XRGB;
constexpr J_COLOR_SPACE AlphaSpace = JCS_EXT_ARGB;
#endif

// A 32-bit picture of w x h pixels. A photograph's bitmap (tens of megabytes, all of it
// fresh memory) is mapped on its own and asked for in 2 MiB pages: faulting it in 4 KiB
// pages at a time costs a good part of the decode itself.
void unmapPicture(void* info) {
    // info is the pair made in allocatePicture. QImage calls this when the last image sharing the
    // memory is gone.
    const auto* block = static_cast<const std::pair<void*, size_t>*>(info);
    munmap(block->first, block->second);
    delete block;
}

QImage allocatePicture(int w, int h, QImage::Format format) {
    constexpr size_t Huge = size_t(2) << 20;
    const qsizetype bytesPerLine = qsizetype(w) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(h);
#if defined(MADV_HUGEPAGE)
    // Only bitmaps of 8 MiB or more take the mapped path: 3000 × 4000 × 4 = 48,000,000 bytes does.
    if (bytes >= 4 * Huge) {
        // The length is rounded up to whole 2 MiB pages: 48,000,000 becomes 23 × 2,097,152 =
        // 48,234,496.
        const size_t length = (bytes + Huge - 1) / Huge * Huge;
        // One extra huge page is mapped so that a 2 MiB-aligned start of `length` bytes exists
        // somewhere inside.
        void* raw = mmap(nullptr, length + Huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw != MAP_FAILED) {
            // Trimmed to a 2 MiB boundary on both ends, so whole huge pages fit.
            auto* base = static_cast<unsigned char*>(raw);
            // lead is the distance to the next 2 MiB boundary, and 0 when base is already aligned.
            // A base 4096 bytes past a boundary gives lead = 2 MiB − 4096.
            const size_t lead = (Huge - reinterpret_cast<std::uintptr_t>(base) % Huge) % Huge;
            if (lead > 0)
                munmap(base, lead);
            // The Huge − lead bytes past the aligned block are returned. When lead is 0, that is
            // the whole extra page.
            if (Huge - lead > 0)
                munmap(base + lead + length, Huge - lead);
            unsigned char* bits = base + lead;
            madvise(bits, length, MADV_HUGEPAGE);
            auto* block = new std::pair<void*, size_t>(bits, length);
            // QImage uses the mapping in place and owns it through unmapPicture and block.
            QImage image(bits, w, h, bytesPerLine, format, unmapPicture, block);
            if (!image.isNull())
                return image;
            // QImage refused the parameters, so the mapping is released and the ordinary
            // allocation is tried.
            unmapPicture(block);
        }
    }
#endif
    // A null image here means allocation failed, which DecodeJpeg reports as lack of memory.
    return QImage(w, h, format);
}

// Reads the scan lines into `image` (sized here). Only trivially destructible locals:
// libjpeg may jump out of this frame.
bool decodeInto(jpeg_decompress_struct& cinfo, const JpegDecodeOptions& options, QImage& image,
                std::vector<unsigned char>& cmykRow, qint64& width, qint64& height) {
    jpeg_read_header(&cinfo, TRUE);
    const bool alpha = options.format == QImage::Format_ARGB32;
    // CMYK and YCCK files come out as 4-byte CMYK and are converted below. Every other colour
    // space is converted by libjpeg into the QImage layout.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : (alpha ? AlphaSpace : OpaqueSpace);
    width = cinfo.image_width;
    height = cinfo.image_height;
    // The limits are checked from the header alone, before any allocation. width and height are
    // 64-bit, so their product cannot overflow, and they are passed back so DecodeJpeg can word
    // its message, e.g. 70000 × 10 fails maxSide.
    if (width <= 0 || height <= 0 || width > options.maxSide || height > options.maxSide ||
        width * height > options.maxPixels)
        return false;
    jpeg_start_decompress(&cinfo);
    const qint64 w = cinfo.output_width;
    image = allocatePicture(int(w), int(cinfo.output_height),
                            alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return false;
    if (cmyk)
        cmykRow.resize(size_t(w) * 4);
    // Photoshop writes inverted CMYK (Adobe marker); plain CMYK is taken as such.
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        if (!cmyk) {
            // Non-CMYK rows are decoded directly into the image's scan line.
            JSAMPROW row = image.scanLine(y);
            jpeg_read_scanlines(&cinfo, &row, 1);
            continue;
        }
        JSAMPROW row = cmykRow.data();
        jpeg_read_scanlines(&cinfo, &row, 1);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (qint64 x = 0; x < w; ++x) {
            int c = row[4 * x], m = row[4 * x + 1], ye = row[4 * x + 2], k = row[4 * x + 3];
            // After flipping, a plain file's 0 becomes 255: CMYK (0,0,0,0) gives
            // qRgb(255,255,255), and k = 255 gives black.
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                ye = 255 - ye;
                k = 255 - k;
            }
            out[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray& data, QString* error, const JpegDecodeOptions& options) {
    if (data.isEmpty()) {
        setError(error, QStringLiteral("empty JPEG data"));
        return {};
    }
    jpeg_decompress_struct cinfo{};
    ErrorManager err;
    installErrorManager(reinterpret_cast<j_common_ptr>(&cinfo), err);
    // Objects with destructors exist before the set-up point, so a jump skips none.
    QImage image;
    std::vector<unsigned char> cmykRow;
    qint64 width = 0, height = 0;
    // The progress struct lives for the whole decode because cinfo.progress points at it.
    jpeg_progress_mgr progress{};
    progress.progress_monitor = limitScans;
    // setjmp returns nonzero when errorExit or limitScans jumps back here.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        setError(error, QStringLiteral("corrupt JPEG data: %1").arg(QString::fromLocal8Bit(err.message)));
        return {};
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    // 0 keeps libjpeg's own limit.
    if (options.maxMemory > 0)
        cinfo.mem->max_memory_to_use = options.maxMemory;
    // libjpeg reads data's bytes in place, so data must outlive the decode, which the call
    // guarantees.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    const bool ok = decodeInto(cinfo, options, image, cmykRow, width, height);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
        // A false result with permitted sizes can only come from allocation, so the message is
        // about memory. A 0 × 0 header counts as an unsupported size.
        const bool allowed = width > 0 && height > 0 && width <= options.maxSide &&
                             height <= options.maxSide && width * height <= options.maxPixels;
        setError(
            error,
            allowed
                ? QStringLiteral("not enough memory for the picture")
                : QStringLiteral("JPEG picture of %1 x %2 pixels is not supported").arg(width).arg(height));
        return {};
    }
    return image;
}

QImage ReadJpegFile(const QString& path, QString* error, const JpegDecodeOptions& options) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot open %1: %2").arg(path, f.errorString()));
        return {};
    }
    QString why;
    // why receives DecodeJpeg's reason so the path can be put in front of it.
    QImage img = DecodeJpeg(f.readAll(), &why, options);
    if (img.isNull())
        setError(error, QStringLiteral("%1: %2").arg(path, why));
    return img;
}

QByteArray EncodeJpeg(const QImage& source, int quality, QString* error) {
    if (source.isNull()) {
        setError(error, QStringLiteral("no picture to encode"));
        return {};
    }
    // RGB32 gives exactly the 4-byte rows OpaqueSpace describes, and any alpha is dropped.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        setError(error, QStringLiteral("not enough memory for the picture"));
        return {};
    }
    jpeg_compress_struct cinfo{};
    ErrorManager err;
    installErrorManager(reinterpret_cast<j_common_ptr>(&cinfo), err);
    // libjpeg writes these through their addresses, so they stay valid after a jump.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        setError(error, QStringLiteral("JPEG encoding failed: %1").arg(QString::fromLocal8Bit(err.message)));
        return {};
    }
    jpeg_create_compress(&cinfo);
    // jpeg_mem_dest allocates and grows buffer with malloc, and the caller frees it with
    // std::free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = OpaqueSpace;
    // jpeg_set_defaults reads in_color_space, so the input description must be set first.
    jpeg_set_defaults(&cinfo);
    // Out-of-range quality is clamped: 0 becomes 1 and 150 becomes 100. TRUE keeps baseline
    // quantization tables.
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The const_cast only satisfies libjpeg's non-const row type; the encoder only reads the
        // row.
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before the libjpeg object and buffer are released.
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

bool WriteJpegFile(const QImage& image, const QString& path, int quality, QString* error) {
    const QByteArray data = EncodeJpeg(image, quality, error);
    // Empty data means EncodeJpeg failed and has already filled error.
    if (data.isEmpty())
        return false;
    QSaveFile f(path);
    // A short write or a failed commit leaves the target untouched, and the reason comes from
    // QSaveFile's errorString.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
        return false;
    }
    return true;
}

} // namespace lino
