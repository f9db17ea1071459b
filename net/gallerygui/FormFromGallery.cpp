/*
 * A window for browsing the gallery and downloading its works. The users and works lists load only
 * once, from the tree's root or the start button. After that a tree view (users with their works
 * as children) or a request view (sex and age check lists) fills the thumbnail area. Double-clicks
 * toggle each work's `selected` flag, and the download list is rebuilt from those flags. Every
 * request goes through Fetch, which runs the transfer while still handling events. For that reason
 * EnterTransfer/LeaveTransfer bracket each batch, and `m_stop` (set by the stop button or by
 * hiding the window) ends the loops between items.
 */
#include "FormFromGallery.h"

#include "GalleryGui.h"
#include "app/gui/FormMessage.h"
#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "base/jpeg/Jpeg.h"
#include "net/gallery/GallerySettings.h"
#include "skin/core/SkinImage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

namespace lino {

using namespace Qt::StringLiterals;

namespace {

// The value stored under KindRole of each tree item; every tree handler branches on it.
enum NodeKind { UserNodeKind = 0, WorkNodeKind = 1, RootNodeKind = 3 };
constexpr int KindRole = Qt::UserRole;
constexpr int IndexRole = Qt::UserRole + 1; // tree position of a user, works-list index of a work
// Request mode shows at most this many thumbnails, taken from the front of the matches.
constexpr int MaxRequestThumbnails = 100;

// A 16 x 16 check box, ticked when `selected`; m_marks[0] and m_marks[1] hold the two states so
// the selected flag can index them.
QImage Mark(bool selected) {
    QImage mark(16, 16, BitmapFormat);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    if (selected) {
        p.setPen(QPen(QColor(0, 128, 0), 2.5));
        p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 11), QPointF(12, 4)}));
    }
    return mark;
}

// Uses the skin bitmap when it loads and is not null, otherwise a 100 x 100 picture filled with
// `tint`.
QImage Blank(const QString& key, const QString& file, QColor tint) {
    QImage picture;
    if (LoadSkinBitmap(picture, key, file, false).loaded && !picture.isNull())
        return picture;
    picture = QImage(100, 100, BitmapFormat);
    picture.fill(tint);
    return picture;
}

// One flag per row, in row order, true where the row is checked; FilterText receives these
// vectors.
std::vector<bool> Checks(const QListWidget* list) {
    std::vector<bool> checked;
    for (int i = 0; i < list->count(); ++i)
        checked.push_back(list->item(i)->checkState() == Qt::Checked);
    return checked;
}

} // namespace

