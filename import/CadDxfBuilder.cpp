// Turns the collected entities of a DXF file into the drawing: layers in
// table order, entities by kind, block inserts expanded into paths.

#include "import/CadDxfBuilder.h"

#include "import/CadAngles.h"
#include "import/CadDxfHatch.h"
#include "import/CadDxfMText.h"
#include "import/CadDxfText.h"
#include "import/CadEntityReaders.h"
#include "import/CadImportMemory.h"
#include "import/CadStrings.h"
#include "import/CadTextShaper.h"

#include "geometry/geMatrix3.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdContourFinite.h"
#include "geometry/vdZeroLength.h"
#include "platform/Cp1252.h"
#include "util/utMemoryBudget.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

using namespace dz::geometry;
using namespace dz::import;

namespace cad_detail {
namespace {

// A polyline flagged closed whose last vertex lies further than this from
// the first (in x or in y) gets a closing segment.
constexpr double kPolylineCloseGap = 0.0001;
// An arc sweeping this close to a whole turn is a circle.
constexpr double kWholeTurnDegrees = 360.0 - 1e-9;
// Inserts, contours and entities between two ticks of the progress.
constexpr int kTickInterval = 256;
// Layer flags of the file.
constexpr int kFrozen = 1;
constexpr int kLocked = 4;
// Old-style polyline vertex flag: a control point of the spline frame,
// not on the curve.
constexpr int kFrameControlPoint = 16;
// A 3D face's four "edge is hidden" flags.
constexpr int kAllFaceEdges = 0xF;
// A point is marked by a circle this big in the document (in the file's
// own units when the drawing is not scaled): small enough not to cover
// the drawing, big enough to see and to drill.
constexpr double kPointMarkerMillimetres = 0.5;
constexpr double kPointMarkerInches = 0.02;
// The layer of a dimension's definition points, which are not drawn.
constexpr char kDefinitionPointsLayer[] = "DEFPOINTS";
// An insert scaled by this little or less along x or y flattens its block:
// an item a hundred units across comes out shorter than the shortest line
// a contour holds.
constexpr double kNoScale = 1e-12;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

gePoint2 Mirrored(const gePoint2& p, Side side)
{
    return side < 0 ? gePoint2(-p.x, p.y) : p;
}

// An arc of the file: its ends, middle, bulge and centre in world
// coordinates. The file's angles run counter-clockwise about the
// extrusion; mirrored, the arc runs the other way.
struct ArcGeometry {
    gePoint2 centre, start, middle, end;
    double bulge = 0.0;
    bool wholeTurn = false;
};

ArcGeometry ArcOf(const DxfItem& item)
{
    // Both angles within a turn first: the sweep between two angles of
    // 1e308 degrees would be lost in their difference's rounding.
    const double start = OneTurnDegrees(item.startAngle);
    double sweep = std::fmod(OneTurnDegrees(item.endAngle) - start, 360.0);
    if (sweep <= 0.0)
        sweep += 360.0;
    const double a = DegreesToRadians(start);
    const double b = DegreesToRadians(start + sweep);
    const double m = DegreesToRadians(start + sweep / 2);
    const gePoint2 c = item.p1;
    const double r = item.radius;
    ArcGeometry arc;
    arc.centre = Mirrored(c, item.side);
    arc.start = Mirrored({c.x + r * std::cos(a), c.y + r * std::sin(a)}, item.side);
    arc.end = Mirrored({c.x + r * std::cos(b), c.y + r * std::sin(b)}, item.side);
    arc.middle = Mirrored({c.x + r * std::cos(m), c.y + r * std::sin(m)}, item.side);
    arc.bulge = std::tan(sweep * kRadiansPerDegree / 4) * (item.side < 0 ? -1.0 : 1.0);
    arc.wholeTurn = sweep >= kWholeTurnDegrees;
    return arc;
}

// The circle or arc entity of the item, its points scaled.
CadEntity ArcEntity(const DxfItem& item, double scale)
{
    CadEntity entity;
    entity.type = CadEntityType::Arc;
    entity.radius = item.radius * scale;
    const auto scaled = [scale](const gePoint2& p) { return gePoint3{p.x * scale, p.y * scale, 0.0}; };
    if (item.kind == ItemKind::Circle) {
        entity.arcKind = CadArcKind::Circle;
        entity.centre = scaled(Mirrored(item.p1, item.side));
        return entity;
    }
    const ArcGeometry arc = ArcOf(item);
    entity.arcKind = CadArcKind::Arc;
    entity.centre = scaled(arc.centre);
    entity.start = scaled(arc.start);
    entity.middle = scaled(arc.middle);
    // A whole turn ends where it starts.
    entity.end = arc.wholeTurn ? entity.start : scaled(arc.end);
    return entity;
}

// A bulge whose arc strays from its chord by less than the tolerance is
// read as a line: the arc of a practically straight bulge has its centre
// far beyond any coordinate bound, and its chord is as exact.
std::vector<CadVertex> Straightened(std::vector<CadVertex> v, double tolerance)
{
    for (std::size_t i = 0; i < v.size(); ++i) {
        const CadVertex& next = i + 1 < v.size() ? v[i + 1] : v.front();
        if (std::fabs(v[i].bulge) * std::hypot(next.x - v[i].x, next.y - v[i].y) / 2 < tolerance)
            v[i].bulge = 0.0;
    }
    return v;
}

std::vector<CadVertex> MirroredVertices(const DxfItem& item, double tolerance)
{
    std::vector<CadVertex> vertices = Straightened(item.vertices, tolerance);
    if (item.side < 0)
        for (CadVertex& v : vertices) {
            v.x = -v.x;
            v.bulge = -v.bulge;
        }
    return vertices;
}

// The box a polyline of bulges may reach: an arc lies within twice its
// radius of its start.
geBox2 VertexBox(const std::vector<CadVertex>& v, bool closed)
{
    geBox2 box;
    for (std::size_t i = 0; i < v.size(); ++i) {
        box.Merge(v[i].x, v[i].y);
        const CadVertex& next = i + 1 < v.size() ? v[i + 1] : v.front();
        if (v[i].bulge == 0.0 || (i + 1 == v.size() && !closed))
            continue;
        const double half = std::hypot(next.x - v[i].x, next.y - v[i].y) / 2;
        const double b = std::fabs(v[i].bulge);
        // (b + 1/b) / 2, not (b² + 1) / 2b: a bulge of 1e308 squared is no
        // number, and a box that is none would let its arc pass for near.
        const double radius = half * ((b + 1 / b) / 2);
        geBox2 around(v[i].x, v[i].y, v[i].x, v[i].y);
        around.Expand(2 * radius);
        box.Merge(around);
    }
    return box;
}

// A box about a point, `size` each way.
geBox2 BoxAbout(const gePoint2& p, double size)
{
    geBox2 box(p.x, p.y, p.x, p.y);
    box.Expand(size);
    return box;
}

bool IsFiniteTransform(const geMatrix3& m)
{
    for (int row = 0; row < 2; ++row)
        if (!std::isfinite(m[row].x) || !std::isfinite(m[row].y) || !std::isfinite(m[row].z))
            return false;
    return true;
}

// Whether the two vertices lie apart once scaled: further than the
// shortest line a contour holds.
bool Apart(const CadVertex& a, const CadVertex& b, double scale)
{
    return !gePoint2(a.x * scale, a.y * scale).IsCoincident({b.x * scale, b.y * scale}, kZeroLineLength);
}

// Whether the polyline is one point: fewer than two vertices, or every
// segment (a closed one's closing segment too) shorter once scaled than
// the shortest line a contour holds, whatever its bulge.

bool IsOnePoint(const std::vector<CadVertex>& v, bool closed, double scale)
{
    if (v.size() < 2)
        return true;
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        if (Apart(v[i], v[i + 1], scale))
            return false;
    return !(closed && Apart(v.back(), v.front(), scale));
}

// The vertices without the segments of no length, whatever their bulge: a
// vertex that repeats the next one starts a segment that goes nowhere, and
// its bulge bends nothing. The next vertex stays with the bulge of the
// segment it starts. A contour refuses an arc after a lone point, so a
// repeated vertex before an arc lost the whole polyline.
std::vector<CadVertex> WithoutZeroSegments(const std::vector<CadVertex>& v, double scale)
{
    std::vector<CadVertex> kept;
    kept.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        if (i + 1 == v.size() || Apart(v[i], v[i + 1], scale))
            kept.push_back(v[i]);
    return kept;
}

// Whether the vertices lie at different heights (a 3D polyline's; the
// others share their elevation).
bool RisesAlongZ(const std::vector<CadVertex>& v)
{
    return std::any_of(v.begin(), v.end(),
                       [&](const CadVertex& p) { return std::fabs(p.z - v.front().z) > kZeroLineLength; });
}

bool NeedsClosingSegment(const std::vector<CadVertex>& v)
{
    return std::fabs(v.back().x - v.front().x) > kPolylineCloseGap ||
           std::fabs(v.back().y - v.front().y) > kPolylineCloseGap;
}

} // namespace

// How far the path may reach: every span's ends, a Bezier span's control
// points, an arc's bound from its chord and bulge. Cheap, without
// flattening.
double PathReach(const vdContour& path)
{
    // A point that is no number (a transform that overflowed) lies beyond
    // any reach: the path is left out with the others beyond it.
    if (!HasOnlyFinitePoints(path))
        return std::numeric_limits<double>::infinity();
    double reach = 0.0;
    const auto take = [&](const gePoint2& p) { reach = std::max({reach, std::fabs(p.x), std::fabs(p.y)}); };
    for (const auto& span : path.Spans()) {
        take(span->Start().XY());
        take(span->End().XY());
        if (span->IsBezierType()) {
            take(span->GetControlPointPosition(0));
            take(span->GetControlPointPosition(1));
        } else if (span->IsArcType()) {
            // What the drawing's store asks of an arc: a nearly straight
            // one near the origin may have its centre far beyond the reach.
            reach = std::max(reach, ArcReach(span->Start().XY(), span->End().XY(),
                                             static_cast<const vdArcSpan&>(*span).Bulge()));
        }
    }
    return reach;
}

bool Builder::Tick()
{
    if (++ticks_ % kTickInterval != 0 || !options_.tick || options_.tick())
        return true;
    cancelled_ = true;
    return false;
}

bool Builder::CountWork()
{
    if (++expansionWork_ <= CadDxfReadLimits::kMaxExpandedSegments)
        return true;
    return Fail(CadString(CadStrings::kTooManySegments, QString::number(CadDxfReadLimits::kMaxExpandedSegments)));
}

void Builder::ChooseUnits()
{
    const bool metric = options_.target != CadTargetUnits::inches;
    const CadDrawingUnits units = DxfDrawingUnits(content_.insUnits, content_.measurement, metric);
    scale_ = options_.target == CadTargetUnits::asDrawn ? 1.0 : units.ScaleTo(metric);
    // Curves are built in the file's units and scaled afterwards: their
    // tolerance shrinks or grows the other way.
    tolerance_ = options_.tolerance / scale_;
    markerRadius_ = (options_.target == CadTargetUnits::inches ? kPointMarkerInches : kPointMarkerMillimetres) / scale_;
    drawing_.SetUnits(units, scale_);
}

void Builder::CountLeftOut(const std::map<std::string, int>& entityTypes)
{
    // The kinds the reader makes items of are drawn, or counted where they
    // are met (texts the shaper cannot draw, dimensions without their
    // block, the kinds that are never drawn).
    static const std::set<std::string> taken = {
        "LINE",      "ARC",         "CIRCLE",     "LWPOLYLINE",      "POLYLINE",  "VERTEX",  "SEQEND",
        "SPLINE",    "ELLIPSE",     "INSERT",     "ATTRIB",          "ATTDEF",    "VIEWPORT", "TEXT",
        "MTEXT",     "HATCH",       "POINT",      "SOLID",           "TRACE",     "DIMENSION", "ARC_DIMENSION",
        "LARGE_RADIAL_DIMENSION", "3DLINE",
        "LEADER",    "MULTILEADER", "MLEADER",    "MLINE",           "TOLERANCE", "ACAD_TABLE", "3DFACE",
        "HELIX",     "ACAD_PROXY_ENTITY", "XLINE", "RAY",            "IMAGE",     "WIPEOUT", "REGION",
        "3DSOLID",   "BODY",        "SURFACE",    "PLANESURFACE",    "EXTRUDEDSURFACE", "LOFTEDSURFACE",
        "REVOLVEDSURFACE", "SWEPTSURFACE", "NURBSURFACE", "LIGHT"};
    static const std::set<std::string> texts = {"ARCALIGNEDTEXT", "RTEXT"};
    static const std::set<std::string> hatches = {"MPOLYGON"};
    static const std::set<std::string> threeD = {"MESH", "POLYFACE", "POLYMESH"};
    CadSkipped& skipped = drawing_.Skipped();
    for (const auto& [name, count] : entityTypes) {
        if (taken.count(name))
            continue;
        if (texts.count(name))
            skipped.texts += count;
        else if (hatches.count(name))
            skipped.hatches += count;
        else if (threeD.count(name))
            skipped.threeD += count;
        else
            skipped.CountOther(name, count);
    }
}

bool Builder::Within(double reach) const
{
    return reach * scale_ <= CadDxfReadLimits::kMaxCoordinate;
}

std::optional<std::vector<gePoint2>> Builder::ItemAnchors(const DxfItem& item) const
{
    std::vector<gePoint2> anchors;
    const auto corners = [&anchors](const geBox2& box) {
        if (box.IsInvalid())
            return;
        anchors.insert(anchors.end(), {gePoint2(box.minX, box.minY), gePoint2(box.maxX, box.minY),
                                       gePoint2(box.minX, box.maxY), gePoint2(box.maxX, box.maxY)});
    };
    switch (item.kind) {
    case ItemKind::Line:
        anchors = {item.p1, item.p2};
        break;
    case ItemKind::Arc:
    case ItemKind::Circle:
        corners(BoxAbout(item.p1, std::fabs(item.radius)));
        break;
    case ItemKind::Polyline:
        corners(VertexBox(Straightened(item.vertices, tolerance_), item.closed));
        break;
    case ItemKind::Point:
        anchors = {item.p1};
        break;
    case ItemKind::Solid:
        corners(VertexBox(item.vertices, true));
        break;
    // The curve runs through its fit points; its control points may stray
    // far from it.
    case ItemKind::Spline:
        anchors = item.spline.fitPoints;
        break;
    // Points of the boundary, which is drawn: the pattern lies within it.
    // Arcs, ellipses and splines of the boundary are judged once drawn.
    case ItemKind::Hatch:
        for (const DxfHatchLoop& loop : item.hatch.loops) {
            for (const CadVertex& v : loop.vertices)
                anchors.emplace_back(v.x, v.y);
            for (const DxfHatchEdge& e : loop.edges)
                if (e.kind == DxfHatchEdgeKind::line)
                    anchors.insert(anchors.end(), {e.a, e.b});
        }
        break;
    // Texts (whose letters, not their wrapping width or their height, say
    // how far they reach), ellipses, an insert's items and the paths of
    // the other kinds are judged as they are drawn and placed.
    default:
        return std::nullopt;
    }
    if (anchors.empty())
        return std::nullopt;
    // The kinds given in their own plane are drawn mirrored in x when it
    // faces down.
    const bool mirrored = item.side < 0 && (item.kind == ItemKind::Arc || item.kind == ItemKind::Circle ||
                                            item.kind == ItemKind::Polyline || item.kind == ItemKind::Solid ||
                                            item.kind == ItemKind::Hatch);
    if (mirrored)
        for (gePoint2& p : anchors)
            p.x = -p.x;
    return anchors;
}

bool Builder::ItemWithin(const DxfItem& item, const geMatrix3& m) const
{
    const std::optional<std::vector<gePoint2>> anchors = ItemAnchors(item);
    if (!anchors)
        return true;
    double reach = 0.0;
    for (const gePoint2& anchor : *anchors) {
        const gePoint2 placed = m * anchor;
        if (!std::isfinite(placed.x) || !std::isfinite(placed.y))
            return false;
        reach = std::max({reach, std::fabs(placed.x), std::fabs(placed.y)});
    }
    return Within(reach);
}

bool Builder::PolylinePaths(const DxfItem& item, Paths& out)
{
    std::vector<CadVertex> v = MirroredVertices(item, tolerance_);
    if (item.fitted) {
        // The curve runs through the fitted vertices; the frame's control
        // points only shaped it.
        std::vector<CadVertex> onCurve;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const int flags = i < item.vertexFlags.size() ? item.vertexFlags[i] : 0;
            if ((flags & kFrameControlPoint) == 0)
                onCurve.push_back({v[i].x, v[i].y, v[i].z, 0.0});
        }
        v = std::move(onCurve);
    }
    // A polyline of one point (a solid's outline is no polyline) draws
    // nothing: it is named.
    const auto onePoint = [&] {
        if (item.kind == ItemKind::Polyline)
            ++(item.threeD && RisesAlongZ(v) ? drawing_.Skipped().verticalOnly : drawing_.Skipped().zeroLength);
        return true;
    };
    if (IsOnePoint(v, item.closed, 1.0))
        return onePoint();
    // Paths are made in the file's units.
    v = WithoutZeroSegments(v, 1.0);
    auto path = NewPath();
    for (std::size_t k = 0; k + 1 < v.size(); ++k) {
        const gePoint2 s{v[k].x, v[k].y}, e{v[k + 1].x, v[k + 1].y};
        const bool ok = v[k].bulge == 0.0 ? path->AddLine2D(s, e, 1) : path->AddArc2D(s, e, v[k].bulge, 0);
        if (!ok)
            return true;
    }
    if (item.closed && NeedsClosingSegment(v)) {
        const gePoint2 s{v.back().x, v.back().y}, e{v.front().x, v.front().y};
        if (v.back().bulge == 0.0 ? !path->AddLine2D(s, e, 1) : !path->AddArc2D(s, e, v.back().bulge, 0))
            return true;
    }
    if (!path->IsEmpty())
        out.push_back(std::move(path));
    return true;
}

