#pragma once

#include "ButtonStripForm.h"
#include "OpenPictureDialog.h"

namespace lino {

class HandDocument;
class TFormCamera;

// The load window: brings a hand in from an image file, a work file, the clipboard, a
// model hand, the camera or the scanner. Every picture becomes the hand document's
// picture and opens the adjustment; a work file restores a whole work.
class TFormLoad : public TButtonStripForm {
    Q_OBJECT
public:
    explicit TFormLoad(HandDocument& document, QWidget* parent = nullptr);
    ~TFormLoad() override;

    TGraphicButton* ButtonLoadImage;
    TGraphicButton* ButtonLoadWork;
    TGraphicButton* ButtonLoadClipboard;
    TGraphicButton* ButtonLoadCamera;
    TGraphicButton* ButtonLoadTwain;
    TGraphicButton* ButtonLoadModel;
    // The open dialogs are made when the window is first shown (or first used): a file
    // dialog is expensive to build and most runs never open one. Null until then.
    TFenwoldOpenPictureDialog* ImageOpenDialog = nullptr;
    TFenwoldOpenPictureDialog* WorkOpenDialog = nullptr;
    TFenwoldOpenPictureDialog* ModelOpenDialog = nullptr;
    void CreateDialogs() override;

    void ButtonLoadImageClick();
    void ButtonLoadWorkClick();
    void ButtonLoadClipboardClick();
    void ButtonLoadModelClick();
    // The camera window takes a snapshot that comes back through the clipboard path.
    void ButtonLoadCameraClick();
    // Chooses a scanner, scans with a progress bar and brings the picture in through
    // the clipboard path; a scanner that fails is told with its own status text.
    void ButtonLoadTwainClick();
    void ButtonExitClick() { close(); }

    // The camera window the camera button opens; until one is given the button is off.
    void SetCameraWindow(TFormCamera* camera);
    // The scanner's status text of the last scan that failed (empty after a good one).
    QString LastScanError;

    // What the buttons do once a file is chosen. OpenPicture reads the picture into the
    // main window's picture and opens the adjustment (a picture that cannot be read is
    // told and changes nothing); OpenWork opens the work in the workspace (a failure is
    // told). Each returns whether the file was opened.
    bool OpenPicture(const QString& path, bool model = false);
    bool OpenWork(const QString& path);
    // A file named on the program's command line: a work file (by the work-file
    // extension, or by the compound-file signature every work file starts with) is
    // opened as the work button opens it, any other file as the image button does. A
    // missing or unreadable file is told with its name.
    bool OpenFile(const QString& path);

    // Reads a picture file into `bitmap` by its extension (any case): ".psd" through the
    // PSD reader (all-transparent pictures become opaque), ".jpg"/".jpeg" through the
    // JPEG decoder, ".bmp" as a Windows bitmap, anything else through the imaging
    // adapter. On failure `bitmap` is exactly what it was before and false is returned.
    static bool LoadPictureFile(QImage& bitmap, const QString& path);

private:
    bool LoadImageFrom(TFenwoldOpenPictureDialog* dialog, bool model);
    HandDocument& m_document;
    TFormCamera* m_camera = nullptr;
    QString m_imageFile; // the image dialog's last file name
};

} // namespace lino
