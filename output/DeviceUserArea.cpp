/*
 * Runs one session with a device library: load it, resolve three entry points, find the printer
 * queue, open, read four integers, close, unload. A failing step shows its message, gives back
 * what earlier steps took and returns nothing, so a result means that every step succeeded. The
 * queue is searched by the same driver name that KeepsEngravingArea compares with.
 */
#include "output/DeviceUserArea.h"

#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/utPrinterList.h"

#include <QLibrary>

#include <cstdint>

namespace {

// The entry points read, as the device libraries export them.
using OpenFn = int (*)(const char* printerName);
using CloseFn = int (*)();
using GetUserAreaFn = int (*)(std::int32_t* values);

constexpr int kLibraryMissing = 521;
constexpr int kEntryMissing = 522;
constexpr int kCallFailed = 523;
// No installed printer for the machine.
constexpr int kNoPrinterForMachine = 532;
// No engraver answered: switch it on, connect it.
constexpr int kDeviceNotFound = 538;

const QString kModelName = QStringLiteral("Tavik-B");
const QString kDriverName = QStringLiteral("Dravon Tavik-B");

void Report(int stringId, const QString& name)
{
    dz::util::MessageBoxText(dz::resources::ResourceString(stringId, name.toHtmlEscaped()), MB_OK);
}

} // namespace

QString dz::output::TavikBLibraryPath(const QString& installFolder)
{
    // No separator is added, so the folder must end in one: /opt/app/ gives
    // /opt/app/Exec/TavikBSDK.so, while /opt/app would give /opt/appExec/TavikBSDK.so.
    return installFolder + QStringLiteral("Exec/TavikBSDK.so");
}

bool dz::output::KeepsEngravingArea(const QString& printerDriver)
{
    return printerDriver == kDriverName;
}

std::optional<DeviceUserArea> dz::output::ReadDeviceUserArea(const QString& libraryPath, const utPrinterList& printers,
                                                             const DeviceAreaReading& reading)
{
    QLibrary library(libraryPath);
    if (!library.load()) {
        Report(kLibraryMissing, kModelName);
        return std::nullopt;
    }
    const auto open = reinterpret_cast<OpenFn>(library.resolve("Open"));
    const auto userArea = reinterpret_cast<GetUserAreaFn>(library.resolve("GetUserArea"));
    const auto close = reinterpret_cast<CloseFn>(library.resolve("Close"));
    // Checked before opening, so the device is never opened without a way to close it. Only the
    // first missing name is reported: with Open and Close both absent, the message names Open.
    const char* missing = open == nullptr ? "Open" : userArea == nullptr ? "GetUserArea" : close == nullptr ? "Close" : nullptr;
    if (missing != nullptr) {
        Report(kEntryMissing, QString::fromLatin1(missing));
        // QLibrary's destructor does not unload, so each exit from here on has to do it.
        library.unload();
        return std::nullopt;
    }
    if (reading.showPrinters)
        printers.ShowList();
    QString printer;
    if (!printers.FindPrinterByDriver(kDriverName, printer)) {
        // No call of the library failed: the machine has no queue.
        Report(kNoPrinterForMachine, reading.machineName);
        library.unload();
        return std::nullopt;
    }
    const auto fail = [&library](const char* step) {
        Report(kCallFailed, QString::fromLatin1(step));
        library.unload();
        return std::optional<DeviceUserArea>();
    };
    // Zero means failure for all three entry points. The temporary byte array lives until this
    // call returns, so the pointer is valid for the call only.
    if (!open(printer.toLocal8Bit().constData())) {
        // What the user can do about it follows the failed call.
        dz::util::MessageBoxText(dz::resources::ResourceString(kCallFailed, QStringLiteral("Open")) + QStringLiteral("\n\n")
                                     + dz::resources::ResourceString(kDeviceNotFound),
                                 MB_OK);
        library.unload();
        return std::nullopt;
    }
    std::int32_t values[4] = {0, 0, 0, 0};
    if (!userArea(values)) {
        // Closed first, since fail unloads the library and close would then point into unmapped
        // code.
        close();
        return fail("GetUserArea");
    }
    if (!close())
        return fail("Close");
    if (!library.unload()) {
        Report(kCallFailed, QStringLiteral("FreeLibrary"));
        return std::nullopt;
    }
    return DeviceUserArea{values[0], values[1], values[2], values[3]};
}