bool Builder::ItemPaths(const DxfItem& item, Paths& out)
{
    switch (item.kind) {
    case ItemKind::Line: {
        auto path = NewPath();
        path->AddLine2D(item.p1, item.p2, 1);
        // A line whose ends the contour takes for one point draws nothing:
        // it is named, apart from one whose length is all along z.
        if (path->IsEmpty() || path->IsSinglePoint())
            ++(std::fabs(item.rise) > kZeroLineLength ? drawing_.Skipped().verticalOnly : drawing_.Skipped().zeroLength);
        else
            out.push_back(std::move(path));
        return true;
    }
    case ItemKind::Arc: {
        if (!(item.radius > 0.0))
            return true;
        const ArcGeometry arc = ArcOf(item);
        std::unique_ptr<vdContour> path;
        if (arc.wholeTurn) {
            path = vdContour::CreateCircle(arc.centre.x, arc.centre.y, item.side < 0 ? -item.radius : item.radius,
                                           tolerance_, 0.0);
        } else {
            path = NewPath();
            path->AddArc2D(arc.start, arc.end, arc.bulge, 0);
        }
        if (path && !path->IsEmpty())
            out.push_back(std::move(path));
        return true;
    }
    case ItemKind::Circle: {
        const gePoint2 c = Mirrored(item.p1, item.side);
        auto path = vdContour::CreateCircle(c.x, c.y, item.side < 0 ? -item.radius : item.radius,
                                            tolerance_, 0.0);
        if (path)
            out.push_back(std::move(path));
        return true;
    }
    case ItemKind::Polyline:
        // A 3D polyline is drawn projected onto the plane.
        return PolylinePaths(item, out);
    case ItemKind::Spline:
        // A spline whose data make no curve is degenerate.
        if (auto path = SplineToContour(item.spline, tolerance_))
            out.push_back(std::move(path));
        else
            ++drawing_.Skipped().degenerate[item.type];
        return true;
    case ItemKind::Ellipse:
        if (auto path = EllipseToContour(item.p1, item.major, item.ratio, item.startAngle, item.endAngle,
                                         item.side, tolerance_))
            out.push_back(std::move(path));
        return true;
    case ItemKind::Insert:
    case ItemKind::Dimension:
    case ItemKind::Table: {
        std::vector<std::string> stack;
        if (!Expand(item, IdentityMatrix2D(), 1, stack, out))
            return false;
        AttributePaths(item, IdentityMatrix2D(), out);
        return true;
    }
    case ItemKind::Text:
    case ItemKind::MultilineText:
        TextPaths(item, out);
        return true;
    case ItemKind::Hatch:
        return HatchPaths(item, out);
    case ItemKind::Face:
    case ItemKind::Mesh:
        FacePaths(item, out);
        return true;
    case ItemKind::Leader:
    case ItemKind::MultiLeader:
    case ItemKind::MultiLine:
    case ItemKind::Tolerance:
    case ItemKind::Proxy: {
        std::vector<std::string> stack;
        return AnnotationPaths(item, 1, stack, out);
    }
    case ItemKind::Counted:
        return true;
    case ItemKind::Point:
        if (auto marker = vdContour::CreateCircle(item.p1.x, item.p1.y, markerRadius_, tolerance_, 0.0))
            out.push_back(std::move(marker));
        return true;
    case ItemKind::Solid: {
        DxfItem outline = item;
        outline.closed = true;
        // A triangle repeats its third corner as its fourth.
        if (outline.vertices.size() == 4 && outline.vertices[2].x == outline.vertices[3].x &&
            outline.vertices[2].y == outline.vertices[3].y)
            outline.vertices.pop_back();
        return PolylinePaths(outline, out);
    }
    }
    return true;
}

