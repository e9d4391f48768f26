// libFuzzer entry for the toolpath model's tool database reader.
#include "machining/fuzz/MachiningFuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return machining::fuzz::ToolDatabaseInput(data, size);
}
