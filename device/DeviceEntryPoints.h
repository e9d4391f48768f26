#pragma once
// The plain entry points of the engraver device libraries, exported by name
// from Exec/TavikASDK.so and Exec/TavikBSDK.so. A caller loads the library by
// absolute path and resolves the names it needs; these types are the
// signatures to resolve them with. Results and arguments are those of
// DeviceInterface.
//
// Both libraries export every name below except `GetUserArea` and
// `TavikBAPI` (Tavik-B only) and `TavikAAPI` (Tavik-A only).

#include "device/DeviceInterface.h"

#include <cstdint>

extern "C" {
using GetAPIVersionFn = const char* (*)();
using OpenFn = int (*)(const char* printerName);
using CloseFn = int (*)();
using CheckConnectionFn = int (*)();
using GetDeviceIDFn = const char* (*)();
using GetStatusFn = int (*)();
using GetFirmwareVersionFn = const char* (*)();
using GetProductSerialNumberFn = const char* (*)();
using GetUSBSerialNumberFn = const char* (*)();
using GetToolPositionFn = int (*)(std::int32_t* values);
using GetWorkAreaFn = int (*)(std::int32_t* minimum, std::int32_t* maximum);
using GetOriginFn = int (*)(std::int32_t* values);
using SetOriginFn = int (*)(const std::int32_t* values);
using CancelJobFn = int (*)();
using TurnSpindleFn = int (*)(int on);
using IsSpindleTurnFn = int (*)();
using MoveToFn = int (*)(const std::int32_t* values, int mode);
using ScanToFn = int (*)(const std::int32_t* values, int mode);
using StopMoveFn = int (*)();
using GetUserAreaFn = int (*)(std::int32_t* values);
using TavikAAPIFn = DeviceInterface* (*)();
using TavikBAPIFn = DeviceInterfaceWithUserArea* (*)();
}
