/*
 * Tests script bytes by decoding them as UTF-8, drops the decoded text, and returns either the
 * bytes themselves or their Windows-1252 reading converted to UTF-8.
 */
#include "scripting/luaText.h"

#include "platform/Cp1252.h"

#include <QStringDecoder>

QByteArray dz::scripting::ScriptSourceAsUtf8(QByteArrayView bytes)
{
    static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
    if (bytes.startsWith(QByteArrayView(kByteOrderMark, 3)))
        bytes = bytes.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(bytes);
    if (!decoder.hasError())
        return bytes.toByteArray();
    return dz::platform::DecodeCp1252(bytes).toUtf8();
}
