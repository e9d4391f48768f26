#pragma once
// The 32-bit version that opens every stored record, read and checked in one
// place.
//
// Each class passes the text its readers have always met: mostly its own
// "Class::Serialize", but the tool kinds built on the tool data give
// "mcToolData::Serialize" and the Bezier span gives "vdArcSpan::Serialize".
// Stored-file readers and callers compare these texts, so a class keeps the
// text it has, even where it names another class.

#include "platform/CArchive.h"
#include "platform/Export.h"

#include <cstdint>
#include <limits>

// The oldest version of a record that accepts every older one (and reads
// what its oldest layout holds).
inline constexpr std::int32_t kAnyOlderVersion = std::numeric_limits<std::int32_t>::min();

namespace dz::platform {

// Reads the version and returns it when it lies in [oldest, newest]; outside
// that range it throws StringException "<where> - wrong version" (for
// example "vdContour::Serialize - wrong version").
// Every record read passes here, most of them spans: the check is inline and
// only the refusal is a call.
[[noreturn]] DZ_EXPORT void RefuseVersion(const char* where);

inline std::int32_t ReadVersion(CArchive& ar, std::int32_t oldest, std::int32_t newest, const char* where)
{
    std::int32_t version = 0;
    ar >> version;
    if (version < oldest || version > newest)
        RefuseVersion(where);
    return version;
}

} // namespace dz::platform
