#pragma once
// Checks, before anything is sent, that the printer queue of the selected
// machine really is that engraver model: the model's device library is
// loaded by absolute path from the installation's "Exec" folder, the device
// opened through the queue, its identity text read, the device closed and
// the library unloaded, all within the one check.
//
// CONTRACT
// - Each failed step is told to the user with its message (library
//   missing 521, entry missing 522, device not found 538, call failed 523);
//   an empty model or printer, a model of no known engraver, or an identity
//   without the model's field fail without a message.
// - deviceMissing is set only when the device could not be opened.

#include "platform/Export.h"

#include <QString>

// The device library of a machine model and the identity field its device
// answers with; empty for a model of no known engraver ("Tavik-B" whole,
// or a name beginning with "Tavik-A").
struct DZ_EXPORT mcDeviceModel {
    QString libraryFile;
    QString identityField;
    bool IsKnown() const { return !libraryFile.isEmpty(); }
};
namespace dz::output {

DZ_EXPORT mcDeviceModel DeviceModelOf(const QString& machineModel);

DZ_EXPORT bool CheckDevice(const QString& machineModel, const QString& printerName, const QString& installFolder,
                           bool* deviceMissing);

} // namespace dz::output
