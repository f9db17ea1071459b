/*
 * Writes the hand document's palm picture to an image file or to the clipboard, and the whole work
 * to a work file. Both save dialogs are built on first use by CreateDialogs and then reused. An
 * image save runs dialog, then PictureFileName, then a free-space check, then WritePicture, which
 * uses the imaging adapter with a format chosen from the extension. Every save hides and closes
 * the window before it writes. FormSave() hands out the first form constructed.
 */
#include "FormSave.h"

#include "FormLoad.h"
#include "ImagingGui.h"
#include "app/gui/AppGlobals.h"
#include "app/gui/FormMain.h"
#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "imaging/magick/Lead.h"
#include "palm/document/HandDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStorageInfo>

namespace lino {

namespace {
// A QPointer reads null once its form is deleted, so FormSave() never returns a dangling pointer.
QPointer<TFormSave> g_formSave;
}

TFormSave* FormSave() {
    return g_formSave;
}

TFormSave::TFormSave(HandDocument& document, QWidget* parent)
    : TButtonStripForm(QStringLiteral("FormSave"), QStringLiteral("ButSave.psd"), &TFormMain::ButtonSave,
                       parent),
      m_document(document) {
    ButtonSaveImage = MakeButton(QStringLiteral("ButtonSaveImage"), QPoint(21, 78));
    ButtonSaveWork = MakeButton(QStringLiteral("ButtonSaveWork"), QPoint(101, 78));
    ButtonSaveClipboard = MakeButton(QStringLiteral("ButtonSaveClipboard"), QPoint(181, 78));

    ButtonSaveImage->OnClick = [this] { ButtonSaveImageClick(); };
    ButtonSaveWork->OnClick = [this] { ButtonSaveWorkClick(); };
    ButtonSaveClipboard->OnClick = [this] { ButtonSaveClipboardClick(); };

    FinishCreation(QStringLiteral("FormSaveCaption"));
    // Only the first form constructed becomes the global one; later ones do not replace it.
    if (!g_formSave)
        g_formSave = this;
}

TFormSave::~TFormSave() = default;

void TFormSave::CreateDialogs() {
    if (ImageSaveDialog)
        return;
    ImageSaveDialog = new QFileDialog(this);
    ImageSaveDialog->setObjectName(QStringLiteral("ImageSaveDialog"));
    ImageSaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    ImageSaveDialog->setOption(QFileDialog::HideNameFilterDetails, true);
    ImageSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    ImageSaveDialog->setFileMode(QFileDialog::AnyFile);
    ImageSaveDialog->setOption(QFileDialog::ReadOnly, false);
    // The dialog itself adds the chosen type's extension to a bare name, so that it asks
    // before replacing the file that will really be written.
    connect(ImageSaveDialog, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        ImageSaveDialog->setDefaultSuffix(SaveFilterExtension(filter));
    });
    WorkSaveDialog = new QFileDialog(this);
    WorkSaveDialog->setObjectName(QStringLiteral("WorkSaveDialog"));
    WorkSaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    WorkSaveDialog->setOption(QFileDialog::HideNameFilterDetails, true);
    WorkSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    WorkSaveDialog->setFileMode(QFileDialog::AnyFile);
}

// Compared in upper case, so "hand.Png" gives FILE_PNG. "hand.tiff" gives "TIFF", which differs
// from "TIF", so it falls through to FILE_BMP, as does a name with no extension.
int TFormSave::FormatCodeFor(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
        return FILE_JPEG;
    if (ext == QLatin1String("PSD"))
        return FILE_PSD;
    if (ext == QLatin1String("TIF"))
        return FILE_TIF;
    if (ext == QLatin1String("PCX"))
        return FILE_PCX;
    if (ext == QLatin1String("TGA"))
        return FILE_TGA;
    if (ext == QLatin1String("PNG"))
        return FILE_PNG;
    return FILE_BMP;
}

// A volume that is invalid or not ready counts as having no space. The comparison is strict, so
// exactly `needed` free bytes fails.
bool TFormSave::EnoughFreeSpace(const QString& fileName, qint64 needed) {
    const QStorageInfo storage(QFileInfo(fileName).absolutePath());
    if (!storage.isValid() || !storage.isReady())
        return false;
    return storage.bytesAvailable() > needed;
}

// Alpha is forced to 255 on a converted copy, so the saved file has no transparent pixels and the
// caller's image is left untouched.
bool TFormSave::WritePicture(const QImage& snapshot, const QString& fileName) {
    if (snapshot.isNull())
        return false;
    QImage picture = snapshot.convertToFormat(BitmapFormat);
    SetAlphaChannel(picture, 255);
    // Quality factor 16: a good JPEG picture.
    return LeadSaveBitmap(picture, fileName, FormatCodeFor(fileName), 32, 16) == LeadSuccess;
}

void TFormSave::ButtonSaveImageClick() {
    CreateDialogs();
    ImageSaveDialog->setNameFilters(SaveImageFilters());
    ImageSaveDialog->setDirectory(WorksFolder(true));
    ImageSaveDialog->setDefaultSuffix(SaveFilterExtension(ImageSaveDialog->selectedNameFilter()));
    const QString typed = RunFileDialog(*ImageSaveDialog);
    // An empty result means the dialog was cancelled, and then nothing is closed or written.
    const QString path = PictureFileName(typed, ImageSaveDialog->selectedNameFilter());
    if (path.isEmpty())
        return;
    hide();
    close();
    QCoreApplication::processEvents();
    bool ok = false;
    {
        BusyCursor busy;
        const QImage& palm = m_document.model().PalmImage;
        // A null palm picture or too little space leaves ok false and ends with the same notice as
        // a failed write.
        if (!palm.isNull() && EnoughFreeSpace(path, NeededSpace(palm.size())))
            ok = WritePicture(m_document.snapshot(true, true), path);
    }
    // A write that fails is reported like too little space: the person must know the
    // picture is not there.
    if (!ok)
        ShowNotice(QStringLiteral("MessageUnableSaveImage"));
}

// The window closes even when there is nothing to copy. A null palm picture leaves the clipboard
// unchanged and shows no notice.
void TFormSave::ButtonSaveClipboardClick() {
    hide();
    close();
    QCoreApplication::processEvents();
    const QImage& palm = m_document.model().PalmImage;
    if (!palm.isNull())
        QGuiApplication::clipboard()->setImage(palm);
}

bool TFormSave::SaveWork() {
    CreateDialogs();
    WorkSaveDialog->setDirectory(WorksFolder(true));
    WorkSaveDialog->setNameFilter(WorkFilter());
    // The configured extension is passed to the dialog without its leading dot.
    QString ext = Globals().WorkFileExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    WorkSaveDialog->setDefaultSuffix(ext);
    // A remembered work folder takes precedence over WorksFolder(true) set just above.
    if (!LastWorkFolder().isEmpty())
        WorkSaveDialog->setDirectory(LastWorkFolder());
    const QString path = RunFileDialog(*WorkSaveDialog);
    if (path.isEmpty())
        return false;
    LastWorkFolder() = QFileInfo(path).absolutePath();
    hide();
    close();
    QCoreApplication::processEvents();
    bool ok = false;
    {
        BusyCursor busy;
        ok = m_document.saveWork(path).ok();
    }
    // The save writes through a temporary file, so a failure leaves any earlier work
    // file intact; the person is told instead of the program ending on the error.
    if (!ok)
        ShowNotice(QStringLiteral("MessageUnableSaveImage"));
    // False for a cancelled dialog as well as for a failed save.
    return ok;
}

} // namespace lino
