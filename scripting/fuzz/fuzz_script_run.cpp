// libFuzzer entry for ScriptRunFuzz: bytes run as clipboard script text.
#include "scripting/fuzz/ScriptFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return scripting::fuzz::ScriptRunInput(data, size);
}
