/*
 * Edits a picture in a modal window. EditPicture records the caller: for the workspace the model's
 * palm image is edited, for the adjustment the document's hand picture. It then runs the window
 * and reports whether Accept was pressed. FormShow loads the picture into Work, which holds the
 * editing state; the filter, colour and tool controls hand their operations to Work and then show
 * Work.Current(). Three pages (filters, colouring and fill/brush tools) share the right-hand
 * panel, and ShowPage decides which controls are visible. Controls changed by code are changed
 * with m_quiet set, so that their change handlers apply nothing.
 */
#include "FormEditImage.h"

#include "ImagingGui.h"
#include "base/config/Bitmap.h"
#include "base/config/Config.h"
#include "imaging/magick/Lead.h"
#include "palm/document/HandDocument.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace lino {

namespace {

// Only the first window constructed registers here. The QPointer turns null when that window is
// destroyed, and FormEditImage() then returns null.
QPointer<TFormEditImage> g_formEditImage;

// Labels that toggle their check box when clicked.
class ClickLabel : public QLabel {
public:
    ClickLabel(QWidget* parent, const QString& name, std::function<void()> onClick)
        : QLabel(parent), m_onClick(std::move(onClick)) {
        setObjectName(name);
    }

protected:
    // Only a left press runs the callback; other buttons, or an empty callback, do nothing.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// A plain label at fixed bounds; its text is set later from the terms.
QLabel* MakeLabel(QWidget* parent, const QString& name, QRect bounds) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(bounds);
    return l;
}

} // namespace

TFormEditImage* FormEditImage() {
    return g_formEditImage;
}

TGraphicButton* TFormEditImage::MakeButton(const QString& name, QRect bounds) {
    return MakeStripButton(this, name, bounds, MainButtonStrip(), 4, {}, 128);
}

TGraphicSlider* TFormEditImage::MakeSlider(const QString& name, QRect bounds, int min, int max, int value) {
    // The sliders draw from the main window's ImageSliders strip; without a main window the strip
    // stays null.
    TImage* strip = nullptr;
    if (TSkinnedForm* main = MainForm())
        strip = main->findChild<TImage*>(QStringLiteral("ImageSliders"), Qt::FindDirectChildrenOnly);
    auto* s = new TGraphicSlider(this, name);
    s->setGeometry(bounds);
    s->Resource().SetImage(strip);
    // The track picture is cut from the strip at (36, 44) with the slider's own size, with begin
    // and end offsets of 10.
    s->Resource().SetLeft(36);
    s->Resource().SetTop(44);
    s->Resource().SetWidth(bounds.width());
    s->Resource().SetHeight(bounds.height());
    s->SetBeginOffset(10);
    s->SetEndOffset(10);
    // The thumb looks like the workspace's horizontal one.
    auto* thumb = new TGraphicButton(this, name + QStringLiteral("Button"));
    thumb->resize(26, 18);
    thumb->Resource().SetImage(strip);
    thumb->Resource().SetCols(4);
    // The 26 x 18 thumb comes from a four-column part of the strip starting at (460, 44).
    thumb->Resource().SetLeft(460);
    thumb->Resource().SetTop(44);
    thumb->Resource().SetWidth(26);
    thumb->Resource().SetHeight(18);
    thumb->hide();
    s->SetSlideButton(thumb);
    s->SetAllValues(min, max, value);
    // Kept so the constructor can hide every thumb again after the interface description is
    // applied.
    m_thumbs.push_back(thumb);
    return s;
}

