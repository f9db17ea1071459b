/*
 * Runs scanners through SANE. Each public call opens its own SANE session, and scanning holds the
 * device in a DeviceHandle, so every early return closes the device and ends SANE. ScanPicture
 * applies named options, then reads frame after frame until SANE marks the last one. Each frame is
 * converted by StoreFrame into one ARGB32 image, and separate red, green and blue frames are
 * merged channel by channel.
 */
#include "Scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lino {

namespace {

QString StatusText(SANE_Status status) {
    return QString::fromLocal8Bit(sane_strstatus(status));
}

// SANE is started for each use and stopped afterwards, so that a scanner plugged in
// meanwhile is found and nothing stays open between scans.
class SaneSession {
public:
    // sane_exit is only called when sane_init succeeded.
    SaneSession() { m_status = sane_init(nullptr, nullptr); }
    ~SaneSession() {
        if (m_status == SANE_STATUS_GOOD)
            sane_exit();
    }
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;
    SANE_Status status() const { return m_status; }

private:
    SANE_Status m_status;
};

class DeviceHandle {
public:
    // A failed open leaves the handle null and keeps the status, which Failure turns into the
    // error text.
    explicit DeviceHandle(const QString& name) {
        m_status = sane_open(name.toLocal8Bit().constData(), &m_handle);
        if (m_status != SANE_STATUS_GOOD)
            m_handle = nullptr;
    }
    ~DeviceHandle() {
        // Cancelling before closing ends a scan left running when ScanPicture returns early.
        if (m_handle) {
            sane_cancel(m_handle);
            sane_close(m_handle);
        }
    }
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;
    SANE_Handle get() const { return m_handle; }
    SANE_Status status() const { return m_status; }

private:
    SANE_Handle m_handle = nullptr;
    SANE_Status m_status = SANE_STATUS_GOOD;
};

// Only these four words count as true, after trimming and ignoring case: " Yes" gives true, "2"
// gives false.
bool ParseBool(const QString& value) {
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("1") ||
           v == QLatin1String("on");
}

// Sets one option by its name; options the device lacks, inactive or read-only
// ones and values it refuses are passed over: the scan goes on with the device's
// own setting.
void SetOption(SANE_Handle handle, const QString& name, const QString& value) {
    // In SANE, option 0 holds the number of options, so the search below starts at 1.
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return;
    const QByteArray wanted = name.toLatin1();
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        // The name must match byte for byte. The first match is handled and the function returns;
        // a name that matches no option is passed over silently.
        if (!d || !d->name || wanted != d->name)
            continue;
        if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap))
            return;
        SANE_Int info = 0;
        bool ok = false;
        switch (d->type) {
        case SANE_TYPE_BOOL: {
            SANE_Bool b = ParseBool(value) ? SANE_TRUE : SANE_FALSE;
            // The returned status and info are not checked, so a refused value leaves the device's
            // own setting.
            sane_control_option(handle, i, SANE_ACTION_SET_VALUE, &b, &info);
            return;
        }
        case SANE_TYPE_INT: {
            // Rounded, so "150.6" sets 151. Only single-word options are set; array options are
            // skipped.
            SANE_Int v = static_cast<SANE_Int>(std::lround(value.toDouble(&ok)));
            if (ok && d->size == static_cast<SANE_Int>(sizeof(SANE_Word)))
                sane_control_option(handle, i, SANE_ACTION_SET_VALUE, &v, &info);
            return;
        }
        case SANE_TYPE_FIXED: {
            SANE_Fixed v = SANE_FIX(value.toDouble(&ok));
            if (ok && d->size == static_cast<SANE_Int>(sizeof(SANE_Word)))
                sane_control_option(handle, i, SANE_ACTION_SET_VALUE, &v, &info);
            return;
        }
        case SANE_TYPE_STRING: {
            QByteArray v = value.toLocal8Bit();
            // The text must fit together with its terminating zero. For example, a 32-byte option
            // takes at most 31 bytes, and the rest is padded with zeros.
            if (v.size() >= d->size)
                return;
            v.resize(d->size, '\0');
            sane_control_option(handle, i, SANE_ACTION_SET_VALUE, v.data(), &info);
            return;
        }
        default:
            return;
        }
    }
}

