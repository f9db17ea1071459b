/*
 * Adapts ImageMagick (through Magick++) and Ghostscript to Qt images. It reads pictures from
 * files, writes them to files, and changes them with colour operations, filters and resizing, and
 * it reports every outcome as a Lead integer code instead of an exception. Reading hands the
 * file's bytes to ImageMagick as a blob, or sends PostScript to a Ghostscript process, and turns
 * the first frame into a Format_ARGB32 QImage. Each Magick++ use runs inside a CLocaleScope after
 * InitMagick and catches the library's exceptions on the spot. Picture operations go through
 * WithMagick, and colour ones through ColourOperation, which also lays the old alpha channel back.
 * TLead holds one ARGB32 picture and its bit depth, and builds its loading, saving, clipboard and
 * drawing on these functions.
 */
#include "Lead.h"

#include <Magick++.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale.h>
#include <mutex>
#include <vector>

namespace lino {

namespace {

// Files larger than this are refused before any decoder sees them.
constexpr qint64 MaxPictureFileSize = qint64(512) * 1024 * 1024;
// Largest width or height accepted. FromMagick turns down decoded pictures beyond it and
// LeadResample turns down target sizes beyond it, so a file 16385 pixels wide reads as a failure.
constexpr int MaxDimension = 16384;
// Ghostscript gets this long to render an EPS file.
constexpr int GhostscriptTimeoutMs = 30000;

// Only these thirteen extensions answer true in LeadHandlesExtension, and LeadExtensions lists
// them in this order. DecoderHint also knows further extensions, such as vda or pict, that are not
// in this table.
const LeadExtension kExtensions[] = {
    {"pcx", "PCX image"},       {"gif", "GIF image"}, {"tga", "TARGA image"}, {"png", "PNG image"},
    {"psd", "Photoshop image"}, {"eps", "EPS image"}, {"tif", "TIFF image"},  {"jpg", "JPEG image"},
    {"cmp", "Lead image"},      {"mac", "MAC image"}, {"pct", "PCT image"},   {"pcd", "PCD image"},
    {"img", "IMG image"},
};

// ImageMagick parses and prints numbers and compares format names with the C
// library's locale-dependent functions: under a locale with a decimal comma a
// metafile does not load, and under a Turkish one "TIFF" is no known format. Its
// calls run with the C locale on the calling thread; the thread's locale is back
// when the scope ends.
class CLocaleScope {
public:
    // newlocale can fail and return null. In that case no locale is switched, the destructor does
    // nothing, and the calls run under the thread's current locale.
    CLocaleScope() : m_c(newlocale(LC_ALL_MASK, "C", locale_t(nullptr))) {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    // The previous locale has to be back in use before freelocale runs, because freeing a locale
    // that the thread is still using is undefined.
    ~CLocaleScope() {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    // Not copyable, because two copies would free the same locale object and restore the previous
    // locale twice.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_c;
    // LC_GLOBAL_LOCALE stands for the process-wide locale. The constructor replaces it with
    // uselocale's answer whenever the switch takes place.
    locale_t m_previous = LC_GLOBAL_LOCALE;
};

// Initialises ImageMagick once per process, however many threads call it, and every Magick++ use
// in this file calls it first. An empty application path is passed as null.
void InitMagick() {
    static std::once_flag once;
    std::call_once(once, [] {
        const QByteArray path = QCoreApplication::applicationFilePath().toLocal8Bit();
        Magick::InitializeMagick(path.isEmpty() ? nullptr : path.constData());
    });
}

// Error text is optional. A null pointer simply skips it, so callers never have to check before
// passing one.
void SetError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Formats that carry no signature of their own: the decoder is named by the extension.
QString DecoderHint(const QString& extension) {
    // Lower-cased first, so that "TGA" and "tga" pick the same decoder. An empty answer, for
    // example for "png", leaves ImageMagick to detect the format from the bytes.
    const QString e = extension.toLower();
    if (e == QLatin1String("tga") || e == QLatin1String("vda") || e == QLatin1String("icb") ||
        e == QLatin1String("vst"))
        return QStringLiteral("TGA");
    if (e == QLatin1String("pcd") || e == QLatin1String("pcds"))
        return QStringLiteral("PCD");
    if (e == QLatin1String("mac"))
        return QStringLiteral("MAC");
    if (e == QLatin1String("pct") || e == QLatin1String("pict"))
        return QStringLiteral("PICT");
    if (e == QLatin1String("wmf"))
        return QStringLiteral("WMF");
    return {};
}

// The four peeked bytes decide first, and the extension decides next. A file named .ps therefore
// goes to Ghostscript even when its content starts some other way.
bool IsPostScript(const QByteArray& head, const QString& extension) {
    if (head.startsWith("%!PS") || head.startsWith("\xC5\xD0\xD3\xC6"))
        return true;
    const QString e = extension.toLower();
    return e == QLatin1String("eps") || e == QLatin1String("epsf") || e == QLatin1String("ps");
}

// Returns a null image for zero or oversized dimensions, and callers treat that as failure. The
// dimensions are checked before allocating, and out.isNull catches a failed allocation.
QImage FromMagick(Magick::Image& image) {
    const auto w = static_cast<int>(image.columns());
    const auto h = static_cast<int>(image.rows());
    if (w <= 0 || h <= 0 || w > MaxDimension || h > MaxDimension)
        return {};
    QImage out(w, h, QImage::Format_ARGB32);
    if (out.isNull())
        return {};
    // Format_ARGB32 rows hold the bytes blue, green, red, alpha and have no padding.
    image.write(0, 0, static_cast<size_t>(w), static_cast<size_t>(h), "BGRA", Magick::CharPixel, out.bits());
    return out;
}

// Converts only when the format is not ARGB32 already. The Magick image is then built from those
// BGRA bytes.
Magick::Image ToMagick(const QImage& picture) {
    const QImage src =
        picture.format() == QImage::Format_ARGB32 ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    Magick::Image image(static_cast<size_t>(src.width()), static_cast<size_t>(src.height()), "BGRA",
                        Magick::CharPixel, src.constBits());
    return image;
}

// Stops at the first pixel whose alpha is below 255. A format without an alpha channel answers
// false without scanning. LeadSaveBitmap uses this to decide whether alpha is kept.
bool HasTransparency(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return false;
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < p.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        for (int x = 0; x < p.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return true;
    }
    return false;
}

// Sets every alpha byte to 255 and leaves the colour bytes as stored. It relies on a 32-bit ARGB
// picture, which both readers in LeadReadPicture produce.
void MakeOpaque(QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] |= 0xFF000000u;
    }
}

// Renders an EPS file with Ghostscript (ImageMagick's own PostScript reading is switched
// off by the distribution's security policy) and reads the PNG it writes.
QImage ReadPostScript(const QString& fileName, int* result, QString* error) {
    // The folder and the PNG in it are removed when dir goes out of scope, which happens after
    // QImage has already loaded the PNG.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *result = LeadFailure;
        SetError(error, QStringLiteral("no temporary folder for Ghostscript"));
        return {};
    }
    const QString png = dir.filePath(QStringLiteral("page.png"));
    QProcess gs;
    gs.setProgram(QStringLiteral("gs"));
    // -dSAFER restricts the file operations of the PostScript program, -dEPSCrop crops the page to
    // the EPS bounding box, and png16m writes 24-bit colour.
    gs.setArguments({QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                     QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"),
                     QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-sOutputFile=") + png,
                     QStringLiteral("-f"), QFileInfo(fileName).absoluteFilePath()});
    // Standard input is the null device, so Ghostscript is given no input from this process.
    gs.setStandardInputFile(QProcess::nullDevice());
    gs.start();
    if (!gs.waitForStarted()) {
        *result = LeadFailure;
        SetError(error, QStringLiteral("Ghostscript (gs) cannot be started"));
        return {};
    }
    // After the timeout the process is killed and waited for before the error is returned, so no
    // Ghostscript process keeps running behind a failed read.
    if (!gs.waitForFinished(GhostscriptTimeoutMs)) {
        gs.kill();
        gs.waitForFinished();
        *result = LeadFailure;
        SetError(error, QStringLiteral("Ghostscript took too long"));
        return {};
    }
    // Exit code 0 is not enough on its own: the PNG must exist as well. Ghostscript's stderr is
    // appended to the error text so it gives the reason.
    if (gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0 || !QFileInfo::exists(png)) {
        *result = LeadFailure;
        SetError(error, QStringLiteral("Ghostscript cannot render the file: ") +
                            QString::fromLocal8Bit(gs.readAllStandardError()).trimmed());
        return {};
    }
    QImage page(png);
    if (page.isNull()) {
        *result = LeadFailure;
        SetError(error, QStringLiteral("Ghostscript wrote no picture"));
        return {};
    }
    *result = LeadSuccess;
    // png16m output has no alpha, so the converted picture is fully opaque.
    return page.convertToFormat(QImage::Format_ARGB32);
}

// Runs a Magick++ operation on the picture in place; library exceptions end here.
template <typename Op> int WithMagick(QImage& picture, Op op) {
    // A null or zero-sized picture is refused before ImageMagick is touched, and the picture stays
    // unchanged.
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
        return LeadEmptyPicture;
    const CLocaleScope cLocale;
    InitMagick();
    // picture is replaced only after a successful export. On any exception, or when FromMagick
    // gives a null image, the caller keeps its original picture.
    try {
        Magick::Image image = ToMagick(picture);
        op(image);
        QImage out = FromMagick(image);
        if (out.isNull())
            return LeadFailure;
        picture = std::move(out);
        return LeadSuccess;
    } catch (const std::exception&) {
        return LeadFailure;
    }
}

// Keeps the alpha channel of `before` over a picture whose colours an operation changed.
void RestoreAlpha(QImage& picture, const QImage& before) {
    // Works only when the operation kept the size. With a different size the alpha cannot be
    // matched pixel by pixel, and the picture keeps what the operation produced.
    if (picture.size() != before.size())
        return;
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const auto* old = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | (old[x] & 0xFF000000u);
    }
}

