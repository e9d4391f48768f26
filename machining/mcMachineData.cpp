/*
 * Derives a machine's folder from its name and loads its .cfg directives into the inherited
 * parameters, if that file exists.
 */
#include "machining/mcMachineData.h"

#include "util/MachineDirectives.h"

#include <QFileInfo>

mcMachineData::mcMachineData(const QString& name, const QString& machinesFolder)
    : name_(name), folder_(machinesFolder + name + QStringLiteral("/"))
{
    const QString path = folder_ + name + QStringLiteral(".cfg");
    if (QFileInfo(path).isFile())
        dz::util::LoadDirectives(Parameters(), path);
}