// One sample of a line as 0..255.
int Sample(const unsigned char* line, int index, int depth) {
    // For depth 1, the highest bit is the first pixel: index 10 reads byte 1 shifted by 5. For
    // depth 16 only the high byte is kept, so 0xABCD gives 0xAB. Other depths read one byte.
    switch (depth) {
    case 1:
        return (line[index / 8] >> (7 - index % 8)) & 1 ? 255 : 0;
    case 16: {
        quint16 v;
        std::memcpy(&v, line + 2 * index, 2); // native byte order, as SANE sends it
        return v >> 8;
    }
    default:
        return line[index];
    }
}

// Writes the lines of one frame into `image` (grown as a hand scanner's lines come in).
void StoreFrame(const QByteArray& data, const SANE_Parameters& p, QImage& image, bool first) {
    const int bpl = p.bytes_per_line;
    // Guards the division below against zero.
    if (bpl <= 0 || p.pixels_per_line <= 0)
        return;
    // Only whole lines are stored; a trailing partial line is ignored.
    const int lines = static_cast<int>(data.size() / bpl);
    // The image is rebuilt for the first frame, when more lines have come in than it has, or when
    // the width changes. Earlier content is copied so that later colour frames keep the channels
    // already written, and the black fill gives zero to unwritten channels.
    if (first || image.height() < lines || image.width() != p.pixels_per_line) {
        QImage grown(p.pixels_per_line, std::max(lines, 1), QImage::Format_ARGB32);
        grown.fill(qRgb(0, 0, 0));
        if (!first)
            for (int y = 0; y < std::min(image.height(), grown.height()); ++y)
                std::memcpy(grown.scanLine(y), image.constScanLine(y),
                            static_cast<size_t>(std::min(image.width(), grown.width())) * 4);
        image = grown;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    for (int y = 0; y < lines; ++y) {
        const unsigned char* line = bytes + static_cast<qsizetype>(y) * bpl;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < p.pixels_per_line; ++x) {
            QRgb& px = out[x];
            switch (p.format) {
            case SANE_FRAME_GRAY: {
                int v = Sample(line, x, p.depth);
                if (p.depth == 1)
                    v = 255 - v; // line-art: a set bit is black
                px = qRgb(v, v, v);
                break;
            }
            case SANE_FRAME_RGB:
                // Samples are interleaved, so pixel 2 reads samples 6, 7 and 8.
                px = qRgb(Sample(line, 3 * x, p.depth), Sample(line, 3 * x + 1, p.depth),
                          Sample(line, 3 * x + 2, p.depth));
                break;
            case SANE_FRAME_RED:
                // A single-colour frame replaces one channel and keeps the others from earlier
                // frames.
                px = qRgb(Sample(line, x, p.depth), qGreen(px), qBlue(px));
                break;
            case SANE_FRAME_GREEN:
                px = qRgb(qRed(px), Sample(line, x, p.depth), qBlue(px));
                break;
            case SANE_FRAME_BLUE:
                px = qRgb(qRed(px), qGreen(px), Sample(line, x, p.depth));
                break;
            }
        }
    }
}

ScanResult Failure(SANE_Status status) {
    ScanResult r;
    r.error = ScanResult::Error::Failed;
    r.status = status;
    r.text = StatusText(status);
    return r;
}

} // namespace

// For example, vendor "V", model "M" and name "dev" give "V M (dev)". With no vendor or model, the
// name alone is returned.
QString ScannerDevice::label() const {
    QString text = (vendor + QLatin1Char(' ') + model).trimmed();
    if (text.isEmpty())
        return name;
    return text + QStringLiteral(" (") + name + QLatin1Char(')');
}

