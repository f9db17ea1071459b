#pragma once

#include <QString>

#include <span>

namespace lino {

// One key of [Termins] the program asks for through GetTerm.
struct TermKey {
    const char* key;   // the term key, e.g. "FormSetupLabelPlayListCaption"
    const char* group; // the window or area that uses it, e.g. "FormSetup"
    const char* def;   // the default the program passes to GetTerm ("" when none)
};

// Every term key the program uses, grouped by window.
std::span<const TermKey> KnownTermKeys();
// The entry of `key` (compared without regard to case), or null when unknown.
const TermKey* FindTermKey(const QString& key);

} // namespace lino
