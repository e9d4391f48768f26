#pragma once
// When the program dies of a fatal signal (bad memory access, illegal
// instruction, arithmetic fault, abort), a handler writes a report with the
// signal, a backtrace and the memory map into the user's own state folder.
// The handler shows nothing: the next start offers the report to the user
// (CrashReports.h).
//
// The report folder is created private to the user and opened once, at
// installation, without following links; the handler only creates a new file
// inside it, with calls that are safe in a signal handler.

#include "platform/Export.h"

#include <QString>

namespace dz::util {

// "<state folder>/Korvane/Dravon Zentaro/crash", the state folder being
// $XDG_STATE_HOME or ~/.local/state. Usable before the application object
// exists.
DZ_EXPORT QString DefaultCrashReportFolder();

// Keeps a copy of the name ("Application" when empty) and installs the
// handler for the default folder. False when the folder cannot be made or
// opened safely (no report is written then).
DZ_EXPORT bool InstallCrashHandler(const QString& applicationName = QString());
DZ_EXPORT bool InstallCrashHandler(const QString& applicationName, const QString& reportFolder);

// Puts back the signal handling found at installation and frees the copy.
DZ_EXPORT void ReleaseCrashHandler();

} // namespace dz::util
