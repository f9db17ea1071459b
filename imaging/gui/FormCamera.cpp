/*
 * Runs the camera window. On show it connects the first camera that accepts, feeds that camera's
 * frames into the preview and enables the setting buttons. On hide it drops the signal links and
 * releases the device. A snapshot asks the source for a 640 x 480 still; when it arrives through
 * StillTaken it goes on the clipboard, the window closes and OnSnapshot runs. The video source is
 * either one given through SetVideoSource or a CameraSource the window creates and keeps on its
 * first show. Each button handler checks DriverIndex before touching the device.
 */
#include "FormCamera.h"

#include "ChoiceDialog.h"
#include "base/config/Config.h"
#include "imaging/capture/CameraSource.h"
#include "skin/core/InterfaceInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>

namespace lino {

namespace {

// Only the first window constructed registers here. The QPointer turns null when that window is
// destroyed, and FormCamera() then returns null.
QPointer<TFormCamera> g_formCamera;

// The preview's size and the snapshot's.
constexpr QSize PreviewSize(320, 240);
constexpr QSize SnapshotSize(640, 480);
// Drivers asked for, as many as the original capture interface lists.
constexpr int MaxDrivers = 10;

// Formats a frame size for the format list, e.g. 640 x 480 becomes "640 x 480".
QString SizeText(QSize s) {
    return QString::number(s.width()) + QStringLiteral(" x ") + QString::number(s.height());
}

} // namespace

TFormCamera* FormCamera() {
    return g_formCamera;
}

TCameraPreview::TCameraPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Preview"));
    // The paint event covers the whole widget, with either black or the stretched frame, so Qt
    // need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCameraPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (Frame.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), Frame);
}

TGraphicButton* TFormCamera::MakeButton(const QString& name, QRect bounds) {
    return MakeStripButton(this, name, bounds, ImageButtons, 4, {}, 128);
}

TFormCamera::TFormCamera(QWidget* parent) : TSkinnedForm(QStringLiteral("FormCamera"), parent) {
    if (!g_formCamera)
        g_formCamera = this;
    SetModalMode(true);
    resize(360, 344);
    SetColor(0x00B0D6EA);
    SetSkinKeys(QStringLiteral("FormCamera.Skin"), QStringLiteral("FormCamr.psd"),
                QStringLiteral("FormCameraButtons"), QStringLiteral("ButCamr.psd"));
    ImageButtons = new TImage(this, QStringLiteral("ImageButtons"));
    ImageButtons->hide();
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 360, 24);
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    SetupExitButton(319);
    ButtonVideoSource = MakeButton(QStringLiteral("ButtonVideoSource"), QRect(24, 290, 48, 42));
    ButtonVideoFormat = MakeButton(QStringLiteral("ButtonVideoFormat"), QRect(80, 290, 48, 42));
    ButtonVideoDisplay = MakeButton(QStringLiteral("ButtonVideoDisplay"), QRect(136, 290, 48, 42));
    ButtonSnapshot = MakeButton(QStringLiteral("ButtonSnapshot"), QRect(272, 284, 54, 54));
    ButtonVideoSource->OnClick = [this] { ButtonVideoSourceClick(); };
    ButtonVideoFormat->OnClick = [this] { ButtonVideoFormatClick(); };
    ButtonVideoDisplay->OnClick = [this] { ButtonVideoDisplayClick(); };
    ButtonSnapshot->OnClick = [this] { ButtonSnapshotClick(); };
    Preview = new TCameraPreview(this);
    Preview->setGeometry(QRect(QPoint(88, 59), PreviewSize));
    LabelNoCamera = new QLabel(Preview);
    LabelNoCamera->setObjectName(QStringLiteral("LabelNoCamera"));
    // The message sits inside the preview with a 16-pixel margin on each side, 288 x 208 at the
    // 320 x 240 preview size.
    LabelNoCamera->setGeometry(Preview->rect().adjusted(16, 16, -16, -16));
    LabelNoCamera->setAlignment(Qt::AlignCenter);
    LabelNoCamera->setWordWrap(true);
    LabelNoCamera->setStyleSheet(QStringLiteral("color: white;"));
    LabelNoCamera->hide();

    ApplyInterfaceAndTerms(QStringLiteral("FormCameraCaption"));
    setWindowTitle(GetTerm(QStringLiteral("ProductName")));
    LabelNoCamera->setText(GetTerm(QStringLiteral("MessageNoCamera")));
}

