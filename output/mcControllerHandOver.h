#pragma once
// Hands a saved machine file to the controller program the user has set up
// (profile section "Toolpaths": "ControllerProgram" and
// "ControllerArguments"), for post-processors that name a direct output.
//
// CONTRACT
// - The program is started detached with its arguments and the file's path
//   as the last argument, each passed as it is: no shell sees them, so
//   blanks, quotes and ";" in the path stay part of the one argument.
// - The arguments text is split as a command line is (blanks separate,
//   double quotes group) without any shell.
// - A missing program, or one that does not start, is told to the user
//   (strings 2201, 2202); the file stays where it was saved.

#include "platform/Export.h"

#include <QString>
#include <QStringList>

#include <functional>

struct DZ_EXPORT mcControllerCommand {
    QString program;
    QString arguments;
};

namespace dz::output {

DZ_EXPORT mcControllerCommand ReadControllerCommand();
DZ_EXPORT void WriteControllerCommand(const mcControllerCommand& command);

} // namespace dz::output

// Starts a program detached; tests install a recorder. Returns the previous
// starter (an empty one restores QProcess::startDetached).
using mcProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
namespace dz::output {

DZ_EXPORT mcProgramStarter SetProgramStarter(mcProgramStarter starter);

// The argument list the controller gets for the file.
DZ_EXPORT QStringList ControllerArguments(const mcControllerCommand& command, const QString& path);
DZ_EXPORT bool HandOverFile(const QString& path);

} // namespace dz::output
