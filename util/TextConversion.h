#pragma once
// Conversion between wide text and the narrow Windows-1252 text of stored
// formats, data files and outside libraries. Results are values: there is no
// shared buffer and no length limit.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

namespace dz::util {

// A null text gives a null result; characters outside the code page
// become '?'.
DZ_EXPORT QByteArray ToNarrow(const QString& text);

// The bytes up to the first zero byte. A null pointer gives a null text.
DZ_EXPORT QString ToWide(const char* text);
// All the bytes; a null array gives a null text.
DZ_EXPORT QString ToWide(const QByteArray& text);

} // namespace dz::util
