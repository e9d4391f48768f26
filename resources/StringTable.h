#pragma once
// The program's string table: user-visible Spanish texts by numeric id.

#include <QString>

#include <optional>

// The text of an id, or nothing when the table has no such entry.
std::optional<QString> FindResourceString(int id);

// The text of an id, or an empty text when the table has no such entry.
QString ResourceString(int id);

// The text with its first "%s" replaced by the value (texts of the table
// carry "%s" where a name or number goes).
QString FillPercentS(QString format, const QString& value);
// The same for the text of an id.
QString ResourceString(int id, const QString& value);

// Every id in the table, ascending (for consistency checks).
std::size_t ResourceStringCount();
int ResourceStringIdAt(std::size_t index);
