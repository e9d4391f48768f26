/*
 * Supplies the tables that describe the contents of the tool boxes and the pictures of their
 * forms. Each table is a function-local static, built on the first call and then returned by
 * reference, so the reference stays valid while the program runs. The two toolpath tables are
 * partly derived from ToolpathKinds at that first call and do not follow later changes to it.
 */
#include "app/ToolboxContents.h"

#include "app/ApplicationForms.h"
#include "resources/ToolpathKinds.h"

const std::vector<ToolboxRow>& dz::app::DrawingToolboxRows()
{
    // A group may span several rows, as the four that begin with 132 do. The text commands 32831,
    // 33055, 33134 and 33130, which TextHooks handles, stand in that group, so a new id for one of
    // them has to be entered here too.
    static const std::vector<ToolboxRow> rows = {
        {130, 128, 161, {57600, 57601, 57603, 32849, 33125, 0, 57635, 57634, 57637, 57643, 57644}},
        {131, 140, 159, {32795, 32798, 32800, 32958}},
        {131, 202, 201, {32915}},
        {132, 156, 160, {32787, 32829, 32827, 32826, 32848, 32828, 33155, 32831, 33055}},
        {132, 226, 225, {33058}},
        {132, 156, 160, {33077}},
        {132, 156, 160, {33134, 33130, 33126}},
        {133, 226, 225, {32923, 32924, 33142}},
        {133, 156, 160, {33078, 33079, 33127, 0}},
        {133, 226, 225, {32925, 32926, 32927, 32928}},
        {133, 156, 160, {33133, 33144, 0}},
        {133, 177, 175, {32867, 32861, 32862, 32863}},
        {133, 156, 160, {33161}},
        {133, 156, 160, {0, 32994}},
        {133, 350, 349, {33091, 33092, 33093, 33096, 33095, 33097}},
        {375, 261, 229, {32948, 33101, 33102, 0, 32949, 32950, 32945, 32946, 32947, 32953, 32954}},
    };
    return rows;
}

const std::vector<std::pair<int, int>>& dz::app::DrawingToolboxImages()
{
    // The pairs have the order used in ToolpathToolboxImages, the picture first and the form group
    // second. Picture 211 goes with 489 here and in the start-up list but with 205 in the toolpath
    // list, so the lists cannot be merged into one keyed by picture.
    static const std::vector<std::pair<int, int>> images = {
        {166, 236}, {183, 166}, {211, 489}, {234, 230}, {235, 229}, {236, 232}, {237, 233},
        {247, 234}, {246, 32829}, {250, 249}, {344, 279}, {347, 344}, {377, 347}, {378, 348},
        {426, 424}, {447, 426}, {458, 457}, {461, 458}, {478, 478}, {479, 479}, {482, 480},
    };
    return images;
}

const std::vector<ToolboxRow>& dz::app::ToolpathToolboxRows()
{
    static const std::vector<ToolboxRow> rows = [] {
        // The material first, then one command per toolpath kind, then the
        // commands on the list and its output.
        std::vector<int> machining = {kMaterialPositionCommand};
        // The order of the kinds is the order of their commands in the row. A kind with command 0
        // is left out: commands 5, 0 and 7 would give the material command, 5, 7 and then the
        // fixed ones.
        for (const ToolpathKind& kind : dz::resources::ToolpathKinds())
            if (kind.command != 0)
                machining.push_back(kind.command);
        machining.insert(machining.end(), {32900, 33064, 32898, 32957, 32902, 32913});
        return std::vector<ToolboxRow>{
            {kMachiningGroup, 202, 201, std::move(machining)},
            {kMachiningGroup, 140, 159, {32800}},
            {kMachiningGroup, 242, 241, {32978, 32977, 32974}},
        };
    }();
    return rows;
}

const std::vector<std::pair<int, int>>& dz::app::ToolpathToolboxImages()
{
    static const std::vector<std::pair<int, int>> images = [] {
        // The pictures of the forms that are not a toolpath kind's: the
        // simulation, material position, save, machining time and tabs forms.
        std::vector<std::pair<int, int>> all = {{212, 185}, {211, 205}, {220, 207}, {232, 231}, {332, 275}};
        // Kinds without a picture add no pair. The others follow the five fixed pairs, so picture
        // 300 with form group 400 would be appended as {300, 400}.
        for (const ToolpathKind& kind : dz::resources::ToolpathKinds())
            if (kind.pictureBitmap != 0)
                all.emplace_back(kind.pictureBitmap, kind.formGroup);
        return all;
    }();
    return images;
}

const std::vector<std::pair<int, int>>& dz::app::StartupToolboxImages()
{
    static const std::vector<std::pair<int, int>> images = {{223, 119}, {259, 259}, {211, 489}, {460, 460}};
    return images;
}