TFormCamera::~TFormCamera() {
    // m_source is a QPointer, so a source given from outside that was already destroyed is
    // skipped. An owned source is destroyed after this body, together with m_ownSource.
    if (m_source)
        m_source->Disconnect();
}

void TFormCamera::SetVideoSource(VideoSource* source) {
    if (m_source)
        m_source->Disconnect();
    // A source set here is used from the next show on; FormShow creates its own only while
    // m_source is null.
    m_source = source;
}

void TFormCamera::FormShow() {
    // Reset so that no handler acts on a device until ConnectFirst has connected one.
    DriverIndex = -1;
    // The preview's place comes from the description; a missing value keeps the default.
    int x = GetInterfaceInteger(QStringLiteral("FormCamera.CapWinX"));
    int y = GetInterfaceInteger(QStringLiteral("FormCamera.CapWinY"));
    if (x == NoInterfaceInteger)
        x = 88;
    if (y == NoInterfaceInteger)
        y = 59;
    Preview->move(x, y);
    Preview->Frame = QImage();
    Preview->update();
    // The owned source is created once and reused on later shows, since m_source keeps pointing to
    // it.
    if (!m_source) {
        m_ownSource = std::make_unique<CameraSource>();
        m_source = m_ownSource.get();
    }
    // The links are stored so FormHide can cut exactly these, after which frames no longer reach
    // the preview.
    m_frames = connect(m_source.data(), &VideoSource::frameArrived, this, &TFormCamera::FrameArrived);
    m_stills = connect(m_source.data(), &VideoSource::stillTaken, this, &TFormCamera::StillTaken);
    m_errors = connect(m_source.data(), &VideoSource::errorOccurred, this, &TFormCamera::DeviceError);
    ConnectFirst();
}

void TFormCamera::ConnectFirst() {
    const std::vector<VideoDevice> devices = m_source->Devices();
    const int count = std::min(int(devices.size()), MaxDrivers);
    // Devices are tried in order, and the loop stops at the first that connects. With three
    // devices where the first refuses, DriverIndex becomes 1 and the third is never tried. At most
    // MaxDrivers devices are tried.
    for (int i = 0; i < count && DriverIndex < 0; ++i)
        if (m_source->Connect(i))
            DriverIndex = i;
    ShowDevices(DriverIndex >= 0);
    if (DriverIndex >= 0) {
        // The live picture at the preview's own size where the camera offers it.
        const std::vector<QSize> sizes = m_source->FrameSizes();
        if (std::find(sizes.begin(), sizes.end(), PreviewSize) != sizes.end())
            m_source->SetFrameSize(PreviewSize);
    }
}

void TFormCamera::ShowDevices(bool connected) {
    LabelNoCamera->setVisible(!connected);
    ButtonVideoSource->setEnabled(connected);
    // The format button needs sizes to offer, so a camera that reports none leaves it disabled.
    ButtonVideoFormat->setEnabled(connected && !m_source->FrameSizes().empty());
    ButtonVideoDisplay->setEnabled(connected);
    ButtonSnapshot->setEnabled(connected);
}

void TFormCamera::FormHide() {
    disconnect(m_frames);
    disconnect(m_stills);
    disconnect(m_errors);
    if (m_source)
        m_source->Disconnect();
    DriverIndex = -1;
}

