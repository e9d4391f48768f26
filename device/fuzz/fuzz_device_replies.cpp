// libFuzzer entry for the device library's device replies reader.
#include "device/fuzz/DeviceFuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return device::fuzz::DeviceRepliesInput(data, size);
}