// The ARGB32 copy is taken before the operation so that its alpha can be laid back afterwards. For
// example, a pixel with alpha 128 that is equalised comes back with new colours and alpha 128.
template <typename Op> int ColourOperation(QImage& picture, Op op) {
    const QImage before =
        picture.format() == QImage::Format_ARGB32 ? picture : picture.convertToFormat(QImage::Format_ARGB32);
    const int r = WithMagick(picture, [&](Magick::Image& image) {
        // Work on the colours only: the alpha channel is put back afterwards.
        image.matte(false);
        op(image);
    });
    if (r == LeadSuccess)
        RestoreAlpha(picture, before);
    return r;
}

} // namespace

// count may be null when the caller only wants the array. The array is static, so the pointer
// stays valid.
const LeadExtension* LeadExtensions(int* count) {
    if (count)
        *count = static_cast<int>(std::size(kExtensions));
    return kExtensions;
}

// An exact, case-insensitive match against the table, so "JPG" matches but "jpeg" and ".jpg" do
// not.
bool LeadHandlesExtension(const QString& extension) {
    for (const auto& e : kExtensions)
        if (extension.compare(QLatin1String(e.extension), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Example: a 16-bit screen gives 24, which makes LeadReadPicture drop transparency, while 32 stays
// 32 and keeps alpha.
int LeadScreenBitsPerPixel(int depth) {
    return depth == 15 || depth == 16 ? 24 : depth;
}

// Without a QGuiApplication, for example under a plain QCoreApplication, no screen is queried and
// the answer is 32.
int ScreenDepth() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->depth();
    return 32;
}

// r refers to the caller's result, or to a local when none is given, so the code below can always
// write to it.
QImage LeadReadPicture(const QString& fileName, int bitsPerPixel, int* result, QString* error) {
    int dummy = 0;
    int& r = result ? *result : dummy;
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        r = LeadFileNotFound;
        SetError(error, QStringLiteral("cannot open the file"));
        return {};
    }
    // The size is checked before any byte is read, so an oversized file never reaches memory.
    if (file.size() > MaxPictureFileSize) {
        r = LeadFailure;
        SetError(error, QStringLiteral("the file is too large"));
        return {};
    }
    const QString extension = QFileInfo(fileName).suffix();
    QImage picture;
    // peek reads the first four bytes without moving the read position, so readAll below still
    // gets the whole file.
    if (IsPostScript(file.peek(4), extension)) {
        // Closed before Ghostscript opens the same file by name.
        file.close();
        picture = ReadPostScript(fileName, &r, error);
    } else {
        // The bytes go to the decoder as a blob: a file name is never parsed for
        // ImageMagick's "format:" prefixes or "[frame]" suffixes.
        const QByteArray data = file.readAll();
        if (data.isEmpty()) {
            r = LeadFailure;
            SetError(error, QStringLiteral("the file is empty"));
            return {};
        }
        const CLocaleScope cLocale;
        InitMagick();
        try {
            Magick::Image image;
            // The hint has to be set before read, so that formats without a signature, such as
            // TGA, get their decoder. subImage 0 together with subRange 1 keeps only the first
            // frame of a multi-frame file.
            const QString hint = DecoderHint(extension);
            if (!hint.isEmpty())
                image.magick(hint.toStdString());
            image.subImage(0);
            image.subRange(1);
            try {
                image.read(Magick::Blob(data.constData(), static_cast<size_t>(data.size())));
            } catch (const Magick::Warning&) {
                // A warning still leaves a picture (unknown TIFF tags and the like).
            }
            picture = FromMagick(image);
            r = picture.isNull() ? LeadFailure : LeadSuccess;
            if (picture.isNull())
                SetError(error, QStringLiteral("no picture in the file"));
        } catch (const std::exception& e) {
            r = LeadFailure;
            SetError(error, QString::fromLocal8Bit(e.what()));
            picture = QImage();
        }
    }
    // Every failure, whichever reader ran, returns a null image at this point.
    if (r != LeadSuccess)
        return {};
    // For example, bitsPerPixel 24 (asked for on a 16-bit screen) drops transparency, while 0 or
    // 32 keep it.
    if (bitsPerPixel > 0 && bitsPerPixel <= 24)
        MakeOpaque(picture);
    return picture;
}

int LeadLoadToBitmap(QImage& bitmap, const QString& fileName) {
    return LeadLoadToBitmap(bitmap, fileName, ScreenDepth());
}

// bitmap is emptied before the result is known, so after a failure the caller never sees the
// previous picture.
int LeadLoadToBitmap(QImage& bitmap, const QString& fileName, int screenDepth) {
    int result = LeadFailure;
    QImage picture = LeadReadPicture(fileName, LeadScreenBitsPerPixel(screenDepth), &result);
    bitmap = QImage();
    if (result == LeadSuccess)
        bitmap = std::move(picture);
    return result;
}

// Any code without a case, FILE_BMP among them, writes BMP.
QString LeadFormatName(int formatCode) {
    switch (formatCode) {
    case FILE_PCX:
        return QStringLiteral("PCX");
    case FILE_TIF:
        return QStringLiteral("TIFF");
    case FILE_TGA:
        return QStringLiteral("TGA");
    case FILE_JPEG:
        return QStringLiteral("JPEG");
    case FILE_PNG:
        return QStringLiteral("PNG");
    case FILE_PSD:
        return QStringLiteral("PSD");
    default:
        return QStringLiteral("BMP");
    }
}

int LeadSaveBitmap(const QImage& picture, const QString& fileName, int formatCode, int bitsPerPixel,
                   int qualityFactor, QString* error) {
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
        SetError(error, QStringLiteral("no picture to write"));
        return LeadEmptyPicture;
    }
    const QString format = LeadFormatName(formatCode);
    QByteArray bytes;
    const CLocaleScope cLocale;
    InitMagick();
    try {
        Magick::Image image = ToMagick(picture);
        // Alpha is kept only when more than 24 bits are asked for and at least one pixel is
        // actually transparent. An ARGB picture that is fully opaque is written without alpha.
        const bool keepAlpha = bitsPerPixel > 24 && HasTransparency(picture);
        image.matte(keepAlpha);
        // PSD, BMP, PCX and TGA get an explicit true-colour type, with or without matte, while
        // JPEG, TIFF and PNG are left to the encoder.
        if (format == QLatin1String("PSD"))
            image.type(keepAlpha ? Magick::TrueColorMatteType : Magick::TrueColorType);
        else if (format == QLatin1String("BMP") || format == QLatin1String("PCX") ||
                 format == QLatin1String("TGA"))
            image.type(keepAlpha ? Magick::TrueColorMatteType : Magick::TrueColorType);
        // Worked values: 0 or less gives 90, and 2 gives 100. 128 gives 100 - 126*99/253 = 100 -
        // 49 = 51, and 255 gives 1. Factors outside 2..255 are clamped before the formula.
        if (format == QLatin1String("JPEG")) {
            // Quality factor 2 is the best picture, 255 the smallest file.
            const int q = qualityFactor <= 0
                              ? 90
                              : std::clamp(100 - (std::clamp(qualityFactor, 2, 255) - 2) * 99 / 253, 1, 100);
            image.quality(static_cast<size_t>(q));
        }
        image.magick(format.toStdString());
        Magick::Blob blob;
        image.write(&blob);
        bytes = QByteArray(static_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.length()));
    } catch (const std::exception& e) {
        SetError(error, QString::fromLocal8Bit(e.what()));
        return LeadFailure;
    }
    if (bytes.isEmpty()) {
        SetError(error, QStringLiteral("the encoder wrote nothing"));
        return LeadFailure;
    }
    // QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed write
    // leaves any existing file untouched.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        SetError(error, out.errorString());
        return LeadFailure;
    }
    return LeadSuccess;
}