// Builds every widget at fixed geometry, then applies terms, fills the filter lists and wires the
// handlers; the lists themselves are not fetched here.
TFormFromGallery::TFormFromGallery(QWidget* parent) : TSkinnedForm(u"FormFromGallery"_s, parent) {
    resize(764, 555);
    SetColor(0x00B0D6EA);
    SetSkinKeys(u"FormFromGallery.Skin"_s, u"FormFrGl.psd"_s, u"FormFromGalleryButtons"_s, u"ButINet.psd"_s);
    ImageButtons = new TImage(this, u"ImageButtons"_s);
    ImageButtons->hide();
    auto button = [this](const QString& name, QRect bounds) {
        return MakeStripButton(this, name, bounds, ImageButtons, 4, {}, 128);
    };
    ButtonTree = button(u"ButtonTree"_s, QRect(16, 32, 44, 36));
    ButtonRequest = button(u"ButtonRequest"_s, QRect(64, 32, 44, 36));
    TreeView = new TMyTreeView(this);
    TreeView->setObjectName(u"TreeView"_s);
    TreeView->setGeometry(16, 78, 220, 384);
    GroupBoxRequest = new QGroupBox(this);
    GroupBoxRequest->setObjectName(u"GroupBoxRequest"_s);
    // Same rectangle as the tree: ChooseMode shows only one of the two.
    GroupBoxRequest->setGeometry(16, 78, 220, 384);
    auto* sexLabel = MakeGalleryLabel(GroupBoxRequest, u"LabelSexFilter"_s, QRect(8, 20, 200, 18));
    sexlb = new QListWidget(GroupBoxRequest);
    sexlb->setObjectName(u"sexlb"_s);
    sexlb->setProperty("CheckList", true);
    sexlb->setGeometry(8, 40, 204, 100);
    auto* ageLabel = MakeGalleryLabel(GroupBoxRequest, u"LabelAgeFilter"_s, QRect(8, 148, 200, 18));
    AgeLB = new QListWidget(GroupBoxRequest);
    AgeLB->setObjectName(u"AgeLB"_s);
    AgeLB->setProperty("CheckList", true);
    AgeLB->setGeometry(8, 168, 204, 150);
    Label1 = MakeGalleryLabel(GroupBoxRequest, u"Label1"_s, QRect(8, 330, 150, 20));
    Label9 = MakeGalleryLabel(GroupBoxRequest, u"Label9"_s, QRect(160, 330, 52, 20));
    LabelNodeName = MakeGalleryLabel(this, u"LabelNodeName"_s, QRect(252, 40, 232, 18));
    ScrollBoxPreview = new QScrollArea(this);
    ScrollBoxPreview->setObjectName(u"ScrollBoxPreview"_s);
    ScrollBoxPreview->setGeometry(252, 62, 222, 400);
    ScrollBoxPreview->setWidget(new QWidget);
    // 201 pixels hold two 100-pixel thumbnails per row, at x 0 and x 101.
    ScrollBoxPreview->widget()->resize(201, 0);
    ImagePreview = new TMyImage(this, u"ImagePreview"_s);
    ImagePreview->setGeometry(490, 40, 100, 100);
    ImageChecking = new TMyImage(this, u"ImageChecking"_s);
    ImageChecking->setGeometry(574, 40, 16, 16);
    ButtonElementsPreview = button(u"ButtonElementsPreview"_s, QRect(610, 48, 44, 36));
    ButtonDownloadPreview = button(u"ButtonDownloadPreview"_s, QRect(660, 48, 44, 36));
    LabelDownloadList = MakeGalleryLabel(this, u"LabelDownloadList"_s, QRect(490, 150, 258, 18));
    ListBox = new TMyListBox(this);
    ListBox->setObjectName(u"ListBox"_s);
    ListBox->setGeometry(490, 170, 258, 240);
    ButtonStartDownload = button(u"ButtonStartDownload"_s, QRect(560, 420, 56, 44));
    ButtonStopDownload = button(u"ButtonStopDownload"_s, QRect(626, 420, 56, 44));
    LabelProcessCurrent = MakeGalleryLabel(this, u"LabelProcessCurrent"_s, QRect(16, 474, 732, 18));
    ProgressBarCurrent = MakeGalleryProgressBar(this, u"ProgressBarCurrent"_s, QRect(16, 496, 732, 14));
    ProgressBarTotal = MakeGalleryProgressBar(this, u"ProgressBarTotal"_s, QRect(16, 520, 732, 14));
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 764, 24);
    ButtonExit = new TGraphicButton(CaptionBar, u"ButtonExit"_s);
    SetupExitButton(740);
    Timer1 = MakeProgressTicker(this, ProgressBarCurrent);
    // The worker's progress signal is delivered on this thread, so OnProgress may touch widgets.
    connect(&m_transfer, &GalleryTransfer::progress, this, &TFormFromGallery::OnProgress);

    ApplyInterfaceAndTerms(u"FormFromGalleryCaption"_s);
    setWindowTitle(GetTerm(u"ProductName"_s));
    LabelNodeName->setText(GetTerm(u"LabelNodeNameCaption"_s));
    LabelDownloadList->setText(GetTerm(u"LabelDownloadListCaption"_s));
    LabelProcessCurrent->setText(GetTerm(u"LabelProcessTotalCaption"_s));
    GroupBoxRequest->setTitle(u' ' + GetTerm(u"FormFromGalleryGroupBoxRequestCaption"_s) + u' ');
    sexLabel->setText(GetTerm(u"FormFromGallerySex"_s));
    ageLabel->setText(GetTerm(u"FormFromGalleryAge"_s));
    Label1->setText(GetTerm(u"FormFromGalleryFindLabel"_s));
    Label9->setText(u"0"_s);
    ButtonStartDownload->setToolTip(GetTerm(u"ButtonStartDownloadHint"_s));
    ButtonStopDownload->setToolTip(GetTerm(u"ButtonStopDownloadHint"_s));
    ButtonElementsPreview->setToolTip(GetTerm(u"ButtonElementsPreviewHint"_s));
    ButtonRequest->setToolTip(GetTerm(u"FormFromGalleryButtonRequestHint"_s));
    ButtonTree->setToolTip(GetTerm(u"FormFromGalleryButtonTreeHint"_s));
    ButtonDownloadPreview->setToolTip(GetTerm(u"FormFromGalleryButtonDownLoadPreviewHint"_s));
    for (const QString& v : GalleryChoices(u"T Sex"_s))
        sexlb->addItem(v);
    for (const QString& v : GalleryChoices(u"T Age"_s))
        AgeLB->addItem(v);
    // Items become checkable and start unchecked before itemChanged is connected, so this setup
    // does not run UpdateMatches.
    for (QListWidget* list : {sexlb, AgeLB})
        for (int i = 0; i < list->count(); ++i) {
            list->item(i)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            list->item(i)->setCheckState(Qt::Unchecked);
        }
    connect(sexlb, &QListWidget::itemChanged, this, [this] { UpdateMatches(); });
    connect(AgeLB, &QListWidget::itemChanged, this, [this] { UpdateMatches(); });

    m_addresses = GalleryAddressesFromConfig();
    m_blankPublic = Blank(u"BlankPublicPreview"_s, u"BlankPub.psd"_s, QColor(230, 230, 230));
    m_blankPrivate = Blank(u"BlankPrivatePreview"_s, u"BlankPrv.psd"_s, QColor(240, 200, 200));
    m_marks[0] = Mark(false);
    m_marks[1] = Mark(true);

    // The placeholder child gives the root an expand arrow before any list exists; RebuildTree
    // later clears the root and its child.
    auto* root = new QTreeWidgetItem(TreeView, {GetTerm(u"FormFromGalleryUserList"_s)});
    root->setData(0, KindRole, int(RootNodeKind));
    root->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
    new QTreeWidgetItem(root, {u"Wait Please"_s});

    connect(TreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        // LoadLists is queued, so it runs after this handler has returned; RebuildTree, called
        // inside it, clears the tree, including the item whose signal is being handled here.
        if (node->data(0, KindRole).toInt() == RootNodeKind) {
            if (!m_loaded)
                QMetaObject::invokeMethod(
                    this, [this] { LoadLists(); }, Qt::QueuedConnection);
        } else if (node->data(0, KindRole).toInt() == UserNodeKind) {
            ShowUserNode(node);
        }
    });
    // A plain click does the same as expanding, but redraws a user's thumbnails only when that
    // user has works and is not already shown.
    connect(TreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        if (node->data(0, KindRole).toInt() == RootNodeKind && !m_loaded)
            QMetaObject::invokeMethod(
                this, [this] { LoadLists(); }, Qt::QueuedConnection);
        else if (node->childCount() > 0 && node != m_shownNode &&
                 node->data(0, KindRole).toInt() == UserNodeKind)
            ShowUserNode(node);
    });
    // A Ctrl double-click is handled as a right double-click.
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
        TreeDoubleClick(node, QApplication::keyboardModifiers() & Qt::ControlModifier);
    });
    connect(TreeView, &QTreeWidget::itemEntered, this,
            [this](QTreeWidgetItem* node) { ShowHoverPreview(node); });
    TreeView->OnRDblClick = [this](QTreeWidgetItem* node) { TreeRightDoubleClick(node); };
    // Leaving the tree drops the hover preview together with its double-click download.
    TreeView->OnMouseLeave = [this] {
        ImagePreview->OnDblClick = nullptr;
        ImagePreview->ClearPicture();
        ImageChecking->ClearPicture();
        ImagePreview->update();
        ImageChecking->update();
    };
    // Row height follows the element-preview button, so RebuildList must run whenever that button
    // changes.
    ListBox->OnMeasureItem = [this](int) { return DownloadRowHeight(ButtonElementsPreview->Pressed()); };
    ListBox->OnCNDrawItem = [this](QPainter& p, int index, const QRect& rect) {
        // The index is checked because m_rows and the list widget are rebuilt together but drawing
        // may ask for any row.
        if (index >= 0 && size_t(index) < m_rows.size())
            DrawDownloadRow(p, rect, m_rows[size_t(index)], ListBox->item(index)->isSelected(),
                            ButtonElementsPreview->Pressed());
    };
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { RemoveSelectedRows(); });
    ListBox->installEventFilter(this);

    ButtonTree->OnClick = [this] { ChooseMode(false); };
    ButtonRequest->OnClick = [this] { ChooseMode(true); };
    ButtonElementsPreview->OnClick = [this] {
        ButtonElementsPreview->SetPressed(!ButtonElementsPreview->Pressed());
        RebuildList();
    };
    ButtonDownloadPreview->OnClick = [this] {
        ButtonDownloadPreview->SetPressed(!ButtonDownloadPreview->Pressed());
        UpdateStartButton();
    };
    ButtonStartDownload->OnClick = [this] { ButtonStartDownloadClick(); };
    ButtonStopDownload->OnClick = [this] { LeaveTransfer(); };

    // Start state: tree mode and preview download pressed, everything else hidden until LoadLists
    // succeeds.
    ButtonDownloadPreview->SetPressed(true);
    ButtonTree->SetPressed(true);
    ButtonTree->hide();
    ButtonRequest->hide();
    GroupBoxRequest->hide();
    ButtonStartDownload->hide();
    ButtonStopDownload->hide();
}

