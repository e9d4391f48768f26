#include "geometry/vdArcSetUpMemo.h"

namespace dz::geometry {

DZ_EXPORT thread_local constinit OpenArcSetUpMemo tOpenArcSetUps __attribute__((tls_model("initial-exec")));

namespace {

// The table lives as long as its thread (the points' table with it). Scope
// numbers only grow, so a slot kept in one scope never matches a
// later one.
thread_local ArcSetUpMemo tArcSetUps;
thread_local std::uint64_t tLastScope = 0;

} // namespace

ArcSetUpScope::ArcSetUpScope()
{
    if (tOpenArcSetUps.memo)
        return;
    outermost_ = true;
    tOpenArcSetUps.memo = &tArcSetUps;
    tOpenArcSetUps.scope = ++tLastScope;
}

ArcSetUpScope::~ArcSetUpScope()
{
    if (outermost_)
        tOpenArcSetUps = {};
}

} // namespace dz::geometry
