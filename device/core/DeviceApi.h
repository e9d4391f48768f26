#pragma once
// The one implementation of the device interface: each operation is one or
// two command transactions with the engraver (CommandTransport), for the
// model the library is built for. Texts are left in a 4096-byte result
// buffer that starts zeroed; every text gets a NUL after the bytes that came,
// so a short answer never shows the tail of an earlier, longer one, and the
// last two bytes of the buffer stay zero.
//
// CONTRACT
// - No operation shows a message, throws or logs: failures are 0, null or -1.
// - A null printer name or array fails before any device traffic.
// - Arrays given for results are written only when the whole answer came
//   (the work-area minimum before the maximum is asked for).
// - Moves and turning the spindle on first read the status and refuse to
//   send when it is negative or its low four bits are all 0.

#include "device/DeviceInterface.h"
#include "device/core/CommandTransport.h"
#include "device/core/DeviceModel.h"

#include <memory>

namespace device {

class DeviceApi final : public DeviceInterfaceWithUserArea {
public:
    static constexpr int kResultSize = 4096;
    // What a text answer may fill: the last two bytes always stay zero.
    static constexpr int kMaxText = kResultSize - 2;
    static constexpr int kCapacity = 32;
    static constexpr int kChannel = 0;

    DeviceApi(DeviceModel model, std::unique_ptr<PrinterPort> port, TransportServices services);
    ~DeviceApi();
    DeviceApi(const DeviceApi&) = delete;
    DeviceApi& operator=(const DeviceApi&) = delete;

    CommandTransport& Transport() { return transport_; }
    const DeviceModel& Model() const { return model_; }

    const char* GetAPIVersion() override;
    int Open(const char* printerName) override;
    int Close() override;
    int CheckConnection() override;
    const char* GetDeviceID() override;
    int GetStatus() override;
    const char* GetFirmwareVersion() override;
    const char* GetProductSerialNumber() override;
    const char* GetUSBSerialNumber() override;
    int GetToolPosition(std::int32_t* values) override;
    int GetWorkArea(std::int32_t* minimum, std::int32_t* maximum) override;
    int GetOrigin(std::int32_t* values) override;
    int SetOrigin(const std::int32_t* values) override;
    int CancelJob() override;
    int TurnSpindle(int on) override;
    int IsSpindleTurn() override;
    int MoveTo(const std::int32_t* values, int mode) override;
    int ScanTo(const std::int32_t* values, int mode) override;
    int StopMove() override;
    int GetUserArea(std::int32_t* values) override;

private:
    const char* ReadSerial(std::uint8_t command);
    bool ReadAxisValues(std::uint16_t subCode, std::int32_t* values, int count);
    bool StatusAllowsMotion();
    int Move(std::uint8_t command, const std::int32_t* values, int mode);

    CommandTransport transport_;
    char result_[kResultSize] = {};
    DeviceModel model_;
};

} // namespace device
