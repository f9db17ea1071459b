#pragma once

#include "skin/widgets/SkinnedForm.h"
#include "skin/widgets/SoundHint.h"

#include <QImage>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>

namespace lino {

// The application's main window: the row of tool buttons that open the other
// windows, the shared button and slider strips, the hint component and the
// screenshot keys. Closing it (after "ConfirmExit") ends the program.
class TFormMain : public TSkinnedForm {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    TImage* ImageButtons;
    TImage* ImageSliders;
    TGraphicButton* ButtonLoad;
    TGraphicButton* ButtonSave;
    TGraphicButton* ButtonInternet;
    TGraphicButton* ButtonPrint;
    TGraphicButton* ButtonSetup;
    TGraphicButton* ButtonClose;
    TGraphicButton* ButtonHelp;
    TGraphicButton* ButtonBook;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
    TGraphicButton* ButtonMinimize;
    TSoundHint* SoundHint1;
    QTimer Timer; // first-start help

    // Windows that exist plug their opening in here; a button without an
    // action stays disabled. ButtonSave and ButtonPrint are enabled only while
    // the workspace is shown as well.
    void SetButtonAction(TGraphicButton* button, std::function<void()> action);
    void SetWorkspaceShown(bool shown);

    // Enables the first-start timer (start-up does this on the first run).
    void EnableFirstStartTimer();
    // What the first tick does: shows the help at "Start", true when it was shown.
    // Only a help that was shown records FirstStart=NO.
    void SetFirstStartAction(std::function<bool()> action) { m_firstStartAction = std::move(action); }
    // Ask before closing ("ConfirmExit"); tests and tools may turn it off.
    void SetConfirmExit(bool on) { m_confirmExit = on; }
    // Asked before the program ends, in place of "ConfirmExit" when it has something
    // to ask (changed work): whether the program may end, or nothing when it had
    // nothing to ask.
    using CloseGuard = std::function<std::optional<bool>()>;
    void SetCloseGuard(CloseGuard guard) { m_closeGuard = std::move(guard); }

protected:
    bool FormCloseQuery() override;
    void changeEvent(QEvent* event) override;

private:
    TGraphicButton* MakeButton(QWidget* parent, const QString& name, QRect bounds);
    void UpdateEnabled();
    void FirstStartTick();

    std::map<TGraphicButton*, std::function<void()>> m_actions;
    bool m_workspaceShown = false;
    bool m_confirmExit = true;
    CloseGuard m_closeGuard;
    std::function<bool()> m_firstStartAction;
};

// The main window of the program (null before start-up created it).
TFormMain* FormMainWindow();

} // namespace lino