int LeadHistoEqualize(QImage& picture) {
    return ColourOperation(picture, [](Magick::Image& image) { image.equalize(); });
}

int LeadGrayScale(QImage& picture) {
    return ColourOperation(picture, [](Magick::Image& image) {
        image.quantizeColorSpace(Magick::GRAYColorspace);
        image.type(Magick::GrayscaleType);
    });
}

// For example, value 250 brightens by 25 percent and -500 darkens by 50 percent.
int LeadChangeIntensity(QImage& picture, int value) {
    if (value < -500 || value > 500)
        return LeadInvalidParameter;
    // 10 steps make one percent of brightness.
    return ColourOperation(picture,
                           [value](Magick::Image& image) { image.brightnessContrast(value / 10.0, 0.0); });
}

int LeadChangeContrast(QImage& picture, int value) {
    if (value < -500 || value > 500)
        return LeadInvalidParameter;
    return ColourOperation(picture,
                           [value](Magick::Image& image) { image.brightnessContrast(0.0, value / 10.0); });
}

// For example, value 90 gives 150 and -180 gives 0.
int LeadChangeHue(QImage& picture, int value) {
    if (value < -360 || value > 360)
        return LeadInvalidParameter;
    // modulate's hue runs 0..200 for a full turn, 100 being no change.
    return ColourOperation(
        picture, [value](Magick::Image& image) { image.modulate(100.0, 100.0, 100.0 + value / 1.8); });
}

