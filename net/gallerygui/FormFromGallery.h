#pragma once

#include "GalleryControls.h"
#include "net/gallery/DownloadList.h"
#include "net/gallery/GalleryProtocol.h"
#include "net/gallery/GalleryTransfer.h"
#include "skin/widgets/SkinnedForm.h"

#include <QImage>

#include <vector>

class QGroupBox;
class QLabel;
class QProgressBar;
class QScrollArea;
class QTimer;

namespace lino {

// The gallery browser: the users and works lists of the gallery as a tree of owners
// and their works, or filtered by sex and age; thumbnails of the works, previews under
// the mouse, private works behind their password, and a download list fetched one
// work after the other into the program folder (pictures) and the works folder.
class TFormFromGallery : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormFromGallery(QWidget* parent = nullptr);
    ~TFormFromGallery() override;

    TImage* ImageButtons;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
    TMyTreeView* TreeView;
    TMyImage* ImagePreview;
    TMyImage* ImageChecking;
    QScrollArea* ScrollBoxPreview;
    TMyListBox* ListBox;
    QProgressBar* ProgressBarTotal;
    QProgressBar* ProgressBarCurrent;
    TGraphicButton* ButtonStartDownload;
    TGraphicButton* ButtonStopDownload;
    TGraphicButton* ButtonTree;
    TGraphicButton* ButtonRequest;
    TGraphicButton* ButtonElementsPreview;
    TGraphicButton* ButtonDownloadPreview;
    QLabel* LabelNodeName;
    QLabel* LabelDownloadList;
    QLabel* LabelProcessCurrent;
    QGroupBox* GroupBoxRequest;
    QListWidget* sexlb;
    QListWidget* AgeLB;
    QLabel* Label1;
    QLabel* Label9;
    QTimer* Timer1;

    // The state a person sees (for tests and the screenshot program).
    bool ListsLoaded() const { return m_loaded; }
    bool Transferring() const { return m_transferring; }
    bool RequestMode() const { return m_requestMode; }
    const std::vector<TGallaryUser>& Users() const { return m_users; }
    const std::vector<TGallary>& Works() const { return m_works; }
    const std::vector<DownloadRow>& Rows() const { return m_rows; }
    const std::vector<int>& Matches() const { return m_matches; }
    const std::vector<int>& ThumbnailWorks() const { return m_thumbWorks; }
    bool HasPreview(int work) const { return !m_previews[size_t(work)].isNull(); }
    QString OwnerOf(int work) const { return m_owner[size_t(work)]; }
    // The tree node of a user (by tree position) and of a work under it.
    QTreeWidgetItem* UserNode(int i) const;

    // What the window's controls do.
    bool LoadLists();
    void ShowUserNode(QTreeWidgetItem* node);
    void TreeDoubleClick(QTreeWidgetItem* node, bool ctrl);
    void TreeRightDoubleClick(QTreeWidgetItem* node);
    void ThumbnailDoubleClick(int thumbnail);
    void ThumbnailRightDoubleClick(int thumbnail);
    void ToggleSelection(int work);
    void RebuildList();
    void RemoveSelectedRows();
    bool DownloadWork(int work, bool withMessages);
    void DownloadListRun();
    void ChooseMode(bool request);
    void SetFilterChecks(const std::vector<bool>& sex, const std::vector<bool>& age);
    void UpdateMatches();
    void RequestModeStart();
    void ButtonStartDownloadClick();
    void Stop() { LeaveTransfer(); }
    // Asks the password of a private work (nothing for a public one); false when it was
    // not confirmed or is wrong.
    bool GivePassword(int work);

protected:
    void FormShow() override;
    void FormHide() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GalleryResult Fetch(const QString& url, const QString& localFile, int mode, const QString& text,
                        const QString& password, bool singleItem);
    GalleryResult FetchPreview(int work);
    void EnterTransfer();
    void LeaveTransfer();
    void OnProgress(qint64 received, qint64 expected);
    void RebuildTree();
    void ClearPreviewArea();
    void ShowThumbnails(const std::vector<int>& works);
    void RefreshThumbnails();
    void UpdateStartButton();
    void ShowHoverPreview(QTreeWidgetItem* node);
    QImage BlankFor(int work) const;
    QString ListTmp() const;

    std::vector<TGallaryUser> m_users;
    std::vector<TGallary> m_works;
    std::vector<QImage> m_previews;
    std::vector<QString> m_owner;
    std::vector<GalleryTreeUser> m_tree;
    std::vector<DownloadRow> m_rows;
    std::vector<int> m_thumbWorks;
    std::vector<int> m_matches;
    QTreeWidgetItem* m_shownNode = nullptr;
    GalleryAddresses m_addresses;
    GalleryTransfer m_transfer;
    QImage m_blankPublic, m_blankPrivate, m_marks[2];
    QString m_transferText;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_transferring = false;
    bool m_stop = false;
    bool m_requestMode = false;
    bool m_filterPending = true;
    bool m_singleItem = true;
};

} // namespace lino
