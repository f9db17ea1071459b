/*
 * Applies a window's section of the interface description to the window and its components. Each
 * record of the section goes either to the window itself or to every descendant whose upper-cased
 * object name equals the record's object name. ApplyParameter classifies the target with KindOf,
 * turns the record into a list of effects with ConvertParameter, and ApplyEffect carries out each
 * effect through casts to the concrete widget types, skipping effects the component has no use
 * for. HTML viewer effects first go to the applier installed by SetHtmlViewerApplier, a file-wide
 * function shared by every call.
 */
#include "ApplyInterface.h"

#include "GraphicSlider.h"
#include "SkinnedForm.h"
#include "SoundHint.h"
#include "base/config/Bitmap.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollArea>
#include <QTreeView>

namespace lino {

namespace {

// Empty until SetHtmlViewerApplier installs one; while empty, HTML viewer effects take the generic
// path below.
ExternalApplier g_htmlApplier;

// The colour is given as a BGR number; every listed role gets the same colour.
void SetPaletteColor(QWidget* w, std::initializer_list<QPalette::ColorRole> roles, quint32 bgr) {
    QPalette pal = w->palette();
    for (auto role : roles)
        pal.setColor(role, colorFromBgr(bgr));
    w->setPalette(pal);
}

// Each case acts only when the component has the needed type, so an effect that does not fit the
// component is dropped without error.
void ApplyEffect(QObject* c, ComponentKind kind, const QWidget* window, const ParamEffect& e) {
    auto* w = qobject_cast<QWidget*>(c);
    auto* button = qobject_cast<TGraphicButton*>(c);
    auto* slider = qobject_cast<TGraphicSlider*>(c);
    // The external applier returning true consumes the effect; false lets the generic switch below
    // handle it.
    if (kind == ComponentKind::HTMLViewer && g_htmlApplier && g_htmlApplier(c, e))
        return;
    switch (e.property) {
    case ParamEffect::Tag:
        if (button)
            button->SetTag(e.intValue);
        else if (auto* form = qobject_cast<TSkinnedForm*>(c))
            form->SetTag(e.intValue);
        else
            c->setProperty("Tag", e.intValue);
        break;
    case ParamEffect::Left:
        if (w)
            w->move(e.intValue, w->y());
        break;
    case ParamEffect::Top:
        if (w)
            w->move(w->x(), e.intValue);
        break;
    case ParamEffect::Width:
        if (w)
            w->resize(e.intValue, w->height());
        break;
    case ParamEffect::Height:
        if (w)
            w->resize(w->width(), e.intValue);
        break;
    case ParamEffect::WindowLeft:
        // Window positions are relative to the main form: with the main form at x = 100, a value
        // of 20 puts another window at x = 120. The main form itself, or a missing one, uses 0 as
        // base.
        if (w) {
            const TSkinnedForm* main = MainForm();
            const int base = main && main != window ? main->x() : 0;
            w->move(e.intValue + base, w->y());
        }
        break;
    case ParamEffect::WindowTop:
        if (w) {
            const TSkinnedForm* main = MainForm();
            const int base = main && main != window ? main->y() : 0;
            w->move(w->x(), e.intValue + base);
        }
        break;
    case ParamEffect::Visible:
        // Only controls: a window is shown by its caller, never by its description.
        if (w && !w->isWindow())
            w->setVisible(e.boolValue);
        break;
    case ParamEffect::Reversed:
        if (slider)
            slider->SetReversed(e.boolValue);
        break;
    case ParamEffect::FontName:
        if (w) {
            QFont f = w->font();
            f.setFamily(e.text);
            w->setFont(f);
        }
        break;
    case ParamEffect::Color:
        // A skinned form keeps its own colour; plain panels and windows fill their background,
        // while other controls also colour the Base role and, for scroll areas, fill the viewport
        // so the colour shows.
        if (auto* form = qobject_cast<TSkinnedForm*>(c)) {
            form->SetColor(static_cast<quint32>(e.intValue));
        } else if (w) {
            if (kind == ComponentKind::Panel || kind == ComponentKind::Window) {
                SetPaletteColor(w, {QPalette::Window}, static_cast<quint32>(e.intValue));
                w->setAutoFillBackground(true);
            } else {
                SetPaletteColor(w, {QPalette::Base, QPalette::Window}, static_cast<quint32>(e.intValue));
                if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
                    area->viewport()->setAutoFillBackground(true);
            }
        }
        break;
    case ParamEffect::FontColor:
        if (w)
            SetPaletteColor(w, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText},
                            static_cast<quint32>(e.intValue));
        break;
    case ParamEffect::FontSize:
        // A size of zero or below would not be a usable point size, so it leaves the font
        // unchanged.
        if (w && e.intValue > 0) {
            QFont f = w->font();
            f.setPointSize(e.intValue);
            w->setFont(f);
        }
        break;
    case ParamEffect::ResLeft:
        // These set the button's cell in its resource picture; ApplyInterfaceInfo later overwrites
        // the cell width and height with the button's own size.
        if (button)
            button->Resource().SetLeft(e.intValue);
        break;
    case ParamEffect::ResTop:
        if (button)
            button->Resource().SetTop(e.intValue);
        break;
    case ParamEffect::ResWidth:
        if (button)
            button->Resource().SetWidth(e.intValue);
        break;
    case ParamEffect::ResHeight:
        if (button)
            button->Resource().SetHeight(e.intValue);
        break;
    case ParamEffect::ActiveAlpha:
        if (button)
            button->SetActiveAlpha(e.intValue);
        break;
    case ParamEffect::BeginOffset:
        if (slider)
            slider->SetBeginOffset(e.intValue);
        break;
    case ParamEffect::EndOffset:
        if (slider)
            slider->SetEndOffset(e.intValue);
        break;
    case ParamEffect::SlideBtnLeft:
        if (slider)
            slider->SetSlideBtnLeft(e.intValue);
        break;
    case ParamEffect::SlideBtnTop:
        if (slider)
            slider->SetSlideBtnTop(e.intValue);
        break;
    case ParamEffect::ResImageLeft:
        if (slider)
            slider->SetResImageLeft(e.intValue);
        break;
    case ParamEffect::ResImageTop:
        if (slider)
            slider->SetResImageTop(e.intValue);
        break;
    case ParamEffect::HintBgColor:
        if (auto* hint = qobject_cast<TSoundHint*>(c))
            hint->SetHintBgColor(static_cast<quint32>(e.intValue));
        break;
    case ParamEffect::HintTextColor:
        if (auto* hint = qobject_cast<TSoundHint*>(c))
            hint->SetHintTextColor(static_cast<quint32>(e.intValue));
        break;
    case ParamEffect::DefaultFontName:
    case ParamEffect::DefaultFontColor:
    case ParamEffect::DefaultFontSize:
        break; // only the HTML viewer's applier knows these
    }
}

// findChildren is recursive, so this is every descendant, not only direct children.
QList<QObject*> OwnedComponents(QWidget* window) {
    return window->findChildren<QObject*>();
}

} // namespace

