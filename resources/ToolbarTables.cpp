/*
 * Answers which commands a toolbar shows and whether a bitmap id belongs to the toolbars. Fixed
 * toolbars are constant arrays found by a linear search; the toolpath toolbar is put together from
 * the toolpath kinds, so a kind added there with a command gets its place here too. The spans
 * returned point at storage that lives as long as the program.
 */
#include "resources/ToolbarTables.h"

#include "resources/ToolpathKinds.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr int kFile[] = {57600, 57601, 57603, 32849, 33125, 57635, 57634, 57637, 57643, 57644};
constexpr int kView2d[] = {32795, 32798, 32800, 32958};
// The toolpath toolbar: the kinds' commands go between these two parts.
constexpr int kToolpathsBeforeKinds[] = {32915, 32904};
constexpr int kToolpathsAfterKinds[] = {32900, 33064, 32898, 32957, 32902, 32913};
constexpr int kToolpathsToolbar = 202;
constexpr int kCreateAndEdit[] = {32787, 32829, 32827, 32826, 32848, 32828, 33155, 32831, 33055, 33077,
                                  33134, 33130, 33126, 33078, 33079, 33127, 33133, 33144, 33161, 32994};
constexpr int kSelectAndTransform[] = {33058, 32923, 32924, 33142, 32925, 32926, 32927, 32928};
constexpr int kOffsetAndBoolean[] = {32867, 32861, 32862, 32863};
constexpr int kJoinAndClose[] = {33091, 33092, 33093, 33096, 33095, 33097};
constexpr int kAlign[] = {32948, 33101, 33102, 32949, 32950, 32945, 32946, 32947, 32953, 32954};
constexpr int kView3d[] = {32978, 32977, 32974};
constexpr int kRecentFiles[] = {57616};

struct Toolbar {
    int id;
    std::span<const int> commands;
};

constexpr Toolbar kToolbars[] = {
    {128, kFile},          {140, kView2d},           {156, kCreateAndEdit}, {177, kOffsetAndBoolean},
    {221, kRecentFiles},   {226, kSelectAndTransform},
    {242, kView3d},        {261, kAlign},            {350, kJoinAndClose},
};

// Numbered apart from the toolbars: none of these is also a toolbar id above.
constexpr int kToolbarBitmaps[] = {159, 160, 161, 162, 175, 201, 225, 229, 241, 349};

std::span<const int> ToolpathsToolbar()
{
    // Built once, at the first call, and not changed after, so spans of it stay valid.
    static const std::vector<int> commands = [] {
        std::vector<int> all(std::begin(kToolpathsBeforeKinds), std::end(kToolpathsBeforeKinds));
        // Kinds without a command have nothing to press and are left out. The list runs 32915,
        // 32904, then 32894, 32896 and so on to 33137, then 32900.
        for (const ToolpathKind& kind : dz::resources::ToolpathKinds())
            if (kind.command != 0)
                all.push_back(kind.command);
        all.insert(all.end(), std::begin(kToolpathsAfterKinds), std::end(kToolpathsAfterKinds));
        return all;
    }();
    return commands;
}

} // namespace

std::optional<std::span<const int>> dz::resources::ToolbarCommands(int toolbarId)
{
    // Tested first because this toolbar has no row in kToolbars.
    if (toolbarId == kToolpathsToolbar)
        return ToolpathsToolbar();
    for (const Toolbar& toolbar : kToolbars)
        if (toolbar.id == toolbarId)
            return toolbar.commands;
    return std::nullopt;
}

bool dz::resources::IsToolbarBitmap(int bitmapId)
{
    return std::find(std::begin(kToolbarBitmaps), std::end(kToolbarBitmaps), bitmapId) != std::end(kToolbarBitmaps);
}