// Asks the worker to stop before the window goes away, and removes the list's temporary file in
// case a load was cut off.
TFormFromGallery::~TFormFromGallery() {
    m_transfer.stop();
    QFile::remove(ListTmp());
}

QString TFormFromGallery::ListTmp() const {
    return ProgramDir() + QLatin1StringView(GalleryListTmp);
}

// While the lists are not loaded and nothing runs, both transfer buttons stay hidden.
void TFormFromGallery::FormShow() {
    // Both transfer buttons start hidden: the lists load from the tree's root.
    if (!m_loaded && !m_transferring) {
        ButtonStartDownload->hide();
        ButtonStopDownload->hide();
    }
}

void TFormFromGallery::FormHide() {
    // Closing the window makes a running transfer fail.
    m_stop = true;
    m_transfer.stop();
}

// After RebuildTree the user nodes are the top-level items, so `i` is a tree position;
// out-of-range values give null.
QTreeWidgetItem* TFormFromGallery::UserNode(int i) const {
    return i >= 0 && i < TreeView->topLevelItemCount() ? TreeView->topLevelItem(i) : nullptr;
}

// ---------------------------------------------------------------- transfers

void TFormFromGallery::EnterTransfer() {
    // `m_stop` is cleared only here, so each batch starts fresh even if the previous one was
    // stopped.
    m_transferring = true;
    ButtonStartDownload->hide();
    ButtonStopDownload->show();
    m_stop = false;
    LabelProcessCurrent->clear();
}

