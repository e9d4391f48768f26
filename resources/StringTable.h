#pragma once
// The program's string table: user-visible Spanish texts by numeric id.

#include "platform/Export.h"

#include <QString>

#include <optional>

namespace dz::resources {

// The text of an id, or nothing when the table has no such entry.
DZ_EXPORT std::optional<QString> FindResourceString(int id);

// The text of an id, or an empty text when the table has no such entry.
DZ_EXPORT QString ResourceString(int id);

// The text with its first "%s" replaced by the value (texts of the table
// carry "%s" where a name or number goes).
DZ_EXPORT QString FillPercentS(QString format, const QString& value);
// The same for the text of an id.
DZ_EXPORT QString ResourceString(int id, const QString& value);

// Every id in the table, ascending (for consistency checks).
DZ_EXPORT std::size_t ResourceStringCount();
DZ_EXPORT int ResourceStringIdAt(std::size_t index);

} // namespace dz::resources
