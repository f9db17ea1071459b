/*
 * Shows the publisher's messages. BuildList runs at every FormShow: it reads [MESSAGES] through
 * ReadMessages, keeps only the entries whose index.htm exists, fills the two-column grid and loads
 * the first message. Grid rows are 0-based, StringGridClick takes 1-based row numbers, and
 * ShowMessage and MessagePath index m_messages from 0. Back and Backspace step through the
 * viewer's history, which ShowMessage clears at each new message. FormHide clears the viewer, so
 * nothing is shown until the next BuildList.
 */
#include "FormPublisherMessages.h"

#include "DocumentWindows.h"
#include "base/config/Config.h"
#include "html/viewer/HtmlViewer.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

namespace lino {

TFormPublisherMessages::TFormPublisherMessages(QWidget* parent)
    : TSkinnedForm(QStringLiteral("FormPublisherMessages"), parent) {
    resize(568, 540);
    SetColor(0x00B0D6EA);
    SetSkinKeys(QStringLiteral("FormPublisherMessages.Skin"), QStringLiteral("FormPmsg.psd"));
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 568, 24);
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    SetupExitButton(548);
    ButtonBack =
        MakeStripButton(this, QStringLiteral("ButtonBack"), QRect(0, 0, 20, 19), MainButtonStrip(), 4);
    // The button is hidden but keeps its handler, so FormKeyUp's Backspace does the same work.
    ButtonBack->hide();
    ButtonBack->OnClick = [this] { ButtonBackClick(); };

    StringGrid = new QTableWidget(this);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->setGeometry(16, 34, 536, 140);
    StringGrid->setColumnCount(2);
    StringGrid->setColumnWidth(0, 38);
    StringGrid->setColumnWidth(1, 479);
    StringGrid->verticalHeader()->hide();
    StringGrid->verticalHeader()->setDefaultSectionSize(16);
    StringGrid->verticalHeader()->setMinimumSectionSize(16);
    StringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid->horizontalHeader()->setStretchLastSection(true);
    StringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid->setShowGrid(true);
    StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette pal = StringGrid->palette();
    pal.setColor(QPalette::Base, QColor(247, 235, 212));
    StringGrid->setPalette(pal);
    // cellClicked gives a 0-based row, and StringGridClick expects a 1-based one.
    connect(StringGrid, &QTableWidget::cellClicked, this, [this](int row, int) { StringGridClick(row + 1); });
    // This fires on keyboard moves as well as clicks. A move within the same row, or to no row
    // (-1), loads nothing.
    connect(StringGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous && row >= 0)
            StringGridClick(row + 1);
    });

    HTMLViewer = new THtmlViewer(this);
    HTMLViewer->setObjectName(QStringLiteral("HTMLViewer"));
    HTMLViewer->setGeometry(16, 186, 536, 338);
    HTMLViewer->SetBorderVisible(false);
    HTMLViewer->SetPrintTableBackground(true);
    HTMLViewer->SetDefBackground(Qt::white);
    HTMLViewer->SetDefFontName(QStringLiteral("Times New Roman"));
    HTMLViewer->SetDefPreFontName(QStringLiteral("Courier New"));
    HTMLViewer->SetDefFontColor(Qt::black);
    HTMLViewer->SetPrintMargins(2, 2, 2, 2);
    // Web and mail links are the link test's alone (below); files the viewer cannot show
    // open on the desktop.
    HTMLViewer->SetExternalOpener([](const QUrl& url) {
        if (url.isLocalFile())
            OpenOnDesktop(url);
    });
    // Web and mail links, written in lower case, go to the desktop.
    connect(HTMLViewer, &THtmlViewer::HotSpotClick, this, [](const QString& link, bool* handled) {
        // The test looks for these words anywhere in the link and is case-sensitive. The link is
        // trimmed before it is opened, and marking it handled keeps the viewer from taking it.
        if (link.contains(QLatin1String("http:")) || link.contains(QLatin1String("mailto:"))) {
            OpenOnDesktop(QUrl(link.trimmed()));
            *handled = true;
        }
    });

    setWindowTitle(GetTerm(QStringLiteral("ProductName")));
    ApplyInterfaceAndTerms(QStringLiteral("FormPublisherMessagesCaption"));
    ButtonBack->setToolTip(GetTerm(QStringLiteral("FormPublisherMessagesButtonBackHint")));
}

TFormPublisherMessages::~TFormPublisherMessages() = default;