TFormEditImage::TFormEditImage(HandDocument& document, QWidget* parent)
    : TSkinnedForm(QStringLiteral("FormEditImage"), parent), m_document(document) {
    if (!g_formEditImage)
        g_formEditImage = this;
    SetModalMode(true);
    resize(780, 546);
    SetColor(0x00B0D6EA);
    SetSkinKeys(QStringLiteral("FormEditImage.Skin"), QStringLiteral("FormEdit.psd"));
    ImageButtons = new TImage(this, QStringLiteral("ImageButtons"));
    ImageButtons->hide();
    CaptionBar = new TCaptionBar(this);
    CaptionBar->setGeometry(0, 0, 780, 24);
    ButtonExit = new TGraphicButton(CaptionBar, QStringLiteral("ButtonExit"));
    SetupExitButton(752);

    WorkArea = new TPictureArea(this, QStringLiteral("WorkArea"));
    WorkArea->setGeometry(18, 40, 482, 481);
    connect(WorkArea, &TPictureArea::pressed, this, &TFormEditImage::WorkAreaMouseDown);
    connect(WorkArea, &TPictureArea::moved, this, &TFormEditImage::WorkAreaMouseMove);

    ButtonFilters = MakeButton(QStringLiteral("ButtonFilters"), QRect(544, 40, 56, 40));
    ButtonColoration = MakeButton(QStringLiteral("ButtonColoration"), QRect(614, 40, 56, 40));
    ButtonTools = MakeButton(QStringLiteral("ButtonTools"), QRect(684, 40, 56, 40));
    // All three page buttons share one handler, which tells them apart by the button passed in.
    for (TGraphicButton* b : {ButtonFilters, ButtonColoration, ButtonTools})
        b->OnClick = [this, b] { ButtonFiltersClick(b); };

    LabelFiltersNames = MakeLabel(this, QStringLiteral("LabelFiltersNames"), QRect(536, 104, 212, 18));
    ComboBoxFiltersNames = new QComboBox(this);
    ComboBoxFiltersNames->setObjectName(QStringLiteral("ComboBoxFiltersNames"));
    ComboBoxFiltersNames->setGeometry(536, 126, 212, 22);
    if (IniFile* ini = Config())
        for (const QString& line : ini->readSection(QStringLiteral("Filters Names")))
            ComboBoxFiltersNames->addItem(line.mid(line.indexOf(QLatin1Char('=')) + 1));
    connect(ComboBoxFiltersNames, &QComboBox::currentIndexChanged, this, [this] {
        // With m_quiet set the index is being changed by code, so no filter is committed.
        if (!m_quiet)
            ComboBoxFiltersNamesChange();
    });
    ButtonApplyFilter = MakeButton(QStringLiteral("ButtonApplyFilter"), QRect(574, 164, 56, 40));
    ButtonRejectFilter = MakeButton(QStringLiteral("ButtonRejectFilter"), QRect(654, 164, 56, 40));
    ButtonApplyFilter->OnClick = [this] { ButtonApplyFilterClick(); };
    ButtonRejectFilter->OnClick = [this] { ButtonRejectFilterClick(); };
    // The strength slider starts at 1..50; SetupValueFilter changes its range to suit the chosen
    // filter.
    ValueFilter = MakeSlider(QStringLiteral("ValueFilter"), QRect(536, 170, 212, 18), 1, 50, 1);
    ValueFilter->OnChange = [this] {
        if (!m_quiet)
            ValueFilterChange();
    };

    // The colour controls occupy the same place as the filter controls; ShowPage shows only one
    // page's set at a time.
    LabelBrightness = MakeLabel(this, QStringLiteral("LabelBrightness"), QRect(536, 102, 212, 18));
    Brightness = MakeSlider(QStringLiteral("Brightness"), QRect(536, 122, 212, 18), -500, 500, 0);
    LabelContrast = MakeLabel(this, QStringLiteral("LabelContrast"), QRect(536, 152, 212, 18));
    Contrast = MakeSlider(QStringLiteral("Contrast"), QRect(536, 172, 212, 18), -500, 500, 0);
    LabelHue = MakeLabel(this, QStringLiteral("LabelHue"), QRect(536, 202, 212, 18));
    Hue = MakeSlider(QStringLiteral("Hue"), QRect(536, 222, 212, 18), -360, 360, 0);
    LabelSaturation = MakeLabel(this, QStringLiteral("LabelSaturation"), QRect(536, 252, 212, 18));
    // Saturation spans -1000..1000, brightness and contrast -500..500 and hue -360..360, each
    // neutral at 0, the value ResetColourControls sets.
    Saturation = MakeSlider(QStringLiteral("Saturation"), QRect(536, 272, 212, 18), -1000, 1000, 0);
    for (TGraphicSlider* s : {Brightness, Contrast, Hue, Saturation})
        s->OnChange = [this] {
            if (!m_quiet)
                ApplyCahgeColor();
        };
    Enhance = new QCheckBox(this);
    Enhance->setObjectName(QStringLiteral("Enhance"));
    Enhance->setGeometry(538, 306, 16, 16);
    LabelEnhance = new ClickLabel(this, QStringLiteral("LabelEnhance"), [this] { LabelEnhanceClick(); });
    LabelEnhance->setGeometry(560, 305, 188, 18);
    Grayscale = new QCheckBox(this);
    Grayscale->setObjectName(QStringLiteral("Grayscale"));
    Grayscale->setGeometry(538, 332, 16, 16);
    LabelGrayscale =
        new ClickLabel(this, QStringLiteral("LabelGrayscale"), [this] { LabelGrayscaleClick(); });
    LabelGrayscale->setGeometry(560, 331, 188, 18);
    for (QCheckBox* c : {Enhance, Grayscale})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!m_quiet)
                ApplyCahgeColor();
        });
    ButtonReset = MakeButton(QStringLiteral("ButtonReset"), QRect(622, 376, 40, 40));
    ButtonReset->OnClick = [this] { ButtonResetClick(); };

    LabelTolerance = MakeLabel(this, QStringLiteral("LabelTolerance"), QRect(536, 102, 212, 18));
    // The fill tolerance spans 0..255 and starts at 32; the brush size spans 2..40 and starts at
    // 10.
    SliderTolerance = MakeSlider(QStringLiteral("SliderTolerance"), QRect(536, 122, 212, 18), 0, 255, 32);
    ButtonFillColor = MakeButton(QStringLiteral("ButtonFillColor"), QRect(574, 160, 56, 44));
    ButtonFillColor->OnClick = [this] { ButtonFillColorClick(); };
    ButtonBrush = MakeButton(QStringLiteral("ButtonBrush"), QRect(654, 160, 56, 44));
    ButtonBrush->OnClick = [this] { ButtonBrushClick(); };
    LabelBrushSize = MakeLabel(this, QStringLiteral("LabelBrushSize"), QRect(536, 222, 212, 18));
    BrushSize = MakeSlider(QStringLiteral("BrushSize"), QRect(536, 242, 212, 18), 2, 40, 10);
    // Not guarded by m_quiet, because it only stores the radius and paints nothing.
    BrushSize->OnChange = [this] { BrushSizeChange(); };

    ButtonAccept = MakeButton(QStringLiteral("ButtonAccept"), QRect(560, 460, 64, 48));
    ButtonCancel = MakeButton(QStringLiteral("ButtonCancel"), QRect(660, 460, 64, 48));
    ButtonAccept->OnClick = [this] { ButtonAcceptClick(); };
    ButtonCancel->OnClick = [this] { ButtonCancelClick(); };

    ApplyInterfaceAndTerms(QStringLiteral("FormImageEditorCaption"));
    setWindowTitle(GetTerm(QStringLiteral("ProductName")));
    ButtonExit->setToolTip(GetTerm(QStringLiteral("ButtonEditorCloseHint")));
    ButtonAccept->setToolTip(GetTerm(QStringLiteral("ButtonAcceptEditingHint")));
    ButtonCancel->setToolTip(GetTerm(QStringLiteral("ButtonCancelEditingHint")));
    LabelFiltersNames->setText(GetTerm(QStringLiteral("LabelFiltersNamesCaption")));
    LabelTolerance->setText(GetTerm(QStringLiteral("LabelToleranceCaption")));
    LabelBrushSize->setText(GetTerm(QStringLiteral("LabelBrushSizeCaption")));
    LabelBrightness->setText(GetTerm(QStringLiteral("LabelBrightnessCaption")));
    LabelContrast->setText(GetTerm(QStringLiteral("LabelContrastCaption")));
    LabelHue->setText(GetTerm(QStringLiteral("LabelHueCaption")));
    LabelSaturation->setText(GetTerm(QStringLiteral("LabelSaturationCaption")));
    LabelGrayscale->setText(GetTerm(QStringLiteral("LabelGrayscaleCaption")));
    LabelEnhance->setText(GetTerm(QStringLiteral("LabelEnhanceCaption")));
    // The description places the thumbs with their sliders; they show only through them.
    for (TGraphicButton* thumb : m_thumbs)
        thumb->hide();
    // Starts on the filter page; FormShow selects it again each time the window opens.
    ShowPage(Page::Filters);
}

