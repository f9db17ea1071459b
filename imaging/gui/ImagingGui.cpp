#include "ImagingGui.h"

#include "FormAdjustNew.h"
#include "FormLoad.h"
#include "FormSave.h"
#include "app/core/Config.h"
#include "app/gui/AppGlobals.h"
#include "app/gui/FormMain.h"
#include "app/gui/FormMessage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace lino {

namespace {
FileChooser g_chooser;
NoticeHandler g_notice;
QRgb g_background = qRgb(0, 0, 0);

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

QString Term(const QString& key, const char* fallback) {
    const QString t = GetTerm(key);
    return t.isEmpty() ? QString::fromLatin1(fallback) : t;
}
} // namespace

WorkspaceLinks& Workspace() {
    static WorkspaceLinks links;
    return links;
}

QRgb AdjustBackgroundColor() {
    return g_background;
}

void SetAdjustBackgroundColor(QRgb color) {
    g_background = color;
    if (Workspace().SetBackgroundColor)
        Workspace().SetBackgroundColor(color);
}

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

QString RunFileDialog(QFileDialog& dialog) {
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

void ShowFileNotice(const QString& termKey, const QString& path, const char* fallback) {
    if (g_notice) {
        g_notice(termKey);
        return;
    }
    ShowMessageWindow(Term(termKey, fallback) + QLatin1Char('\r') + QFileInfo(path).fileName(), mkNotice,
                      true);
}

QStringList LoadImageFilters() {
    return {
        Entry(Term(QStringLiteral("AllGraphicsFilterName"), "All supported graphical formats"),
              QStringLiteral("*.bmp;*.jpg;*.jpeg;*.psd;*.gif;*.tif;*.pcx;*.tga;*.png;*.eps;*.wmf")),
        Entry(Term(QStringLiteral("BMP_GraphicFilterName"), "Bitmaps (*.bmp)"), QStringLiteral("*.bmp")),
        Entry(Term(QStringLiteral("JPG_GraphicFilterName"), "JPEG image files (*.jpg, *.jpeg)"),
              QStringLiteral("*.jpg;*.jpeg")),
        Entry(Term(QStringLiteral("PSD_GraphicFilterName"), "PhotoShop files (*.psd)"),
              QStringLiteral("*.psd")),
        Entry(Term(QStringLiteral("GIF_GraphicFilterName"), "CompuServe GIF images (*.gif)"),
              QStringLiteral("*.gif")),
        Entry(Term(QStringLiteral("TIF_GraphicFilterName"), "Tag image files (*.tif)"),
              QStringLiteral("*.tif")),
        Entry(Term(QStringLiteral("PCX_GraphicFilterName"), "PCX files (*.pcx)"), QStringLiteral("*.pcx")),
        Entry(Term(QStringLiteral("TGA_GraphicFilterName"), "Targa images (*.tga)"), QStringLiteral("*.tga")),
        Entry(Term(QStringLiteral("PNG_GraphicFilterName"), "Portable Network Graphics (*.png)"),
              QStringLiteral("*.png")),
        Entry(Term(QStringLiteral("EPS_GraphicFilterName"), "Enapsulated PostScript files (*.eps)"),
              QStringLiteral("*.eps")),
        Entry(Term(QStringLiteral("WMF_GraphicFilterName"), "Metafiles (*.wmf)"), QStringLiteral("*.wmf")),
        Entry(Term(QStringLiteral("AllFilesFilterName"), "All files (*.*)"), QStringLiteral("*")),
    };
}

QStringList SaveImageFilters() {
    return {
        Entry(Term(QStringLiteral("BMP_GraphicFilterName"), "Bitmaps (*.bmp)"), QStringLiteral("*.bmp")),
        Entry(Term(QStringLiteral("JPG_GraphicFilterName"), "JPEG image files (*.jpg, *.jpeg)"),
              QStringLiteral("*.jpg")),
        Entry(Term(QStringLiteral("PSD_GraphicFilterName"), "PhotoShop files (*.psd)"),
              QStringLiteral("*.psd")),
        Entry(Term(QStringLiteral("TIF_GraphicFilterName"), "Tag image files (*.tif)"),
              QStringLiteral("*.tif")),
        Entry(Term(QStringLiteral("PCX_GraphicFilterName"), "PCX files (*.pcx)"), QStringLiteral("*.pcx")),
        Entry(Term(QStringLiteral("TGA_GraphicFilterName"), "Targa images (*.tga)"), QStringLiteral("*.tga")),
        Entry(Term(QStringLiteral("PNG_GraphicFilterName"), "Portable Network Graphics (*.png)"),
              QStringLiteral("*.png")),
    };
}

QString WorkFilter() {
    const QString ext = GetTerm(QStringLiteral("WorkFileExt"));
    return Entry(GetTerm(QStringLiteral("WorkFilterName")) + QStringLiteral(" (*") + ext + QLatin1Char(')'),
                 QStringLiteral("*") + ext);
}

TFormSave* CreateSaveWindow(TFormMain* main, std::vector<std::unique_ptr<QWidget>>& windows) {
    auto* save = new TFormSave;
    windows.emplace_back(save);
    if (main)
        main->SetButtonAction(main->ButtonSave, [save] { save->ShowSkinnedModal(); });
    return save;
}

TFormLoad* CreateLoadWindow(TFormMain* main, std::vector<std::unique_ptr<QWidget>>& windows) {
    auto* load = new TFormLoad;
    windows.emplace_back(load);
    if (main)
        main->SetButtonAction(main->ButtonLoad, [load] { load->ShowSkinnedModal(); });
    return load;
}

TFormAdjustNew* CreateAdjustWindow(std::vector<std::unique_ptr<QWidget>>& windows) {
    auto* adjust = new TFormAdjustNew;
    windows.emplace_back(adjust);
    LinkImagingToWorkspace();
    return adjust;
}

ImagingWindows CreateImagingWindows(TFormMain* main, std::vector<std::unique_ptr<QWidget>>& windows) {
    ImagingWindows w;
    w.Save = CreateSaveWindow(main, windows);
    w.Load = CreateLoadWindow(main, windows);
    w.Adjust = CreateAdjustWindow(windows);
    return w;
}

} // namespace lino
