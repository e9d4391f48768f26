// A stand-in for the second engraver model's device library: Open,
// GetUserArea (left out when DZ_NO_USER_AREA is set) and Close. Every call
// is appended to the file DZ_TEST_TAVIK_LOG names; DZ_TEST_TAVIK_FAIL names
// one entry that answers false. The engraving area is 305 x 200 mm with a
// full turn of rotary range.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Log(const char* entry, const char* argument)
{
    const char* path = std::getenv("DZ_TEST_TAVIK_LOG");
    if (path == nullptr)
        return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s %s\n", entry, argument != nullptr ? argument : "");
        std::fclose(file);
    }
}

int Answer(const char* entry)
{
    const char* failing = std::getenv("DZ_TEST_TAVIK_FAIL");
    return failing != nullptr && std::strcmp(failing, entry) == 0 ? 0 : 1;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int Open(const char* printerName)
{
    Log("Open", printerName);
    return Answer("Open");
}

__attribute__((visibility("default"))) int Close()
{
    Log("Close", nullptr);
    return Answer("Close");
}

#ifndef DZ_NO_USER_AREA
__attribute__((visibility("default"))) int GetUserArea(std::int32_t* values)
{
    Log("GetUserArea", nullptr);
    values[0] = 30500;
    values[1] = 20000;
    values[2] = 7;
    values[3] = 360000;
    return Answer("GetUserArea");
}
#endif
}
