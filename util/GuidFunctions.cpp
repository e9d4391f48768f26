/*
 * Makes GUIDs, either from a replaceable generator or, when none is set, from random words kept
 * per thread. Both ways of creating one go through NewUuid, so a replacement reaches them all.
 * Ordering turns a GUID into four words and compares those, while equality compares the GUIDs
 * directly.
 */
#include "util/GuidFunctions.h"

#include <QRandomGenerator>
#include <QString>

#include <bit>
#include <cstdint>

using namespace dz::util;

namespace {

UuidGenerator& Generator()
{
    // Built on first use, so it is ready even for GUIDs made while other static objects are
    // constructed. It starts empty, which NewUuid takes as a call for RandomUuid.
    static UuidGenerator generator;
    return generator;
}

// Random words for ids: xoshiro256** per thread, seeded once from the
// program's generator. Ids need to be unique, not unpredictable, and every
// object read from a project is made with an id before its stored one
// replaces it: the shared generator's lock and its larger state cost as
// much as the rest of making the object.
class IdWords {
public:
    IdWords()
    {
        for (std::uint64_t& word : state_)
            word = QRandomGenerator::global()->generate64();
        // From an all-zero state the generator would return zero for ever.
        if (state_[0] == 0 && state_[1] == 0 && state_[2] == 0 && state_[3] == 0)
            state_[0] = 1;
    }

    std::uint64_t Next()
    {
        const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = std::rotl(state_[3], 45);
        return result;
    }

private:
    std::uint64_t state_[4];
};

// A random (version 4) UUID.
GUID RandomUuid()
{
    // One state per thread, so drawing words needs no lock.
    thread_local IdWords random;
    const std::uint64_t first = random.Next();
    const std::uint64_t second = random.Next();
    const std::uint32_t words[4] = {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(first >> 32),
                                    static_cast<std::uint32_t>(second), static_cast<std::uint32_t>(second >> 32)};
    GUID guid;
    guid.Data1 = words[0];
    guid.Data2 = static_cast<std::uint16_t>(words[1] >> 16);
    // The version digit 4 replaces the top four bits. With words[1] = 0x1234ABCD, Data2 is 0x1234
    // and Data3 is 0x4BCD.
    guid.Data3 = static_cast<std::uint16_t>((words[1] & 0x0FFFu) | 0x4000u);
    for (int i = 0; i < 8; ++i)
        guid.Data4[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(words[2 + i / 4] >> (8 * (i % 4)));
    // Sets the top two bits to binary 10, the standard variant, so this byte lies between 0x80 and
    // 0xBF.
    guid.Data4[0] = static_cast<std::uint8_t>((guid.Data4[0] & 0x3Fu) | 0x80u);
    return guid;
}

// Assembles the bytes by shifts, so the result does not depend on the machine's byte order: 01 02
// 03 04 gives 0x04030201.
std::uint32_t Word(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8)
           | (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

} // namespace

GUID dz::util::NewUuid()
{
    const UuidGenerator& generator = Generator();
    return generator ? generator() : RandomUuid();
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
    // Data3 outweighs Data2 here: 0x1234 and 0x4BCD give 0x4BCD1234. Changing this changes the
    // order of every list sorted by it.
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
    // The swap takes no lock, so it must not run while another thread makes GUIDs.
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
