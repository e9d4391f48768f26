#pragma once
// The message that tells why a project could not be written or read: the
// string of the failure ("No ha podido crear el archivo", "No se ha podido
// abrir el archivo"), the file, a numeric code naming the storage or stream
// that failed, a line saying why when there is one, and, for a file read,
// the program version that wrote it (with a warning when that version is
// newer than this program).

#include "platform/Export.h"

#include <QString>

namespace dz::project {

// True when the version text reads as two numbers "%d.%d" and the first is
// above 4, or 4 with the second above 915 (both compared as unsigned).
DZ_EXPORT bool IsNewerVersionText(const QString& versionText);

// Whether a failed save had a file to keep: the message of a new file does
// not promise an old one.
enum class PreviousFile { kept, none };

// The message text; the path and version text are escaped for the rich-text
// message box.
DZ_EXPORT QString FileErrorText(const QString& path, int stringId, int code, const QString& versionText,
                                const QString& reason = QString(), PreviousFile previous = PreviousFile::kept);

// Shows FileErrorText with an OK button.
DZ_EXPORT void ReportFileError(const QString& path, int stringId, int code, const QString& versionText,
                               const QString& reason = QString(), PreviousFile previous = PreviousFile::kept);

} // namespace dz::project
