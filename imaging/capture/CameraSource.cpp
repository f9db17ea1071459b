/*
 * Feeds camera pictures into the VideoSource interface through Qt Multimedia. A capture session
 * with a fixed video sink hands every valid frame to OnFrame, which passes it on as a live frame
 * unless a still is pending. Devices fills the cached list that Connect's index refers to, and
 * Connect owns the one open camera until Disconnect. TakeStill may switch the camera to a larger
 * format; the next frame becomes the still, and the earlier format is restored before stillTaken
 * is emitted.
 */
#include "CameraSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCameraFormat>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

namespace lino {

// Shared state. The session and sink live as long as the source, the camera is replaced on each
// Connect, and devices holds the last listing.
struct CameraSource::Private {
    QMediaCaptureSession session;
    QVideoSink sink;
    std::unique_ptr<QCamera> camera;
    QList<QCameraDevice> devices;
};

CameraSource::CameraSource(QObject* parent) : VideoSource(parent), d(std::make_unique<Private>()) {
    d->session.setVideoSink(&d->sink);
    // The sink is attached once in the constructor, so frames of any later camera arrive here.
    // Invalid frames are dropped.
    connect(&d->sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (frame.isValid())
            OnFrame(frame.toImage());
    });
}

CameraSource::~CameraSource() {
    Disconnect();
}

std::vector<VideoDevice> CameraSource::Devices() const {
    // d is a pointer, so this const method can still refresh the cached listing.
    d->devices = QMediaDevices::videoInputs();
    std::vector<VideoDevice> list;
    for (const QCameraDevice& c : d->devices)
        list.push_back({QString::fromUtf8(c.id()), c.description()});
    return list;
}

bool CameraSource::Connect(int index) {
    Disconnect();
    // The list is fetched only when nothing is cached, so the index refers to the last listing; a
    // camera plugged in later needs a new Devices call first.
    if (d->devices.isEmpty())
        Devices();
    if (index < 0 || index >= d->devices.size())
        return false;
    auto camera = std::make_unique<QCamera>(d->devices.at(index));
    connect(camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error error, const QString& text) { Q_EMIT errorOccurred(int(error), text); });
    d->session.setCamera(camera.get());
    camera->start();
    // On an immediate error the session lets go of the camera, and the unique_ptr destroys it on
    // return. The source stays disconnected, as Disconnect left it.
    if (camera->error() != QCamera::NoError) {
        d->session.setCamera(nullptr);
        return false;
    }
    d->camera = std::move(camera);
    m_connected = index;
    return true;
}

void CameraSource::Disconnect() {
    if (d->camera) {
        d->camera->stop();
        d->session.setCamera(nullptr);
        d->camera.reset();
    }
    // Clearing the still size also ends a pending TakeStill, so Capturing turns false.
    m_connected = -1;
    m_stillSize = QSize();
}

// Lists the distinct resolutions of the open camera's formats, smallest area first. For example,
// formats 1280x720, 640x480 and 1280x720 give 640x480 and 1280x720.
std::vector<QSize> CameraSource::FrameSizes() const {
    std::vector<QSize> sizes;
    if (!d->camera)
        return sizes;
    for (const QCameraFormat& f : d->camera->cameraDevice().videoFormats())
        if (std::find(sizes.begin(), sizes.end(), f.resolution()) == sizes.end())
            sizes.push_back(f.resolution());
    std::sort(sizes.begin(), sizes.end(),
              [](QSize a, QSize b) { return a.width() * a.height() < b.width() * b.height(); });
    return sizes;
}

QSize CameraSource::FrameSize() const {
    return d->camera ? d->camera->cameraFormat().resolution() : QSize();
}

bool CameraSource::SetFrameSize(QSize size) {
    if (!d->camera)
        return false;
    // Only an exact resolution match is accepted; the first format with that resolution is taken,
    // whatever else it differs in.
    for (const QCameraFormat& f : d->camera->cameraDevice().videoFormats()) {
        if (f.resolution() == size) {
            d->camera->setCameraFormat(f);
            return true;
        }
    }
    return false;
}

bool CameraSource::TakeStill(QSize size) {
    if (!d->camera || Capturing() || size.isEmpty())
        return false;
    m_restoreSize = FrameSize();
    m_stillSize = size;
    // The nearest size the camera offers at or above the one asked for; FitFrame
    // makes the rest exact.
    QSize best;
    // For example, asking for 800x600 when 640x480, 1280x720 and 1920x1080 are offered picks
    // 1280x720. If no size is large enough, best stays invalid and the current size is kept.
    for (QSize s : FrameSizes())
        if (s.width() >= size.width() && s.height() >= size.height() &&
            (!best.isValid() || s.width() * s.height() < best.width() * best.height()))
            best = s;
    if (best.isValid() && best != m_restoreSize)
        SetFrameSize(best);
    return true;
}

// The first frame after TakeStill becomes the still. The pending size is cleared before emitting,
// so a handler sees Capturing false and may ask for another still.
void CameraSource::OnFrame(const QImage& frame) {
    if (m_stillSize.isValid()) {
        const QSize size = m_stillSize;
        m_stillSize = QSize();
        if (m_restoreSize.isValid() && FrameSize() != m_restoreSize)
            SetFrameSize(m_restoreSize);
        Q_EMIT stillTaken(FitFrame(frame, size));
        return;
    }
    Q_EMIT frameArrived(frame);
}

} // namespace lino