// Also the stop button's handler: it stops the running worker and resets the labels, bars and
// ticker, then decides again whether the start button shows.
void TFormFromGallery::LeaveTransfer() {
    ButtonStopDownload->hide();
    m_stop = true;
    m_transfer.stop();
    m_transferring = false;
    LabelProcessCurrent->setText(GetTerm(u"LabelProcessTotalCaption"_s));
    ProgressBarCurrent->setValue(0);
    ProgressBarTotal->setValue(0);
    Timer1->stop();
    UpdateStartButton();
}

void TFormFromGallery::UpdateStartButton() {
    // The start button shows while idle if the list has rows, or if the lists are not loaded yet
    // (it then loads them). In request mode it also shows when preview download is on and
    // something matches.
    bool show = !m_transferring && (ListBox->count() > 0 || !m_loaded);
    if (!m_transferring && m_requestMode && ButtonDownloadPreview->Pressed() && !m_matches.empty())
        show = true;
    ButtonStartDownload->setVisible(show);
}

void TFormFromGallery::OnProgress(qint64 received, qint64 expected) {
    LabelProcessCurrent->setText(m_transferText + u" :"_s + QString::number(received) + u"/ "_s +
                                 QString::number(expected));
    // The +1 keeps a zero `expected` from dividing by zero; e.g. 5000 of 10000 gives
    // 5000*100/10001 = 49. The clamp covers `received` beyond `expected`.
    const int percent = int(received * 100 / (expected + 1));
    ProgressBarCurrent->setValue(qBound(0, percent, 100));
    // For a single item, the total bar mirrors the current one.
    if (m_singleItem)
        ProgressBarTotal->setValue(qBound(0, percent, 100));
}

GalleryResult TFormFromGallery::Fetch(const QString& url, const QString& localFile, int mode,
                                      const QString& text, const QString& password, bool singleItem) {
    // Only the outermost call enters and leaves the transfer state; calls made inside a batch
    // leave it to the batch.
    const bool outer = !m_transferring;
    if (outer)
        EnterTransfer();
    m_transferText = text;
    m_singleItem = singleItem;
    GalleryRequest request;
    request.url = EndpointUrl(url);
    request.localFile = localFile;
    request.progressMode = mode;
    request.password = password;
    Timer1->start();
    // run() keeps handling events until the worker ends, so clicks, including stop and hide, are
    // processed meanwhile.
    const GalleryResult result = m_transfer.run(request);
    Timer1->stop();
    // A stopped transfer is not logged as a failure.
    if (!result.ok() && !result.stopped)
        qWarning("Gallery: %s: %s", qPrintable(request.url), qPrintable(result.error));
    // `m_transferring` can already be false here if the stop button called LeaveTransfer during
    // run().
    if (outer && m_transferring)
        LeaveTransfer();
    return result;
}

GalleryResult TFormFromGallery::FetchPreview(int work) {
    // A preview is held in memory (no local file) and requested with the work's typed password;
    // `work` must be a valid index of m_works.
    const TGallary& w = m_works[size_t(work)];
    GalleryResult r = Fetch(m_addresses.preview(w.identifier), {}, 1, w.name, w.typedPassword, true);
    if (r.ok()) {
        const QImage preview = DecodeJpeg(r.answer);
        if (!preview.isNull())
            m_previews[size_t(work)] = preview; // an answer that is no JPEG leaves the blank
    }
    return r;
}

// ---------------------------------------------------------------- the lists

