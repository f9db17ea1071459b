/*
 * Glue for mail. Notices go to a replaceable handler or to the message window. HTML reading pages
 * become plain letter lines. The letter is handed to the desktop mail program through xdg-email.
 * Start-up functions create the internet and e-mail windows and pass their ownership to the
 * caller's list. The notice handler and the mail-program replacement live in function-local
 * statics, which are created on first use.
 */
#include "NetGui.h"

#include "FormEmail.h"
#include "FormInternet.h"
#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/config/Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

namespace lino {

namespace {

MailNoticeHandler& NoticeHandler() {
    static MailNoticeHandler handler;
    return handler;
}

MailProgram& Program() {
    static MailProgram program;
    return program;
}

// Calls `shown` the first time `watched` is shown.
class FirstShowWatcher : public QObject {
public:
    // The watched widget is its parent, so the watcher is deleted with it. The filter removes
    // itself after the first Show, so later shows skip it.
    FirstShowWatcher(QWidget* watched, std::function<void()> shown)
        : QObject(watched), m_shown(std::move(shown)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && m_shown) {
            m_shown();
            m_shown = nullptr;
            object->removeEventFilter(this);
        }
        return false;
    }

private:
    std::function<void()> m_shown;
};

} // namespace

void SetMailNoticeHandler(MailNoticeHandler handler) {
    NoticeHandler() = std::move(handler);
}

void ShowMailNotice(const QString& termKey, const QString& detail) {
    if (NoticeHandler()) {
        NoticeHandler()(termKey, detail);
        return;
    }
    // With a detail, the term is looked up here, with the key itself as fallback text, and the
    // detail follows after a carriage return.
    if (detail.isEmpty())
        ShowMessageWindow(termKey, mkNotice);
    else
        ShowMessageWindow(GetTerm(termKey, termKey) + QLatin1Char('\r') + detail, mkNotice, true);
}

QStringList ReadingLetterLines(const QStringList& pageLines) {
    QTextDocument document;
    document.setHtml(pageLines.join(QLatin1Char('\n')));
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block is a heading or a paragraph; line breaks inside it stay line breaks.
        QStringList blockLines;
        // QTextDocument turns <br> inside a block into U+2028. simplified() collapses runs of
        // whitespace and drops pieces that are only blank. For example, "Heart<br> <br>line" gives
        // "Heart" and "line".
        for (const QString& part : block.text().split(QChar(QChar::LineSeparator))) {
            const QString text = part.simplified();
            if (!text.isEmpty())
                blockLines << text;
        }
        if (blockLines.isEmpty())
            continue;
        // The empty separator line goes only between kept blocks. The result therefore never
        // starts or ends with one, and empty blocks add nothing.
        if (!lines.isEmpty())
            lines << QString();
        lines << blockLines;
    }
    return lines;
}

bool MapiAvailable() {
    if (Program().available)
        return Program().available();
    const QString email = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (email.isEmpty() || mime.isEmpty())
        return false;
    QProcess query;
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                       QStringLiteral("x-scheme-handler/mailto")});
    // A query still running after five seconds counts as no mail program. It is killed and given
    // one more second to exit, so the QProcess is not destroyed while running.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

bool HandToMailProgram(const QString& text, const QString& attachment) {
    // The mail program reads the file after the hand-off returns: it gets a copy of its
    // own in a folder under the temporary folder, which outlives this send.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/linoscope-mail-XXXXXX"));
    if (!folder.isValid())
        return false;
    const QString copy = folder.filePath(QFileInfo(attachment).fileName());
    if (!QFile::copy(attachment, copy))
        return false;
    // From here on the folder is kept, even when the hand-off below fails.
    folder.setAutoRemove(false);
    if (Program().send)
        return Program().send(text, copy);
    const QString email = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (email.isEmpty())
        return false;
    // The application is its parent, and it is deleted once it finishes. It may outlive this call
    // when the wait below runs out.
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(
        email, {QStringLiteral("--utf8"), QStringLiteral("--body"), text, QStringLiteral("--attach"), copy});
    if (!process->waitForStarted(5000)) {
        process->deleteLater();
        return false;
    }
    // xdg-email returns once the mail program has the letter; a mail program started
    // afresh may keep it waiting: after a while the compose window counts as open.
    QElapsedTimer wait;
    wait.start();
    // Polls in steps of 100 ms for up to 10 seconds. It processes events except user input, so
    // windows repaint but nothing can be clicked meanwhile.
    while (process->state() != QProcess::NotRunning && wait.elapsed() < 10000) {
        process->waitForFinished(100);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (process->state() != QProcess::NotRunning)
        return true;
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

void SetMailProgram(MailProgram program) {
    Program() = std::move(program);
}

TFormInternet* CreateInternetWindow(TFormMain* main, QWidget* workspace,
                                    std::vector<std::unique_ptr<QWidget>>& windows) {
    auto* internet = new TFormInternet;
    // The vector takes ownership. The raw pointer stays valid only while that vector holds the
    // window.
    windows.emplace_back(internet);
    // The e-mail window is looked up at click time. The opener therefore works even when
    // CreateEmailWindow runs later, and does nothing while no such window exists.
    internet->SetEmailOpener([] {
        if (TFormEmail* email = FormEmail())
            email->SendReadingByMail();
    });
    if (main)
        main->SetButtonAction(main->ButtonInternet, [internet] { internet->ShowSkinnedModal(); });
    if (workspace)
        new FirstShowWatcher(workspace, [internet] { internet->EnableHandButtons(); });
    return internet;
}

TFormEmail* CreateEmailWindow(HandDocument& hand, std::vector<std::unique_ptr<QWidget>>& windows) {
    auto* email = new TFormEmail(hand);
    windows.emplace_back(email);
    return email;
}

} // namespace lino