QList<TMes> TFormPublisherMessages::ReadMessages(const QString& messagesFolder) {
    QList<TMes> out;
    IniFile* ini = Config();
    // Without a configuration the list is empty, and BuildList then shows its "no messages" row.
    if (!ini)
        return out;
    for (const QString& line : ini->readSection(QStringLiteral("MESSAGES"))) {
        // Only the text after the first '=' of each section line is kept, and it is split into
        // folder, subject and third field.
        const QString value = line.section(QLatin1Char('='), 1);
        TMes m{FirstField(value, 1).trimmed(), FirstField(value, 2).trimmed(),
               FirstField(value, 3).trimmed()};
        // Entries with an empty folder or subject are skipped, and so is any entry whose page is
        // not a file. The section's order is kept.
        if (!m.Valid())
            continue;
        if (!QFileInfo(FindFileNoCase(messagesFolder + m.Folder + QStringLiteral("/index.htm"))).isFile())
            continue;
        out.append(m);
    }
    return out;
}

QString TFormPublisherMessages::MessagePath(int i) const {
    // An index out of range gives an empty path, which ShowMessage treats as nothing to show.
    if (i < 0 || i >= m_messages.size())
        return {};
    return FindFileNoCase(m_folder + m_messages[i].Folder + QStringLiteral("/index.htm"));
}

void TFormPublisherMessages::BuildList() {
    m_folder = ProgramDir() + MessagesDirName();
    m_messages = ReadMessages(m_folder);
    // The viewer is reset completely, so no page or history of an earlier showing survives.
    HTMLViewer->SetServerRoot(QString());
    HTMLViewer->Clear();
    HTMLViewer->ClearHistory();
    // While the blocker lives, until the function returns, filling and selecting rows runs no
    // StringGridClick. The first message is loaded explicitly at the end.
    const QSignalBlocker block(StringGrid);
    StringGrid->clearContents();
    StringGrid->setHorizontalHeaderLabels({GetTerm(QStringLiteral("FormPublisherMessagesNumberHeader")),
                                           GetTerm(QStringLiteral("FormPublisherMessagesSubjectHeader"))});
    const QString prefix = GetTerm(QStringLiteral("FormPublisherMessageNumber"));
    const auto cell = [](const QString& text) { return new QTableWidgetItem(text); };
    // With no messages, one row reads prefix + "0" with the no-messages text. m_messages stays
    // empty, so clicking that row fails StringGridClick's range check.
    if (m_messages.isEmpty()) {
        StringGrid->setRowCount(1);
        StringGrid->setItem(0, 0, cell(prefix + QStringLiteral("0")));
        StringGrid->setItem(0, 1, cell(GetTerm(QStringLiteral("FormPublisherMessageNoMessages"))));
        StringGrid->setEnabled(true);
        return;
    }
    StringGrid->setRowCount(int(m_messages.size()));
    for (int i = 0; i < m_messages.size(); ++i) {
        // Messages are numbered from 1 in the grid: index i shows as prefix + (i + 1).
        StringGrid->setItem(i, 0, cell(prefix + QString::number(i + 1)));
        StringGrid->setItem(i, 1, cell(m_messages[i].Subject));
    }
    StringGrid->selectRow(0);
    ShowMessage(0);
}

void TFormPublisherMessages::ShowMessage(int i) {
    const QString path = MessagePath(i);
    // The page may have gone since the list was built. In that case the page already shown stays,
    // together with its history.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // Back goes through the links followed inside one message only.
    HTMLViewer->ClearHistory();
    HTMLViewer->LoadFromFile(path);
}

void TFormPublisherMessages::StringGridClick(int row) {
    if (row <= 0 || row > m_messages.size())
        return;
    // The selection is moved with signals blocked so that currentCellChanged does not call back
    // into this method.
    if (StringGrid->currentRow() != row - 1) {
        const QSignalBlocker block(StringGrid);
        StringGrid->selectRow(row - 1);
    }
    ShowMessage(row - 1);
}

void TFormPublisherMessages::ButtonBackClick() {
    if (HTMLViewer->CanGoBack())
        HTMLViewer->GoBack();
}

void TFormPublisherMessages::FormShow() {
    BuildList();
}

void TFormPublisherMessages::FormHide() {
    HTMLViewer->Clear();
}

bool TFormPublisherMessages::FormKeyUp(QKeyEvent* event) {
    // Backspace goes back a page. Every other key returns false and is left to the caller.
    if (event->key() == Qt::Key_Backspace) {
        ButtonBackClick();
        return true;
    }
    return false;
}

} // namespace lino