void TFormCamera::FrameArrived(const QImage& frame) {
    // Frames can still be queued after the window hides, and a null frame has nothing to scale.
    if (!isVisible() || frame.isNull())
        return;
    // The frame is stretched to the preview without keeping its proportions: a 640 x 480 frame is
    // halved each way, and a 16:9 frame is squeezed to the preview's 4:3.
    QImage shown = frame.scaled(Preview->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The clock is written on the scaled copy, so Frame holds exactly what paintEvent draws.
    if (ShowClock)
        StampClock(shown, QTime::currentTime());
    Preview->Frame = shown;
    Preview->update();
}

void TFormCamera::ButtonSnapshotClick() {
    // Ignored while the source reports a capture in progress, so a second click cannot request
    // another still meanwhile.
    if (DriverIndex < 0 || m_source->Capturing())
        return;
    m_source->TakeStill(SnapshotSize);
}

void TFormCamera::StillTaken(const QImage& frame) {
    if (!isVisible() || frame.isNull())
        return;
    QGuiApplication::clipboard()->setImage(frame);
    hide();
    close();
    // The picture is on the clipboard before the window closes. processEvents lets the pending
    // hide and close run before OnSnapshot takes the picture from there.
    QCoreApplication::processEvents();
    if (OnSnapshot)
        OnSnapshot();
}

void TFormCamera::ButtonVideoSourceClick() {
    if (DriverIndex < 0 || m_source->Capturing())
        return;
    Choice choice;
    choice.caption = GetTerm(QStringLiteral("CameraSourceCaption"));
    choice.label = GetTerm(QStringLiteral("CameraSourceLabel"));
    for (const VideoDevice& d : m_source->Devices())
        choice.items << d.description;
    choice.current = DriverIndex;
    const int chosen = RunChoice(this, choice);
    // A cancelled choice (negative) or the camera already in use changes nothing.
    if (chosen < 0 || chosen == DriverIndex)
        return;
    const int previous = DriverIndex;
    DriverIndex = m_source->Connect(chosen) ? chosen : -1;
    // A camera that does not connect leaves the one there was.
    if (DriverIndex < 0 && m_source->Connect(previous))
        DriverIndex = previous;
    // If neither the chosen camera nor the previous one connects, DriverIndex stays -1, and
    // ShowDevices disables every button and shows the no-camera message.
    ShowDevices(DriverIndex >= 0);
}

void TFormCamera::ButtonVideoFormatClick() {
    if (DriverIndex < 0 || m_source->Capturing())
        return;
    const std::vector<QSize> sizes = m_source->FrameSizes();
    if (sizes.empty())
        return;
    Choice choice;
    choice.caption = GetTerm(QStringLiteral("CameraFormatCaption"));
    choice.label = GetTerm(QStringLiteral("CameraFormatLabel"));
    const QSize now = m_source->FrameSize();
    for (size_t i = 0; i < sizes.size(); ++i) {
        choice.items << SizeText(sizes[i]);
        // The size the camera uses now is preselected when it is in the list.
        if (sizes[i] == now)
            choice.current = int(i);
    }
    const int chosen = RunChoice(this, choice);
    // chosen indexes the same sizes list the items were built from, so it maps back one to one.
    if (chosen >= 0)
        m_source->SetFrameSize(sizes[size_t(chosen)]);
}

void TFormCamera::ButtonVideoDisplayClick() {
    if (DriverIndex < 0 || m_source->Capturing())
        return;
    Choice choice;
    choice.caption = GetTerm(QStringLiteral("CameraDisplayCaption"));
    choice.label = GetTerm(QStringLiteral("CameraDisplayLabel"));
    choice.items << GetTerm(QStringLiteral("CameraDisplayClockOn"))
                 << GetTerm(QStringLiteral("CameraDisplayClockOff"));
    // Item 0 is clock on and item 1 clock off, matching the order in which the items were added.
    choice.current = ShowClock ? 0 : 1;
    const int chosen = RunChoice(this, choice);
    if (chosen >= 0)
        ShowClock = chosen == 0;
}

void TFormCamera::DeviceError(int code, const QString& text) {
    // Code 0 carries no error and shows nothing. Any other code is appended to the caption, e.g.
    // the caption followed by " 5".
    if (code == 0)
        return;
    QMessageBox::warning(
        this, GetTerm(QStringLiteral("FormCameraErrorCaption")) + QLatin1Char(' ') + QString::number(code),
        text);
}

} // namespace lino
