/*
 * Implements lino::VideoSource over a fixed device list whose connect outcome each test sets. A
 * successful Connect starts a 30 ms timer. Each tick either hands out a pending still, fitted to
 * the asked size by lino::FitFrame, or emits a live frame at the chosen size and counts it in
 * Frames. TakeStill only records the size, so the still arrives on the next tick and Capturing
 * stays true until then. Disconnect stops the timer and drops a pending still.
 */
#pragma once

// A camera for tests and screenshot programs: devices that connect or not as told,
// live frames of colour bars with a moving stripe, a choice of frame sizes, and
// stills at the size asked for.

#include "imaging/capture/VideoSource.h"

#include <QPainter>
#include <QTimer>

namespace fixtures {

class PatternVideoSource : public lino::VideoSource {
public:
    struct Device {
        QString name;
        bool connects = true;
    };
    explicit PatternVideoSource(std::vector<Device> devices = {{QStringLiteral("Pattern camera"), true}})
        : m_devices(std::move(devices)) {
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
    }

    std::vector<QSize> Sizes{{320, 240}, {640, 480}, {1280, 720}};
    int Frames = 0; // live frames sent
    int ConnectTries = 0;

    std::vector<lino::VideoDevice> Devices() const override {
        std::vector<lino::VideoDevice> list;
        for (const Device& d : m_devices)
            list.push_back({d.name, d.name});
        return list;
    }
    bool Connect(int index) override {
        // Disconnecting first means a failed attempt leaves nothing connected; ConnectTries counts
        // failed attempts as well.
        Disconnect();
        ++ConnectTries;
        if (index < 0 || index >= int(m_devices.size()) || !m_devices[size_t(index)].connects)
            return false;
        m_connected = index;
        m_timer.start();
        return true;
    }
    void Disconnect() override {
        m_timer.stop();
        m_connected = -1;
        m_still = QSize();
    }
    int Connected() const override { return m_connected; }
    std::vector<QSize> FrameSizes() const override { return m_connected >= 0 ? Sizes : std::vector<QSize>{}; }
    QSize FrameSize() const override { return m_size; }
    bool SetFrameSize(QSize size) override {
        // Accepts any listed size even while disconnected, though FrameSizes then offers none.
        if (std::find(Sizes.begin(), Sizes.end(), size) == Sizes.end())
            return false;
        m_size = size;
        return true;
    }
    bool Capturing() const override { return m_still.isValid(); }
    bool TakeStill(QSize size) override {
        if (m_connected < 0 || Capturing())
            return false;
        m_still = size;
        return true;
    }

    // Colour bars with a stripe that moves with `phase`.
    static QImage Pattern(QSize size, int phase) {
        QImage img(size, QImage::Format_RGB32);
        const QRgb bars[] = {qRgb(235, 235, 235), qRgb(235, 235, 16), qRgb(16, 235, 235), qRgb(16, 235, 16),
                             qRgb(235, 16, 235),  qRgb(235, 16, 16),  qRgb(16, 16, 235)};
        QPainter p(&img);
        // Bar width rounds up so the seven bars cover the whole picture: at 640 wide each bar is
        // 92, reaching 644.
        const int w = size.width() / 7 + 1;
        for (int i = 0; i < 7; ++i)
            p.fillRect(i * w, 0, w, size.height(), QColor(bars[i]));
        // The stripe, a twelfth of the height tall, steps down 4 rows per frame and wraps: phase
        // 130 at height 480 puts it at row 40.
        p.fillRect(0, (phase * 4) % size.height(), size.width(), size.height() / 12, QColor(40, 40, 40));
        return img;
    }

private:
    void Tick() {
        if (m_still.isValid()) {
            const QSize s = m_still;
            m_still = QSize();
            // A still takes the current Frames as its phase without counting as a live frame.
            Q_EMIT stillTaken(lino::FitFrame(Pattern(s, Frames), s));
            return;
        }
        ++Frames;
        Q_EMIT frameArrived(Pattern(m_size, Frames));
    }
    std::vector<Device> m_devices;
    int m_connected = -1;
    QSize m_size{640, 480};
    QSize m_still;
    QTimer m_timer;
};

} // namespace fixtures
