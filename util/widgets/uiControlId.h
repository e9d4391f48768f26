#pragma once

#include "platform/Export.h"
// Numeric control ids on widgets, as dialog templates give them: forms find
// their controls, pictures and anchors by these numbers.

class QWidget;

inline constexpr int kNoControlId = -1;

namespace dz::util {

DZ_EXPORT void SetControlId(QWidget* widget, int id);
// kNoControlId when the widget carries none.
DZ_EXPORT int ControlId(const QWidget* widget);

} // namespace dz::util
