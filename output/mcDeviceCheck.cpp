/*
 * Finds out whether a printer queue leads to the engraver model the user picked. DeviceModelOf
 * turns the model name into a library and an expected identity field; CheckDevice then works
 * through the device steps and leaves at the first that fails. Each way out after a successful
 * load unloads the library, and each one after a successful Open has called Close first.
 */
#include "output/mcDeviceCheck.h"

#include "device/DeviceEntryPoints.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

#include <QLibrary>

namespace {

constexpr int kLibraryMissing = 521;
constexpr int kEntryMissing = 522;
constexpr int kCallFailed = 523;
constexpr int kDeviceNotFound = 538;

void Report(int stringId, const QString& name)
{
    dz::util::MessageBoxText(dz::resources::ResourceString(stringId, name.toHtmlEscaped()), MB_OK);
}

} // namespace

mcDeviceModel dz::output::DeviceModelOf(const QString& machineModel)
{
    // Case counts, and only the A models match by their beginning: "Tavik-A30" is known,
    // "Tavik-B2" is not.
    if (machineModel == QStringLiteral("Tavik-B"))
        return {QStringLiteral("TavikBSDK.so"), QStringLiteral("MDL:Tavik-B;")};
    if (machineModel.startsWith(QStringLiteral("Tavik-A")))
        return {QStringLiteral("TavikASDK.so"), QStringLiteral("MDL:Tavik-A;")};
    return {};
}

bool dz::output::CheckDevice(const QString& machineModel, const QString& printerName, const QString& installFolder,
                 bool* deviceMissing)
{
    // Cleared before the first return, so a true left from an earlier call cannot be taken for
    // this one's result.
    if (deviceMissing != nullptr)
        *deviceMissing = false;
    if (machineModel.isEmpty() || printerName.isEmpty())
        return false;
    const mcDeviceModel model = dz::output::DeviceModelOf(machineModel);
    if (!model.IsKnown())
        return false;
    // Never through a search path: only the installation's own library.
    QLibrary library(installFolder + QStringLiteral("Exec/") + model.libraryFile);
    // The path is joined without a separator, so installFolder has to end with one.
    if (!library.load()) {
        Report(kLibraryMissing, model.libraryFile);
        return false;
    }
    const auto open = reinterpret_cast<OpenFn>(library.resolve("Open"));
    const auto close = reinterpret_cast<CloseFn>(library.resolve("Close"));
    const auto deviceId = reinterpret_cast<GetDeviceIDFn>(library.resolve("GetDeviceID"));
    const char* missing = open == nullptr ? "Open" : close == nullptr ? "Close" : deviceId == nullptr ? "GetDeviceID" : nullptr;
    if (missing != nullptr) {
        Report(kEntryMissing, QString::fromLatin1(missing));
        library.unload();
        return false;
    }
    if (!open(printerName.toLocal8Bit().constData())) {
        dz::util::MessageBoxById(kDeviceNotFound, MB_USERICON);
        if (deviceMissing != nullptr)
            *deviceMissing = true;
        library.unload();
        return false;
    }
    const char* identity = deviceId();
    if (identity == nullptr || identity[0] == '\0') {
        Report(kCallFailed, QStringLiteral("GetDeviceID"));
        close();
        library.unload();
        return false;
    }
    // Copied before Close and unload, because the pointer comes from the library and need not
    // outlive either.
    const QString text = QString::fromLatin1(identity);
    if (!close()) {
        Report(kCallFailed, QStringLiteral("Close"));
        library.unload();
        return false;
    }
    library.unload();
    // The closing ";" is part of the match, so "MDL:Tavik-B2;" does not pass for "MDL:Tavik-B;".
    return text.contains(model.identityField);
}
