#include "util/GuidFunctions.h"

#include <QString>
#include <QUuid>

using namespace dz::util;

namespace {

UuidGenerator& Generator()
{
    static UuidGenerator generator;
    return generator;
}

GUID SystemUuid()
{
    const QUuid uuid = QUuid::createUuid();
    GUID guid;
    guid.Data1 = uuid.data1;
    guid.Data2 = uuid.data2;
    guid.Data3 = uuid.data3;
    for (int i = 0; i < 8; ++i)
        guid.Data4[static_cast<std::size_t>(i)] = uuid.data4[i];
    return guid;
}

std::uint32_t Word(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8)
           | (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

} // namespace

GUID dz::util::NewUuid()
{
    const UuidGenerator& generator = Generator();
    return generator ? generator() : SystemUuid();
}

void dz::util::CreateUuid(GUID& out)
{
    out = NewUuid();
}

void dz::util::CreateNilUuid(GUID& out)
{
    out = GUID{};
}

bool dz::util::IsNilUuid(const GUID& guid)
{
    return guid == GUID{};
}

bool dz::util::UuidEqual(const GUID& a, const GUID& b)
{
    return a == b;
}

std::array<std::uint32_t, 4> dz::util::GuidOrderKey(const GUID& guid)
{
    return {guid.Data1, static_cast<std::uint32_t>(guid.Data2) | (static_cast<std::uint32_t>(guid.Data3) << 16),
            Word(guid.Data4.data()), Word(guid.Data4.data() + 4)};
}

int dz::util::CompareGuid(const GUID& a, const GUID& b)
{
    const std::array<std::uint32_t, 4> wa = GuidOrderKey(a);
    const std::array<std::uint32_t, 4> wb = GuidOrderKey(b);
    if (wa == wb)
        return 0;
    return wa < wb ? -1 : 1;
}

UuidGenerator dz::util::SetUuidGenerator(UuidGenerator generator)
{
    UuidGenerator previous = std::move(Generator());
    Generator() = std::move(generator);
    return previous;
}

QString dz::util::GuidToText(const GUID& guid)
{
    return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                             guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                             guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}
