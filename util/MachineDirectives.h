#pragma once
// Machine directive files: the ".cfg" text beside a machine that sets typed
// parameters for it, one directive a line:
//   <type letter>|<name>=<value>        ; a comment line starts with ";"
// Type letters (either case): B bool, D double, I int, S string.

#include "platform/Export.h"

#include <QString>
#include <QStringView>

#include <optional>

class utParameterList;

struct DZ_EXPORT utDirective {
    QChar type;     // the type letter as written
    QString name;   // trimmed; may be empty
    QString value;  // everything after the first "=", trimmed
};

namespace dz::util {

// Splits a directive line (already trimmed). Nothing when the line has three
// characters or fewer, its second character is not "|", or no "=" follows.
DZ_EXPORT std::optional<utDirective> ParseDirective(QStringView line);

// Reads the directive file into the list, each directive a new entry of its
// type appended at the tail without a lookup, so when a name occurs twice
// with one type (or the list already held it) lookups keep finding the
// first.
// Returns true when the whole file was read; false, silently, when the file
// is missing or unreadable; false after the message "Invalid machine
// directive on line N of file\n<path>" at the first bad line, keeping the
// entries read before it.
DZ_EXPORT bool LoadDirectives(utParameterList& list, const QString& path);

} // namespace dz::util
