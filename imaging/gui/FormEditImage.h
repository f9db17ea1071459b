#pragma once

#include "imaging/edit/ImageEdit.h"
#include "skin/widgets/GraphicSlider.h"
#include "skin/widgets/PictureArea.h"
#include "skin/widgets/SkinnedForm.h"

#include <QImage>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace lino {

class HandDocument;

// The image editing window: retouches the hand picture (opened from the adjustment
// window) or the workspace's picture (opened by the workspace's filter button) on
// three pages: kernel and slider filters, colour correction, and the tools (region
// fill, colour picker, soft brush). Nothing reaches the caller's picture before
// Accept.
class TFormEditImage : public TSkinnedForm {
    Q_OBJECT
public:
    enum class CallerMode { Adjustment, Workspace };
    enum class Page { Filters, Coloration, Tools };

    explicit TFormEditImage(HandDocument& document, QWidget* parent = nullptr);
    ~TFormEditImage() override;

    TImage* ImageButtons;
    TCaptionBar* CaptionBar;
    TGraphicButton* ButtonExit;
    TPictureArea* WorkArea;
    TGraphicButton* ButtonFilters;
    TGraphicButton* ButtonColoration;
    TGraphicButton* ButtonTools;
    QLabel* LabelFiltersNames;
    QComboBox* ComboBoxFiltersNames;
    TGraphicButton* ButtonApplyFilter;
    TGraphicButton* ButtonRejectFilter;
    TGraphicSlider* ValueFilter;
    QLabel* LabelBrightness;
    TGraphicSlider* Brightness;
    QLabel* LabelContrast;
    TGraphicSlider* Contrast;
    QLabel* LabelHue;
    TGraphicSlider* Hue;
    QLabel* LabelSaturation;
    TGraphicSlider* Saturation;
    QCheckBox* Enhance;
    QLabel* LabelEnhance;
    QCheckBox* Grayscale;
    QLabel* LabelGrayscale;
    TGraphicButton* ButtonReset;
    QLabel* LabelTolerance;
    TGraphicSlider* SliderTolerance;
    TGraphicButton* ButtonFillColor;
    TGraphicButton* ButtonBrush;
    QLabel* LabelBrushSize;
    TGraphicSlider* BrushSize;
    TGraphicButton* ButtonAccept;
    TGraphicButton* ButtonCancel;

    // The working pictures.
    ImageEdit Work;
    CallerMode Caller = CallerMode::Adjustment;
    Page CurrentPage = Page::Filters;
    QRgb FillColor = qRgb(0, 0, 0); // kept for the whole run
    int BrushRadius = 10;
    double BrushHardness = 0.5;

    // Runs the window modally on the caller's picture; true when the person accepted.
    bool EditPicture(CallerMode mode);

    // Handlers.
    void ButtonFiltersClick(TGraphicButton* sender);
    void ComboBoxFiltersNamesChange();
    void ButtonApplyFilterClick();
    void ButtonRejectFilterClick();
    void ValueFilterChange();
    void ApplyCahgeColor();
    void LabelEnhanceClick();
    void LabelGrayscaleClick();
    void ButtonResetClick();
    void ButtonFillColorClick();
    void ButtonBrushClick();
    void BrushSizeChange();
    void WorkAreaMouseDown(Qt::MouseButton button, QPoint p);
    void WorkAreaMouseMove(Qt::MouseButtons buttons, QPoint p);
    void ButtonAcceptClick();
    void ButtonCancelClick();

    // How the fill colour is chosen: by default the standard colour dialog; tests
    // install a chooser (an invalid colour for cancel).
    using ColourChooser = std::function<QColor(QColor initial)>;
    void SetColourChooser(ColourChooser chooser) { m_colourChooser = std::move(chooser); }

    // The colour page's settings as the controls show them.
    ColourSettings ColourControls() const;
    // Shows the current picture in the work area.
    void ShowCurrent();

protected:
    void FormShow() override;
    void FormHide() override;

private:
    TGraphicButton* MakeButton(const QString& name, QRect bounds);
    TGraphicSlider* MakeSlider(const QString& name, QRect bounds, int min, int max, int value);
    void ShowPage(Page page);
    void SetupValueFilter();
    void ResetColourControls();
    void ShowFillColour();
    void LibraryError();

    HandDocument& m_document;
    ColourChooser m_colourChooser;
    bool m_accepted = false;
    bool m_quiet = false; // controls are being set: their change handlers do nothing
    std::vector<TGraphicButton*> m_thumbs;
};

// The image editing window of the program (null before start-up created it).
TFormEditImage* FormEditImage();

} // namespace lino
