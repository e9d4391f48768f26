/*
 * The QString and QByteArray overloads keep null apart from empty: null input returns early, and a
 * null result from other input is replaced by an empty one.
 */
#include "util/TextConversion.h"

#include "platform/Cp1252.h"

#include <cstring>

using namespace dz::platform;

QByteArray dz::util::ToNarrow(const QString& text)
{
    if (text.isNull())
        return QByteArray();
    QByteArray bytes = EncodeCp1252(text);
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

QString dz::util::ToWide(const char* text)
{
    if (text == nullptr)
        return QString();
    // Unlike the array overload, this one returns the decoder's result as it is.
    return DecodeCp1252(QByteArrayView(text, static_cast<qsizetype>(std::strlen(text))));
}

QString dz::util::ToWide(const QByteArray& text)
{
    if (text.isNull())
        return QString();
    QString wide = DecodeCp1252(text);
    if (wide.isNull())
        wide = QString(QLatin1String(""));
    return wide;
}
