// A stand-in for an engraver's device library as the savers' device check
// loads it: Open (false when DZ_TEST_TAVIK_OPEN is "0"), Close and, unless
// DZ_NO_DEVICE_ID is defined, GetDeviceID with the identity from
// DZ_TEST_TAVIK_ID (empty when it is not set).

#include <cstdlib>
#include <cstring>

extern "C" {

__attribute__((visibility("default"))) int Open(const char* printerName)
{
    const char* open = std::getenv("DZ_TEST_TAVIK_OPEN");
    if (open != nullptr && std::strcmp(open, "0") == 0)
        return 0;
    return printerName != nullptr && printerName[0] != '\0' ? 1 : 0;
}

__attribute__((visibility("default"))) int Close()
{
    return 1;
}

#ifndef DZ_NO_DEVICE_ID
__attribute__((visibility("default"))) const char* GetDeviceID()
{
    const char* identity = std::getenv("DZ_TEST_TAVIK_ID");
    return identity != nullptr ? identity : "";
}
#endif
}