TFormEditImage::~TFormEditImage() = default;

bool TFormEditImage::EditPicture(CallerMode mode) {
    // Caller must be set before the window shows, since FormShow picks the picture by it.
    // m_accepted is cleared so that any close other than Accept returns false.
    Caller = mode;
    m_accepted = false;
    ShowSkinnedModal();
    return m_accepted;
}

void TFormEditImage::FormShow() {
    const QImage& source =
        Caller == CallerMode::Workspace ? m_document.model().PalmImage : m_document.handPicture();
    Work.Start(source);
    // The work area takes the picture's size, or 482 x 481 when there is no picture.
    WorkArea->resize(source.isNull() ? QSize(482, 481) : source.size());
    WorkArea->Picture = Work.Current();
    ResetColourControls();
    // The first filter is selected quietly so that no CommitFilter runs on a session just started.
    // An empty list gets index -1.
    m_quiet = true;
    ComboBoxFiltersNames->setCurrentIndex(ComboBoxFiltersNames->count() > 0 ? 0 : -1);
    m_quiet = false;
    ShowPage(Page::Filters);
    ShowFillColour();
    // With the controls reset to neutral, this applies the neutral colour settings and shows the
    // picture.
    ApplyCahgeColor();
}

void TFormEditImage::FormHide() {
    // The next show edits the hand picture unless EditPicture sets the workspace again.
    Caller = CallerMode::Adjustment;
    ValueFilter->hide();
    // The brush starts off on the next show.
    ButtonBrush->SetPressed(false);
}

