#pragma once
// One table of Lua snippets and what each returns (rendered by
// ScriptState::Run) or the beginning of the error it raises ("error: ...").

#include "scripting/tests/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

struct SnippetCase {
    std::string snippet;
    std::string result;
};

inline void ExpectSnippets(ScriptState& state, std::initializer_list<SnippetCase> cases)
{
    for (const SnippetCase& c : cases) {
        const std::string result = state.Run(c.snippet);
        if (c.result.rfind("error: ", 0) == 0)
            EXPECT_EQ(result.substr(0, c.result.size()), c.result) << c.snippet;
        else
            EXPECT_EQ(result, c.result) << c.snippet;
    }
}
