/*
 * Brings a hand into the hand document from an image file, a work file, the clipboard, the camera
 * window or a scanner, and closes the load window on the way. Every picture path first obtains a
 * picture (LoadPictureFile for files, the clipboard for snapshots and scans), then calls
 * SettleChanges so changed work is saved or given up, then passes the picture to bringInPicture
 * and calls StartAdjustment. Work files skip the picture steps and go through the document's
 * loadWork. The three open dialogs are built once by CreateDialogs and reused on every click.
 * OpenFile sends a command-line path down one of the two routes.
 */
#include "FormLoad.h"

#include "ChoiceDialog.h"
#include "FormCamera.h"
#include "ImagingGui.h"
#include "app/gui/AppGlobals.h"
#include "app/gui/FormMain.h"
#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "base/jpeg/Jpeg.h"
#include "imaging/capture/Scanner.h"
#include "imaging/magick/Lead.h"
#include "palm/document/HandDocument.h"
#include "skin/core/SkinImage.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressDialog>

namespace lino {

namespace {

// The folder name is appended straight onto ProgramDir() with no separator added, and cleanPath
// then folds doubled separators and "." or ".." segments.
QString ProgramSubDir(const QString& folder) {
    return QDir::cleanPath(ProgramDir() + folder);
}

} // namespace

TFormLoad::TFormLoad(HandDocument& document, QWidget* parent)
    : TButtonStripForm(QStringLiteral("FormLoad"), QStringLiteral("ButLoad.psd"), &TFormMain::ButtonLoad,
                       parent),
      m_document(document) {
    // Two rows of three buttons: columns at x 21, 101 and 181 (80 apart), rows at y 42 and 114 (72
    // apart).
    ButtonLoadImage = MakeButton(QStringLiteral("ButtonLoadImage"), QPoint(21, 42));
    ButtonLoadWork = MakeButton(QStringLiteral("ButtonLoadWork"), QPoint(101, 42));
    ButtonLoadClipboard = MakeButton(QStringLiteral("ButtonLoadClipboard"), QPoint(181, 42));
    ButtonLoadCamera = MakeButton(QStringLiteral("ButtonLoadCamera"), QPoint(21, 114));
    ButtonLoadTwain = MakeButton(QStringLiteral("ButtonLoadTwain"), QPoint(101, 114));
    ButtonLoadModel = MakeButton(QStringLiteral("ButtonLoadModel"), QPoint(181, 114));

    ButtonLoadImage->OnClick = [this] { ButtonLoadImageClick(); };
    ButtonLoadWork->OnClick = [this] { ButtonLoadWorkClick(); };
    ButtonLoadClipboard->OnClick = [this] { ButtonLoadClipboardClick(); };
    ButtonLoadModel->OnClick = [this] { ButtonLoadModelClick(); };
    ButtonLoadCamera->OnClick = [this] { ButtonLoadCameraClick(); };
    ButtonLoadTwain->OnClick = [this] { ButtonLoadTwainClick(); };
    // The camera needs its window.
    ButtonLoadCamera->setEnabled(false);

    FinishCreation(QStringLiteral("FormLoadCaption"));
}

TFormLoad::~TFormLoad() = default;

// A null camera turns the button off but leaves an earlier camera's OnSnapshot still pointing at
// this form. A snapshot reuses the clipboard handler, so the camera window must have put its
// picture on the clipboard before it fires.
void TFormLoad::SetCameraWindow(TFormCamera* camera) {
    m_camera = camera;
    ButtonLoadCamera->setEnabled(camera != nullptr);
    if (camera)
        camera->OnSnapshot = [this] { ButtonLoadClipboardClick(); };
}

// All three dialogs are made together, so checking one of them is enough; later calls do nothing.
// Each is parented to this form.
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

// The backup is what lets a failed read hand `bitmap` back unchanged. Any exception thrown by a
// reader counts as a failure.
bool TFormLoad::LoadPictureFile(QImage& bitmap, const QString& path) {
    const QImage backup = bitmap;
    bitmap = QImage();
    bool ok = true;
    const QString ext = QFileInfo(path).suffix().toLower();
    try {
        if (ext == QLatin1String("psd")) {
            QImage picture;
            // The PSD result is assigned even when the reader reports failure; `ok` being false
            // then restores the backup.
            ok = LoadPsdBitmap(picture, path).ok();
            // A layered picture saved without transparency must not come out invisible.
            if (AlphaChannelIs(picture, 0))
                SetAlphaChannel(picture, 255);
            bitmap = picture;
        } else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
            bitmap = ReadJpegFile(path);
            ok = !bitmap.isNull();
        } else if (ext == QLatin1String("bmp")) {
            ok = LoadWindowsBitmap(bitmap, path).ok();
        } else {
            // Every extension not matched above, png and tif among them, goes through the imaging
            // adapter, and only LeadSuccess counts as success.
            ok = LeadLoadToBitmap(bitmap, path) == LeadSuccess;
        }
    } catch (const std::exception&) {
        ok = false;
    }
    // Catches a reader that reports success but leaves no picture.
    if (ok && bitmap.isNull())
        ok = false;
    if (!ok) {
        bitmap = backup;
        return false;
    }
    // Every successful load leaves in BitmapFormat, so callers always receive a single pixel
    // format.
    bitmap = bitmap.convertToFormat(BitmapFormat);
    return true;
}