// Order matters: sliders are tested before buttons because the size pass below finds sliders among
// the graphic buttons, and the given window is tested first so it is always Window.
ComponentKind KindOf(const QObject* c, const QWidget* window) {
    if (c == window)
        return ComponentKind::Window;
    if (qobject_cast<const TGraphicSlider*>(c))
        return ComponentKind::GraphicSlider;
    if (qobject_cast<const TGraphicButton*>(c))
        return ComponentKind::GraphicButton;
    if (qobject_cast<const TSoundHint*>(c))
        return ComponentKind::SoundHint;
    // The viewer belongs to another library, so its class is matched by name rather than by a
    // cast.
    if (c->inherits("lino::THtmlViewer"))
        return ComponentKind::HTMLViewer;
    if (qobject_cast<const TCaptionBar*>(c))
        return ComponentKind::CaptionBar;
    if (qobject_cast<const TDrawPanel*>(c))
        return ComponentKind::Panel;
    if (qobject_cast<const TImage*>(c))
        return ComponentKind::Image;
    if (qobject_cast<const QLabel*>(c))
        return ComponentKind::Label;
    if (qobject_cast<const QLineEdit*>(c))
        return ComponentKind::Edit;
    if (qobject_cast<const QDateEdit*>(c))
        return ComponentKind::DateEdit;
    if (qobject_cast<const QComboBox*>(c))
        return ComponentKind::ComboBox;
    if (auto* list = qobject_cast<const QListWidget*>(c))
        return list->property("CheckList").toBool() ? ComponentKind::CheckListBox : ComponentKind::ListBox;
    if (qobject_cast<const QTreeView*>(c))
        return ComponentKind::TreeView;
    if (qobject_cast<const QScrollArea*>(c))
        return ComponentKind::ScrollBox;
    if (qobject_cast<const QProgressBar*>(c))
        return ComponentKind::ProgressBar;
    // Any other top-level widget also counts as a window, not only the one passed in.
    if (auto* w = qobject_cast<const QWidget*>(c))
        return w->isWindow() ? ComponentKind::Window : ComponentKind::OtherControl;
    return ComponentKind::NonVisual;
}

void ApplyParameter(QObject* component, const QWidget* window, const QString& parameter,
                    const QString& value) {
    const ComponentKind kind = KindOf(component, window);
    for (const ParamEffect& e : ConvertParameter(kind, parameter, value))
        ApplyEffect(component, kind, window, e);
}

void ApplyInterfaceInfo(QWidget* window, const TZovInterfaceInfo& info) {
    if (!window || !info.Loaded())
        return;
    // Sections and object names are compared in upper case, so records match only if they hold
    // those names in upper case.
    const QString section = window->objectName().toUpper();
    // Collected once before the loop, so components created while records are applied are not
    // reached by later records.
    const QList<QObject*> owned = OwnedComponents(window);
    for (const TParamInfoRecord& r : info.Records()) {
        if (r.Section != section)
            continue;
        if (r.ObjectName.isEmpty()) {
            ApplyParameter(window, window, r.Parameter, r.Value);
            continue;
        }
        for (QObject* c : owned)
            if (c->objectName().toUpper() == r.ObjectName)
                ApplyParameter(c, window, r.Parameter, r.Value);
    }
    // Runs after all records so that the final width and height, possibly set by the records,
    // become each button's cell size.
    for (auto* b : window->findChildren<TGraphicButton*>()) {
        if (qobject_cast<TGraphicSlider*>(b))
            continue;
        b->Resource().SetWidth(b->width());
        b->Resource().SetHeight(b->height());
    }
}

void ApplyInterfaceInfo(QWidget* window) {
    if (const TZovInterfaceInfo* info = InterfaceInfo())
        ApplyInterfaceInfo(window, *info);
}

void SetHtmlViewerApplier(ExternalApplier applier) {
    g_htmlApplier = std::move(applier);
}

} // namespace lino
