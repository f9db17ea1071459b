/*
 * Applies the viewer-specific effects of an interface description to a THtmlViewer and returns
 * true for each effect it takes, even one whose value it ignores, so that the caller only falls
 * back to its common handling for other effects or non-viewer components.
 */
#include "html/viewer/HtmlViewerSkin.h"

#include "html/viewer/HtmlViewer.h"
#include "skin/core/InterfaceInfo.h"

namespace lino {

bool ApplyHtmlViewerEffect(QObject* component, const ParamEffect& effect) {
    auto* viewer = qobject_cast<THtmlViewer*>(component);
    if (!viewer)
        return false;
    switch (effect.property) {
    case ParamEffect::DefaultFontName:
        // Blank or whitespace-only text still counts as handled, but leaves the viewer's font name
        // as it was.
        if (!effect.text.trimmed().isEmpty())
            viewer->SetDefFontName(effect.text.trimmed());
        return true;
    case ParamEffect::DefaultFontSize:
        if (effect.intValue > 0)
            viewer->SetDefFontSize(effect.intValue);
        return true;
    case ParamEffect::DefaultFontColor: {
        // The value holds red in its low byte, green in the next and blue in the third. For
        // example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
        const quint32 bgr = quint32(effect.intValue);
        if (bgr <= 0x00FFFFFFu) // clNone and other values outside the colour range mean no colour
            viewer->SetDefFontColor(QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
        return true;
    }
    default:
        return false;
    }
}

} // namespace lino
