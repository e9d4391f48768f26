#pragma once
// The text of the settings profile: an INI file of sections holding
// "key=value" lines, in the dialect of Qt's INI settings format, which
// wrote the profile before and still reads it. The profile's own writer
// saves it through a SaveFile, so that a full disk keeps the old file and
// says why.
//
// CONTRACT
// - Values are texts. Keys and section names are escaped as Qt escapes
//   them ("/" as "\", other characters outside [A-Za-z0-9_.-] as %XX or
//   %UXXXX); values are quoted and escaped as Qt does (a leading "@" is
//   doubled, and the texts Qt reads back as lists or with blanks trimmed
//   are quoted), so that Qt's reader and this one read the same texts.
// - The reader takes what Qt writes: "[section]" lines, "key=value" lines,
//   quoted and unquoted values, the escapes \0 \a \b \f \n \r \t \v \" \\
//   \' \? \xH..., octal escapes, lines ending in "\" continued on the
//   next, comments after ";" or "#". A value of several comma-separated
//   parts reads as the parts joined by ", "; "@Invalid()" as absent.
// - Keys outside a section belong to the section "General"; a section
//   really called "General" is written "%General".

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace dz::util {

// Sections by name, each with its keys and values; sorted, as Qt writes them.
using ProfileSection = std::map<QString, QString>;
using ProfileSections = std::map<QString, ProfileSection>;

DZ_EXPORT ProfileSections ParseProfileIni(const QByteArray& text);
DZ_EXPORT QByteArray FormatProfileIni(const ProfileSections& sections);

} // namespace dz::util
