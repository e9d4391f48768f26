#pragma once
// The application profile: typed values kept between runs, one section per
// owner. Stored in the user's INI file (organisation "Korvane", application
// "Dravon Zentaro"); doubles as text with ten decimals and a decimal point,
// whatever the user's locale. Each write is stored at once; the first one
// of a run that could not be stored shows a message naming the file.

#include "platform/Export.h"

#include <QString>

namespace dz::util {

DZ_EXPORT void WriteProfileIntValue(const QString& section, const QString& entry, int value);
DZ_EXPORT int GetProfileIntValue(const QString& section, const QString& entry, int defaultValue);

DZ_EXPORT void WriteProfileBool(const QString& section, const QString& entry, bool value);
// Any non-zero number is true.
DZ_EXPORT bool GetProfileBool(const QString& section, const QString& entry, bool defaultValue);

// A null text deletes the entry.
DZ_EXPORT void WriteProfileStringValue(const QString& section, const QString& entry, const QString& value);
DZ_EXPORT QString GetProfileStringValue(const QString& section, const QString& entry, const QString& defaultValue);

DZ_EXPORT void WriteProfileDouble(const QString& section, const QString& entry, double value);
// An absent or empty entry gives the default exactly; a text that does not
// begin with a number gives the default too.
DZ_EXPORT double GetProfileDouble(const QString& section, const QString& entry, double defaultValue);

// An entry holding the marker values -123245 or "dummy string to check"
// counts as absent.
DZ_EXPORT bool ProfileIntExists(const QString& section, const QString& entry);
DZ_EXPORT bool ProfileStringExists(const QString& section, const QString& entry);

} // namespace dz::util
