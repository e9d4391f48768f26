#include "platform/ArchiveVersion.h"

#include "platform/ArchiveException.h"
#include "platform/CArchive.h"

std::int32_t dz::platform::ReadVersion(CArchive& ar, std::int32_t oldest, std::int32_t newest, const char* where)
{
    std::int32_t version = 0;
    ar >> version;
    if (version < oldest || version > newest)
        throw StringException(QString::fromUtf8(where) + QStringLiteral(" - wrong version"));
    return version;
}
