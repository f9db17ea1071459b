#pragma once

#include "skin/widgets/SkinnedForm.h"

namespace lino {

class THtmlViewer;

// The window the book and the help share: an HTML viewer over the pages of one folder,
// named by topic keys of one section of the configuration, with contents, step back and
// print buttons. Web and mail links go to the desktop. Pressing on the window's own
// surface moves it.
class TFormHelpBase : public TSkinnedForm {
    Q_OBJECT
public:
    TImage* ImageButtons;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
    TGraphicButton* ButtonMinimize;
    TGraphicButton* ButtonContents;
    TGraphicButton* ButtonStepBack;
    TGraphicButton* ButtonPrint;
    THtmlViewer* HTMLViewer;

    // The folder of the pages (ProgramDir + the folder setting, with "/").
    QString Folder() const { return m_folder; }
    // ShowHelpTopic / ShowBookTopic: the page of `topic` in the window's section, or the
    // section's "Contents" page when that cannot be shown; then the window comes up.
    // True when the page of `topic` itself is shown.
    bool ShowTopic(const QString& topic);
    // The page file named by a topic key of the window's section ("NotFound" when missing).
    QString TopicPath(const QString& topic) const;

    void ButtonStepBackClick();
    void ButtonPrintClick();

protected:
    TFormHelpBase(const QString& name, const QString& folder, const QString& section,
                  const QString& captionKey, const QString& defaultCaption, QWidget* parent);

    // Shows, restores and focuses the window.
    void BringUp();
    // Loads `path` unless it is the page shown (compared without regard to case).
    bool IsShown(const QString& path) const;

    bool FormKeyUp(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    TGraphicButton* MakeButton(const QString& name, int left);

private:
    QString m_folder;
    QString m_section;
    bool m_manualDrag = false;
    QPoint m_dragOffset;
};

// The help (folder HelpDirName, section [HELP TOPICS]), with an "About" button. The main
// window's help button stays pressed while it is shown.
class TFormHelp : public TFormHelpBase {
    Q_OBJECT
public:
    explicit TFormHelp(QWidget* parent = nullptr);
    ~TFormHelp() override;

    TGraphicButton* ButtonAbout;
    TGraphicButton* ButtonTips; // hidden, without function

protected:
    void FormShow() override;
    void FormHide() override;
};

// The book on palm reading (folder LinoscopeDirName, section [Linoscope Book]).
class TFormBook : public TFormHelpBase {
    Q_OBJECT
public:
    explicit TFormBook(QWidget* parent = nullptr);
    ~TFormBook() override;

    // ShowBookPage: a page file given by its full path; nothing happens when it does not exist.
    void ShowPage(const QString& path);
};

TFormHelp* FormHelp();
TFormBook* FormBook();

} // namespace lino
