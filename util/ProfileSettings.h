#pragma once
// The application profile: typed values kept between runs, one section per
// owner. Stored in the user's INI file (organisation "Korvane", application
// "Dravon Zentaro"); doubles as text with ten decimals and a decimal point,
// whatever the user's locale.

#include <QString>

void WriteProfileIntValue(const QString& section, const QString& entry, int value);
int GetProfileIntValue(const QString& section, const QString& entry, int defaultValue);

void WriteProfileBool(const QString& section, const QString& entry, bool value);
// Any non-zero number is true.
bool GetProfileBool(const QString& section, const QString& entry, bool defaultValue);

// A null text deletes the entry.
void WriteProfileStringValue(const QString& section, const QString& entry, const QString& value);
QString GetProfileStringValue(const QString& section, const QString& entry, const QString& defaultValue);

void WriteProfileDouble(const QString& section, const QString& entry, double value);
// An absent or empty entry gives the default exactly; a text that does not
// begin with a number gives the default too.
double GetProfileDouble(const QString& section, const QString& entry, double defaultValue);

// An entry holding the marker values -123245 or "dummy string to check"
// counts as absent.
bool ProfileIntExists(const QString& section, const QString& entry);
bool ProfileStringExists(const QString& section, const QString& entry);
