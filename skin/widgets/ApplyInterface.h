#pragma once

#include "skin/core/InterfaceInfo.h"

#include <QObject>
#include <QWidget>

#include <functional>

namespace lino {

// The kind of a component for the interface description's rules.
ComponentKind KindOf(const QObject* component, const QWidget* window);

// Applies one record to a component (parameter in upper case).
void ApplyParameter(QObject* component, const QWidget* window, const QString& parameter,
                    const QString& value);

// Applies the window's section of the interface description: records whose
// object name is empty go to the window, the others to every component of the
// window with that name; then every graphic button (not slider) takes its own
// size as its cell size.
void ApplyInterfaceInfo(QWidget* window);
// The same with an explicit reader (tests use their own).
void ApplyInterfaceInfo(QWidget* window, const TZovInterfaceInfo& info);

// Components of other libraries (the HTML viewer) get their effects here.
using ExternalApplier = std::function<bool(QObject* component, const ParamEffect& effect)>;
void SetHtmlViewerApplier(ExternalApplier applier);

} // namespace lino