// For example, 500 gives saturation 150 and -1000 gives 0.
int LeadChangeSaturation(QImage& picture, int value) {
    if (value < -1000 || value > 1000)
        return LeadInvalidParameter;
    return ColourOperation(
        picture, [value](Magick::Image& image) { image.modulate(100.0, 100.0 + value / 10.0, 100.0); });
}

int LeadAverageFilter(QImage& picture, int size) {
    if (size < 1 || size > 50)
        return LeadInvalidParameter;
    // Size 1 changes nothing: the picture is left alone and only a null picture is reported.
    if (size == 1)
        return picture.isNull() ? LeadEmptyPicture : LeadSuccess;
    return ColourOperation(picture, [size](Magick::Image& image) {
        // A box of odd size centred on the pixel.
        const int n = size | 1;
        // Example: size 4 becomes n = 5, a kernel of 25 entries of 0.04 each. The weights sum to
        // one, which keeps the overall brightness.
        const std::vector<double> kernel(static_cast<size_t>(n * n), 1.0 / (n * n));
        image.convolve(static_cast<size_t>(n), kernel.data());
    });
}

int LeadMedianFilter(QImage& picture, int size) {
    if (size < 1 || size > 50)
        return LeadInvalidParameter;
    if (size == 1)
        return picture.isNull() ? LeadEmptyPicture : LeadSuccess;
    // medianFilter takes a radius, so size 5 gives 2.5.
    return ColourOperation(picture, [size](Magick::Image& image) { image.medianFilter(size / 2.0); });
}