bool TFormFromGallery::LoadLists() {
    // `m_loading` blocks a second LoadLists queued by a root click while this one's transfers are
    // handling events.
    if (m_loaded || m_loading || m_transferring)
        return false;
    m_loading = true;
    // Clears the flag on every return path.
    const auto done = qScopeGuard([this] { m_loading = false; });
    m_addresses = GalleryAddressesFromConfig();
    EnterTransfer();
    const QString text = GetTerm(u"FormFromGalleryGetDB"_s);
    // Each list goes through the temporary file, which is removed right after reading; `bytes`
    // stays empty when the file could not be opened.
    auto fetchList = [&](const QString& url, QByteArray* bytes) {
        const GalleryResult r = Fetch(url, ListTmp(), 0, text, {}, true);
        QFile file(ListTmp());
        const bool read = r.ok() && file.open(QIODevice::ReadOnly);
        if (read)
            *bytes = file.readAll();
        file.close();
        QFile::remove(ListTmp());
        return r.ok() && (read || r.answer.isEmpty());
    };
    QByteArray usersText, worksText;
    const bool usersOk = fetchList(m_addresses.usersList(), &usersText);
    // Stopped during the users list: leave quietly, without the no-access message.
    if (m_stop) {
        LeaveTransfer();
        return false;
    }
    UsersList users = ParseUsersList(usersText);
    // A users list that fails, does not parse or is empty counts as no access to the server.
    if (!usersOk || !users.error.isEmpty() || users.users.empty()) {
        if (!users.error.isEmpty())
            qWarning("Gallery users list: %s", qPrintable(users.error));
        LeaveTransfer();
        GalleryMessage(u"MessageNoAccessToServer"_s);
        return false;
    }
    const bool worksOk = fetchList(m_addresses.worksList(), &worksText);
    WorksList works = ParseWorksList(worksText);
    // The transfer ends before any message box, and stopping after the works list started shows no
    // message.
    LeaveTransfer();
    if (m_stop && !worksOk)
        return false;
    if (!worksOk || !works.error.isEmpty()) {
        if (!works.error.isEmpty())
            qWarning("Gallery works list: %s", qPrintable(works.error));
        GalleryMessage(u"MessageNoAccessToServer"_s);
        return false;
    }
    // Users are sorted before the tree is built, because m_tree's `user` fields index this sorted
    // vector.
    SortUsers(users.users);
    m_users = std::move(users.users);
    if (!works.works.empty()) {
        m_works = std::move(works.works);
        // m_previews and m_owner run parallel to m_works and are indexed by the same work index.
        // With no works, the tree keeps its root and placeholder.
        m_previews.assign(m_works.size(), QImage());
        m_owner.assign(m_works.size(), QString());
        RebuildTree();
    }
    m_loaded = true;
    ButtonTree->show();
    ButtonRequest->show();
    // Matches are computed lazily, at the next request start or filter change.
    m_filterPending = true;
    UpdateStartButton();
    return true;
}

// Clearing deletes every item, the root included, so the user nodes become top-level and the old
// m_shownNode pointer must be dropped.
void TFormFromGallery::RebuildTree() {
    TreeView->clear();
    m_shownNode = nullptr;
    m_tree = BuildGalleryTree(m_users, m_works);
    for (size_t t = 0; t < m_tree.size(); ++t) {
        const TGallaryUser& user = m_users[size_t(m_tree[t].user)];
        auto* node = new QTreeWidgetItem(TreeView);
        node->setData(0, KindRole, int(UserNodeKind));
        node->setData(0, IndexRole, int(t));
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
        for (int w : m_tree[t].works) {
            auto* child = new QTreeWidgetItem(node, {m_works[size_t(w)].name});
            child->setData(0, KindRole, int(WorkNodeKind));
            child->setData(0, IndexRole, w);
            child->setIcon(0,
                           style()->standardIcon(m_works[size_t(w)].isPrivate() ? QStyle::SP_MessageBoxWarning
                                                                                : QStyle::SP_FileIcon));
            // A work listed under several users keeps the owner of the first user node that lists
            // it.
            if (m_owner[size_t(w)].isEmpty())
                m_owner[size_t(w)] = user.ownerName();
        }
        // E.g. a user with three works reads "owner (3)".
        node->setText(0, user.ownerName() + u" ("_s + QString::number(node->childCount()) + u')');
    }
}

// ---------------------------------------------------------------- thumbnails

