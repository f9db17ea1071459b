#pragma once

// The camera behind the camera window: a small interface of our own with the
// device list, the live frames, the frame sizes, and one still frame at a
// requested size. CameraSource puts Qt Multimedia behind it; tests and the
// screenshot programs put a pattern of their own.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTime>

#include <vector>

namespace lino {

struct VideoDevice {
    QString id;
    QString description;
};

class VideoSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The devices there are now, in the order the system lists them.
    virtual std::vector<VideoDevice> Devices() const = 0;
    // Connects the device at `index` and starts its live frames; false when it
    // cannot be used (the previous device is released either way).
    virtual bool Connect(int index) = 0;
    virtual void Disconnect() = 0;
    // The connected device's index, -1 when none.
    virtual int Connected() const = 0;
    // The frame sizes the connected device offers, and the one it delivers now.
    virtual std::vector<QSize> FrameSizes() const = 0;
    virtual QSize FrameSize() const = 0;
    // Asks for another frame size; false when the device does not offer it.
    virtual bool SetFrameSize(QSize size) = 0;
    // True while a still frame is being taken.
    virtual bool Capturing() const = 0;
    // Takes the next frame at `size` (or the nearest the device offers) and
    // delivers it through stillTaken; false when no device is connected or a
    // still is already on its way.
    virtual bool TakeStill(QSize size) = 0;

Q_SIGNALS:
    // Every live frame (any size and format).
    void frameArrived(const QImage& frame);
    // The frame TakeStill asked for.
    void stillTaken(const QImage& frame);
    // A device failure with its text; the window shows it.
    void errorOccurred(int code, const QString& text);
};

// The picture the snapshot hands on: `frame` scaled to cover `size` with its
// proportions kept, the excess cut off equally at both sides, 32 bits per pixel,
// opaque. A null frame gives a null picture.
QImage FitFrame(const QImage& frame, QSize size);

// Writes the time of day (hours, minutes and seconds) into the frame with its top
// left corner at (0, 30), in the default font, white on a dark band so it reads
// on any picture. Frames of 16 to 32 bits per pixel only; others stay unchanged
// and false is returned.
bool StampClock(QImage& frame, const QTime& time);

} // namespace lino
