/*
 * Keeps the controller command in the user profile and starts it on a saved file. HandOverFile
 * reads the command on each call, checks the program, adds the file's path to the arguments and
 * starts it. One starter, shared by the whole process, decides how: SetProgramStarter swaps it,
 * and QProcess serves while it is empty.
 */
#include "output/mcControllerHandOver.h"

#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"

#include <QFileInfo>
#include <QProcess>

using namespace dz::util;

namespace {

const QString kSection = QStringLiteral("Toolpaths");
const QString kProgramKey = QStringLiteral("ControllerProgram");
const QString kArgumentsKey = QStringLiteral("ControllerArguments");
constexpr int kNoController = 2201;
constexpr int kControllerNotStarted = 2202;

mcProgramStarter& Starter()
{
    static mcProgramStarter starter;
    return starter;
}

bool StartDetached(const QString& program, const QStringList& arguments)
{
    if (const mcProgramStarter& starter = Starter())
        return starter(program, arguments);
    return QProcess::startDetached(program, arguments);
}

} // namespace

mcControllerCommand dz::output::ReadControllerCommand()
{
    return {GetProfileStringValue(kSection, kProgramKey, QString()),
            GetProfileStringValue(kSection, kArgumentsKey, QString())};
}

void dz::output::WriteControllerCommand(const mcControllerCommand& command)
{
    WriteProfileStringValue(kSection, kProgramKey, command.program);
    WriteProfileStringValue(kSection, kArgumentsKey, command.arguments);
}

mcProgramStarter dz::output::SetProgramStarter(mcProgramStarter starter)
{
    // Moved out before the new one takes its place, so the caller can put it back later.
    mcProgramStarter previous = std::move(Starter());
    Starter() = std::move(starter);
    return previous;
}

QStringList dz::output::ControllerArguments(const mcControllerCommand& command, const QString& path)
{
    // Split before the path is added: -o "a b" with the path /tmp/x y.nc gives three arguments,
    // the last with its blank.
    QStringList arguments = QProcess::splitCommand(command.arguments);
    arguments.push_back(path);
    return arguments;
}

bool dz::output::HandOverFile(const QString& path)
{
    const mcControllerCommand command = dz::output::ReadControllerCommand();
    const QFileInfo program(command.program);
    // A bare name such as ctl is tested in the current folder, not looked up on PATH.
    if (command.program.trimmed().isEmpty() || !program.isFile() || !program.isExecutable()) {
        MessageBoxText(FillResourceFormat(kNoController, {command.program.toHtmlEscaped(), path.toHtmlEscaped()}), MB_OK);
        return false;
    }
    if (!StartDetached(command.program, dz::output::ControllerArguments(command, path))) {
        MessageBoxText(FillResourceFormat(kControllerNotStarted, {command.program.toHtmlEscaped(), path.toHtmlEscaped()}), MB_OK);
        return false;
    }
    // True tells that the start succeeded, not that the program took the file.
    return true;
}