void Builder::TextPaths(const DxfItem& item, Paths& out)
{
    Paths made;
    const bool multiline = item.kind == ItemKind::MultilineText;
    TextRecordPaths(item.text, multiline, made);
    // A one-line text stands in its own plane; an MTEXT is laid out where
    // its world position and frame put it.
    if (!multiline)
        MirrorIfBelow(item.side, made);
    for (auto& path : made)
        out.push_back(std::move(path));
}

void Builder::TextRecordPaths(const DxfTextRecord& record, bool multiline, Paths& out)
{
    CadTextShaper* shaper = GetCadTextShaper();
    const CadTextFont font = FontOfStyle(record.style);
    const QString raw = DecodeDxfText(record.text);
    // A text lower than the import's tolerance has no letters left at it:
    // every stroke of them lies within the distance at which the drawing
    // takes two points for one. Named with those of no height, so that
    // none of them vanishes without a word.
    if (!(record.height >= tolerance_)) {
        if (!raw.trimmed().isEmpty())
            ++drawing_.Skipped().unsizedTexts;
        return;
    }
    // Nor has a text whose width factor leaves its letters narrower than
    // it: each would be a stroke up and down on one line.
    if (!multiline && HasLettersWithoutWidth(record, tolerance_)) {
        if (!raw.trimmed().isEmpty())
            ++drawing_.Skipped().narrowTexts;
        return;
    }
    std::vector<char32_t> missing;
    const bool laid = shaper != nullptr &&
                      (multiline ? LayoutMText(record, raw, font, *shaper, tolerance_, out, missing)
                                 : LayoutDxfText(record, PercentCodes(raw), font, *shaper, tolerance_, out, missing));
    if (!laid)
        ++drawing_.Skipped().texts;
    else
        drawing_.Skipped().CountMissingCharacters(missing);
}

