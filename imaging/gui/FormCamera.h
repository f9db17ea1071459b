#pragma once

#include "imaging/capture/VideoSource.h"
#include "skin/widgets/SkinnedForm.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;

namespace lino {

// The live picture of the camera, 320 x 240, with the running clock.
class TCameraPreview : public QWidget {
    Q_OBJECT
public:
    explicit TCameraPreview(QWidget* parent);
    QImage Frame; // as shown (scaled to the preview, clock written)

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The camera window: the live preview of the first camera that connects, its
// source, format and display settings, and the snapshot (640 x 480) that goes
// through the clipboard to the load window's clipboard path. Without a camera it
// says so and only closing works.
class TFormCamera : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormCamera(QWidget* parent = nullptr);
    ~TFormCamera() override;

    TImage* ImageButtons;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
    TGraphicButton* ButtonVideoSource;
    TGraphicButton* ButtonVideoFormat;
    TGraphicButton* ButtonVideoDisplay;
    TGraphicButton* ButtonSnapshot;
    TCameraPreview* Preview;
    QLabel* LabelNoCamera;

    // The connected device, -1 when none.
    int DriverIndex = -1;
    bool ShowClock = true;

    // The cameras come from `source` (not owned); without one the system's cameras
    // are used.
    void SetVideoSource(VideoSource* source);
    VideoSource* Source() const { return m_source; }
    // What the snapshot hands on to once it is on the clipboard (the load
    // window's clipboard path).
    std::function<void()> OnSnapshot;

    void ButtonSnapshotClick();
    void ButtonVideoSourceClick();
    void ButtonVideoFormatClick();
    void ButtonVideoDisplayClick();

protected:
    void FormShow() override;
    void FormHide() override;

private:
    TGraphicButton* MakeButton(const QString& name, QRect bounds);
    void ConnectFirst();
    void ShowDevices(bool connected);
    void FrameArrived(const QImage& frame);
    void StillTaken(const QImage& frame);
    void DeviceError(int code, const QString& text);

    std::unique_ptr<VideoSource> m_ownSource;
    QPointer<VideoSource> m_source; // a source given from outside may go first
    QMetaObject::Connection m_frames, m_stills, m_errors;
};

// The camera window of the program (null before start-up created it).
TFormCamera* FormCamera();

} // namespace lino
