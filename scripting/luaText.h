#pragma once
// Text between the program and its scripts. Script strings are UTF-8 (no
// length limit); script source files written in the system's old narrow
// code page are taken as Windows-1252 when they are not valid UTF-8.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace dz::scripting {

// Script source as Lua reads it: the bytes as they are when they are valid
// UTF-8 (a leading byte-order mark removed), else decoded from
// Windows-1252 and written as UTF-8.
DZ_EXPORT QByteArray ScriptSourceAsUtf8(QByteArrayView bytes);

} // namespace dz::scripting

// A script string as program text (invalid UTF-8 sequences become U+FFFD).
inline QString FromScriptString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToScriptString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}