ScannerList ListScanners() {
    ScannerList list;
    SaneSession session;
    if (session.status() != SANE_STATUS_GOOD) {
        list.error = StatusText(session.status());
        return list;
    }
    const SANE_Device** devices = nullptr;
    // Passing SANE_FALSE asks for network devices as well as local ones. The strings are copied
    // into the list while the session is still open, because SANE's list belongs to it.
    const SANE_Status status = sane_get_devices(&devices, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        list.error = StatusText(status);
        return list;
    }
    for (int i = 0; devices && devices[i]; ++i) {
        const SANE_Device* d = devices[i];
        list.devices.push_back({QString::fromLocal8Bit(d->name), QString::fromLocal8Bit(d->vendor),
                                QString::fromLocal8Bit(d->model), QString::fromLocal8Bit(d->type)});
    }
    return list;
}

ScanOptions DefaultScanOptions() {
    // Colour mode, 150 dpi and no preview.
    return {{QStringLiteral(SANE_NAME_SCAN_MODE), QStringLiteral(SANE_VALUE_SCAN_MODE_COLOR)},
            {QStringLiteral(SANE_NAME_SCAN_RESOLUTION), QStringLiteral("150")},
            {QStringLiteral(SANE_NAME_PREVIEW), QStringLiteral("no")}};
}

ScanResult ScanPicture(const QString& device, const ScanOptions& options, const ScanProgress& progress) {
    SaneSession session;
    if (session.status() != SANE_STATUS_GOOD)
        return Failure(session.status());
    DeviceHandle handle(device);
    if (!handle.get())
        return Failure(handle.status());
    // Options are applied in the order of the container, and any that fail are passed over.
    for (const auto& [name, value] : options)
        SetOption(handle.get(), name, value);

    ScanResult result;
    QImage image;
    bool first = true;
    std::vector<unsigned char> buffer(64 * 1024);
    // One pass per frame: single-pass formats need one sane_start, while three-pass formats start
    // once each for red, green and blue.
    for (;;) {
        SANE_Status status = sane_start(handle.get());
        if (status != SANE_STATUS_GOOD)
            return Failure(status);
        SANE_Parameters p{};
        status = sane_get_parameters(handle.get(), &p);
        if (status != SANE_STATUS_GOOD)
            return Failure(status);
        if (p.depth != 1 && p.depth != 8 && p.depth != 16)
            return Failure(SANE_STATUS_UNSUPPORTED);
        // When the line count is unknown, as with a hand scanner, expected is -1. Then nothing is
        // truncated and progress reports -1.
        const qint64 expected = p.lines > 0 ? static_cast<qint64>(p.lines) * p.bytes_per_line : -1;
        const int frames = (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB) ? 1 : 3;
        // For example, with three frames and the green frame half read, the progress is (1*E +
        // E/2)*100/(3*E) = 50.
        const int frameIndex = p.format == SANE_FRAME_GREEN ? 1 : p.format == SANE_FRAME_BLUE ? 2 : 0;
        QByteArray data;
        if (expected > 0)
            data.reserve(expected);
        for (;;) {
            SANE_Int length = 0;
            status = sane_read(handle.get(), buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                return Failure(status);
            data.append(reinterpret_cast<const char*>(buffer.data()), length);
            if (expected > 0 && data.size() > expected)
                data.truncate(expected);
            if (progress) {
                const int percent =
                    expected > 0
                        ? static_cast<int>((frameIndex * expected + data.size()) * 100 / (frames * expected))
                        : -1;
                // A progress callback that returns false ends the scan without an image; the
                // DeviceHandle destructor cancels it at the device.
                if (!progress(percent)) {
                    result.error = ScanResult::Error::Cancelled;
                    return result;
                }
            }
        }
        // A frame that does not hold even one whole line counts as an I/O failure.
        if (data.size() < p.bytes_per_line)
            return Failure(SANE_STATUS_IO_ERROR); // a frame without one whole line
        StoreFrame(data, p, image, first);
        first = false;
        if (p.last_frame)
            break;
    }
    result.image = image;
    return result;
}

} // namespace lino
