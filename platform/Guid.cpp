#include "platform/Guid.h"

#include "platform/CArchive.h"

CArchive& operator<<(CArchive& ar, const GUID& guid)
{
    ar << guid.Data1 << guid.Data2 << guid.Data3;
    ar.Write(guid.Data4.data(), 8);
    return ar;
}

CArchive& operator>>(CArchive& ar, GUID& guid)
{
    ar >> guid.Data1 >> guid.Data2 >> guid.Data3;
    ar.Read(guid.Data4.data(), 8);
    return ar;
}
