// libFuzzer entry for the project file reader: the streams of a ".kfx" file
// read into a new document.
#include "app/fuzz/ProjectFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return LoadProjectFuzzInput(data, size);
}
