#pragma once
// What the document does around each script run: it opens a scope when a
// run begins and closes it when the run ends, keeping what the script did
// or, after a cancel, undoing it. The document registers its scope at
// start-up; until then (and in tests that need none) a scope that does
// nothing stands in.

#include "platform/Export.h"

class DZ_EXPORT luaRunScope {
public:
    virtual ~luaRunScope() = default;
    virtual void Begin() = 0;
    // The run ended (succeeded or failed): what it changed stays.
    virtual void EndKept() = 0;
    // The user cancelled the run.
    virtual void EndCancelled() = 0;
};

namespace dz::scripting {

// The registered scope (never null: the do-nothing scope without one).
DZ_EXPORT luaRunScope& CurrentRunScope();
// Registers a scope (not owned; nullptr restores the do-nothing scope) and
// returns the previous registration.
DZ_EXPORT luaRunScope* SetRunScope(luaRunScope* scope);

} // namespace dz::scripting
