#include "ImagingGui.h"

#include "FormAdjustNew.h"
#include "FormLoad.h"
#include "FormSave.h"
#include "app/gui/AppGlobals.h"
#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"
#include "base/config/Config.h"
#include "base/config/Terms.h"
#include "palm/document/HandDocument.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>

#include <algorithm>

namespace lino {

namespace {
FileChooser g_chooser;
NoticeHandler g_notice;

// "*.jpg" becomes "*.[jJ][pP][gG]": file names on this system are case-sensitive, but a
// picture named "HAND.JPG" belongs to the JPEG filter all the same.
QString CaseFree(const QString& pattern) {
    QString out;
    for (QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

// A filter in Qt's form; the dialogs hide the pattern part, so the caption shows as the
// term has it.
QString Entry(const QString& caption, const QString& patterns) {
    QStringList list;
    for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        list << CaseFree(p);
    return caption + QStringLiteral(" (") + list.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// The picture filters of the load and save windows in their order: the term that
// captions each and the patterns it matches when loading and when saving (null: the
// save window does not offer it). The load window puts all of them in one filter
// before these and a filter of any file after them.
struct PictureFilter {
    const char* term;
    const char* load;
    const char* save;
};
// clang-format off
constexpr PictureFilter PictureFilters[] = {
    {"BMP_GraphicFilterName", "*.bmp",        "*.bmp"},
    {"JPG_GraphicFilterName", "*.jpg;*.jpeg", "*.jpg"},
    {"PSD_GraphicFilterName", "*.psd",        "*.psd"},
    {"GIF_GraphicFilterName", "*.gif",        nullptr},
    {"TIF_GraphicFilterName", "*.tif",        "*.tif"},
    {"PCX_GraphicFilterName", "*.pcx",        "*.pcx"},
    {"TGA_GraphicFilterName", "*.tga",        "*.tga"},
    {"PNG_GraphicFilterName", "*.png",        "*.png"},
    {"EPS_GraphicFilterName", "*.eps",        nullptr},
    {"WMF_GraphicFilterName", "*.wmf",        nullptr},
};
// clang-format on

// A filter's caption: the term, or its default in the term registry when the
// configuration has no text for it.
QString FilterCaption(const char* key) {
    const QString term = GetTerm(QLatin1String(key));
    if (!term.isEmpty())
        return term;
    const TermKey* known = FindTermKey(QLatin1String(key));
    return known ? QString::fromLatin1(known->def) : QString();
}
} // namespace

QString WorksFolder(bool create) {
    const QString name = Globals().WorkDirName.isEmpty() ? QStringLiteral("Works") : Globals().WorkDirName;
    const QString folder = QDir::cleanPath(ProgramDir() + name);
    if (QFileInfo(folder).isDir() || (create && QDir().mkpath(folder)))
        return folder;
    return QDir::cleanPath(ProgramDir());
}

QString& LastWorkFolder() {
    static QString folder;
    return folder;
}

void SetFileChooser(FileChooser chooser) {
    g_chooser = std::move(chooser);
}

void FitOnScreen(QWidget& dialog) {
    QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame the window system adds is known only once the dialog is shown: room
    // for a title bar and borders is kept free.
    const QRect room = screen->availableGeometry().adjusted(4, 32, -4, -4);
    const QSize size = dialog.size().boundedTo(room.size());
    dialog.setMinimumSize(dialog.minimumSize().boundedTo(size));
    dialog.resize(size);
    QRect r(QPoint(0, 0), size);
    r.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : room.center());
    r.moveLeft(std::clamp(r.left(), room.left(), room.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), room.top(), room.bottom() + 1 - r.height()));
    dialog.move(r.topLeft());
}

QString RunFileDialog(QFileDialog& dialog) {
    FitOnScreen(dialog);
    if (g_chooser)
        return g_chooser(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void SetNoticeHandler(NoticeHandler handler) {
    g_notice = std::move(handler);
}

void ShowNotice(const QString& termKey, const char* fallback) {
    if (g_notice) {
        g_notice(termKey);
        return;
    }
    const QString text = GetTerm(termKey);
    if (text.isEmpty() && fallback)
        ShowMessageWindow(QString::fromUtf8(fallback), mkNotice, true);
    else
        ShowMessageWindow(termKey, mkNotice);
}

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

void ShowFileNotice(const QString& termKey, const QString& path, const char* fallback) {
    if (g_notice) {
        g_notice(termKey);
        return;
    }
    ShowMessageWindow(GetTerm(termKey, QString::fromUtf8(fallback)) + QLatin1Char('\r') +
                          QFileInfo(path).fileName(),
                      mkNotice, true);
}

void ShowDetailNotice(const QString& termKey, const QString& detail) {
    if (g_notice) {
        g_notice(termKey);
        return;
    }
    ShowMessageWindow(GetTerm(termKey) + QLatin1Char('\r') + detail, mkNotice, true);
}

QStringList LoadImageFilters() {
    QStringList filters, every;
    for (const PictureFilter& f : PictureFilters) {
        filters << Entry(FilterCaption(f.term), QLatin1String(f.load));
        every << QLatin1String(f.load);
    }
    filters.prepend(Entry(FilterCaption("AllGraphicsFilterName"), every.join(QLatin1Char(';'))));
    filters << Entry(FilterCaption("AllFilesFilterName"), QStringLiteral("*"));
    return filters;
}

QStringList SaveImageFilters() {
    QStringList filters;
    for (const PictureFilter& f : PictureFilters)
        if (f.save)
            filters << Entry(FilterCaption(f.term), QLatin1String(f.save));
    return filters;
}

QString SaveFilterExtension(const QString& saveFilter) {
    for (const PictureFilter& f : PictureFilters) {
        if (!f.save)
            continue;
        // A dialog that hides the filters' patterns gives the caption alone.
        const QString caption = FilterCaption(f.term);
        if (saveFilter == caption || saveFilter == Entry(caption, QLatin1String(f.save)))
            return QString::fromLatin1(f.save).mid(2); // after "*."
    }
    return {};
}

QString PictureFileName(const QString& typed, const QString& saveFilter) {
    const QString filterExtension = SaveFilterExtension(saveFilter);
    if (typed.isEmpty() || filterExtension.isEmpty())
        return typed;
    QStringList known{QStringLiteral("jpeg")}; // written as JPEG as well
    for (const PictureFilter& f : PictureFilters)
        if (f.save)
            known << QString::fromLatin1(f.save).mid(2);
    if (known.contains(QFileInfo(typed).suffix().toLower()))
        return typed;
    // "hand." takes the extension after its dot.
    return typed.endsWith(QLatin1Char('.')) ? typed + filterExtension : typed + u'.' + filterExtension;
}

QString WorkFilter() {
    const QString ext = GetTerm(QStringLiteral("WorkFileExt"));
    return Entry(GetTerm(QStringLiteral("WorkFilterName")) + QStringLiteral(" (*") + ext + QLatin1Char(')'),
                 QStringLiteral("*") + ext);
}

bool SettleChanges(HandDocument& hand) {
    if (!hand.isModified())
        return true;
    switch (AskSaveChanges()) {
    case SaveChangesAnswer::Discard:
        return true;
    case SaveChangesAnswer::Save: {
        TFormSave* save = FormSave();
        return save && save->SaveWork();
    }
    case SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

TFormSave* CreateSaveWindow(TFormMain* main, HandDocument& hand,
                            std::vector<std::unique_ptr<QWidget>>& windows) {
    auto* save = new TFormSave(hand);
    windows.emplace_back(save);
    if (main) {
        main->SetButtonAction(main->ButtonSave, [save] { save->ShowSkinnedModal(); });
        // Quitting with changed work asks whether to save it first.
        main->SetCloseGuard([&hand]() -> std::optional<bool> {
            if (!hand.isModified())
                return std::nullopt;
            return SettleChanges(hand);
        });
    }
    return save;
}

TFormLoad* CreateLoadWindow(TFormMain* main, HandDocument& hand,
                            std::vector<std::unique_ptr<QWidget>>& windows) {
    auto* load = new TFormLoad(hand);
    windows.emplace_back(load);
    if (main)
        main->SetButtonAction(main->ButtonLoad, [load] { load->ShowSkinnedModal(); });
    return load;
}

TFormAdjustNew* CreateAdjustWindow(HandDocument& hand, std::vector<std::unique_ptr<QWidget>>& windows) {
    auto* adjust = new TFormAdjustNew(hand);
    windows.emplace_back(adjust);
    return adjust;
}

ImagingWindows CreateImagingWindows(TFormMain* main, HandDocument& hand,
                                    std::vector<std::unique_ptr<QWidget>>& windows) {
    ImagingWindows w;
    w.Save = CreateSaveWindow(main, hand, windows);
    w.Load = CreateLoadWindow(main, hand, windows);
    w.Adjust = CreateAdjustWindow(hand, windows);
    return w;
}

} // namespace lino