CadTextFont Builder::FontOfStyle(const std::string& name) const
{
    CadTextFont font;
    const auto found = content_.styles.find(name);
    if (found == content_.styles.end()) {
        font.singleLine = true;
        return font;
    }
    const DxfTextStyle& style = found->second;
    font.fontFile = DecodeDxfText(style.fontFile);
    font.family = DecodeDxfText(style.family);
    font.bold = style.bold;
    font.italic = style.italic;
    // Compiled shape fonts (".shx", or a bare name such as "txt") are
    // single-line fonts; an outline font names its file's type.
    const QString suffix = QFileInfo(font.fontFile).suffix().toLower();
    font.singleLine = font.family.isEmpty() && (suffix.isEmpty() || suffix == QStringLiteral("shx"));
    return font;
}

void Builder::MirrorIfBelow(Side side, Paths& paths) const
{
    if (side >= 0)
        return;
    for (auto& path : paths)
        TransformPath(*path, ScalingMatrix2D(geVector2{-1.0, 1.0}), tolerance_);
}

bool Builder::Expand(const DxfItem& insert, const geMatrix3& outer, int depth, std::vector<std::string>& stack,
                     Paths& out)
{
    // Every insert is work, even of a missing block, as is every item of
    // an expanded block: nested blocks that end in a missing one make no
    // segment to count.
    if (!CountWork())
        return false;
    const BlockHolder holder = insert.kind == ItemKind::Dimension ? BlockHolder::dimension
                               : insert.kind == ItemKind::Table   ? BlockHolder::table
                                                                  : BlockHolder::insert;
    const auto block = content_.blocks.find(Upper(insert.block));
    if (block == content_.blocks.end()) {
        CountMissingBlock(insert.block, holder);
        return true;
    }
    // Once for the insert, however many rows and columns it has.
    if (CountedExternal(block->second, insert.block))
        return true;
    // An insert scaled to nothing, or so nearly that its block flattens,
    // draws nothing: named as such (a dimension's among the dimensions).
    if (!(std::fabs(insert.scaleX) > kNoScale) || !(std::fabs(insert.scaleY) > kNoScale)) {
        ++(holder == BlockHolder::dimension ? drawing_.Skipped().dimensions : drawing_.Skipped().unscaledInserts);
        return true;
    }
    if (insert.directionReplaced)
        ++drawing_.Skipped().tableDirections;
    // A count of no rows or columns is no count: the block is placed once
    // along that direction, as a drawing program repairs it, and named.
    if (insert.columns < 1 || insert.rows < 1)
        ++drawing_.Skipped().arrayCountsReplaced;
    const int columns = std::max(insert.columns, 1);
    const int rows = std::max(insert.rows, 1);
    if (static_cast<long long>(columns) * rows > CadDxfReadLimits::kMaxExpandedSegments)
        return Fail(CadString(CadStrings::kTooManySegments, QString::number(CadDxfReadLimits::kMaxExpandedSegments)));
    // The block is moved to its base point, scaled, placed in its array,
    // turned and put at the insertion point, all in the insert's own
    // coordinates; a mirrored extrusion mirrors the whole. A dimension's
    // block is drawn in world coordinates: its extrusion places only the
    // dimension's own points, which are not drawn.
    geMatrix3 placement = outer;
    if (insert.side < 0 && insert.kind != ItemKind::Dimension)
        placement = placement * ScalingMatrix2D(geVector2{-1.0, 1.0});
    placement = placement * TranslationMatrix2D(geVector2{insert.p1.x, insert.p1.y}) * TurnOfDegrees(insert.rotation);
    const geMatrix3 shape = ScalingMatrix2D(geVector2{insert.scaleX, insert.scaleY});
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const geMatrix3 m = placement *
                                TranslationMatrix2D(geVector2{column * insert.columnSpacing, row * insert.rowSpacing}) *
                                shape;
            if (!ExpandBlock(insert.block, m, depth, holder, insert.type, stack, out))
                return false;
        }
    return true;
}

