#pragma once

#include "platform/Export.h"
// What the main frame puts into each tool box: one row per AddGroup call,
// in order, and the images each tool box registers (bitmap -> image id).

#include <utility>
#include <vector>

struct DZ_EXPORT ToolboxRow {
    int groupId;
    int toolbarId;
    int bitmapId;
    std::vector<int> commands;  // 0 is a spacer
};

// Group ids with their own number of icons per row.
inline constexpr int kCreateVectorsGroup = 132;
inline constexpr int kCreateVectorsPerRow = 7;
inline constexpr int kMachiningGroup = 135;
inline constexpr int kMachiningPerRow = 6;
// The group that receives the layer panel.
inline constexpr int kAlignGroup = 375;
// The toolpath list group of the toolpath tool box.
inline constexpr int kToolpathListGroup = 134;
inline constexpr int kToolpathListImage = 200;
// The start-up tool box's groups.
inline constexpr int kStartupTasksGroup = 153;
inline constexpr int kRecentFilesGroup = 155;
inline constexpr int kNoRecentFilesString = 156;

namespace dz::app {

DZ_EXPORT const std::vector<ToolboxRow>& DrawingToolboxRows();
DZ_EXPORT const std::vector<std::pair<int, int>>& DrawingToolboxImages();
DZ_EXPORT const std::vector<ToolboxRow>& ToolpathToolboxRows();
DZ_EXPORT const std::vector<std::pair<int, int>>& ToolpathToolboxImages();
DZ_EXPORT const std::vector<std::pair<int, int>>& StartupToolboxImages();

} // namespace dz::app
