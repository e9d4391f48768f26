/*
 * Joins the caller's UTF-8 text to a fixed suffix and throws.
 */
#include "platform/ArchiveVersion.h"

#include "platform/ArchiveException.h"

void dz::platform::RefuseVersion(const char* where)
{
    throw StringException(QString::fromUtf8(where) + QStringLiteral(" - wrong version"));
}
