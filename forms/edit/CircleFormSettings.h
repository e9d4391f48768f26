#pragma once
// One double in the circle form's profile section "uiCircleForm", for the
// tool database dialog, which keeps some of its own defaults there.

#include "platform/Export.h"

#include <QString>

DZ_EXPORT double GetCircleFormSettingDouble(const QString& key, double defaultValue);
DZ_EXPORT void WriteCircleFormSettingDouble(const QString& key, double value);
