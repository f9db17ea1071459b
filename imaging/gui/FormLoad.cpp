#include "FormLoad.h"

#include "ImagingGui.h"
#include "app/core/Bitmap.h"
#include "app/core/Config.h"
#include "app/gui/AppGlobals.h"
#include "app/gui/FormMain.h"
#include "imaging/core/Jpeg.h"
#include "imaging/magick/Lead.h"
#include "skin/core/SkinImage.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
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

QImage& HandBitmapRef() {
    static QImage standalone;
    if (TFormMain* main = FormMainWindow())
        return main->HandBitmap;
    return standalone;
}

TGraphicButton* TFormLoad::MakeButton(QWidget* parent, const QString& name, QRect bounds) {
    return MakeStripButton(parent, name, bounds, ImageButtons, 4, {}, 128);
}

TFormLoad::TFormLoad(QWidget* parent) : TSkinnedForm(QStringLiteral("FormLoad"), parent) {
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
    return !path.isEmpty() && OpenPicture(path, model);
}

bool TFormLoad::OpenPicture(const QString& path, bool model) {
    if (!model)
        m_imageFile = path;
    bool ok = false;
    {
        BusyCursor busy;
        ok = LoadPictureFile(HandBitmapRef(), path);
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
    if (!path.isEmpty())
        OpenWork(path);
}

bool TFormLoad::OpenWork(const QString& path) {
    LastWorkFolder() = QFileInfo(path).absolutePath();
    hide();
    close();
    QCoreApplication::processEvents();
    try {
        if (!Workspace().LoadWork)
            throw std::runtime_error("no workspace");
        Workspace().LoadWork(path);
    } catch (const std::exception&) {
        ShowNotice(QStringLiteral("MessageUnableLoadWork"));
        return false;
    }
    return true;
}

bool TFormLoad::OpenFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        ShowFileNotice(QStringLiteral("MessageFileNotFound"), path, "The file could not be found:");
        return false;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        ShowFileNotice(QStringLiteral("MessageFileUnreadable"), path, "The file could not be read:");
        return false;
    }
    static constexpr char CompoundFileSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    const bool compound = file.read(8) == QByteArray(CompoundFileSignature, 8);
    file.close();
    const QString workExt = GetTerm(QStringLiteral("WorkFileExt"));
    const bool work = compound || (!workExt.isEmpty() && path.endsWith(workExt, Qt::CaseInsensitive));
    const QString absolute = info.absoluteFilePath();
    return work ? OpenWork(absolute) : OpenPicture(absolute);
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
    HandBitmapRef() = picture.convertToFormat(BitmapFormat);
    StartAdjustment();
}

} // namespace lino
