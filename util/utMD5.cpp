/*
 * Views the caller's bytes without copying them, hashes them and upper-cases the text, because
 * toHex yields lower case.
 */
#include "util/utMD5.h"

#include <QByteArrayView>
#include <QCryptographicHash>

QString utMD5::GetDigestText(const void* bytes, std::size_t length)
{
    const QByteArrayView data(static_cast<const char*>(bytes), static_cast<qsizetype>(length));
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toUpper());
}
