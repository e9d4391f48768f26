#pragma once
// The MD5 digest (RFC 1321) of a block of bytes as upper-case hexadecimal
// text, as the project-file reader compares it.

#include "platform/Export.h"

#include <QString>

#include <cstddef>

class DZ_EXPORT utMD5 {
public:
    // 32 upper-case hexadecimal characters, two per digest byte in order.
    QString GetDigestText(const void* bytes, std::size_t length);
};
