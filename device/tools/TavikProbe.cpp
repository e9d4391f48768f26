// tavik-probe: asks a Tavik engraver every question the device library can
// ask and prints each answer, to check the library against a real engraver.
//
//   tavik-probe [--model A|B] [--trace] QUEUE
//
// QUEUE is the engraver's print queue (its device URI must be the usb://
// URI of the engraver). Without --model the model is taken from the MDL
// field of the device ID. --trace prints every USB step and transfer. Only
// questions are sent: nothing moves, nothing is changed on the engraver.

#include "device/core/DeviceApi.h"
#include "device/core/LibusbLayer.h"
#include "device/core/PrintQueues.h"
#include "device/core/UsbPrinterPort.h"
#include "device/library/DeviceLibraryApp.h"
#include "device/tools/TracingUsbLayer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using device::DeviceApi;
using device::DeviceModel;

// Exit status 2 means a wrong command line, while 1 is kept for an engraver that could not be
// opened.
int Usage()
{
    std::fprintf(stderr, "usage: tavik-probe [--model A|B] [--trace] QUEUE\n");
    return 2;
}

// Builds an API with a port of its own on the given USB layer. The layer is only referenced, so it
// must outlive the result. The last service stays null because the probe starts no raw job.
std::unique_ptr<DeviceApi> MakeApi(DeviceModel model, device::UsbLayer& usb)
{
    return std::make_unique<DeviceApi>(model, std::make_unique<device::UsbPrinterPort>(usb),
                                       device::TransportServices{device::SteadyClockMs, device::SleepMs,
                                                                 device::kSystemLockFolder, nullptr});
}

// The API's text questions give null on failure, which printf must not receive for %s.
const char* Text(const char* text)
{
    return text ? text : "(failed)";
}

const char* YesNo(int value)
{
    return value ? "yes" : "no";
}

// Reads values only when ok is nonzero, so numbers left from an earlier question are never printed
// as an answer.
void PrintValues(const char* label, int ok, const std::int32_t* values, int count)
{
    std::printf("%-24s", label);
    if (!ok) {
        std::printf("(failed)\n");
        return;
    }
    for (int i = 0; i < count; ++i)
        std::printf(" %d", values[i]);
    std::printf("\n");
}

} // namespace

// Prints what the print server says about the queue, opens the engraver, settles the model, then
// asks the questions one by one. A question that fails prints its own line and the rest go on, so
// once the engraver is open the exit status is 0.
int main(int argc, char** argv)
{
    const char* queue = nullptr;
    const char* forcedModel = nullptr;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        // A --model with nothing after it falls through to the test for a leading dash and ends in
        // the usage text, as do unknown options and a second queue name.
        if (std::strcmp(argv[i], "--trace") == 0)
            trace = true;
        else if (std::strcmp(argv[i], "--model") == 0 && i + 1 < argc)
            forcedModel = argv[++i];
        else if (argv[i][0] == '-' || queue)
            return Usage();
        else
            queue = argv[i];
    }
    if (!queue || (forcedModel && std::strcmp(forcedModel, "A") != 0 && std::strcmp(forcedModel, "B") != 0))
        return Usage();

    // For display only: with no such queue the probe still goes on and lets Open decide.
    const std::optional<std::string> uri = device::QueueDeviceUri(queue);
    std::printf("%-24s%s\n", "Queue", queue);
    std::printf("%-24s%s\n", "Device URI", uri ? uri->c_str() : "(no such queue on the print server)");

    device::LibusbLayer libusb;
    device::TracingUsbLayer tracing(libusb, stdout);
    // The cast gives both branches the common type UsbLayer. Both layers are declared before api
    // and so are destroyed after it.
    device::UsbLayer& usb = trace ? static_cast<device::UsbLayer&>(tracing) : libusb;

    // Without --model the probe starts as a Tavik-B, just to be able to read the device ID, and
    // corrects itself below.
    DeviceModel model = forcedModel && forcedModel[0] == 'A' ? DeviceModel::TavikA() : DeviceModel::TavikB();
    std::unique_ptr<DeviceApi> api = MakeApi(model, usb);
    int opened = api->Open(queue);
    if (opened && !forcedModel) {
        const char* id = api->GetDeviceID();
        // The closing semicolon makes the whole field match, so a longer model name that begins
        // with Tavik-A is not taken for it.
        if (id && std::strstr(id, "MDL:Tavik-A;")) {
            // The first API is gone before the second opens the queue, so the two never compete
            // for the engraver.
            api.reset();
            model = DeviceModel::TavikA();
            api = MakeApi(model, usb);
            opened = api->Open(queue);
        }
    }
    std::printf("%-24s%s\n", "Model", model.hasUserArea ? "Tavik-B" : "Tavik-A");
    std::printf("%-24s%s\n", "Open", YesNo(opened));
    if (!opened) {
        std::printf("The engraver was not found or could not be opened: is it attached and switched on, and may\n"
                    "this user open it (see README, \"Engraver set-up\")? Run again with --trace to see the search.\n");
        return 1;
    }

    std::printf("%-24s%s\n", "API version", api->GetAPIVersion());
    std::printf("%-24s%s\n", "Device ID", Text(api->GetDeviceID()));
    // Negative means failure. Other values print with at least four hex digits, for example 18 as
    // 0x0012.
    const int status = api->GetStatus();
    if (status < 0)
        std::printf("%-24s(failed)\n", "Status");
    else
        std::printf("%-24s0x%04X\n", "Status", static_cast<unsigned>(status));
    std::printf("%-24s%s\n", "Firmware version", Text(api->GetFirmwareVersion()));
    std::printf("%-24s%s\n", "Product serial number", Text(api->GetProductSerialNumber()));
    std::printf("%-24s%s\n", "USB serial number", Text(api->GetUSBSerialNumber()));

    // Four slots fit the longest answer, the user area. model.axes must not exceed that, since
    // PrintValues reads as many values as it is told.
    std::int32_t values[4] = {};
    PrintValues("Tool position", api->GetToolPosition(values), values, model.axes);
    std::int32_t minimum[3] = {}, maximum[3] = {};
    // One question fills both corners, so its single result decides both lines.
    const int area = api->GetWorkArea(minimum, maximum);
    PrintValues("Work area minimum", area, minimum, 3);
    PrintValues("Work area maximum", area, maximum, 3);
    PrintValues("Origin", api->GetOrigin(values), values, model.axes);
    std::printf("%-24s%s\n", "Spindle turning", YesNo(api->IsSpindleTurn()));
    if (model.hasUserArea)
        PrintValues("User area", api->GetUserArea(values), values, 4);
    std::printf("%-24s%s\n", "Check connection", YesNo(api->CheckConnection()));
    std::printf("%-24s%s\n", "Close", YesNo(api->Close()));
    return 0;
}