void TFormFromGallery::ClearPreviewArea() {
    // Deletes the thumbnail and mark widgets made by ShowThumbnails and forgets which node they
    // showed.
    QWidget* area = ScrollBoxPreview->widget();
    for (QWidget* child : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    area->resize(201, 0);
    m_thumbWorks.clear();
    m_shownNode = nullptr;
}

QImage TFormFromGallery::BlankFor(int work) const {
    return m_works[size_t(work)].isPrivate() ? m_blankPrivate : m_blankPublic;
}

void TFormFromGallery::ShowThumbnails(const std::vector<int>& works) {
    QWidget* area = ScrollBoxPreview->widget();
    // RefreshThumbnails finds the widgets by this same prefix, so the mode must not change between
    // the two calls; ChooseMode clears the area first.
    const QString prefix = m_requestMode ? u"ImageF"_s : u"Imagef"_s;
    for (size_t k = 0; k < works.size(); ++k) {
        const int n = int(k) + 1;
        // Two per row: e.g. k = 3 gives left 101, top 101.
        const int left = (k % 2 == 0) ? 0 : 101, top = 101 * int(k / 2);
        auto* thumb = new TMyImage(area, prefix + QString::number(n));
        thumb->setGeometry(left, top, 100, 100);
        // The handlers capture the position k, not the work; it is mapped through m_thumbWorks
        // when clicked.
        thumb->OnDblClick = [this, k] { ThumbnailDoubleClick(int(k)); };
        thumb->OnRDblClick = [this, k] { ThumbnailRightDoubleClick(int(k)); };
        const TGallary& w = m_works[size_t(works[k])];
        thumb->setToolTip(m_owner[size_t(works[k])] + u" : "_s + w.name);
        thumb->show();
        auto* mark = new TMyImage(area, u"ImageS"_s + QString::number(n));
        // The mark sits in the thumbnail's top-right corner, at x left + 84.
        mark->setGeometry(left + 100 - 16, top, 16, 16);
        mark->show();
    }
    // Rows are rounded up: 5 thumbnails need 3 rows, so the area is 303 pixels high.
    area->resize(201, 101 * int((works.size() + 1) / 2));
    m_thumbWorks = works;
    RefreshThumbnails();
}

void TFormFromGallery::RefreshThumbnails() {
    QWidget* area = ScrollBoxPreview->widget();
    const QString prefix = m_requestMode ? u"ImageF"_s : u"Imagef"_s;
    for (size_t k = 0; k < m_thumbWorks.size(); ++k) {
        const int n = int(k) + 1, w = m_thumbWorks[k];
        if (auto* thumb = area->findChild<TMyImage*>(prefix + QString::number(n))) {
            const bool stored = !m_previews[size_t(w)].isNull();
            thumb->SetPicture(stored ? m_previews[size_t(w)] : BlankFor(w));
            // In tree mode a thumbnail without a stored preview gets a negative tag, e.g. -3 for
            // the third.
            thumb->setProperty("Tag", !m_requestMode && !stored ? -n : n);
            thumb->update();
        }
        if (auto* mark = area->findChild<TMyImage*>(u"ImageS"_s + QString::number(n))) {
            mark->SetPicture(m_marks[m_works[size_t(w)].selected ? 1 : 0]);
            mark->update();
        }
    }
}

void TFormFromGallery::ShowUserNode(QTreeWidgetItem* node) {
    if (!node || node->data(0, KindRole).toInt() != UserNodeKind)
        return;
    // The same node only gets its pictures and marks redrawn, not new widgets.
    if (node == m_shownNode) {
        RefreshThumbnails();
        return;
    }
    ClearPreviewArea();
    std::vector<int> works;
    for (int i = 0; i < node->childCount(); ++i)
        works.push_back(node->child(i)->data(0, IndexRole).toInt());
    ShowThumbnails(works);
    m_shownNode = node;
    const int t = node->data(0, IndexRole).toInt();
    LabelNodeName->setText(m_users[size_t(m_tree[size_t(t)].user)].ownerName());
}

void TFormFromGallery::ShowHoverPreview(QTreeWidgetItem* node) {
    ImagePreview->ClearPicture();
    ImageChecking->ClearPicture();
    ImagePreview->OnDblClick = nullptr;
    if (node && node->data(0, KindRole).toInt() == WorkNodeKind) {
        const int w = node->data(0, IndexRole).toInt();
        // Hovering shows only works whose preview has already been fetched.
        if (!m_previews[size_t(w)].isNull()) {
            ImagePreview->SetPicture(m_previews[size_t(w)]);
            ImageChecking->SetPicture(m_marks[m_works[size_t(w)].selected ? 1 : 0]);
            // A double-click on the preview downloads the work it shows.
            ImagePreview->OnDblClick = [this, w] { DownloadWork(w, true); };
        }
    }
    ImagePreview->update();
    ImageChecking->update();
}

// ---------------------------------------------------------------- selection and the list

void TFormFromGallery::ToggleSelection(int work) {
    m_works[size_t(work)].selected = !m_works[size_t(work)].selected;
}

void TFormFromGallery::RebuildList() {
    // m_rows is built from the selected flags, with owner and preview looked up by work index. Row
    // i of the list widget is m_rows[i], which drawing and removal rely on.
    m_rows = BuildDownloadRows(
        m_works, [this](int w) { return m_owner[size_t(w)]; },
        [this](int w) { return m_previews[size_t(w)]; });
    ListBox->clear();
    for (const DownloadRow& row : m_rows)
        ListBox->addItem(row.text);
    RefreshThumbnails();
    UpdateStartButton();
}

void TFormFromGallery::RemoveSelectedRows() {
    // Unselects the works of every selected row; the rebuild then drops those rows.
    for (int i = 0; i < ListBox->count(); ++i)
        if (ListBox->item(i)->isSelected() && size_t(i) < m_rows.size())
            m_works[size_t(m_rows[size_t(i)].work)].selected = false;
    RebuildList();
}

bool TFormFromGallery::eventFilter(QObject* watched, QEvent* event) {
    // Delete in the list does what a double-click does; returning true consumes the key.
    if (watched == ListBox && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        RemoveSelectedRows();
        return true;
    }
    return TSkinnedForm::eventFilter(watched, event);
}

void TFormFromGallery::TreeDoubleClick(QTreeWidgetItem* node, bool ctrl) {
    if (!node)
        return;
    if (ctrl) {
        TreeRightDoubleClick(node);
        return;
    }
    const int kind = node->data(0, KindRole).toInt();
    if (kind == UserNodeKind) {
        // Each child is toggled separately, so a user with mixed selection has every work's flag
        // inverted, not all set.
        for (int i = 0; i < node->childCount(); ++i)
            ToggleSelection(node->child(i)->data(0, IndexRole).toInt());
        ShowUserNode(node);
        RebuildList();
    } else if (kind == WorkNodeKind) {
        ToggleSelection(node->data(0, IndexRole).toInt());
        RebuildList();
    }
}

// True for a public work. For a private one the user is asked; cancelling gives false. The typed
// password is kept in typedPassword only once it is accepted.
bool TFormFromGallery::GivePassword(int work) {
    TGallary& w = m_works[size_t(work)];
    if (!w.isPrivate())
        return true;
    const std::optional<QString> typed = AskGalleryPassword(this);
    if (!typed)
        return false;
    if (w.password == QLatin1StringView(GalleryServerCheckedPassword)) {
        // The gallery keeps the password: it judges the typed one when the preview
        // is fetched with it.
        const QString before = w.typedPassword;
        w.typedPassword = *typed;
        const GalleryResult r = FetchPreview(work);
        if (!r.ok()) {
            // A rejected password restores the one typed before, so later requests still send that
            // one.
            w.typedPassword = before;
            return false;
        }
        return true;
    }
    // Otherwise the password is compared locally with the work's stored one.
    if (*typed != w.password)
        return false;
    w.typedPassword = *typed;
    return true;
}

void TFormFromGallery::TreeRightDoubleClick(QTreeWidgetItem* node) {
    // Ignored during a transfer, because a second batch cannot start inside the running one.
    if (!node || m_transferring)
        return;
    const int kind = node->data(0, KindRole).toInt();
    if (kind == UserNodeKind) {
        ShowUserNode(node);
        EnterTransfer();
        // Fetches the missing previews of this user's public works one by one. Stop ends the loop;
        // a lost connection ends the batch with a message, while other failures leave the blank
        // picture.
        for (int i = 0; i < node->childCount() && !m_stop; ++i) {
            const int w = node->child(i)->data(0, IndexRole).toInt();
            if (m_works[size_t(w)].isPrivate())
                continue;
            if (m_previews[size_t(w)].isNull()) {
                const GalleryResult r = FetchPreview(w);
                RefreshThumbnails();
                if (r.code == GalleryResult::ConnectionLost) {
                    LeaveTransfer();
                    GalleryMessage(u"MessageConnectionLost"_s);
                    return;
                }
            }
            RebuildList();
        }
        LeaveTransfer();
    } else if (kind == WorkNodeKind) {
        const int w = node->data(0, IndexRole).toInt();
        // A private work needs its password before its preview is requested.
        if (!GivePassword(w))
            return;
        if (m_previews[size_t(w)].isNull())
            FetchPreview(w);
        // A failed fetch leaves the preview null, so nothing is shown and no message appears.
        if (!m_previews[size_t(w)].isNull()) {
            ImagePreview->SetPicture(m_previews[size_t(w)]);
            ImagePreview->update();
            ImagePreview->OnDblClick = [this, w] { DownloadWork(w, true); };
        }
        RefreshThumbnails();
        RebuildList();
    }
}

void TFormFromGallery::ThumbnailDoubleClick(int thumbnail) {
    if (thumbnail < 0 || size_t(thumbnail) >= m_thumbWorks.size())
        return;
    ToggleSelection(m_thumbWorks[size_t(thumbnail)]);
    RebuildList();
}

void TFormFromGallery::ThumbnailRightDoubleClick(int thumbnail) {
    if (thumbnail < 0 || size_t(thumbnail) >= m_thumbWorks.size() || m_transferring)
        return;
    const int w = m_thumbWorks[size_t(thumbnail)];
    const bool hadPreview = !m_previews[size_t(w)].isNull();
    // A private work without a preview asks for the password first; for a server-checked password
    // GivePassword already fetches the preview.
    if (m_works[size_t(w)].isPrivate() && !hadPreview && !GivePassword(w))
        return;
    // With a preview present, an undownloaded work is downloaded: kind "0" at once, others only
    // after the user confirms.
    if (hadPreview || !m_previews[size_t(w)].isNull()) {
        if (!m_works[size_t(w)].downloaded) {
            if (m_works[size_t(w)].kind == u"0"_s)
                DownloadWork(w, true);
            else if (GalleryMessage(u"ConfirmDownloadWork"_s, mkQuestion) == mrYes)
                DownloadWork(w, true);
        }
        RebuildList();
        return;
    }
    // A public work without a preview only gets its preview fetched here.
    const GalleryResult r = FetchPreview(w);
    RefreshThumbnails();
    if (r.code == GalleryResult::ConnectionLost)
        GalleryMessage(u"MessageConnectionLost"_s);
    else
        RebuildList();
}

// Returns true when the work was saved. An empty address fails silently. Kind "1" goes into the
// works folder, created here; `single` lets progress fill the total bar when no batch is running.
bool TFormFromGallery::DownloadWork(int work, bool withMessages) {
    TGallary& w = m_works[size_t(work)];
    const QString url = m_addresses.work(w.identifier, w.kind);
    if (url.isEmpty())
        return false;
    const QString worksDir = WorkDirName();
    if (w.kind == u"1"_s)
        QDir().mkpath(ProgramDir() + worksDir);
    const QString path = DownloadedWorkPath(ProgramDir(), worksDir, m_owner[size_t(work)], w.name, w.kind,
                                            m_addresses.workExt);
    const bool single = !m_transferring;
    const GalleryResult r = Fetch(url, path, 1, w.name, w.typedPassword, single);
    if (r.ok()) {
        w.downloaded = true;
        if (withMessages && w.kind == u"1"_s)
            GalleryMessage(u"MessageWorkSuccess"_s);
        return true;
    }
    // A stopped download of kind "1" shows no message; other failures do when `withMessages` is
    // set.
    if (withMessages && !(w.kind == u"1"_s && r.stopped))
        GalleryMessage(u"MessageCantDownLoadFile"_s);
    return false;
}

// Downloads every selected work in m_works order, with the total bar counting bytes of selected
// works. DownloadActionFor decides per work whether to unselect, skip or download.
void TFormFromGallery::DownloadListRun() {
    EnterTransfer();
    ProgressBarTotal->setValue(0);
    qint64 total = 0, done = 0;
    for (const TGallary& w : m_works)
        if (w.selected)
            total += w.sizeBytes();
    for (size_t i = 0; i < m_works.size() && !m_stop; ++i) {
        if (!m_works[i].selected)
            continue;
        switch (DownloadActionFor(m_works[i], !m_previews[i].isNull())) {
        case DownloadAction::Unselect:
            m_works[i].selected = false;
            RebuildList();
            continue;
        case DownloadAction::Skip:
            continue;
        case DownloadAction::Download:
            break;
        }
        // Only a successful download unselects the work, so a failed one stays in the list for
        // another try.
        if (DownloadWork(int(i), false)) {
            m_works[i].selected = false;
            RebuildList();
        }
        // Bytes count as done whether or not the download succeeded, so the total bar still
        // advances past failures.
        done += m_works[i].sizeBytes();
        ProgressBarTotal->setValue(DownloadTotalPercent(done, total));
        // Handles pending events between works so a stop click takes effect before the next one.
        QCoreApplication::processEvents();
    }
    ProgressBarTotal->setValue(0);
    LeaveTransfer();
    RefreshThumbnails();
}

// ---------------------------------------------------------------- modes and the filter

void TFormFromGallery::ChooseMode(bool request) {
    // The preview area is cleared first because the thumbnail names depend on the mode.
    ButtonRequest->SetPressed(request);
    ButtonTree->SetPressed(!request);
    m_requestMode = request;
    ClearPreviewArea();
    TreeView->setVisible(!request);
    ImagePreview->setVisible(!request);
    ImageChecking->setVisible(!request);
    GroupBoxRequest->setVisible(request);
    if (request) {
        LabelNodeName->clear();
        UpdateMatches();
    }
    UpdateStartButton();
}

void TFormFromGallery::SetFilterChecks(const std::vector<bool>& sex, const std::vector<bool>& age) {
    // Signals are blocked so setting each row does not run UpdateMatches; it runs once at the end.
    // Rows beyond a vector's length are unchecked.
    const QSignalBlocker a(sexlb), b(AgeLB);
    for (int i = 0; i < sexlb->count(); ++i)
        sexlb->item(i)->setCheckState(size_t(i) < sex.size() && sex[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < AgeLB->count(); ++i)
        AgeLB->item(i)->setCheckState(size_t(i) < age.size() && age[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    UpdateMatches();
}

void TFormFromGallery::UpdateMatches() {
    // m_matches holds the indices of matching works, in m_works order; Label9 shows their count.
    const QString filter = FilterText(Checks(sexlb), Checks(AgeLB));
    m_matches.clear();
    for (size_t i = 0; i < m_works.size(); ++i)
        if (WorkMatchesFilter(m_works[i], filter))
            m_matches.push_back(int(i));
    Label9->setText(QString::number(m_matches.size()));
    m_filterPending = false;
    UpdateStartButton();
}

void TFormFromGallery::RequestModeStart() {
    if (m_filterPending)
        UpdateMatches();
    ClearPreviewArea();
    // E.g. 250 matches show only the first 100 thumbnails and fetch previews for those alone.
    const std::vector<int> shown(
        m_matches.begin(), m_matches.begin() + std::min<size_t>(m_matches.size(), MaxRequestThumbnails));
    ShowThumbnails(shown);
    EnterTransfer();
    for (size_t k = 0; k < shown.size() && !m_stop; ++k) {
        const int w = shown[k];
        // Works with a stored preview, and private works (no password typed here), are skipped.
        if (!m_previews[size_t(w)].isNull() || m_works[size_t(w)].isPrivate())
            continue;
        const GalleryResult r = FetchPreview(w);
        RefreshThumbnails();
        if (r.code == GalleryResult::ConnectionLost) {
            LeaveTransfer();
            GalleryMessage(u"MessageConnectionLost"_s);
            return;
        }
    }
    LeaveTransfer();
}

void TFormFromGallery::ButtonStartDownloadClick() {
    if (m_transferring)
        return;
    // One button, three jobs: before the lists load it loads them; in request mode with preview
    // download on it fetches the matches' previews; otherwise it downloads the selected works.
    if (!m_loaded)
        LoadLists();
    else if (m_requestMode && ButtonDownloadPreview->Pressed())
        RequestModeStart();
    else
        DownloadListRun();
}

} // namespace lino
