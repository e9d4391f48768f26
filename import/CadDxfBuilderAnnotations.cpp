// The builder's kinds of our own reading: attributes of inserts, leaders,
// multileaders, multilines, tolerances, proxy graphics, 3D faces and hatch
// patterns.

#include "import/CadDxfBuilder.h"

#include "import/CadDxfHatchPattern.h"
#include "import/CadDxfProxyGraphics.h"
#include "import/CadImportMemory.h"
#include "import/CadStrings.h"
#include "util/utMemoryBudget.h"

#include <variant>

using namespace dz::import;

namespace cad_detail {

// Each attribute is built in a list of its own and joins `out` only once all its paths have passed
// the reach test, so a text is never drawn in part.
void Builder::AttributePaths(const DxfItem& insert, const geMatrix3& m, Paths& out)
{
    for (const DxfTextRecord& attribute : insert.attributes) {
        if (attribute.side == 0) {
            ++drawing_.Skipped().threeD;
            continue;
        }
        Paths made;
        TextRecordPaths(attribute, false, made);
        // The mirror belongs to the attribute's own plane, so it comes before `m` places the text;
        // the other way round it would flip the placement too.
        MirrorIfBelow(attribute.side, made);
        bool within = true;
        // After the first failure the remaining paths stay untransformed, which does no harm
        // because the whole list is then dropped.
        for (auto& path : made)
            within = within && TransformPath(*path, m, tolerance_) && Within(PathReach(*path));
        if (!within) {
            ++drawing_.Skipped().outOfReach["ATTRIB"];
            continue;
        }
        for (auto& path : made)
            out.push_back(std::move(path));
    }
}

// Also 0 when the shaper returns no line for the text.
double Builder::MeasureText(const QString& text, const std::string& style) const
{
    CadTextShaper* shaper = GetCadTextShaper();
    if (shaper == nullptr)
        return 0.0;
    const std::optional<CadShapedLine> line = shaper->Shape(text, FontOfStyle(style));
    return line ? line->advance : 0.0;
}

// The record held in `detail` picks the drawing function, and its result is gathered in `made`:
// ready paths, then expanded blocks, then texts. A detail of another kind draws nothing and still
// returns true; only a block expansion that fails returns false.
bool Builder::AnnotationPaths(const DxfItem& item, int depth, std::vector<std::string>& stack, Paths& out)
{
    if (!item.detail)
        return true;
    const DxfItemDetail& detail = *item.detail;
    const DxfTables& tables = content_.tables;
    DxfDrawn drawn;
    if (const auto* leader = std::get_if<DxfLeaderRecord>(&detail))
        drawn = DrawLeader(*leader, tables, tolerance_);
    else if (const auto* multi = std::get_if<DxfMultiLeaderRecord>(&detail))
        drawn = DrawMultiLeader(*multi, tables, tolerance_);
    else if (const auto* mline = std::get_if<DxfMLineRecord>(&detail))
        drawn = DrawMLine(*mline, tables, tolerance_);
    else if (const auto* frame = std::get_if<DxfToleranceRecord>(&detail))
        drawn = DrawTolerance(
            *frame, DecodeDxfText(frame->text), tables,
            [this](const QString& text, const std::string& style) { return MeasureText(text, style); }, tolerance_);
    else if (const auto* graphics = std::get_if<QByteArray>(&detail))
        drawn = DrawProxyGraphics(*graphics, tolerance_);
    Paths made = std::move(drawn.paths);
    for (const DxfBlockPlacement& placement : drawn.blocks)
        if (!ExpandBlock(placement.block, placement.transform, depth, BlockHolder::annotation, item.type, stack, made))
            return false;
    for (const DxfTextPlacement& text : drawn.texts)
        TextRecordPaths(text.record, text.multiline, made);
    // Blocks and texts were placed in the entity's plane like the lines, so one mirror at the end
    // turns them all together.
    MirrorIfBelow(item.side, made);
    for (auto& path : made)
        out.push_back(std::move(path));
    return true;
}

// A mesh gives a path for each edge, while a face's visible edges are joined into chains, so that
// neighbours share one path.
void Builder::FacePaths(const DxfItem& item, Paths& out)
{
    if (const auto* mesh = item.detail ? std::get_if<DxfMeshRecord>(item.detail.get()) : nullptr) {
        DxfDrawn drawn;
        for (const auto& [a, b] : mesh->edges)
            drawn.AddPolyline({a, b}, tolerance_);
        for (auto& path : drawn.paths)
            out.push_back(std::move(path));
        return;
    }
    const auto* face = item.detail ? std::get_if<DxfFaceRecord>(item.detail.get()) : nullptr;
    if (face == nullptr)
        return;
    // Edge i runs from corner i to the next; a triangle repeats its third
    // corner, and so has an edge of no length.
    std::vector<gePoint2> chain;
    std::vector<std::vector<gePoint2>> chains;
    // Starts just after a hidden edge, so that a visible run passing corner 3 is not cut in two.
    // With only edge 1 hidden (`hiddenEdges` 2) `first` becomes 2, and the walk over edges 2, 3,
    // 0, 1 gives one chain through corners 2, 3, 0, 1.
    int first = 0;
    while (first < 4 && (face->hiddenEdges & (1 << ((first + 3) % 4))) == 0)
        ++first;
    const bool allVisible = first == 4;
    if (allVisible)
        first = 0;
    for (int k = 0; k < 4; ++k) {
        const int edge = (first + k) % 4;
        const gePoint2& a = face->corners[edge];
        const gePoint2& b = face->corners[(edge + 1) % 4];
        if ((face->hiddenEdges & (1 << edge)) != 0) {
            if (chain.size() > 1)
                chains.push_back(std::move(chain));
            // A moved-from vector has no certain contents, so it is cleared before it is used
            // again.
            chain.clear();
            continue;
        }
        if (chain.empty())
            chain.push_back(a);
        if (!b.IsCoincident(chain.back(), 0.0))
            chain.push_back(b);
    }
    // Reached with a chain only when no edge is hidden; otherwise the walk ended on a hidden edge,
    // which has already stored the last one.
    if (chain.size() > 1)
        chains.push_back(std::move(chain));
    DxfDrawn drawn;
    for (std::vector<gePoint2>& points : chains) {
        // The repeated first corner is dropped because AddPolyline draws the closing line itself:
        // a triangle A, B, C, C gives the chain A, B, C, A, passed on as A, B, C closed.
        const bool closed = allVisible && points.size() > 2 && points.back().IsCoincident(points.front(), 0.0);
        if (closed)
            points.pop_back();
        drawn.AddPolyline(points, tolerance_, closed);
    }
    for (auto& path : drawn.paths)
        out.push_back(std::move(path));
}

bool Builder::HatchPaths(const DxfItem& item, Paths& out)
{
    const DxfHatchRecord& hatch = item.hatch;
    const bool patterned = !hatch.solid && !hatch.pattern.empty();
    // A hatch whose paths could not fit is refused before any is made:
    // the paths of hundreds of thousands of edges take seconds to find
    // out otherwise.
    if (options_.budget != nullptr) {
        std::int64_t spans = 0;
        for (const DxfHatchLoop& loop : hatch.loops)
            spans += HatchLoopSpans(loop, tolerance_);
        // The shift turns bytes into the mebibytes the message shows: 536870912 becomes 512.
        if (!options_.budget->Fits(spans * dz::import::SpanBytes()))
            return Fail(CadString(CadStrings::kImportTooBig, QString::number(options_.budget->Bytes() >> 20)));
    }
    // A hatch's paths are charged as they grow and given back when they are
    // made: the entity is charged whole with the others (ChargeEntities).
    std::int64_t charged = 0;
    // HatchLoopPath returns no path both for a refused check and for a loop without a shape; this
    // flag tells the two apart.
    bool stopped = false;
    const auto check = [&](std::int64_t bytes) {
        if (!Tick()) {
            stopped = true;
            return false;
        }
        charged += bytes;
        if (options_.budget != nullptr && !options_.budget->Charge(bytes)) {
            stopped = true;
            return Fail(CadString(CadStrings::kImportTooBig, QString::number(options_.budget->Bytes() >> 20)));
        }
        return true;
    };
    const utBudgetGiveBack giveBack(options_.budget, charged);
    Paths made;
    std::vector<std::vector<gePoint2>> boundary;
    for (const DxfHatchLoop& loop : hatch.loops) {
        DxfHatchLoopPath loopPath = HatchLoopPath(loop, tolerance_, check);
        if (stopped)
            return false;
        // Added before the test for a path, so a loop whose edges all lack a shape is still
        // counted.
        drawing_.Skipped().shapelessHatchEdges += loopPath.shapelessEdges;
        auto path = std::move(loopPath.path);
        if (!path)
            continue;
        // A loop that takes no pattern is still drawn as boundary. Flattening has to come before
        // the path is moved into `made`.
        if (patterned && LoopTakesPattern(loop, hatch.style)) {
            boundary.emplace_back();
            path->Flatten(boundary.back(), tolerance_);
        }
        made.push_back(std::move(path));
    }
    // A pattern that fails is counted, but the boundary paths already in `made` are still drawn.
    if (!boundary.empty() && !AppendPatternLines(hatch.pattern, boundary, tolerance_, made))
        ++drawing_.Skipped().hatches;
    // The pattern was laid over the unmirrored boundary, so both are mirrored together here.
    MirrorIfBelow(item.side, made);
    for (auto& path : made)
        out.push_back(std::move(path));
    return true;
}

} // namespace cad_detail
