#pragma once
// Windows-1252, the narrow ("ANSI") text of stored formats and data files.
// Bytes 0x80-0x9F carry typographic characters; the rest is Latin-1.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

namespace dz::platform {

DZ_EXPORT QString DecodeCp1252(QByteArrayView bytes);
// Characters outside the code page become '?', one per character.
DZ_EXPORT QByteArray EncodeCp1252(QStringView text);

} // namespace dz::platform