void TFormEditImage::ShowCurrent() {
    WorkArea->Picture = Work.Current();
    WorkArea->update();
}

ColourSettings TFormEditImage::ColourControls() const {
    ColourSettings s;
    s.brightness = Brightness->Value();
    s.contrast = Contrast->Value();
    s.hue = Hue->Value();
    s.saturation = Saturation->Value();
    s.enhance = Enhance->isChecked();
    s.grayscale = Grayscale->isChecked();
    return s;
}

void TFormEditImage::ResetColourControls() {
    m_quiet = true;
    for (TGraphicSlider* s : {Brightness, Contrast, Hue, Saturation})
        s->SetValue(0);
    Enhance->setChecked(false);
    Grayscale->setChecked(false);
    m_quiet = false;
}

void TFormEditImage::SetupValueFilter() {
    const int item = ComboBoxFiltersNames->currentIndex();
    m_quiet = true;
    // Average and median take a strength of 1..50, sharpen 500..1000. Each pair of bounds is set
    // in an order that never puts the minimum above the maximum left by the other range: from
    // 1..50, the maximum rises to 1000 before the minimum goes to 500.
    if (item == FilterAverage || item == FilterMedian) {
        ValueFilter->SetMin(1);
        ValueFilter->SetMax(50);
    } else if (item == FilterSharpen) {
        ValueFilter->SetMax(1000);
        ValueFilter->SetMin(500);
    }
    // The value is pulled into the new range, e.g. 20 becomes 500 on switching to sharpen. This is
    // done quietly so that no filter runs.
    ValueFilter->SetValue(std::clamp(ValueFilter->Value(), ValueFilter->Min(), ValueFilter->Max()));
    m_quiet = false;
}

