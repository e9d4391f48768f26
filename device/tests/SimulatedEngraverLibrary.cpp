// An engraver device library whose engraver is the tests' simulated one:
// the program's tests install it as Exec/TavikASDK.so or Exec/TavikBSDK.so
// so that the savers' device check talks to an engraver through the same
// device interface as the real libraries (DeviceApi), with only the USB
// port replaced by FakeEngraver. Built once per model (TAVIK_MODEL_B), like
// the real libraries; the engraver answers with its model's identity.
//
// The engraver sits behind the print queue named in the environment
// variable DZ_SIMULATED_ENGRAVER, read again at every Open (a test may
// attach it elsewhere while the library stays loaded); with the variable
// unset or empty no engraver is attached, so Open fails as it does when the
// real engraver is switched off.

#include "device/DeviceEntryPoints.h"
#include "device/core/DeviceApi.h"
#include "device/tests/FakeClock.h"
#include "device/tests/FakeEngraver.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#define TAVIK_ENTRY __attribute__((visibility("default")))

namespace {

#if TAVIK_MODEL_B
constexpr device::DeviceModel kModel = device::DeviceModel::TavikB();
constexpr const char* kIdentity = "MFG:Dravon;MDL:Tavik-B;CMD:TAVIK;SN:B0001;";
#else
constexpr device::DeviceModel kModel = device::DeviceModel::TavikA();
constexpr const char* kIdentity = "MFG:Dravon;MDL:Tavik-A;CMD:TAVIK;SN:A0001;";
#endif

std::string AttachedQueue()
{
    const char* queue = std::getenv("DZ_SIMULATED_ENGRAVER");
    return queue != nullptr ? std::string(queue) : std::string();
}

class SimulatedLibrary {
public:
    SimulatedLibrary() { Attach(); }

    // A new engraver, behind the queue the environment names now.
    void Attach()
    {
        const std::string queue = AttachedQueue();
        auto engraver = std::make_unique<device::test::FakeEngraver>(clock_, queue);
        engraver->SetDeviceId(kIdentity);
        engraver->SetPresent(!queue.empty());
        api_ = std::make_unique<device::DeviceApi>(
            kModel, std::move(engraver), clock_.Services(std::filesystem::temp_directory_path().string()));
    }

    device::DeviceApi& Api() { return *api_; }

private:
    device::test::FakeClock clock_;
    std::unique_ptr<device::DeviceApi> api_;
};

SimulatedLibrary theLibrary;

} // namespace

extern "C" {

TAVIK_ENTRY const char* GetAPIVersion()
{
    return theLibrary.Api().GetAPIVersion();
}

TAVIK_ENTRY int Open(const char* printerName)
{
    theLibrary.Attach();
    return theLibrary.Api().Open(printerName);
}

TAVIK_ENTRY int Close()
{
    return theLibrary.Api().Close();
}

TAVIK_ENTRY const char* GetDeviceID()
{
    return theLibrary.Api().GetDeviceID();
}
}
