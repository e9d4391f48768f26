// The exported entry points of one engraver device library. This file is
// built once per model: TAVIK_MODEL_B selects Tavik-B (four axes, user area,
// `TavikBAPI`), otherwise Tavik-A (three axes, `TavikAAPI`). Only these names
// leave the library (see the version script made in CMakeLists.txt).

#include "device/DeviceEntryPoints.h"
#include "device/library/DeviceLibraryApp.h"

#define TAVIK_ENTRY __attribute__((visibility("default")))

namespace {

#if TAVIK_MODEL_B
constexpr device::DeviceModel kModel = device::DeviceModel::TavikB();
#else
constexpr device::DeviceModel kModel = device::DeviceModel::TavikA();
#endif

// Made when the library is loaded, gone when it is unloaded.
device::DeviceLibraryApp theApp(kModel);

device::DeviceApi& Api()
{
    return theApp.Api();
}

} // namespace

extern "C" {

TAVIK_ENTRY const char* GetAPIVersion()
{
    return kModel.apiVersion;
}

TAVIK_ENTRY int Open(const char* printerName)
{
    return Api().Open(printerName);
}

TAVIK_ENTRY int Close()
{
    return Api().Close();
}

TAVIK_ENTRY int CheckConnection()
{
    return Api().CheckConnection();
}

TAVIK_ENTRY const char* GetDeviceID()
{
    return Api().GetDeviceID();
}

TAVIK_ENTRY int GetStatus()
{
    return Api().GetStatus();
}

TAVIK_ENTRY const char* GetFirmwareVersion()
{
    return Api().GetFirmwareVersion();
}

TAVIK_ENTRY const char* GetProductSerialNumber()
{
    return Api().GetProductSerialNumber();
}

TAVIK_ENTRY const char* GetUSBSerialNumber()
{
    return Api().GetUSBSerialNumber();
}

TAVIK_ENTRY int GetToolPosition(std::int32_t* values)
{
    return Api().GetToolPosition(values);
}

TAVIK_ENTRY int GetWorkArea(std::int32_t* minimum, std::int32_t* maximum)
{
    return Api().GetWorkArea(minimum, maximum);
}

TAVIK_ENTRY int GetOrigin(std::int32_t* values)
{
    return Api().GetOrigin(values);
}

TAVIK_ENTRY int SetOrigin(const std::int32_t* values)
{
    return Api().SetOrigin(values);
}

TAVIK_ENTRY int CancelJob()
{
    return Api().CancelJob();
}

TAVIK_ENTRY int TurnSpindle(int on)
{
    return Api().TurnSpindle(on);
}

TAVIK_ENTRY int IsSpindleTurn()
{
    return Api().IsSpindleTurn();
}

TAVIK_ENTRY int MoveTo(const std::int32_t* values, int mode)
{
    return Api().MoveTo(values, mode);
}

TAVIK_ENTRY int ScanTo(const std::int32_t* values, int mode)
{
    return Api().ScanTo(values, mode);
}

TAVIK_ENTRY int StopMove()
{
    return Api().StopMove();
}

#if TAVIK_MODEL_B
TAVIK_ENTRY int GetUserArea(std::int32_t* values)
{
    return Api().GetUserArea(values);
}

TAVIK_ENTRY DeviceInterfaceWithUserArea* TavikBAPI()
{
    return &Api();
}
#else
TAVIK_ENTRY DeviceInterface* TavikAAPI()
{
    return &Api();
}
#endif

} // extern "C"
