#pragma once

// Skin images: PSD (raw and PackBits, 8 bits per channel, modes 3 and 7), the
// packed forms ".fcc" (a zlib-compressed PSD) and ".fll" (zlib: JPEG colour plus
// alpha plane), Windows bitmaps, and the search of a named skin through the
// interface folders. Every decoder fills a 32-bit bitmap (BitmapFormat).

#include "base/jpeg/Jpeg.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace lino {

// The outcome of reading a skin image: done, or why not.
struct [[nodiscard]] SkinReadResult {
    enum class Error {
        None,
        ReadError,      // the file is missing or unreadable
        InvalidGraphic, // header invalid ("Invalid PSD format"); also refused sizes and data
    };
    Error error = Error::None;
    QString text; // the user-readable reason; empty when done
    bool ok() const { return error == Error::None; }
};

// A read picture (null on failure).
struct [[nodiscard]] SkinPictureResult : SkinReadResult {
    QImage picture;
};
// The file a skin was read from (empty on failure).
struct [[nodiscard]] SkinFileResult : SkinReadResult {
    QString path;
};

// Largest width or height any reader accepts.
inline constexpr int MaxSkinDimension = 16384;

// ---------------------------------------------------------------- readers

// Reads a file in any of the three forms into `bitmap`. A missing file is
// retried with the extensions ".psd", ".fcc", ".fll". Fails with ReadError
// (missing, unreadable) or InvalidGraphic (bad header, absurd size, truncated
// data, a packed file that does not unpack), so a caller can fall back to another
// file; the bitmap is then unchanged (".fll": it may hold a partial picture).
SkinReadResult LoadPsdBitmap(QImage& bitmap, const QString& fileName);
// The file LoadPsdBitmap reads for `fileName`: the name itself (found without
// regard to case), else the first of ".psd", ".fcc", ".fll" that exists, else the name.
QString FindPsdFile(const QString& fileName);

// Decodes PSD file data into `bitmap`. Fails with InvalidGraphic for a bad header
// ("Invalid PSD format", also for compression other than 0 and 1), a size
// outside 1..16384, or a data section too short to hold the declared image
// (the bitmap is then left unchanged). Channels after the fourth are ignored.
SkinReadResult DecodePsd(const QByteArray& data, QImage& bitmap);

// Inflates a whole zlib stream; nullopt when inflating fails or the result
// would exceed `limit` bytes.
std::optional<QByteArray> InflateToStream(const QByteArray& data, qint64 limit = qint64(1) << 30);

// Decodes the ".fll" form (file data, still compressed). Never throws: on an
// error the bitmap keeps what was decoded so far. Returns false on an error.
bool LoadFllBitmap(const QByteArray& data, QImage& bitmap);

// How the skin readers decode JPEG (DecodeJpeg): a 32-bit bitmap (BitmapFormat, alpha
// 255), sides up to MaxSkinDimension, at most 512 MB of decoder memory.
inline constexpr JpegDecodeOptions SkinJpegOptions{.maxSide = MaxSkinDimension,
                                                   .maxPixels = qint64(MaxSkinDimension) * MaxSkinDimension,
                                                   .maxMemory = 512L * 1024 * 1024,
                                                   .format = QImage::Format_ARGB32};
// The common encoder (EncodeJpeg) under the name the screenshot writer uses.
inline QByteArray EncodeSkinJpeg(const QImage& image, int quality, QString* error = nullptr) {
    return EncodeJpeg(image, quality, error);
}

// Decodes the bytes of `text` followed by CR LF as a JPEG; null when that fails.
QImage LoadJpegFromText(const QByteArray& text);

// Reads a Windows bitmap file (BMP) into a 32-bit bitmap. Fails with ReadError
// (missing) or InvalidGraphic (too large, undecodable); the bitmap is then unchanged.
SkinReadResult LoadWindowsBitmap(QImage& bitmap, const QString& fileName);

// Reads the "preview.jpg" stream of a work file (compound file) and decodes it.
// ReadError when the file, the stream or the picture cannot be read.
SkinPictureResult LoadWorkFilePreview(const QString& workFileName);

// ---------------------------------------------------------------- skin search

// Text of the error box for a required skin that was found nowhere.
QString CannotLoadBitmapMessage(const QString& defaultFile);

// Called with the message above when a required skin is found nowhere; the
// window layer installs one that shows the error box and lets pending events
// run. Without a handler the message only goes to the caller's result.
using SkinFailureHandler = std::function<void(const QString& message)>;
void SetSkinFailureHandler(SkinFailureHandler handler);

struct SkinLoadResult {
    bool loaded = false;
    QString path;    // the file that was read (as found on disk)
    QString message; // for a required skin found nowhere: "Cannot load bitmap from file " + default
};

// Fills `bitmap` with the skin named by `key` in the interface description,
// searching the chosen interface's folders from ResolutionLevel down to 1; then,
// when `required`, the default file in the DEFAULT interface's folders. On
// failure the bitmap keeps what it held; a required failure also calls the
// failure handler.
SkinLoadResult LoadSkinBitmap(QImage& bitmap, const QString& key, const QString& defaultFile, bool required);

// Reads one candidate file the way the search does: ".psd", ".fcc", ".fll"
// (exact, lower case) through LoadPsdBitmap (`psdFormsOnly` limits that to
// ".psd"), anything else as a Windows bitmap. Gives the file read, or fails as
// those readers do.
SkinFileResult LoadSkinFile(QImage& bitmap, const QString& path, bool psdFormsOnly);

// Starts reading, on a helper thread, the file that LoadSkinBitmap(key, defaultFile)
// finds first (a ".psd", ".fcc" or ".fll" file); the next LoadPsdBitmap of that
// unchanged file takes the decoded picture instead of decoding it again. Anything
// else (another file, a changed file, a failed decode) reads as before.
void PrefetchSkinBitmap(const QString& key, const QString& defaultFile);
// Forgets the prefetched pictures that were not taken (waiting for their decoding).
void DropPrefetchedSkins();

// The background and strip keys of the windows with their default files, and
// the other skins the program loads ("Sliders", "BlankPrivatePreview", ...).
struct SkinKey {
    const char* key;
    const char* defaultFile;
};
const std::vector<SkinKey>& KnownSkinKeys();

// ---------------------------------------------------------------- writers

// Writes a 4-channel RGB (mode 3) PSD of the 32-bit bitmap, raw or PackBits.
QByteArray EncodePsd(const QImage& image, bool rle);
bool SavePsdBitmap(const QImage& image, const QString& path, bool rle, QString* error = nullptr);
// ".fcc": the PSD (PackBits) compressed as one zlib stream.
bool SaveFcc(const QImage& image, const QString& path, QString* error = nullptr);
QByteArray EncodeFcc(const QImage& image);
// ".fll": JPEG colour part (given quality) plus raw alpha plane, compressed as one zlib stream.
bool SaveFll(const QImage& image, const QString& path, QString* error = nullptr, int jpegQuality = 92);
QByteArray EncodeFll(const QImage& image, int jpegQuality = 92);

} // namespace lino
