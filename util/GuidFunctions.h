#pragma once
// Making, clearing, comparing and ordering GUIDs. New GUIDs come from a
// generator that tests can replace, so that stored bytes can be predicted.

#include "platform/Export.h"
#include "platform/Guid.h"

#include <QString>

#include <array>
#include <cstdint>

#include <functional>

namespace dz::util {

DZ_EXPORT void CreateUuid(GUID& out);
DZ_EXPORT GUID NewUuid();
DZ_EXPORT void CreateNilUuid(GUID& out);
DZ_EXPORT bool IsNilUuid(const GUID& guid);
DZ_EXPORT bool UuidEqual(const GUID& a, const GUID& b);

// The total order of GUID lists: four unsigned 32-bit words (Data1; Data2
// with Data3 in the upper half; Data4[0..3]; Data4[4..7], each read
// little-endian) compared in turn. Returns -1, 0 or 1.
DZ_EXPORT int CompareGuid(const GUID& a, const GUID& b);
// The four words of that order: keys compared as arrays order GUIDs as
// CompareGuid does (for sorted tables that compare many times).
DZ_EXPORT std::array<std::uint32_t, 4> GuidOrderKey(const GUID& guid);

} // namespace dz::util

using UuidGenerator = std::function<GUID()>;
namespace dz::util {

// Replaces the generator (an empty one restores the system's); returns the
// previous one.
DZ_EXPORT UuidGenerator SetUuidGenerator(UuidGenerator generator);

// Text form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} for diagnostics.
DZ_EXPORT QString GuidToText(const GUID& guid);

} // namespace dz::util

// Replaces the generator for the lifetime of the object (tests).
class DZ_EXPORT ScopedUuidGenerator {
public:
    explicit ScopedUuidGenerator(UuidGenerator generator)
        : previous_(dz::util::SetUuidGenerator(std::move(generator))) {}
    ~ScopedUuidGenerator() { dz::util::SetUuidGenerator(std::move(previous_)); }
    ScopedUuidGenerator(const ScopedUuidGenerator&) = delete;
    ScopedUuidGenerator& operator=(const ScopedUuidGenerator&) = delete;

private:
    UuidGenerator previous_;
};
