#pragma once
// One machine of the installation: a folder under "Machines" named after
// the machine, and the directives of its ".cfg" file as parameters
// ("CanEditToolDatabase", "PrinterDriverName", "SupportsRotary",
// "WrapYAxis", the default post-processors).

#include "platform/Export.h"
#include "util/utParameterObject.h"

#include <QString>

class DZ_EXPORT mcMachineData : public utParameterObject {
public:
    // The folder is machinesFolder + name + "/"; its directive file
    // name + ".cfg" is read when it exists (a bad line keeps the
    // directives before it, after the directive reader's message).
    mcMachineData(const QString& name, const QString& machinesFolder);

    const QString& GetName() const { return name_; }
    const QString& GetFolder() const { return folder_; }

private:
    QString name_;
    QString folder_;
};