void TFormEditImage::ShowPage(Page page) {
    CurrentPage = page;
    ButtonFilters->SetPressed(page == Page::Filters);
    ButtonColoration->SetPressed(page == Page::Coloration);
    ButtonTools->SetPressed(page == Page::Tools);
    const int item = ComboBoxFiltersNames->currentIndex();
    const bool filters = page == Page::Filters;
    // Apply and reject serve the filters whose index is below KernelFilterCount; the strength
    // slider serves FilterAverage through FilterSharpen.
    const bool kernel = filters && item >= 0 && item < KernelFilterCount;
    const bool slider = filters && item >= FilterAverage && item <= FilterSharpen;
    if (slider)
        SetupValueFilter();
    if (page == Page::Coloration)
        ResetColourControls();
    const bool colour = page == Page::Coloration;
    const bool tools = page == Page::Tools;
    if (tools)
        ButtonBrush->SetPressed(false);
    auto show = [](QWidget* w, bool on) { w->setVisible(on); };
    show(LabelFiltersNames, filters);
    show(ComboBoxFiltersNames, filters);
    show(ButtonApplyFilter, kernel);
    show(ButtonRejectFilter, kernel);
    show(ValueFilter, slider);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelBrightness, Brightness, LabelContrast, Contrast,
                                                      LabelHue, Hue, LabelSaturation, Saturation, Enhance,
                                                      LabelEnhance, Grayscale, LabelGrayscale})
        show(w, colour);
    // Reset serves both the colour page and the tools page; ButtonResetClick tells the two apart
    // by CurrentPage.
    show(ButtonReset, colour || tools);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelTolerance, SliderTolerance, ButtonFillColor,
                                                      ButtonBrush, BrushSize, LabelBrushSize})
        show(w, tools);
}

void TFormEditImage::ButtonFiltersClick(TGraphicButton* sender) {
    // The work so far is committed.
    Work.CommitPage();
    ShowPage(sender == ButtonColoration ? Page::Coloration
             : sender == ButtonTools    ? Page::Tools
                                        : Page::Filters);
    ShowCurrent();
}

void TFormEditImage::ComboBoxFiltersNamesChange() {
    // The previous filter's result is committed.
    Work.CommitFilter();
    const int item = ComboBoxFiltersNames->currentIndex();
    // Running ShowPage again shows the filter controls that fit the newly chosen item and sets the
    // slider's range for it.
    if (item >= 0 && item <= FilterSharpen)
        ShowPage(Page::Filters);
    ShowCurrent();
}

void TFormEditImage::ButtonApplyFilterClick() {
    BusyCursor busy;
    // Applies the kernel filter selected by the combo's index; ButtonRejectFilterClick takes it
    // back through Work.
    Work.ApplyKernelFilter(ComboBoxFiltersNames->currentIndex());
    ShowCurrent();
}

void TFormEditImage::ButtonRejectFilterClick() {
    Work.RejectFilter();
    ShowCurrent();
}

void TFormEditImage::LibraryError() {
    QMessageBox::critical(this, QString(), GetTerm(QStringLiteral("MessageImageLibraryError")));
}

void TFormEditImage::ValueFilterChange() {
    const int item = ComboBoxFiltersNames->currentIndex();
    // Only the slider filters react to the strength value.
    if (item < FilterAverage || item > FilterSharpen)
        return;
    BusyCursor busy;
    bool converted = true;
    // converted reports whether the picture could be converted for the image library. The picture
    // is redrawn only when the filter returned LeadSuccess.
    const int result = Work.ApplySliderFilter(item, ValueFilter->Value(), &converted);
    if (!converted)
        LibraryError();
    if (result == LeadSuccess)
        ShowCurrent();
}

void TFormEditImage::ApplyCahgeColor() {
    BusyCursor busy;
    bool converted = true;
    // All six colour settings are applied together from the controls' present values, so each
    // change reapplies the whole set.
    Work.ApplyColour(ColourControls(), &converted);
    if (!converted)
        LibraryError();
    ShowCurrent();
}

void TFormEditImage::LabelEnhanceClick() {
    Enhance->toggle();
}

void TFormEditImage::LabelGrayscaleClick() {
    Grayscale->toggle();
}

void TFormEditImage::ButtonResetClick() {
    // On the tools page, reset undoes the fills and brush strokes through Work. Elsewhere it
    // returns the colour controls to neutral and applies that.
    if (CurrentPage == Page::Tools) {
        Work.ResetTools();
        ShowCurrent();
        return;
    }
    ResetColourControls();
    ApplyCahgeColor();
}

