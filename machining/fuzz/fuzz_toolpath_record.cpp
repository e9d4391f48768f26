// libFuzzer entry for the toolpath model's toolpath record reader.
#include "machining/fuzz/MachiningFuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return machining::fuzz::ToolpathRecordInput(data, size);
}
