/*
 * Reads and writes skin pictures: 8-bit PSD files, zlib-packed PSD files (.fcc), .fll files
 * holding a JPEG plus a separate alpha plane, and BMP files. LoadSkinBitmap looks up the file name
 * stored under an interface key and tries each resolution folder from the current level down to 1,
 * first in the chosen interface and then in DEFAULT; when nothing loads, it reports through the
 * failure handler. Internal decoders throw Failure, and guarded turns it into a SkinReadResult.
 * PrefetchSkinBitmap decodes a file ahead on a helper thread and keeps the future in a
 * mutex-guarded table keyed by path; LoadPsdBitmap takes the picture from there when the file's
 * size and time still match. The writers build PSD, .fcc and .fll data and save it through
 * QSaveFile.
 */
#include "skin/core/SkinImage.h"

#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "skin/core/InterfaceInfo.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QSaveFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <map>

namespace lino {

// The JPEG options used for skins must decode into the same pixel format as the bitmaps; this is
// checked at compile time.
static_assert(SkinJpegOptions.format == BitmapFormat);

namespace {

// Thrown by the decoders in this file and turned into the public functions' result.
struct Failure {
    SkinReadResult result;
};

[[noreturn]] void invalidGraphic(const QString& text) {
    throw Failure{{SkinReadResult::Error::InvalidGraphic, text}};
}
[[noreturn]] void readError(const QString& text) {
    throw Failure{{SkinReadResult::Error::ReadError, text}};
}

// Runs a decoder: its failure becomes the result.
template <class Decode> SkinReadResult guarded(Decode&& decode) {
    // Only Failure is caught here; std::bad_alloc passes through, which is why several callers
    // wrap guarded in their own catch.
    try {
        decode();
    } catch (const Failure& failure) {
        return failure.result;
    }
    // An empty result is what the loaders here return on success.
    return {};
}

const QString InvalidPsd = QStringLiteral("Invalid PSD format");

// Byte of a 32-bit pixel that channel k of the file fills: red, green, blue, alpha.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int ChannelByte[4] = {2, 1, 0, 3};
#else
// Bytes for a pixel held as one 32-bit value with alpha in the top byte: on big-endian hosts alpha
// comes first, so red, green, blue and alpha sit at bytes 1, 2, 3 and 0.
constexpr int ChannelByte[4] = {1, 2, 3, 0};
#endif

// Bounds-checked big-endian reader over a byte array.
class Reader {
public:
    // Keeps a raw pointer into data, so the array must outlive the reader.
    explicit Reader(const QByteArray& data)
        : m_p(reinterpret_cast<const uchar*>(data.constData())), m_size(data.size()) {}
    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_size - m_pos; }
    // skip fails without moving when n exceeds what is left; taking quint64 lets 32-bit lengths
    // from the file be compared without overflow.
    bool skip(quint64 n) {
        if (n > quint64(remaining()))
            return false;
        m_pos += qsizetype(n);
        return true;
    }
    bool u8(uchar& v) {
        if (remaining() < 1)
            return false;
        v = m_p[m_pos++];
        return true;
    }
    // The u8, u16 and u32 accessors fail without moving when too few bytes remain; the multi-byte
    // ones read big-endian.
    bool u16(quint16& v) {
        if (remaining() < 2)
            return false;
        v = qFromBigEndian<quint16>(m_p + m_pos);
        m_pos += 2;
        return true;
    }
    bool u32(quint32& v) {
        if (remaining() < 4)
            return false;
        v = qFromBigEndian<quint32>(m_p + m_pos);
        m_pos += 4;
        return true;
    }
    // not checked against the size; callers test remaining() before reading through it.
    const uchar* here() const { return m_p + m_pos; }

private:
    const uchar* m_p;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

[[noreturn]] void truncated() {
    invalidGraphic(QStringLiteral("PSD image data is truncated"));
}

// Decodes one PackBits row of `width` bytes into every 4th byte of `out`
// (stride 4). Runs past the row's end are consumed and dropped.
void unpackRow(Reader& in, uchar* out, int width) {
    int x = 0;
    while (x < width) {
        uchar h;
        if (!in.u8(h))
            truncated();
        // PackBits headers: 0..127 mean header+1 literal bytes follow, -1..-127 mean the next byte
        // repeated 1-header times, and -128 is skipped. For example, header 0xFD (-3) followed by
        // 0x7F writes 0x7F four times.
        const int header = qint8(h);
        if (header >= 0) {
            const int count = header + 1;
            if (in.remaining() < count)
                truncated();
            const uchar* src = in.here();
            // A run longer than the columns left writes only width-x bytes, but x still advances
            // by the full count, which ends the loop.
            const int n = std::min(count, width - x);
            for (int i = 0; i < n; ++i)
                out[4 * (x + i)] = src[i];
            x += count;
            in.skip(quint64(count));
        } else if (header != -128) {
            const int count = 1 - header;
            uchar v;
            if (!in.u8(v))
                truncated();
            const int n = std::min(count, width - x);
            for (int i = 0; i < n; ++i)
                out[4 * (x + i)] = v;
            x += count;
        }
    }
}

// The suffix after the last dot of the file-name part, dot included and lower-cased, e.g.
// "Skins/Form.Main.PSD" gives ".psd"; empty when there is no dot.
QString lowerSuffix(const QString& name) {
    const QString file = QFileInfo(name).fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? QString() : file.mid(dot).toLower();
}

// Keeps the case, so LoadSkinFile and PrefetchSkinBitmap treat "Form.PSD" as a non-PSD name.
QString exactSuffix(const QString& name) {
    const QString file = QFileInfo(name).fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? QString() : file.mid(dot);
}

// Files larger than this are no skins (a raw 16384 x 16384 four-channel PSD is 1 GiB).
constexpr qint64 MaxFileSize = qint64(1) << 30;

// Throws ReadError when the file cannot be opened or read, and InvalidGraphic when it is larger
// than MaxFileSize.
QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        readError(QStringLiteral("Cannot open file ") + path);
    if (file.size() > MaxFileSize)
        invalidGraphic(QStringLiteral("File is too large: ") + path);
    QByteArray data = file.readAll();
    if (file.error() != QFile::NoError)
        readError(QStringLiteral("Cannot read file ") + path);
    return data;
}

// ---------------------------------------------------------------- PSD

void decodePsd(const QByteArray& data, QImage& bitmap) {
    Reader in(data);
    // 26 bytes is the fixed header: signature 4, version 2, reserved 6, channels 2, height 4,
    // width 4, depth 2, mode 2; the reads below therefore need no checks.
    if (in.remaining() < 26 || std::memcmp(in.here(), "8BPS", 4) != 0)
        invalidGraphic(InvalidPsd);
    in.skip(4);
    quint16 version, channels, depth, mode;
    quint32 height, width;
    in.u16(version);
    in.skip(6);
    in.u16(channels);
    in.u32(height);
    in.u32(width);
    in.u16(depth);
    in.u16(mode);
    if (version != 1 || depth != 8 || (mode != 3 && mode != 7) || channels < 1)
        invalidGraphic(InvalidPsd);
    if (width < 1 || height < 1 || width > quint32(MaxSkinDimension) || height > quint32(MaxSkinDimension))
        invalidGraphic(QStringLiteral("PSD image size %1 x %2 is not supported").arg(width).arg(height));

    // Colour mode data, image resources, layer and mask information.
    for (int block = 0; block < 3; ++block) {
        // Each block is a 32-bit length followed by that many bytes, all skipped.
        quint32 length;
        if (!in.u32(length) || !in.skip(length))
            truncated();
    }
    quint16 compression;
    if (!in.u16(compression))
        truncated();
    // 0 is raw data, 1 is PackBits; other methods are rejected.
    if (compression > 1)
        invalidGraphic(InvalidPsd);

    const int w = int(width), h = int(height);
    // Channels beyond the fourth have no place in the bitmap and are not read.
    const int used = std::min<int>(channels, 4);
    if (compression == 0) {
        // The raw planes of every used channel must be present in full before any pixel is
        // written.
        if (quint64(in.remaining()) < quint64(used) * width * height)
            truncated();
    } else {
        // Row byte counts, then at least two bytes per 128 columns of every row used.
        const quint64 table = quint64(channels) * height * 2;
        // The byte-count table covers all channels of the file, even unread ones. Example: width
        // 300, height 10, 4 channels gives a table of 80 bytes and a minimum of 4*10*2*3 = 240
        // bytes.
        const quint64 minimum = quint64(used) * height * 2 * ((width + 127) / 128);
        if (quint64(in.remaining()) < table + minimum)
            truncated();
        // The counts are not used; unpackRow finds each row's end by decoding it.
        in.skip(table);
    }

    QImage image(w, h, BitmapFormat);
    if (image.isNull())
        invalidGraphic(QStringLiteral("Not enough memory for a PSD image of %1 x %2").arg(w).arg(h));
    // Channels the file lacks stay 0, so a three-channel picture gets alpha 0.
    image.fill(0);
    // Planes are stored one after another, each one row by row, so the channel is the outer loop.
    for (int c = 0; c < used; ++c) {
        for (int y = 0; y < h; ++y) {
            uchar* out = image.scanLine(y) + ChannelByte[c];
            if (compression == 0) {
                const uchar* src = in.here();
                for (int x = 0; x < w; ++x)
                    out[4 * x] = src[x];
                in.skip(quint64(w));
            } else {
                unpackRow(in, out, w);
            }
        }
    }
    // bitmap is assigned only on success; after a throw the caller's image is left untouched.
    bitmap = std::move(image);
}

} // namespace

