#pragma once
// Internal to the DXF reader: the named things that leaders, tolerances
// and multilines draw with: dimension styles (arrow size and block, text
// height, gap, scale), multiline styles (caps and miters) and the names of
// blocks and text styles by handle, which the newer records refer to.

#include "import/CadDxfPairs.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace cad_detail {

struct DxfDimStyle {
    double scale = 1.0;
    double arrowSize = 0.18;
    double textHeight = 0.18;
    double gap = 0.09;
    // The leader's arrow block (0: the closed filled arrow).
    std::uint64_t leaderArrow = 0;
    std::uint64_t textStyle = 0;
};

struct DxfMLineStyle {
    int flags = 0;
    double startAngleDegrees = 90.0;
    double endAngleDegrees = 90.0;
};

struct DxfTables {
    // By upper-case name; the file's header values stand for a style the
    // file does not define.
    std::map<std::string, DxfDimStyle> dimStyles;
    DxfDimStyle headerDimStyle;
    std::unordered_map<std::uint64_t, DxfMLineStyle> mlineStyles;
    // Block records and text styles by handle: their names as the file
    // spells them.
    std::unordered_map<std::uint64_t, std::string> names;

    const DxfDimStyle& DimStyle(const std::string& name) const;
    std::string NameOf(std::uint64_t handle) const;

    void AddDimStyle(const DxfPairs& pairs);
    void AddMLineStyle(const DxfPairs& pairs, std::uint64_t handle);
    void ReadHeader(const DxfPairs& pairs);
};

// A dimension style changed by the entity's own overrides (extended data
// "ACAD", "DSTYLE": pairs of a variable's code and its value).
DxfDimStyle WithOverrides(DxfDimStyle style, const DxfPairs& pairs);

} // namespace cad_detail
