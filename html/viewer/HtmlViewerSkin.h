#pragma once

class QObject;

namespace lino {

struct ParamEffect;

// Applies an effect of the interface description to an HTML viewer: its default font name,
// font size and font colour (0x00BBGGRR; clNone changes nothing). Returns false for any other
// effect or component, which then takes the common path (position, size, visibility, tag).
// Register it with SetHtmlViewerApplier(&ApplyHtmlViewerEffect) at start-up.
bool ApplyHtmlViewerEffect(QObject* component, const ParamEffect& effect);

} // namespace lino
