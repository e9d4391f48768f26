#pragma once
// What the program sees of an engraver device library: the operations of the
// interface object that `TavikAAPI` or `TavikBAPI` returns, and the plain
// entry points (DeviceEntryPoints.h) that do the same.
//
// CONTRACT
// - The object belongs to the library and lives until it is unloaded; the
//   caller never frees it (hence no public destructor).
// - Booleans come back as int 0 or 1. Texts point into the library's result
//   buffer and stay valid until the next text-returning call.
// - Axis values are signed 32-bit numbers in the engraver's own units, in the
//   order X, Y, Z and, on Tavik-B, A: 3 values (Tavik-A) or 4 (Tavik-B).
//   Work areas are always 3 + 3 values. A null array fails the call.
// - The virtual operations keep this order: the program calls them through
//   the table, so a new operation may only be appended.

#include <cstdint>

class DeviceInterface {
public:
    virtual const char* GetAPIVersion() = 0;
    virtual int Open(const char* printerName) = 0;
    virtual int Close() = 0;
    virtual int CheckConnection() = 0;
    virtual const char* GetDeviceID() = 0;
    virtual int GetStatus() = 0;
    virtual const char* GetFirmwareVersion() = 0;
    virtual const char* GetProductSerialNumber() = 0;
    virtual const char* GetUSBSerialNumber() = 0;
    virtual int GetToolPosition(std::int32_t* values) = 0;
    virtual int GetWorkArea(std::int32_t* minimum, std::int32_t* maximum) = 0;
    virtual int GetOrigin(std::int32_t* values) = 0;
    virtual int SetOrigin(const std::int32_t* values) = 0;
    virtual int CancelJob() = 0;
    virtual int TurnSpindle(int on) = 0;
    virtual int IsSpindleTurn() = 0;
    virtual int MoveTo(const std::int32_t* values, int mode) = 0;
    virtual int ScanTo(const std::int32_t* values, int mode) = 0;
    virtual int StopMove() = 0;

protected:
    ~DeviceInterface() = default;
};

// Tavik-B's interface: the same operations and, last in the table, the
// engraving area the user set on the machine.
class DeviceInterfaceWithUserArea : public DeviceInterface {
public:
    // Four values: width and depth of the area in hundredths of a millimetre,
    // a value the program does not use, and the rotary range in thousandths
    // of a degree.
    virtual int GetUserArea(std::int32_t* values) = 0;

protected:
    ~DeviceInterfaceWithUserArea() = default;
};
