#pragma once
// Why a path the user gave is not opened: it names neither a regular file
// nor a folder but a named pipe, a device or a socket, whose reading could
// wait for ever or never end. The reason names the kind, in words for the
// user; the message that says so is the one every refusal of a file to
// open gives.

#include "platform/Export.h"

#include <QString>

namespace dz::util {

// Empty for a regular file, a folder, or a path that names nothing (whose
// open fails with its own message).
DZ_EXPORT QString FileKindRefusal(const QString& path);

// Tells the user, through the message sink, that the file was not opened
// and why, when FileKindRefusal has a reason; true when it had one.
DZ_EXPORT bool ReportFileKindRefusal(const QString& path);

// Tells the user, through the message sink, that the file at the path was
// not opened, and the reason: the words every refusal of a file to open
// uses.
DZ_EXPORT void ReportFileNotOpened(const QString& path, const QString& reason);

} // namespace dz::util
