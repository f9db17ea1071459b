#pragma once

#include "VideoSource.h"

#include <memory>

namespace lino {

// The cameras of the system through Qt Multimedia (GStreamer): the video inputs
// Qt lists, live frames from a video sink, frame sizes from the camera's formats.
class CameraSource : public VideoSource {
    Q_OBJECT
public:
    explicit CameraSource(QObject* parent = nullptr);
    ~CameraSource() override;

    std::vector<VideoDevice> Devices() const override;
    bool Connect(int index) override;
    void Disconnect() override;
    int Connected() const override { return m_connected; }
    std::vector<QSize> FrameSizes() const override;
    QSize FrameSize() const override;
    bool SetFrameSize(QSize size) override;
    bool Capturing() const override { return m_stillSize.isValid(); }
    bool TakeStill(QSize size) override;

private:
    void OnFrame(const QImage& frame);
    struct Private;
    std::unique_ptr<Private> d;
    int m_connected = -1;
    QSize m_stillSize;   // set while a still is awaited
    QSize m_restoreSize; // the live size to return to after the still
};

} // namespace lino