int LeadSharpen(QImage& picture, int value) {
    if (value < 500 || value > 1000)
        return LeadInvalidParameter;
    // The amount runs from 0.5 at 500 to 3.0 at 1000, with radius and sigma 1 and threshold 0.
    return ColourOperation(picture, [value](Magick::Image& image) {
        // 500 is a light sharpening, 1000 a strong one.
        image.unsharpmask(1.0, 1.0, (value - 400) / 200.0, 0.0);
    });
}

int LeadResample(QImage& picture, int width, int height) {
    if (width < 1 || height < 1 || width > MaxDimension || height > MaxDimension)
        return LeadInvalidParameter;
    // Uses WithMagick directly rather than ColourOperation, so the alpha channel is resized
    // together with the colours.
    return WithMagick(picture, [width, height](Magick::Image& image) {
        Magick::Geometry g(static_cast<size_t>(width), static_cast<size_t>(height));
        g.aspect(true); // the exact size ("!"), not the largest proportional fit
        image.resize(g);
    });
}

// ---------------------------------------------------------------- TLead

void TLead::Assign(const TLead* other) {
    // Null empties the picture and resets the depth to 0. Assigning an object to itself returns
    // before anything is copied.
    if (!other) {
        m_picture = QImage();
        m_bitsPerPixel = 0;
        return;
    }
    if (other == this)
        return;
    // copy() gives this object pixel data of its own instead of sharing other's.
    m_picture = other->m_picture.copy();
    m_bitsPerPixel = other->m_bitsPerPixel;
}

