/*
 * Gathers dimension styles, multiline styles and header defaults from group code pairs, and
 * answers lookups by name or handle. Header variables, style entries and entity overrides all go
 * through SetVariable, so one set of codes serves the three. ReadHeader has to run before
 * AddDimStyle, because a style starts as a copy of the header values and does not follow later
 * changes to them. WithOverrides works on its own copy, so an entity's changes do not reach the
 * stored style.
 */
#include "import/CadDxfTables.h"

namespace cad_detail {
namespace {

// The variables' group codes in a dimension style, and in its overrides.
constexpr int kDimScale = 40;
constexpr int kDimArrowSize = 41;
constexpr int kDimTextHeight = 140;
constexpr int kDimGap = 147;
constexpr int kDimTextStyle = 340;
constexpr int kDimLeaderArrow = 341;

// Other codes are skipped, so callers may pass on a style's pairs unfiltered.
void SetVariable(DxfDimStyle& style, int code, std::string_view value)
{
    switch (code) {
    case kDimScale: style.scale = PairReal(value, style.scale); break;
    case kDimArrowSize: style.arrowSize = PairReal(value, style.arrowSize); break;
    case kDimTextHeight: style.textHeight = PairReal(value, style.textHeight); break;
    case kDimGap: style.gap = PairReal(value, style.gap); break;
    case kDimTextStyle: style.textStyle = PairHandle(value); break;
    case kDimLeaderArrow: style.leaderArrow = PairHandle(value); break;
    default: break;
    }
}

} // namespace

// The reference points into these tables and must not outlive them.
const DxfDimStyle& DxfTables::DimStyle(const std::string& name) const
{
    const auto found = dimStyles.find(PairName(name));
    return found != dimStyles.end() ? found->second : headerDimStyle;
}

std::string DxfTables::NameOf(std::uint64_t handle) const
{
    const auto found = names.find(handle);
    return found != names.end() ? found->second : std::string();
}

void DxfTables::AddDimStyle(const DxfPairs& pairs)
{
    DxfDimStyle style = headerDimStyle;
    std::string name;
    for (const DxfPair& p : pairs) {
        if (p.code == 2)
            name = PairName(p.value);
        else
            SetVariable(style, p.code, p.value);
    }
    // A nameless entry has no key and is dropped; a repeated name replaces the earlier style.
    if (!name.empty())
        dimStyles[name] = style;
}

void DxfTables::AddMLineStyle(const DxfPairs& pairs, std::uint64_t handle)
{
    DxfMLineStyle style;
    for (const DxfPair& p : pairs) {
        if (p.code == 70)
            style.flags = static_cast<int>(PairInteger(p.value));
        else if (p.code == 51)
            style.startAngleDegrees = PairReal(p.value, 90.0);
        else if (p.code == 52)
            style.endAngleDegrees = PairReal(p.value, 90.0);
    }
    mlineStyles[handle] = style;
}

void DxfTables::ReadHeader(const DxfPairs& pairs)
{
    static const std::map<std::string, int> variables = {{"$DIMSCALE", kDimScale},
                                                         {"$DIMASZ", kDimArrowSize},
                                                         {"$DIMTXT", kDimTextHeight},
                                                         {"$DIMGAP", kDimGap}};
    int code = -1;
    for (const DxfPair& p : pairs) {
        if (p.code == 9) {
            const auto found = variables.find(PairName(p.value));
            code = found != variables.end() ? found->second : -1;
        } else if (code >= 0) {
            // The preceding name picks the variable, not this pair's own code: 9 "$DIMTXT"
            // followed by 40 "2.5" sets variable 140. Clearing the code afterwards makes only the
            // first pair after a name count.
            SetVariable(headerDimStyle, code, p.value);
            code = -1;
        }
    }
}

DxfDimStyle WithOverrides(DxfDimStyle style, const DxfPairs& pairs)
{
    bool acad = false, inStyle = false;
    int variable = -1;
    for (const DxfPair& p : pairs) {
        if (p.code == 1001) {
            acad = PairName(p.value) == "ACAD";
            inStyle = false;
        } else if (acad && p.code == 1000) {
            inStyle = PairName(p.value) == "DSTYLE";
        } else if (inStyle && p.code == 1002) {
            if (PairTrimmed(p.value) == "}")
                inStyle = false;
        } else if (inStyle && p.code == 1070 && variable < 0) {
            // Codes and values alternate: 1070 "40" and then 1040 "2.0" set the scale to 2. The
            // test for a negative variable lets a value that is itself a 1070 pair fall through to
            // the branch below.
            variable = static_cast<int>(PairInteger(p.value, -1));
        } else if (inStyle && variable >= 0) {
            SetVariable(style, variable, p.value);
            variable = -1;
        }
    }
    return style;
}

} // namespace cad_detail
