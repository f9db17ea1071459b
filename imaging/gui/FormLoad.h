#pragma once

#include "OpenPictureDialog.h"
#include "skin/widgets/SkinnedForm.h"

namespace lino {

// The load window: brings a hand in from an image file, a work file, the clipboard, a
// model hand, the camera or the scanner. Every picture lands in the main window's
// HandBitmap and opens the adjustment; a work file restores a whole work.
class TFormLoad : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormLoad(QWidget* parent = nullptr);
    ~TFormLoad() override;

    TImage* ImageButtons;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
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
    void CreateDialogs();

    void ButtonLoadImageClick();
    void ButtonLoadWorkClick();
    void ButtonLoadClipboardClick();
    void ButtonLoadModelClick();
    void ButtonExitClick() { close(); }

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

protected:
    void FormShow() override;
    void FormHide() override;

private:
    TGraphicButton* MakeButton(QWidget* parent, const QString& name, QRect bounds);
    bool LoadImageFrom(TFenwoldOpenPictureDialog* dialog, bool model);
    QString m_imageFile; // the image dialog's last file name
};

// The main window's hand picture (a program-wide picture when there is no main window).
QImage& HandBitmapRef();

} // namespace lino
