#pragma once
// The application profile: typed values kept between runs, one section per
// owner. Stored in the user's INI file (organisation "Korvane", application
// "Dravon Zentaro", in Qt's INI dialect); doubles as text with ten decimals
// and a decimal point, whatever the user's locale. Each write saves the
// whole file in place of the old one (a SaveFile): a write the disk refuses
// keeps the old file and is reported.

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

// Why the last write of the profile failed, in words; empty when it was
// saved. A failed write keeps the old file and is shown to the user once.
DZ_EXPORT QString ProfileWriteFailure();

} // namespace dz::util
