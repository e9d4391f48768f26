/*
 * Runs Lua snippets in a ScriptState and compares their results, joined as text.
 */
#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptEngine, RunsASnippet)
{
    ScriptState state;
    EXPECT_EQ(state.Run("return 1 + 2"), "3");
    EXPECT_EQ(state.Run("local p = Point2D(1, 2) return p.x, p.Y"), "1, 2");
}

} // namespace