// A model dialog opens in the program's models folder, named by ModelsDirName or "Models" when
// that is empty. The image dialog opens in the folder of the last image path, or in the program
// folder on the first use. An empty path means the dialog was cancelled and nothing is loaded.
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
    // Recorded before the read, so even a file that fails to load moves the next image dialog to
    // its folder.
    if (!model)
        m_imageFile = path;
    QImage picture;
    bool ok = false;
    {
        // The busy cursor is scoped so that it is gone before any notice appears.
        BusyCursor busy;
        ok = LoadPictureFile(picture, path);
    }
    if (!ok) {
        ShowNotice(QStringLiteral("MessageUnableLoadImage"));
        return false;
    }
    // Changed work is saved or given up first; a cancel leaves everything as it was.
    if (!SettleChanges(m_document))
        return false;
    // SettleChanges comes after the read, so a file that cannot be read never prompts about
    // unsaved work. A model starts the adjustment before the load window closes; an ordinary image
    // closes the window first. processEvents lets the hide reach the screen before the close.
    m_document.bringInPicture(picture);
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
    // Clears the name left from the previous use. The dialog starts in the last work folder, or in
    // WorksFolder(false) when none has been recorded yet.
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
    // Remembered before SettleChanges, so the folder is kept even when the person cancels.
    LastWorkFolder() = QFileInfo(path).absolutePath();
    if (!SettleChanges(m_document))
        return false;
    // The window is gone before the load, so a failure notice appears with the load window already
    // closed.
    hide();
    close();
    QCoreApplication::processEvents();
    // A damaged work file, or one without text, is reported; the hand stays as it was.
    if (!m_document.loadWork(path).ok()) {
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
    // A file shorter than 8 bytes yields a shorter array that never matches the signature, and it
    // is then judged by its extension alone.
    const bool compound = file.read(8) == QByteArray(CompoundFileSignature, 8);
    file.close();
    const QString workExt = GetTerm(QStringLiteral("WorkFileExt"));
    // The extension is compared case-insensitively; when the WorkFileExt term is empty, only the
    // signature can mark a work file. Both opens receive the absolute path, so the remembered
    // folders are full paths.
    const bool work = compound || (!workExt.isEmpty() && path.endsWith(workExt, Qt::CaseInsensitive));
    const QString absolute = info.absoluteFilePath();
    return work ? OpenWork(absolute) : OpenPicture(absolute);
}

void TFormLoad::ButtonLoadClipboardClick() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // The image is requested only when the clipboard says it holds one. A null result shows a
    // notice and keeps the load window open, and no settling is asked for.
    const QImage picture = mime && mime->hasImage() ? QGuiApplication::clipboard()->image() : QImage();
    if (picture.isNull()) {
        ShowNotice(QStringLiteral("MessageClipboardIsEmpty"));
        return;
    }
    if (!SettleChanges(m_document))
        return;
    hide();
    close();
    QCoreApplication::processEvents();
    m_document.bringInPicture(picture.convertToFormat(BitmapFormat));
    StartAdjustment();
}

void TFormLoad::ButtonLoadCameraClick() {
    if (m_camera)
        m_camera->ShowSkinnedModal();
}

// The chosen index is a position in scanners.devices; a negative index means the choice was
// cancelled.
void TFormLoad::ButtonLoadTwainClick() {
    // 1. The scanner to use; none, or a cancel, leaves the load window open.
    ScannerList scanners;
    {
        BusyCursor busy;
        scanners = ListScanners();
    }
    if (scanners.devices.empty()) {
        ShowNotice(QStringLiteral("MessageNoScanner"));
        return;
    }
    Choice choice;
    choice.caption = GetTerm(QStringLiteral("ScanSourceCaption"));
    choice.label = GetTerm(QStringLiteral("ScanSourceLabel"));
    for (const ScannerDevice& d : scanners.devices)
        choice.items << d.label();
    const int chosen = RunChoice(this, choice);
    if (chosen < 0)
        return;
    // Changed work is saved or given up before anything is scanned.
    if (!SettleChanges(m_document))
        return;
    // 2. The load window goes.
    hide();
    close();
    QCoreApplication::processEvents();
    // 3. One picture, with a progress bar that can cancel it.
    QProgressDialog progress(GetTerm(QStringLiteral("ScanProgressCaption")),
                             GetTerm(QStringLiteral("ScanProgressCancel")), 0, 100, MainForm());
    progress.setObjectName(QStringLiteral("ScanProgress"));
    progress.setWindowTitle(GetTerm(QStringLiteral("ProductName")));
    progress.setWindowModality(Qt::ApplicationModal);
    // Zero minimum duration shows the bar at once. With auto-close and auto-reset off, reaching
    // 100 neither hides nor resets it while the scan is still running.
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    ScanResult result;
    {
        BusyCursor busy;
        // A negative percent switches to a 0..0 range, which Qt draws as a busy bar. processEvents
        // keeps the cancel button clickable, and the callback returns false once it has been
        // pressed.
        result = ScanPicture(scanners.devices[size_t(chosen)].name, DefaultScanOptions(), [&](int percent) {
            if (percent < 0)
                progress.setRange(0, 0); // the height is not known: a busy bar
            else
                progress.setValue(percent);
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    }
    progress.close();
    // Stored for every result, cancelled and successful ones included.
    LastScanError = result.text;
    // A cancel ends quietly, and the load window is already closed by this point.
    if (result.error == ScanResult::Error::Cancelled)
        return;
    if (!result.ok()) {
        ShowDetailNotice(QStringLiteral("MessageScanFailed"), result.text);
        return;
    }
    // 4. Through the clipboard, as every device delivers.
    QGuiApplication::clipboard()->setImage(result.image);
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        return;
    m_document.bringInPicture(picture.convertToFormat(BitmapFormat));
    StartAdjustment();
}

} // namespace lino