bool Builder::CountedExternal(const DxfBlock& block, const std::string& name)
{
    if (!block.external)
        return false;
    // Another drawing's block: named by the drawing's path, nothing of it
    // drawn.
    ++drawing_.Skipped().externalReferences[DecodeDxfText(block.externalPath.empty() ? name : block.externalPath)];
    return true;
}

void Builder::CountMissingBlock(const std::string& name, BlockHolder holder)
{
    if (holder == BlockHolder::dimension)
        ++drawing_.Skipped().dimensions;
    else
        ++drawing_.Skipped().missingBlocks[DecodeDxfText(name)];
}

bool Builder::ExpandBlock(const std::string& blockName, const geMatrix3& m, int depth, BlockHolder holder,
                          const char* holderType, std::vector<std::string>& stack, Paths& out)
{
    const std::string name = Upper(blockName);
    const auto found = content_.blocks.find(name);
    if (found == content_.blocks.end()) {
        CountMissingBlock(blockName, holder);
        return true;
    }
    for (const std::string& open : stack)
        if (open == name)
            return Fail(CadString(CadStrings::kSelfInsertingBlock, DecodeDxfText(blockName)));
    if (depth > CadDxfReadLimits::kMaxInsertDepth) {
        ++drawing_.Skipped().deepInserts;
        return true;
    }
    const DxfBlock& block = found->second;
    if (CountedExternal(block, blockName))
        return true;
    const geMatrix3 fromBase = m * TranslationMatrix2D(geVector2{-block.base.x, -block.base.y});
    // A placement that overflowed (a scale of 1e308 with the base point off
    // the origin) puts nothing anywhere: the holder is beyond reach.
    if (!IsFiniteTransform(fromBase)) {
        ++drawing_.Skipped().outOfReach[holderType];
        return true;
    }
    const bool definitionPoints = holder == BlockHolder::dimension || holder == BlockHolder::table;
    stack.push_back(name);
    for (const DxfItem& item : block.items) {
        if (!Tick() || !CountWork())
            return false;
        // A dimension's definition points are not drawn.
        if (definitionPoints && Upper(item.layer) == kDefinitionPointsLayer)
            continue;
        if (!AddBlockItem(item, fromBase, depth, stack, out))
            return false;
    }
    stack.pop_back();
    return true;
}

