#pragma once
// A fixed GUID whose stored bytes tests spell out by hand:
// 44 33 22 11 66 55 88 77 01 02 03 04 05 06 07 08.

#include "platform/Guid.h"

inline GUID SampleGuid()
{
    GUID g;
    g.Data1 = 0x11223344;
    g.Data2 = 0x5566;
    g.Data3 = 0x7788;
    g.Data4 = {1, 2, 3, 4, 5, 6, 7, 8};
    return g;
}
