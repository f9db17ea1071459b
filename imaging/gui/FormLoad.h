#pragma once

#include "ButtonStripForm.h"
#include "OpenPictureDialog.h"

namespace lino {

class HandDocument;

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
    void ButtonExitClick() { close(); }

    // Reads a picture file into `bitmap` by its extension (any case): ".psd" through the
    // PSD reader (all-transparent pictures become opaque), ".jpg"/".jpeg" through the
    // JPEG decoder, ".bmp" as a Windows bitmap, anything else through the imaging
    // adapter. On failure `bitmap` is exactly what it was before and false is returned.
    static bool LoadPictureFile(QImage& bitmap, const QString& path);

private:
    bool LoadImageFrom(TFenwoldOpenPictureDialog* dialog, bool model);
    HandDocument& m_document;
    QString m_imageFile; // the image dialog's last file name
};

} // namespace lino
