#include "FormLoad.h"

#include "ImagingGui.h"
#include "app/gui/AppGlobals.h"
#include "app/gui/FormMain.h"
#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "base/jpeg/Jpeg.h"
#include "imaging/magick/Lead.h"
#include "palm/document/HandDocument.h"
#include "skin/core/SkinImage.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>

namespace lino {

namespace {

// A busy cursor for the life of the object; Qt's override cursors nest.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QString ProgramSubDir(const QString& folder) {
    return QDir::cleanPath(ProgramDir() + folder);
}

} // namespace

TGraphicButton* TFormLoad::MakeButton(QWidget* parent, const QString& name, QRect bounds) {
    return MakeStripButton(parent, name, bounds, ImageButtons, 4, {}, 128);
}

TFormLoad::TFormLoad(HandDocument& document, QWidget* parent)
    : TSkinnedForm(QStringLiteral("FormLoad"), parent), m_document(document) {
    resize(274, 196);
    SetColor(0x00B0D6EA);
    SetSkinKeys(QStringLiteral("FormLoad.Skin"), QStringLiteral("FormLoad.psd"),
                QStringLiteral("FormLoadButtons"), QStringLiteral("ButLoad.psd"));
    ImageButtons = new TImage(this, QStringLiteral("ImageButtons"));
    ImageButtons->hide();
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 274, 24);
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    SetupExitButton(253);
    const QSize bs(64, 56);
    ButtonLoadImage = MakeButton(this, QStringLiteral("ButtonLoadImage"), QRect(QPoint(21, 42), bs));
    ButtonLoadWork = MakeButton(this, QStringLiteral("ButtonLoadWork"), QRect(QPoint(101, 42), bs));
    ButtonLoadClipboard = MakeButton(this, QStringLiteral("ButtonLoadClipboard"), QRect(QPoint(181, 42), bs));
    ButtonLoadCamera = MakeButton(this, QStringLiteral("ButtonLoadCamera"), QRect(QPoint(21, 114), bs));
    ButtonLoadTwain = MakeButton(this, QStringLiteral("ButtonLoadTwain"), QRect(QPoint(101, 114), bs));
    ButtonLoadModel = MakeButton(this, QStringLiteral("ButtonLoadModel"), QRect(QPoint(181, 114), bs));

    ButtonLoadImage->OnClick = [this] { ButtonLoadImageClick(); };
    ButtonLoadWork->OnClick = [this] { ButtonLoadWorkClick(); };
    ButtonLoadClipboard->OnClick = [this] { ButtonLoadClipboardClick(); };
    ButtonLoadModel->OnClick = [this] { ButtonLoadModelClick(); };
    // The camera and the scanner come with their own windows; until then they stay off.
    ButtonLoadCamera->setEnabled(false);
    ButtonLoadTwain->setEnabled(false);

    ApplyInterfaceAndTerms(QStringLiteral("FormLoadCaption"));
    setWindowTitle(GetTerm(QStringLiteral("ProductName")));
}

TFormLoad::~TFormLoad() = default;

void TFormLoad::CreateDialogs() {
    if (ImageOpenDialog)
        return;
    ImageOpenDialog = new TFenwoldOpenPictureDialog(this);
    ImageOpenDialog->setObjectName(QStringLiteral("ImageOpenDialog"));
    WorkOpenDialog = new TFenwoldOpenPictureDialog(this);
    WorkOpenDialog->setObjectName(QStringLiteral("WorkOpenDialog"));
    ModelOpenDialog = new TFenwoldOpenPictureDialog(this);
    ModelOpenDialog->setObjectName(QStringLiteral("ModelOpenDialog"));
}

void TFormLoad::FormShow() {
    CreateDialogs();
    if (TFormMain* main = FormMainWindow())
        main->ButtonLoad->SetPressed(true);
}

void TFormLoad::FormHide() {
    if (TFormMain* main = FormMainWindow())
        main->ButtonLoad->SetPressed(false);
}

