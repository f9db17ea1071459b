#pragma once

#include "ButtonStripForm.h"

#include <QFileDialog>

namespace lino {

class HandDocument;

// The save window: the workspace's rendering as a picture file, the plain hand picture on
// the clipboard, or the whole work as a work file.
class TFormSave : public TButtonStripForm {
    Q_OBJECT
public:
    explicit TFormSave(HandDocument& document, QWidget* parent = nullptr);
    ~TFormSave() override;

    TGraphicButton* ButtonSaveImage;
    TGraphicButton* ButtonSaveWork;
    TGraphicButton* ButtonSaveClipboard;
    // The save dialogs are made when the window is first shown (or first used): a file
    // dialog is expensive to build and most runs never open one. Null until then.
    QFileDialog* ImageSaveDialog = nullptr;
    QFileDialog* WorkSaveDialog = nullptr;
    void CreateDialogs() override;

    void ButtonSaveImageClick();
    void ButtonSaveClipboardClick();
    void ButtonSaveWorkClick() { SaveWork(); }
    // The work-file save: the name chosen in the work dialog, then the document's save.
    // False when the dialog was cancelled or the save failed (the failure is told).
    bool SaveWork();

    // The format code for a file name by its extension (upper case): .BMP 6, .JPG and
    // .JPEG 23, .PSD 76, .TIF 3, .PCX 1, .TGA 4, .PNG 75, anything else 6.
    static int FormatCodeFor(const QString& fileName);
    // Bytes a picture of this size needs free on the target: width x height x 4.
    static qint64 NeededSpace(QSize picture) { return qint64(picture.width()) * picture.height() * 4; }
    // Whether the target's file system has more than `needed` bytes free.
    static bool EnoughFreeSpace(const QString& fileName, qint64 needed);
    // Writes the rendering with lines to `fileName`; false (nothing reported) on failure.
    static bool WritePicture(const QImage& snapshot, const QString& fileName);

private:
    HandDocument& m_document;
};

// The save window of the program (null before start-up created it).
TFormSave* FormSave();

} // namespace lino