void TFormEditImage::ShowFillColour() {
    const QColor c(FillColor);
    // The colour is captured by value, so the button keeps painting this colour until
    // ShowFillColour runs again.
    ButtonFillColor->SetOnPaint([c](TGraphicButton* b, QPainter& p) {
        p.fillRect(b->rect().adjusted(8, 8, -8, -8), c);
        p.setPen(Qt::black);
        // The outline is one pixel smaller at the right and bottom because QPainter draws a QRect
        // outline one pixel wider and taller than the rect, which lines it up with the fill.
        p.drawRect(b->rect().adjusted(8, 8, -9, -9));
    });
    ButtonFillColor->update();
}

void TFormEditImage::ButtonFillColorClick() {
    const QColor initial(FillColor);
    // m_colourChooser, when set, takes the dialog's place. An invalid colour, as the dialog
    // returns on cancel, leaves the fill colour unchanged.
    const QColor chosen = m_colourChooser ? m_colourChooser(initial) : QColorDialog::getColor(initial, this);
    if (!chosen.isValid())
        return;
    FillColor = chosen.rgb();
    ShowFillColour();
}

void TFormEditImage::ButtonBrushClick() {
    // Toggles the brush; turning it on takes the current brush size and a hardness of 0.5.
    ButtonBrush->SetPressed(!ButtonBrush->Pressed());
    if (ButtonBrush->Pressed()) {
        BrushRadius = BrushSize->Value();
        BrushHardness = 0.5;
    }
}

void TFormEditImage::BrushSizeChange() {
    BrushRadius = BrushSize->Value();
}

void TFormEditImage::WorkAreaMouseDown(Qt::MouseButton button, QPoint p) {
    if (CurrentPage != Page::Tools)
        return;
    if (ButtonBrush->Pressed()) {
        // A click without a move paints one dab as well.
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            // The right button passes true as Brush's fourth argument, the left button false.
            Work.Brush(p, BrushRadius, BrushHardness, button == Qt::RightButton, FillColor);
            ShowCurrent();
        }
        return;
    }
    // A press outside the picture neither picks a colour nor fills.
    if (!Work.Current().rect().contains(p))
        return;
    if (button == Qt::RightButton) {
        // A right click takes the pixel's colour as the fill colour, forced opaque by setting its
        // alpha to 0xFF.
        FillColor = Work.Current().pixel(p) | 0xFF000000u;
        ShowFillColour();
        return;
    }
    BusyCursor busy;
    // Any other button fills the region around p whose colours lie within the tolerance. The
    // picture is redrawn only when FillRegion reports a change.
    if (Work.FillRegion(p, SliderTolerance->Value(), FillColor))
        ShowCurrent();
}

void TFormEditImage::WorkAreaMouseMove(Qt::MouseButtons buttons, QPoint p) {
    if (CurrentPage != Page::Tools || !ButtonBrush->Pressed())
        return;
    // The left button wins when both are held; a move with no button paints nothing.
    if (buttons & Qt::LeftButton)
        Work.Brush(p, BrushRadius, BrushHardness, false, FillColor);
    else if (buttons & Qt::RightButton)
        Work.Brush(p, BrushRadius, BrushHardness, true, FillColor);
    else
        return;
    ShowCurrent();
}

void TFormEditImage::ButtonAcceptClick() {
    const QImage& result = Work.Current();
    if (Caller == CallerMode::Workspace) {
        PalmModel& model = m_document.model();
        // A null palm image is replaced by a new picture of the result's size in BitmapFormat.
        QImage target = model.PalmImage.isNull() ? QImage(result.size(), BitmapFormat) : model.PalmImage;
        {
            QPainter p(&target);
            // Source mode copies the result's pixels, alpha included, instead of blending them
            // over the old picture.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, result);
        }
        model.PalmImage = target;
        // The model is told of the edit only after its palm image has been replaced.
        m_document.notifyModelEdited();
    } else {
        QImage target = m_document.handPicture().isNull()
                            ? QImage(result.size(), BitmapFormat)
                            : m_document.handPicture().convertToFormat(BitmapFormat);
        {
            QPainter p(&target);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, result);
        }
        m_document.setHandPicture(target);
    }
    // Set before close so that EditPicture returns true.
    m_accepted = true;
    close();
}

void TFormEditImage::ButtonCancelClick() {
    // Closes without writing anything back; m_accepted stays false as EditPicture left it.
    close();
}

} // namespace lino
