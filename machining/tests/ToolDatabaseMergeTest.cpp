// Merging the list a form edited with what another program saved to the
// same database meanwhile: one table of edits on both sides from one base
// of three tools, each with the merged list it gives or the tool the
// refusal names.

#include "machining/mcToolDatabaseMerge.h"
#include "machining/tests/ToolTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <variant>

namespace {

using Edit = std::function<void(mcToolList&)>;

// Clones each tool in its own units, so no length is converted and base, ours and theirs start out
// alike. Cloning is needed because the edits change tools in place.
mcToolList CopyOf(const mcToolList& list)
{
    mcToolList copy;
    for (const auto& tool : list)
        copy.push_back(tool->Clone(tool->InMM()));
    return copy;
}

// The name must match exactly, case included. A name that is missing throws, so a mistyped table
// row fails instead of testing an edit that did nothing.
mcTool& Named(mcToolList& list, const char* name)
{
    for (auto& tool : list)
        if (tool->GetName() == QLatin1String(name))
            return *tool;
    throw std::logic_error(name);
}

// The lambda keeps bare pointers, which is fine for the string literals of the table but not for a
// temporary string.
Edit Rename(const char* from, const char* to)
{
    return [from, to](mcToolList& list) { Named(list, from).SetName(QString::fromUtf8(to)); };
}

// A value edited, as the form applies it: a new tool that keeps the GUID.
Edit Widen(const char* name, double diameter)
{
    return [name, diameter](mcToolList& list) {
        mcTool& old = Named(list, name);
        std::unique_ptr<mcTool> wider = MakeVBit(60, diameter, name);
        // The id has to be taken over before the loop below replaces the entry and destroys the
        // old tool.
        wider->SetId(old.GetId());
        for (auto& tool : list)
            if (tool.get() == &old)
                tool = std::move(wider);
    };
}

// The default diameter of 3 sets added tools apart from the base tools, which are all 6 wide.
Edit Add(const char* name, double diameter = 3)
{
    return [name, diameter](mcToolList& list) { list.push_back(MakeVBit(60, diameter, name)); };
}

Edit Delete(const char* name)
{
    return [name](mcToolList& list) {
        // Looking the tool up first makes an unknown name throw; erasing by name alone would
        // silently remove nothing.
        const mcTool* doomed = &Named(list, name);
        std::erase_if(list, [doomed](const auto& tool) { return tool.get() == doomed; });
    };
}

// The second edit sees the list as the first left it.
Edit Both(Edit first, Edit second)
{
    return [first, second](mcToolList& list) {
        first(list);
        second(list);
    };
}

const Edit kNothing = [](mcToolList&) {};

// "name diameter" of each tool, in order.
QStringList Described(const mcToolList& list)
{
    QStringList out;
    // QString::number drops trailing zeros, so a diameter of 6.0 reads "A 6".
    for (const auto& tool : list)
        out << tool->GetName() + QLatin1Char(' ') + QString::number(tool->GetData().ToolDia);
    return out;
}

} // namespace

TEST(ToolDatabaseMerge, ChangesOfOneSideAreKeptAndChangesOfOneToolByBothAreRefused)
{
    struct Case {
        const char* what;
        Edit ours;
        Edit theirs;
        // An empty list selects the refusal branch, so a merge that leaves no tools cannot be
        // expressed in this table.
        QStringList merged;  // empty: refused
        QString refusedTool;
    };
    // A refusal names a tool renamed here by our new name, "A1" and not "A". Names clash
    // regardless of case: "D" here and "d" there are refused. In a merged list our additions come
    // before theirs.
    const Case cases[] = {
        {"one tool renamed differently on both sides", Rename("A", "A1"), Rename("A", "A2"), {}, "A1"},
        {"one tool renamed here and widened there", Rename("A", "A1"), Widen("A", 8), {}, "A1"},
        {"one tool renamed alike on both sides", Rename("A", "A1"), Rename("A", "A1"), {"A1 6", "B 6", "C 6"}, {}},
        {"ours renamed, theirs untouched", Rename("A", "A1"), Widen("B", 8), {"A1 6", "B 8", "C 6"}, {}},
        {"theirs renamed, ours untouched", kNothing, Rename("C", "C2"), {"A 6", "B 6", "C2 6"}, {}},
        {"different tools added on both sides", Add("D"), Add("E"), {"A 6", "B 6", "C 6", "D 3", "E 3"}, {}},
        {"ours deleted, theirs widened", Delete("B"), Widen("B", 8), {}, "B"},
        {"ours widened, theirs deleted", Widen("B", 8), Delete("B"), {}, "B"},
        {"one tool deleted on both sides", Delete("B"), Both(Delete("B"), Add("D")), {"A 6", "C 6", "D 3"}, {}},
        {"two new tools of one name", Add("D"), Add("d", 4), {}, "d"},
        {"a rename here onto a name added there", Rename("A", "E"), Add("E"), {}, "E"},
    };
    mcToolList base;
    for (const char* name : {"A", "B", "C"})
        base.push_back(MakeVBit(60, 6, name));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh copies for each case keep one row's edits out of the next and leave base unedited
        // for the three-way comparison.
        mcToolList ours = CopyOf(base);
        mcToolList theirs = CopyOf(base);
        c.ours(ours);
        c.theirs(theirs);
        const auto result = dz::machining::MergeToolLists(base, ours, theirs);
        if (c.merged.isEmpty()) {
            // The alternative is asserted first because std::get throws on the wrong one. A failed
            // assertion ends the whole test, so later rows do not run.
            ASSERT_TRUE(std::holds_alternative<mcToolMergeConflict>(result));
            EXPECT_EQ(std::get<mcToolMergeConflict>(result).toolName, c.refusedTool);
        } else {
            ASSERT_TRUE(std::holds_alternative<mcToolList>(result));
            EXPECT_EQ(Described(std::get<mcToolList>(result)), c.merged);
        }
    }
}