bool Builder::CountedNotDrawn(const DxfItem& item)
{
    if (item.side == 0 || item.mesh) {
        ++drawing_.Skipped().threeD;
        return true;
    }
    // A circle or arc of no radius draws nothing, nor one too small for the
    // drawing's record of it or of no sweep; each is named, so that a file
    // of nothing else is not refused without a word.
    if (item.kind == ItemKind::Circle || item.kind == ItemKind::Arc) {
        if (!(item.radius > 0.0)) {
            ++drawing_.Skipped().nonPositiveRadii;
            return true;
        }
        const CadArcRecord record = ArcRecordOf(ArcEntity(item, scale_));
        if (record == CadArcRecord::tooSmall)
            ++drawing_.Skipped().tinyRadii;
        else if (record == CadArcRecord::noSweep)
            ++drawing_.Skipped().emptySweeps;
        return record != CadArcRecord::made;
    }
    if (item.kind != ItemKind::Counted)
        return false;
    if (!drawing_.Skipped().CountNeverDrawn(item.type))
        drawing_.Skipped().CountOther(item.type);
    return true;
}

bool Builder::AddBlockItem(const DxfItem& item, const geMatrix3& m, int depth, std::vector<std::string>& stack,
                           Paths& out)
{
    if (CountedNotDrawn(item)) {
        // An insert in another plane still has attributes in theirs.
        if (item.kind == ItemKind::Insert)
            AttributePaths(item, m, out);
        return true;
    }
    Paths paths;
    if (item.kind == ItemKind::Insert || item.kind == ItemKind::Dimension || item.kind == ItemKind::Table) {
        if (!Expand(item, m, depth + 1, stack, out))
            return false;
        // Attributes stand where the file put them in the block.
        AttributePaths(item, m, out);
    } else if (!ItemWithin(item, m)) {
        CountOutOfReach(item);
        return true;
    } else {
        const int countedBefore = drawing_.Skipped().Total();
        const bool annotation = item.kind == ItemKind::Leader || item.kind == ItemKind::MultiLeader ||
                                item.kind == ItemKind::MultiLine || item.kind == ItemKind::Tolerance ||
                                item.kind == ItemKind::Proxy;
        if (!(annotation ? AnnotationPaths(item, depth + 1, stack, paths) : ItemPaths(item, paths)))
            return false;
        KeepDrawnPaths(item, paths, countedBefore);
    }
    bool beyond = false;
    for (auto& path : paths) {
        // A transform that fails, or overflows, places the path nowhere.
        if (!TransformPath(*path, m, tolerance_) || !Within(PathReach(*path))) {
            beyond = true;
            continue;
        }
        expandedSegments_ += path->GetSpanCount();
        if (expandedSegments_ > CadDxfReadLimits::kMaxExpandedSegments)
            return Fail(
                CadString(CadStrings::kTooManySegments, QString::number(CadDxfReadLimits::kMaxExpandedSegments)));
        out.push_back(std::move(path));
    }
    if (beyond)
        CountOutOfReach(item);
    return true;
}

