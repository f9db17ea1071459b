#pragma once

#include "palm/core/PalmModel.h"
#include "palm/document/HandDocument.h"
#include "palm/reading/Reading.h"
#include "palm/view/Render.h"
#include "palm/view/Workspace.h"
#include "skin/widgets/GraphicSlider.h"
#include "skin/widgets/PictureArea.h"
#include "skin/widgets/SkinnedForm.h"

#include <QImage>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;

namespace lino {

class THtmlViewer;
class TFormLinoscope;
class TFormPalmObjects;

// The palm workspace: the analysed hand with its outline, fingers, lines and
// mounts on a zoomable work area, the editing of that drawing with the mouse,
// and the reading pages beside it.
class TFormLinoscope : public TSkinnedForm {
    Q_OBJECT
    // A workspace made without a document keeps one of its own. Declared first:
    // the references below bind to the document.
    std::unique_ptr<HandDocument> m_ownDocument;
    HandDocument& m_document;

public:
    // The workspace shows and edits the hand of `document`, which outlives it.
    explicit TFormLinoscope(HandDocument& document, QWidget* parent = nullptr);
    explicit TFormLinoscope(QWidget* parent = nullptr);
    ~TFormLinoscope() override;

    HandDocument& Document() const { return m_document; }

    // Components.
    TImage* ImageButtons;
    TPictureArea* WorkArea; // 24-bit picture, the size of the control
    TGraphicSlider* SliderScale;
    TGraphicSlider* SliderVPos;
    TGraphicSlider* SliderHPos;
    TGraphicButton* SliderScaleButton;
    TGraphicButton* SliderVPosButton;
    TGraphicButton* SliderHPosButton;
    TGraphicButton* ScaleButton;
    TGraphicButton* CenterButton;
    TGraphicButton* FilterButton;
    TGraphicButton* ButtonPalmObjects;
    // Finds the lines in the photograph; pressed while the lines found can be undone,
    // and a click then puts the lines back.
    TGraphicButton* ButtonFindLines;
    THtmlViewer* HTMLViewer;
    TGraphicButton* ButtonResPrev;
    TGraphicButton* ButtonResNext;
    QLabel* LabelPagePosition; // "page 3 of 9" beside the page buttons while a page is shown
    // Under the page shown: why it was chosen (its rules with the values measured on
    // the hand) and the finger-length ratios; hidden while no page is shown.
    QLabel* LabelWhyPage;
    QLabel* LabelInference;
    TGraphicButton* ResultButton;
    TGraphicButton* ButtonRefresh;
    QTimer Timer; // closes the pop-up notice

    // The hand and its reading: the document's.
    PalmModel& Model;
    ReadingState& Reading;

    // View state.
    float Zoom = 1.0f;
    int PanX = 0;
    int PanY = 0;
    QRect DisplayRect;
    ViewMapping View() const;

    // Background of the work area: the adjustment background colour, or the
    // wallpaper with the hand cut out along its outline.
    QRgb BackgroundColor() const { return m_document.backgroundColor(); }
    void SetBackgroundColor(QRgb color) { m_document.setBackgroundColor(color); }
    bool ShowBackground() const { return m_showBackground; }
    void SetShowBackground(bool on); // repaints

    // Analyses a fitted hand picture through the document; false (after the notice
    // "MessageInvalidCalculate") when no plausible hand was found.
    bool AnalyseHand(const QImage& fitted);
    // ResetReadingSigns: the next refresh counts as a change whenever a sign holds.
    void ResetReadingSigns();
    // Shows the hand as it is now in the document (after its model was filled
    // from elsewhere): the window, the palm objects, the drawing, the reading.
    void ShowLoadedWork();

    void PaintWorkspace();
    void SetZoom(float z);
    // RefreshReading: recomputes the signs; when the set changed, shows the
    // first page and the pop-up notice. Returns whether the signs changed.
    bool RefreshReading();

    // The palm objects window this workspace works with.
    void SetPalmObjects(TFormPalmObjects* window);
    TFormPalmObjects* PalmObjects() const { return m_palmObjects; }
    // Opens the image editing window on PalmImage (the filter button); until one
    // is installed the button is disabled.
    void SetImageEditor(std::function<void()> editor);

    // Editing (work-area coordinates).
    void FormMouseDown(Qt::MouseButton button, int x, int y);
    void FormMouseMove(int x, int y);
    void FormMouseUp(Qt::MouseButton button, int x, int y);
    int DragKind = 0;
    int SelectedUserLine = -1;
    bool AddLineFirstPlaced = false;
    QPoint AddLineFirstPoint;
    QPoint AddLineLastPoint;
    bool AddLineHasLast = false;
    // The cursor shape the last mouse move chose.
    Qt::CursorShape CurrentCursor() const { return m_cursor; }

    // Handlers.
    void SliderScaleChange();
    void SliderVPosChange();
    void SliderHPosChange();
    void ScaleButtonClick();
    void CenterButtonClick();
    void FilterButtonClick();
    void ButtonPalmObjectsClick();
    void ButtonFindLinesClick();
    void ButtonResPrevClick(TGraphicButton* sender);
    void TimerTimer();

    // How many times the work area was painted (for observers of repaints).
    int PaintCount() const { return m_paintCount; }

protected:
    void FormShow() override;
    void FormHide() override;

private:
    TFormLinoscope(HandDocument* document, QWidget* parent);
    // What the document tells: a new fitting begins, a hand was analysed, a work
    // was loaded, the reading changed.
    void StepAside();
    void HandAnalysed(bool plausible);
    void HandLoaded();
    void HandRestored();
    void ShowReading();
    void ResetEditing();
    TGraphicButton* MakeButton(const QString& name, QRect bounds);
    TGraphicSlider* MakeSlider(const QString& name, QRect bounds, int min, int max, TGraphicButton* thumb);
    static void SetSliderValue(TGraphicSlider* slider, int value);
    bool AddModeOn() const;
    void ShowPageInViewer();
    // Shows the page position when a result page is shown, hides it otherwise.
    void ShowPagePosition(bool pageShown);
    // Fills LabelWhyPage for the page shown and shows it, or hides it without a page.
    void ShowWhyPage(bool pageShown);
    void ReleaseToolButtons();
    // The find-lines button pressed while the lines found can be undone, with its hint.
    void ShowFindLinesState();
    void ShowHand();
    int HitTest(QPoint p, int* dx, int* dy, int* userLine) const;
    Qt::CursorShape CursorAt(QPoint p) const;
    void ApplyDrag(QPoint p);
    void UpdatePalmObjectsList();
    // Reads the work-area wallpaper into Model.Wallpaper once.
    void LoadWallpaper();

    QPointer<TFormPalmObjects> m_palmObjects;
    std::function<void()> m_imageEditor;
    bool m_showBackground = false;
    bool m_wallpaperRead = false;
    int m_lastHPos = 0;
    int m_lastVPos = 0;
    int m_dx = 0;
    int m_dy = 0;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    int m_paintCount = 0;
    bool m_dragged = false;          // the press being held has moved something
    bool m_palmObjectsShown = false; // beside the workspace when it last stepped aside
    QPoint m_offset;                 // from the main window's top-left corner
    // The masked hand is rebuilt only when the picture or the outline changed.
    qint64 m_maskedKey = 0;
    std::size_t m_maskedContour = 0;
    QImage m_maskedKeyed; // MaskedHand with its transparent colour as alpha 0
};

// The workspace of the program (null before start-up created it).
TFormLinoscope* FormLinoscope();

} // namespace lino