// Ignored on an empty picture or for a width below 1. LeadResample's result is dropped, so a width
// above 16384 leaves the picture as it is.
void TLead::SetWidth(int width) {
    if (GetEmpty() || width < 1)
        return;
    LeadResample(m_picture, width, m_picture.height());
}

void TLead::SetHeight(int height) {
    if (GetEmpty() || height < 1)
        return;
    LeadResample(m_picture, m_picture.width(), height);
}

// bitsPerPixel 0 reads the picture as stored, alpha included. On failure the current picture and
// depth stay unchanged.
int TLead::LoadFromFile(const QString& fileName) {
    int result = LeadFailure;
    QImage picture = LeadReadPicture(fileName, 0, &result);
    if (result != LeadSuccess)
        return result;
    m_picture = std::move(picture);
    m_bitsPerPixel = m_picture.hasAlphaChannel() ? 32 : 24;
    return result;
}

int TLead::SaveToFile(const QString& fileName) const {
    // Depths 1 to 8 are passed through and any other becomes 24. LeadSaveBitmap only checks
    // whether the depth is above 24, so the bitmap is written without alpha either way.
    const int bits = m_bitsPerPixel > 0 && m_bitsPerPixel < 9 ? m_bitsPerPixel : 24;
    return LeadSaveBitmap(m_picture, fileName, FILE_BMP, bits, 0);
}

// Returns false without a GUI application, when the clipboard holds no image, or when the
// conversion fails. In each of these cases the picture is unchanged.
bool TLead::LoadFromClipboardFormat() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return false;
    return ConvertFromBitmap(image) == LeadSuccess;
}

void TLead::SaveToClipboardFormat() const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || GetEmpty())
        return;
    QGuiApplication::clipboard()->setImage(m_picture);
}

// Any QImage format is accepted and stored as ARGB32, and the recorded depth is 32 whatever the
// source format was.
int TLead::ConvertFromBitmap(const QImage& bitmap) {
    if (bitmap.isNull())
        return LeadEmptyPicture;
    m_picture = bitmap.convertToFormat(QImage::Format_ARGB32);
    m_bitsPerPixel = 32;
    return LeadSuccess;
}

void TLead::Draw(QPainter& canvas, QPoint topLeft) const {
    if (!GetEmpty())
        canvas.drawImage(topLeft, m_picture);
}

} // namespace lino