SkinReadResult DecodePsd(const QByteArray& data, QImage& bitmap) {
    return guarded([&] { decodePsd(data, bitmap); });
}

// Inflates zlib data in 4 KiB pieces. Returns nullopt when init fails, the input ends before the
// stream end, inflate reports an error, or the output would exceed limit; bytes after the stream
// end are ignored.
std::optional<QByteArray> InflateToStream(const QByteArray& data, qint64 limit) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return std::nullopt;
    QByteArray out;
    constexpr int Piece = 4096;
    const uchar* src = reinterpret_cast<const uchar*>(data.constData());
    qsizetype consumed = 0;
    int rc = Z_OK;
    char buffer[Piece];
    while (rc != Z_STREAM_END) {
        if (zs.avail_in == 0) {
            if (consumed >= data.size())
                break; // stream ends early
            const qsizetype n = std::min<qsizetype>(Piece, data.size() - consumed);
            zs.next_in = const_cast<uchar*>(src + consumed);
            zs.avail_in = uInt(n);
            consumed += n;
        }
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = Piece;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Z_BUF_ERROR only means that this call made no progress, so the loop goes on.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            break;
        const qsizetype produced = Piece - qsizetype(zs.avail_out);
        // The limit is checked before appending, so the output never grows past limit.
        if (out.size() + produced > limit) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.append(buffer, produced);
        if (rc == Z_BUF_ERROR && zs.avail_in != 0)
            break; // no progress possible
    }
    inflateEnd(&zs);
    // Any outcome other than a finished stream, including the limit case marked Z_MEM_ERROR, gives
    // nullopt.
    if (rc != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// Content layout: a little-endian 32-bit JPEG length, a little-endian 32-bit alpha length, the
// JPEG bytes, then one alpha byte per pixel, row by row. Returns true only when the plane covers
// every pixel; bitmap is still set when the plane is short. Allocation failure gives false.
bool LoadFllBitmap(const QByteArray& data, QImage& bitmap) {
    try {
        // A 16384 x 16384 alpha plane plus its picture is the largest sensible content.
        const std::optional<QByteArray> content =
            InflateToStream(data, qint64(MaxSkinDimension) * MaxSkinDimension * 2 + 8);
        if (!content || content->size() < 8)
            return false;
        const uchar* p = reinterpret_cast<const uchar*>(content->constData());
        const quint64 jpegSize = qFromLittleEndian<quint32>(p);
        const quint64 alphaSize = qFromLittleEndian<quint32>(p + 4);
        const quint64 available = quint64(content->size()) - 8;
        if (jpegSize > available)
            return false;
        QImage colour = DecodeJpeg(content->mid(8, qsizetype(jpegSize)), nullptr, SkinJpegOptions);
        if (colour.isNull())
            return false;
        // The picture becomes a 32-bit bitmap whose alpha the plane then fills (the decoded
        // picture is handed over, so that writing the alpha does not copy it first).
        QImage image = std::move(colour).convertToFormat(BitmapFormat);
        const int w = image.width(), h = image.height();
        // Alpha is cleared first, so pixels that the plane does not reach are fully transparent.
        for (int y = 0; y < h; ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < w; ++x)
                line[4 * x + ChannelByte[3]] = 0;
        }
        // A short plane fills what it can: a 100 x 100 picture with 5000 alpha bytes gets its
        // first 50 rows, and the call returns false.
        const quint64 alphaHave = std::min(alphaSize, available - jpegSize);
        const uchar* alpha = p + 8 + jpegSize;
        quint64 i = 0;
        for (int y = 0; y < h; ++y) {
            uchar* line = image.scanLine(y) + ChannelByte[3];
            for (int x = 0; x < w && i < alphaHave; ++x, ++i)
                line[4 * x] = alpha[i];
        }
        bitmap = std::move(image);
        return i == quint64(w) * quint64(h);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

QImage LoadJpegFromText(const QByteArray& text) {
    return DecodeJpeg(text + "\r\n", nullptr, SkinJpegOptions);
}

QString FindPsdFile(const QString& fileName) {
    const QString path = FindFileNoCase(fileName);
    if (QFileInfo(path).isFile())
        return path;
    const QFileInfo info(fileName);
    const QString base = info.path() + u'/' + info.completeBaseName();
    for (const char* ext : {".psd", ".fcc", ".fll"}) {
        const QString candidate = FindFileNoCase(base + QLatin1String(ext));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return path;
}

namespace {

// A picture decoded ahead on a helper thread, with the file's size and time as read.
struct Prefetched {
    // size and modified are captured before the decode and compared again when the picture is
    // taken; ok is false when decoding failed.
    QImage image;
    qint64 size = -1;
    QDateTime modified;
    bool ok = false;
};

struct PrefetchTable {
    // The mutex guards only the map; the futures are waited on outside it.
    QMutex mutex;
    std::map<QString, std::shared_future<Prefetched>> pending;
};

PrefetchTable& prefetchTable() {
    static PrefetchTable table;
    return table;
}

void decodePsdFile(QImage& bitmap, const QString& path);

// The decoded picture of `path` when one was prefetched for the file as it is now.
std::optional<QImage> takePrefetched(const QString& path) {
    // The entry is removed whether or not it is used, so each prefetch serves at most one load.
    // get() blocks until the helper finishes, and a file whose size or time changed since then is
    // decoded again by the caller.
    std::shared_future<Prefetched> future;
    {
        PrefetchTable& table = prefetchTable();
        const QMutexLocker lock(&table.mutex);
        const auto it = table.pending.find(path);
        if (it == table.pending.end())
            return std::nullopt;
        future = it->second;
        table.pending.erase(it);
    }
    const Prefetched& p = future.get();
    if (!p.ok)
        return std::nullopt;
    const QFileInfo info(path);
    if (info.size() != p.size || info.lastModified() != p.modified)
        return std::nullopt;
    return p.image;
}

} // namespace

// Finds the path as LoadSkinBitmap would, but considers only PSD-form names and the first
// candidate that exists. The default file is tried only when the key has no value. Does nothing
// when nothing is found or a decode of that path is already pending.
void PrefetchSkinBitmap(const QString& key, const QString& defaultFile) {
    // Without a process reader, a local one reads the configuration so that the levels and folders
    // still apply.
    TZovInterfaceInfo settings;
    const TZovInterfaceInfo* reader = InterfaceInfo();
    if (!reader) {
        settings.ReadSettings();
        reader = &settings;
    }
    // The first candidate of the search that exists on disk.
    auto firstFound = [&](const QString& interfaceName, const QString& file, bool psdFormsOnly) -> QString {
        // Only the names that LoadSkinFile would send to the PSD loader qualify.
        const QString ext = exactSuffix(file);
        const bool psd = ext == QLatin1String(".psd") ||
                         (!psdFormsOnly && (ext == QLatin1String(".fcc") || ext == QLatin1String(".fll")));
        if (!psd)
            return {};
        for (int level = reader->ResolutionLevel(); level >= 1; --level) {
            const QString found = FindPsdFile(reader->InterfaceFolder(level, interfaceName) + file);
            if (QFileInfo(found).isFile())
                return found;
        }
        return {};
    };
    const QString name = GetInterfaceValue(key).replace(u'\\', u'/');
    QString path;
    if (!name.isEmpty())
        path = firstFound(reader->InterfaceName(), name, false);
    else if (!defaultFile.isEmpty())
        path = firstFound(QStringLiteral("DEFAULT"), QString(defaultFile).replace(u'\\', u'/'), true);
    if (path.isEmpty())
        return;
    PrefetchTable& table = prefetchTable();
    const QMutexLocker lock(&table.mutex);
    // A second request for the same path does not start another thread.
    if (table.pending.count(path))
        return;
    // launch::async runs the decode on its own thread; the shared future lets takePrefetched copy
    // it and wait. bad_alloc is caught, so get() returns ok=false instead of rethrowing.
    table.pending[path] = std::async(std::launch::async, [path] {
                              Prefetched p;
                              const QFileInfo info(path);
                              p.size = info.size();
                              p.modified = info.lastModified();
                              try {
                                  p.ok = guarded([&] { decodePsdFile(p.image, path); }).ok();
                              } catch (const std::bad_alloc&) {
                              }
                              return p;
                          }).share();
}

// Takes the whole table under the lock, then waits outside it for every decode that was pending,
// so none of them is still running on return.
void DropPrefetchedSkins() {
    std::map<QString, std::shared_future<Prefetched>> pending;
    {
        PrefetchTable& table = prefetchTable();
        const QMutexLocker lock(&table.mutex);
        pending.swap(table.pending);
    }
    for (auto& entry : pending)
        entry.second.wait();
}

// Resolves the file through FindPsdFile, then prefers a matching prefetched picture over decoding.
SkinReadResult LoadPsdBitmap(QImage& bitmap, const QString& fileName) {
    const QString path = FindPsdFile(fileName);
    if (std::optional<QImage> image = takePrefetched(path)) {
        bitmap = std::move(*image);
        return {};
    }
    return guarded([&] { decodePsdFile(bitmap, path); });
}

namespace {

// Reads `path` (already found) in the form its extension names.
void decodePsdFile(QImage& bitmap, const QString& path) {
    const QByteArray data = readWholeFile(path);
    // Lower-cased here, so ".FLL" and ".fll" both select the packed reader.
    const QString ext = lowerSuffix(path);
    if (ext == QLatin1String(".fll")) {
        if (!LoadFllBitmap(data, bitmap))
            invalidGraphic(QStringLiteral("Invalid packed skin file ") + path);
        return;
    }
    if (ext == QLatin1String(".fcc")) {
        // .fcc is a zlib-compressed PSD, inflated with InflateToStream's default limit.
        const std::optional<QByteArray> psd = InflateToStream(data);
        if (!psd)
            invalidGraphic(QStringLiteral("Invalid packed skin file ") + path);
        decodePsd(*psd, bitmap);
        return;
    }
    decodePsd(data, bitmap);
}

} // namespace

// Forces Qt's BMP reader whatever the content. The header size is checked before decoding, and the
// result is converted to BitmapFormat.
SkinReadResult LoadWindowsBitmap(QImage& bitmap, const QString& fileName) {
    using Error = SkinReadResult::Error;
    const QString path = FindFileNoCase(fileName);
    if (!QFileInfo(path).isFile())
        return {Error::ReadError, QStringLiteral("Cannot open file ") + fileName};
    QImageReader reader(path, "bmp");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (size.width() > MaxSkinDimension || size.height() > MaxSkinDimension)
        return {Error::InvalidGraphic, QStringLiteral("Bitmap is too large: ") + path};
    QImage image;
    if (!reader.read(&image))
        return {Error::InvalidGraphic,
                QStringLiteral("Invalid bitmap file ") + path + QStringLiteral(": ") + reader.errorString()};
    bitmap = image.convertToFormat(BitmapFormat);
    return {};
}

// ---------------------------------------------------------------- skin search

namespace {
// Empty by default; LoadSkinBitmap calls it only once it has been set.
SkinFailureHandler& failureHandler() {
    static SkinFailureHandler handler;
    return handler;
}
} // namespace

QString CannotLoadBitmapMessage(const QString& defaultFile) {
    return QStringLiteral("Cannot load bitmap from file ") + defaultFile;
}

void SetSkinFailureHandler(SkinFailureHandler handler) {
    failureHandler() = std::move(handler);
}

// Chooses the reader by exact suffix. The returned path is the file actually read (FindPsdFile may
// substitute .fcc or .fll) and is empty on failure.
SkinFileResult LoadSkinFile(QImage& bitmap, const QString& path, bool psdFormsOnly) {
    const QString ext = exactSuffix(path);
    const bool psd = ext == QLatin1String(".psd") ||
                     (!psdFormsOnly && (ext == QLatin1String(".fcc") || ext == QLatin1String(".fll")));
    if (psd) {
        const SkinReadResult read = LoadPsdBitmap(bitmap, path);
        return {read, read.ok() ? FindPsdFile(path) : QString()};
    }
    const SkinReadResult read = LoadWindowsBitmap(bitmap, path);
    return {read, read.ok() ? FindFileNoCase(path) : QString()};
}

// Order: the key's file in the chosen interface at each level from ResolutionLevel down to 1;
// then, only when required, defaultFile in DEFAULT, PSD names only; then the message and the
// handler. At level 3 this tries "1280-1024/", "1024-768/", then "800-600/".
SkinLoadResult LoadSkinBitmap(QImage& bitmap, const QString& key, const QString& defaultFile, bool required) {
    SkinLoadResult result;
    // Without a reader the folders still follow the configuration and the screen.
    TZovInterfaceInfo settings;
    const TZovInterfaceInfo* reader = InterfaceInfo();
    if (!reader) {
        settings.ReadSettings();
        reader = &settings;
    }
    auto tryLevels = [&](const QString& interfaceName, const QString& file, bool psdFormsOnly) {
        for (int level = reader->ResolutionLevel(); level >= 1; --level) {
            const QString path = reader->InterfaceFolder(level, interfaceName) + file;
            // Running out of memory on one level moves on to the next level.
            try {
                QImage image;
                const SkinFileResult read = LoadSkinFile(image, path, psdFormsOnly);
                if (!read.ok())
                    continue;
                result.path = read.path;
                bitmap = std::move(image);
                result.loaded = true;
                return true;
            } catch (const std::bad_alloc&) {
            }
        }
        return false;
    };

    // Names written for Windows may use backslashes between folders.
    const QString name = GetInterfaceValue(key).replace(u'\\', u'/');
    if (!name.isEmpty() && tryLevels(reader->InterfaceName(), name, false))
        return result;
    // An optional skin stops after the interface's own file, with loaded false and no message.
    if (!required)
        return result;
    if (!defaultFile.isEmpty() &&
        tryLevels(QStringLiteral("DEFAULT"), QString(defaultFile).replace(u'\\', u'/'), true))
        return result;
    result.message = CannotLoadBitmapMessage(defaultFile);
    if (const SkinFailureHandler& handler = failureHandler())
        handler(result.message);
    return result;
}

// Pairs of interface key and the file used when the key has no usable value; several keys share
// one default.
const std::vector<SkinKey>& KnownSkinKeys() {
    static const std::vector<SkinKey> keys{
        {"FormMain.Skin", "FormMain.psd"},        {"FormMainButtons", "ButSist.psd"},
        {"FormLinoscope.Skin", "FormMain2.psd"},  {"FormFormLinoscopeButtons", "Butmain.psd"},
        {"FormLayers.Skin", "FormLayr.psd"},      {"FormEditImage.Skin", "FormEdit.psd"},
        {"FormAdjust.Skin", "FormAdjust.psd"},    {"FormAdjustButtons", "ButSist.psd"},
        {"FormHelp.Skin", "FormHelp.psd"},        {"FormHelpButtons", "ButHelp.psd"},
        {"FormEmail.Skin", "FormEmail.psd"},      {"FormPublisherMessages.Skin", "FormPmsg.psd"},
        {"FormToGallery.Skin", "FormToGl.psd"},   {"FormToGalleryButtons", "ButINet.psd"},
        {"FormFromGallery.Skin", "FormFrGl.psd"}, {"FormFromGalleryButtons", "ButINet.psd"},
        {"FormSave.Skin", "FormSave.psd"},        {"FormInetButtons", "ButInet.psd"},
        {"FormPassword.Skin", "FormMess.psd"},    {"FormPopUp.Skin", "FormPopUp.psd"},
        {"FormSetup.Skin", "FormSetup.psd"},      {"FormSetupButtons", "ButSetup.psd"},
        {"FormPrint.Skin", "FormLoad.psd"},       {"FormSaveButtons", "ButSave.psd"},
        {"FormCamera.Skin", "FormCamr.psd"},      {"FormCameraButtons", "ButCamr.psd"},
        {"FormLoad.Skin", "FormLoad.psd"},        {"FormLoadButtons", "ButLoad.psd"},
        {"FormMessage.Skin", "FormMess.psd"},     {"Sliders", "Sliders.psd"},
        {"BlankPrivatePreview", "BlankPrv.psd"},  {"BlankPublicPreview", "BlankPub.psd"},
    };
    return keys;
}

// ---------------------------------------------------------------- writers

namespace {

// put16 and put32 write big-endian, as the PSD header requires.
void put16(QByteArray& out, quint16 v) {
    const char b[2] = {char(v >> 8), char(v)};
    out.append(b, 2);
}
void put32(QByteArray& out, quint32 v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

// PackBits of one row: repeat runs of 2 to 128 equal bytes, literal runs of up to 128.
void packRow(const uchar* row, int width, QByteArray& out) {
    // Example: bytes 5 5 5 7 8 become repeat header -2 with byte 5, then literal header 1 with
    // bytes 7 and 8.
    int i = 0;
    while (i < width) {
        int run = 1;
        while (i + run < width && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2) {
            out.append(char(1 - run));
            out.append(char(row[i]));
            i += run;
            continue;
        }
        const int start = i;
        while (i < width && i - start < 128) {
            // A literal run stops before two equal bytes that are followed by a third equal byte
            // or by the row end; those become a repeat run. An equal pair inside the row stays
            // literal.
            if (i + 1 < width && row[i + 1] == row[i] && (i + 2 >= width || row[i + 2] == row[i]))
                break;
            ++i;
        }
        if (i == start)
            ++i; // a lone pair at the row's end
        // The literal header is the count minus one, so 1..128 bytes give 0..127.
        out.append(char(i - start - 1));
        out.append(reinterpret_cast<const char*>(row + start), i - start);
    }
}

// QSaveFile replaces the target only on commit, so a failed write leaves an existing file as it
// was.
bool writeFile(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write file %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool checkImage(const QImage& image, QString* error) {
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("The picture is empty");
        return false;
    }
    if (image.width() > MaxSkinDimension || image.height() > MaxSkinDimension) {
        if (error)
            *error = QStringLiteral("The picture is larger than %1 x %1 pixels").arg(MaxSkinDimension);
        return false;
    }
    return true;
}

// Uses zlib format at best compression, which InflateToStream's inflateInit reads back; returns
// empty on failure. compressBound sizes the buffer, and it is cut to the real length afterwards.
QByteArray deflate(const QByteArray& data) {
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

} // namespace

// Writes an 8-bit RGB PSD with four channels (R, G, B, alpha through ChannelByte) and empty
// optional blocks, the layout decodePsd accepts. Rows are raw or PackBits, with a channel-major
// table of 16-bit row lengths. The size is not checked here; the Save functions do that.
QByteArray EncodePsd(const QImage& image, bool rle) {
    if (image.isNull())
        return {};
    const QImage src = image.convertToFormat(BitmapFormat);
    const int w = src.width(), h = src.height();
    QByteArray out;
    out.append("8BPS", 4);
    put16(out, 1);
    out.append(6, '\0');
    put16(out, 4);
    put32(out, quint32(h));
    put32(out, quint32(w));
    put16(out, 8);
    put16(out, 3);
    put32(out, 0); // colour mode data
    put32(out, 0); // image resources
    put32(out, 0); // layer and mask information
    put16(out, rle ? 1 : 0);
    // One row of a single channel, reused for every row.
    std::vector<uchar> plane(size_t(w) * 1);
    if (!rle) {
        out.reserve(out.size() + qsizetype(w) * h * 4);
        for (int c = 0; c < 4; ++c) {
            for (int y = 0; y < h; ++y) {
                const uchar* line = src.constScanLine(y) + ChannelByte[c];
                for (int x = 0; x < w; ++x)
                    plane[size_t(x)] = line[4 * x];
                out.append(reinterpret_cast<const char*>(plane.data()), w);
            }
        }
        return out;
    }
    const qsizetype tablePos = out.size();
    // A placeholder table of 4 channels times h rows times 2 bytes, filled as each row is packed.
    out.append(qsizetype(h) * 4 * 2, '\0');
    QByteArray packed;
    for (int c = 0; c < 4; ++c) {
        for (int y = 0; y < h; ++y) {
            const uchar* line = src.constScanLine(y) + ChannelByte[c];
            for (int x = 0; x < w; ++x)
                plane[size_t(x)] = line[4 * x];
            packed.clear();
            packRow(plane.data(), w, packed);
            // Example: c=1, h=10, y=3 gives tablePos + (10+3)*2 = tablePos + 26.
            const qsizetype entry = tablePos + (qsizetype(c) * h + y) * 2;
            out[entry] = char(packed.size() >> 8);
            out[entry + 1] = char(packed.size());
            out.append(packed);
        }
    }
    return out;
}

bool SavePsdBitmap(const QImage& image, const QString& path, bool rle, QString* error) {
    if (!checkImage(image, error))
        return false;
    return writeFile(path, EncodePsd(image, rle), error);
}

// A raw PSD deflated; the .fcc reader inflates it and hands it to decodePsd.
QByteArray EncodeFcc(const QImage& image) {
    if (image.isNull())
        return {};
    return deflate(EncodePsd(image, false));
}

bool SaveFcc(const QImage& image, const QString& path, QString* error) {
    if (!checkImage(image, error))
        return false;
    const QByteArray data = EncodeFcc(image);
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot compress the picture");
        return false;
    }
    return writeFile(path, data, error);
}

// Builds the content that LoadFllBitmap reads: the JPEG carries the colour, and the separate plane
// of w*h bytes carries the alpha. The whole content is deflated; an empty result means failure.
QByteArray EncodeFll(const QImage& image, int jpegQuality) {
    if (image.isNull())
        return {};
    const QImage src = image.convertToFormat(BitmapFormat);
    const QByteArray jpeg = EncodeJpeg(src, jpegQuality);
    if (jpeg.isEmpty())
        return {};
    const int w = src.width(), h = src.height();
    QByteArray content;
    content.reserve(8 + jpeg.size() + qsizetype(w) * h);
    char header[8];
    qToLittleEndian<quint32>(quint32(jpeg.size()), header);
    qToLittleEndian<quint32>(quint32(qsizetype(w) * h), header + 4);
    content.append(header, 8);
    content.append(jpeg);
    for (int y = 0; y < h; ++y) {
        const uchar* line = src.constScanLine(y) + ChannelByte[3];
        for (int x = 0; x < w; ++x)
            content.append(char(line[4 * x]));
    }
    return deflate(content);
}

bool SaveFll(const QImage& image, const QString& path, QString* error, int jpegQuality) {
    if (!checkImage(image, error))
        return false;
    const QByteArray data = EncodeFll(image, jpegQuality);
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot encode the picture");
        return false;
    }
    return writeFile(path, data, error);
}

} // namespace lino
