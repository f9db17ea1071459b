#pragma once

#include "net/gallery/GalleryProtocol.h"
#include "skin/widgets/SkinnedForm.h"

#include <QImage>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

namespace lino {

class HandDocument;
class GalleryTransfer;

// "Send work to the gallery": the hand's snapshot as a picture or the whole work, named,
// with a sex and an age group, public or behind a password, posted to the gallery from
// a worker thread while the progress bar moves.
class TFormToGallery : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormToGallery(HandDocument& document, QWidget* parent = nullptr);
    ~TFormToGallery() override;

    TImage* ImageButtons;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
    TImage* ImagePreview;
    QLabel* LabelWorkName;
    QLineEdit* EditWorkName;
    QLabel* LabelSex;
    QComboBox* ComboBoxSex;
    QLabel* LabelAge;
    QComboBox* ComboBoxAge;
    TGraphicButton* ButtonSendAsJpeg;
    TGraphicButton* ButtonSendAsWork;
    TGraphicButton* ButtonSendAsPublic;
    TGraphicButton* ButtonSendAsPrivate;
    QLabel* LabelPassword;
    QLineEdit* EditPassword;
    TGraphicButton* ButtonStartDownload; // the send button
    QProgressBar* ProgressBar;
    QTimer* Timer1;

    bool Busy() const { return m_busy; }
    // The send button rule: a sex and an age chosen, a name typed, and for a private
    // work a password.
    void UpdateSendButton();
    void ChooseKind(bool work);
    void ChoosePrivate(bool isPrivate);
    // The record of the fields as they stand (sizes still empty).
    TGallaryOut CollectRecord() const;
    // The send: builds the body, posts it and waits; true when the gallery took it.
    bool ButtonStartDownloadClick();
    // The snapshot rendered when the window was shown.
    const QImage& Snapshot() const { return m_snapshot; }

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void ResetAfterSend();

    HandDocument& m_document;
    QImage m_snapshot;
    bool m_busy = false;
    GalleryTransfer* m_transfer;
};

} // namespace lino