bool Builder::DrawsNothingByDesign(const DxfItem& item) const
{
    switch (item.kind) {
    // A text of no visible letter, and a block of nothing, are nothing on
    // paper too; what their letters or items lose is counted as they are
    // made.
    case ItemKind::Text:
    case ItemKind::MultilineText:
    case ItemKind::Insert:
    case ItemKind::Dimension:
    case ItemKind::Table:
    case ItemKind::Counted:
        return true;
    case ItemKind::Face: {
        // A face whose every edge is hidden is drawn so by its file.
        const auto* face = item.detail ? std::get_if<DxfFaceRecord>(item.detail.get()) : nullptr;
        return face != nullptr && (face->hiddenEdges & kAllFaceEdges) == kAllFaceEdges;
    }
    default:
        return false;
    }
}

void Builder::KeepDrawnPaths(const DxfItem& item, Paths& paths, int countedBefore)
{
    // A path of one point the drawing does not take: it goes here, so that
    // its entity is no entity of nothing.
    std::erase_if(paths, [](const auto& path) { return path->IsEmpty() || path->IsSinglePoint(); });
    // Made nothing and named nothing: the entity would vanish without a
    // word.
    if (paths.empty() && drawing_.Skipped().Total() == countedBefore && !DrawsNothingByDesign(item))
        ++drawing_.Skipped().degenerate[item.type];
}

