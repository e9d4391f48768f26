#pragma once
// Reads the engraving area the user has set on the second engraver model,
// through its device library: the library is loaded by absolute path from
// the installation's "Exec" folder (never through a search path), the
// printer queue whose driver is the model's is opened, the area read, the
// device closed and the library unloaded. Each failed step is told to the
// user with the message of that step.

#include "platform/Export.h"

#include <QString>

#include <optional>

class utPrinterList;

struct DeviceUserArea {
    // Width and height in hundredths of a millimetre, a third value, and
    // the rotary range in thousandths of a degree.
    int width = 0;
    int height = 0;
    int third = 0;
    int rotaryRange = 0;
};

namespace dz::output {

// The library of the second engraver model in an installation folder.
DZ_EXPORT QString TavikBLibraryPath(const QString& installFolder);

// Whether a machine whose queue has that printer driver keeps an
// engraving area to read: the second engraver model's.
DZ_EXPORT bool KeepsEngravingArea(const QString& printerDriver);

struct DeviceAreaReading {
    // The list of printers is shown first.
    bool showPrinters = false;
    // The selected machine, named when no queue has its model's driver.
    QString machineName;
};

// Nothing when a step failed (its message has been shown).
DZ_EXPORT std::optional<DeviceUserArea> ReadDeviceUserArea(const QString& libraryPath, const utPrinterList& printers,
                                                           const DeviceAreaReading& reading);

} // namespace dz::output