bool TFormLoad::LoadPictureFile(QImage& bitmap, const QString& path) {
    const QImage backup = bitmap;
    bitmap = QImage();
    bool ok = true;
    const QString ext = QFileInfo(path).suffix().toLower();
    try {
        if (ext == QLatin1String("psd")) {
            QImage picture;
            LoadPsdBitmap(picture, path);
            // A layered picture saved without transparency must not come out invisible.
            if (AlphaChannelIs(picture, 0))
                SetAlphaChannel(picture, 255);
            bitmap = picture;
        } else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
            bitmap = ReadJpegFile(path);
            ok = !bitmap.isNull();
        } else if (ext == QLatin1String("bmp")) {
            LoadWindowsBitmap(bitmap, path);
        } else {
            ok = LeadLoadToBitmap(bitmap, path) == LeadSuccess;
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok && bitmap.isNull())
        ok = false;
    if (!ok) {
        bitmap = backup;
        return false;
    }
    bitmap = bitmap.convertToFormat(BitmapFormat);
    return true;
}

bool TFormLoad::LoadImageFrom(TFenwoldOpenPictureDialog* dialog, bool model) {
    const AppGlobals& g = Globals();
    if (model) {
        dialog->setDirectory(
            ProgramSubDir(g.ModelsDirName.isEmpty() ? QStringLiteral("Models") : g.ModelsDirName));
    } else {
        const QString start = m_imageFile.isEmpty() ? QString() : QFileInfo(m_imageFile).absolutePath();
        dialog->setDirectory(start.isEmpty() ? ProgramDir() : start);
    }
    dialog->setNameFilters(LoadImageFilters());
    dialog->selectNameFilter(LoadImageFilters().constFirst());
    const QString path = RunFileDialog(*dialog);
    if (path.isEmpty())
        return false;
    if (!model)
        m_imageFile = path;
    bool ok = false;
    {
        BusyCursor busy;
        QImage picture = m_document.handPicture();
        ok = LoadPictureFile(picture, path);
        if (ok)
            m_document.setHandPicture(picture);
    }
    if (!ok) {
        ShowNotice(QStringLiteral("MessageUnableLoadImage"));
        return false;
    }
    if (model) {
        StartAdjustment();
        hide();
        QCoreApplication::processEvents();
        close();
    } else {
        hide();
        QCoreApplication::processEvents();
        close();
        StartAdjustment();
    }
    return true;
}

void TFormLoad::ButtonLoadImageClick() {
    CreateDialogs();
    LoadImageFrom(ImageOpenDialog, false);
}

void TFormLoad::ButtonLoadModelClick() {
    CreateDialogs();
    LoadImageFrom(ModelOpenDialog, true);
}

void TFormLoad::ButtonLoadWorkClick() {
    CreateDialogs();
    WorkOpenDialog->setNameFilter(WorkFilter());
    WorkOpenDialog->selectFile(QString());
    QString start = LastWorkFolder();
    if (start.isEmpty())
        start = WorksFolder(false);
    WorkOpenDialog->setDirectory(start);
    const QString path = RunFileDialog(*WorkOpenDialog);
    if (path.isEmpty())
        return;
    LastWorkFolder() = QFileInfo(path).absolutePath();
    hide();
    close();
    QCoreApplication::processEvents();
    // A damaged work file, or one without text, is reported; the hand stays as it was.
    if (!m_document.loadWork(path).ok())
        ShowNotice(QStringLiteral("MessageUnableLoadWork"));
}

void TFormLoad::ButtonLoadClipboardClick() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const QImage picture = mime && mime->hasImage() ? QGuiApplication::clipboard()->image() : QImage();
    if (picture.isNull()) {
        ShowNotice(QStringLiteral("MessageClipboardIsEmpty"));
        return;
    }
    hide();
    close();
    QCoreApplication::processEvents();
    m_document.setHandPicture(picture.convertToFormat(BitmapFormat));
    StartAdjustment();
}

} // namespace lino