bool Builder::AddItem(const DxfItem& item)
{
    if (!Tick())
        return false;
    if (CountedNotDrawn(item)) {
        // An insert in another plane still has attributes in theirs.
        if (item.kind == ItemKind::Insert && !item.attributes.empty()) {
            CadEntity entity;
            entity.handle = item.handle;
            entity.type = CadEntityType::Path;
            AttributePaths(item, IdentityMatrix2D(), entity.paths);
            if (!entity.paths.empty())
                drawing_.AddEntity(LayerOf(item.layer), std::move(entity));
        }
        return true;
    }
    if (!ItemWithin(item, IdentityMatrix2D())) {
        CountOutOfReach(item);
        return true;
    }
    if (!TextFits(item))
        return false;
    CadEntity entity;
    entity.handle = item.handle;
    switch (item.kind) {
    case ItemKind::Arc:
    case ItemKind::Circle: {
        const CadEntity arc = ArcEntity(item, 1.0);
        entity.type = arc.type;
        entity.arcKind = arc.arcKind;
        entity.centre = arc.centre;
        entity.radius = arc.radius;
        entity.start = arc.start;
        entity.middle = arc.middle;
        entity.end = arc.end;
        break;
    }
    // A 3D polyline is a path of its vertices projected onto the plane.
    case ItemKind::Polyline:
        if (!item.threeD) {
            // A polyline of one point draws nothing: it is named.
            if (IsOnePoint(item.vertices, item.closed, scale_)) {
                ++drawing_.Skipped().zeroLength;
                return true;
            }
            entity.type = CadEntityType::Polyline;
            entity.vertices = MirroredVertices(item, tolerance_);
            // A fitted polyline is read through its paths, which drop
            // them once its frame's control points are left out.
            if (!item.fitted)
                entity.vertices = WithoutZeroSegments(entity.vertices, scale_);
            entity.closed = item.closed;
            entity.fitted = item.fitted;
            if (item.fitted && !PolylinePaths(item, entity.paths))
                return false;
            break;
        }
        [[fallthrough]];
    default: {
        entity.type = CadEntityType::Path;
        Paths paths;
        const int countedBefore = drawing_.Skipped().Total();
        if (!ItemPaths(item, paths))
            return false;
        KeepDrawnPaths(item, paths, countedBefore);
        // What reaches too far is left out; the rest of a compound entity
        // (an insert's block, a leader's text) stays.
        bool beyond = false;
        for (auto& path : paths) {
            if (Within(PathReach(*path)))
                entity.paths.push_back(std::move(path));
            else
                beyond = true;
        }
        if (beyond)
            CountOutOfReach(item);
        // An insert of nothing, or a curve that makes no path, is no entity.
        if (entity.paths.empty())
            return true;
        break;
    }
    }
    drawing_.AddEntity(LayerOf(item.layer), std::move(entity));
    return true;
}

bool Builder::ChargeEntities(int from)
{
    if (options_.budget == nullptr)
        return true;
    for (int i = from; i < drawing_.EntityCount(); ++i)
        if (!options_.budget->Charge(EntityBytes(drawing_.EntityAt(i))))
            return Fail(CadString(CadStrings::kImportTooBig, QString::number(options_.budget->Bytes() >> 20)));
    return true;
}

bool Builder::TextFits(const DxfItem& item)
{
    // The least a letter's outline takes: a path of a few spans.
    constexpr std::int64_t kLetterBytes = 1024;
    const bool text = item.kind == ItemKind::Text || item.kind == ItemKind::MultilineText;
    if (!text || options_.budget == nullptr ||
        options_.budget->Fits(static_cast<std::int64_t>(item.text.text.size()) * kLetterBytes))
        return true;
    return Fail(CadString(CadStrings::kImportTooBig, QString::number(options_.budget->Bytes() >> 20)));
}

bool Builder::Run(const std::map<std::string, int>& entityTypes, QString& reason, bool& cancelled)
{
    for (const DxfLayerEntry& entry : content_.layers) {
        CadLayer& layer = drawing_.LayerAt(drawing_.AddLayer(DecodeDxfText(entry.name)));
        layer.colourIndex = entry.colour;
        layer.trueColour = entry.trueColour;
        layer.frozen = (entry.flags & kFrozen) != 0;
        layer.locked = (entry.flags & kLocked) != 0;
    }
    ChooseUnits();
    CountLeftOut(entityTypes);
    bool ok = true;
    for (const DxfItem& item : content_.entities) {
        const int from = drawing_.EntityCount();
        if (!(ok = AddItem(item) && ChargeEntities(from)))
            break;
    }
    if (ok)
        drawing_.ScaleGeometry(scale_);
    reason = reason_;
    cancelled = cancelled_;
    return ok;
}

// Names are UTF-8 in newer files and the ANSI code page in older ones,
// which also spell other characters as "\U+00E1".
QString DecodeDxfText(const std::string& raw)
{
    const QByteArray bytes = QByteArray::fromStdString(raw);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = dz::platform::DecodeCp1252(bytes);
    static const QRegularExpression escape(QStringLiteral("\\\\U\\+([0-9A-Fa-f]{4})"));
    QString decoded;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        decoded += text.mid(from, match.capturedStart() - from);
        decoded += QChar(static_cast<char16_t>(match.captured(1).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    decoded += text.mid(from);
    return decoded;
}

bool BuildDrawing(const DxfContent& content, const std::map<std::string, int>& entityTypes,
                  const CadDxfReadOptions& options, CadDrawing& drawing, QString& reason, bool& cancelled)
{
    Builder builder(content, options, drawing);
    return builder.Run(entityTypes, reason, cancelled);
}

} // namespace cad_detail
