/*
 * Measures the entities of a drawing twice, once by ezdxf in a Python process and once from what
 * the DXF reader made of them, so that tests can compare the boxes. The judge's boxes are keyed by
 * entity handle, which is how a caller pairs them with the entities it read. Texts on their own
 * would depend on fonts, so two shaper doubles stand in for the current text shaper: one draws
 * nothing, the other plain rectangles. Each is in force from its construction to its destruction,
 * so it must exist before the drawing is read.
 */
#include "import/tests/EzdxfBoxes.h"

#include "import/CadEntityReaders.h"
#include "tests/support/OutsideJudge.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::import;

// Installs itself and keeps the shaper it replaced. Doubles that overlap in time must therefore
// end in reverse order, or an outer one's shaper is put back too early.
NoLetters::NoLetters() : previous_(SetCadTextShaper(this)) {}

NoLetters::~NoLetters()
{
    // Without this the current shaper would still point at the destroyed double.
    SetCadTextShaper(previous_);
}

std::optional<CadShapedLine> NoLetters::Shape(const QString&, const CadTextFont&)
{
    // A line without outlines, not nullopt: the text has been shaped, but has no letters to widen
    // a box. The judge leaves texts out as well.
    return CadShapedLine();
}

LetterBoxes::LetterBoxes() : previous_(SetCadTextShaper(this)) {}

LetterBoxes::~LetterBoxes()
{
    SetCadTextShaper(previous_);
}

std::optional<CadShapedLine> LetterBoxes::Shape(const QString& text, const CadTextFont&)
{
    CadShapedLine line;
    for (const QChar c : text) {
        // A space draws nothing but still advances. "A B" gives boxes from 0 to 0.6 and from 1.6
        // to 2.2, with a total advance of 2.4.
        if (c != u' ') {
            auto box = std::make_unique<vdContour>(-1, 0.001);
            box->AddLine2D({line.advance, 0}, {line.advance + 0.6, 0}, 1);
            box->LineTo(line.advance + 0.6, 1);
            box->LineTo(line.advance, 1);
            box->LineTo(line.advance, 0);
            line.outlines.push_back(std::move(box));
        }
        line.advance += 0.8;
    }
    line.descent = 0.25;
    return line;
}

std::map<std::uint64_t, geBox2> EzdxfBoxes(const QString& path)
{
    // Prints handle, least x and y, greatest x and y for each entity that has a box; skipped or
    // empty ones are missing from the map. Polylines are split into lines and arcs so that bulges
    // are measured exactly. An arc from 350 to 10 degrees becomes 350 to 370, which takes in the
    // quadrant point at 360 and so the circle's rightmost point. A POINT counts as a square of
    // side 1 around its location.
    const JudgeResult judged = RunPythonJudge(R"(
import math, sys, ezdxf
from ezdxf import bbox, disassemble
# Text measured by ezdxf's own monospaced font, matplotlib installed or not.
ezdxf.options.use_matplotlib = False
TEXTS = {'TEXT', 'MTEXT', 'ATTRIB', 'ATTDEF'}
DIMENSIONS = {'DIMENSION', 'ARC_DIMENSION'}

def parts(e):
    for p in disassemble.recursive_decompose([e]):
        if p.dxftype() in TEXTS:
            continue
        if e.dxftype() in DIMENSIONS and p.dxf.get('layer', '').upper() == 'DEFPOINTS':
            continue
        if p.dxftype() == 'LWPOLYLINE' or (p.dxftype() == 'POLYLINE' and p.is_2d_polyline):
            yield from p.virtual_entities()
        else:
            yield p

def dense(a, b):
    return [a + (b - a) * i / 20000 for i in range(20001)]

def arc_points(c, r, a, b):
    # The ends, and the quadrant points the sweep passes.
    b = b + 360 if b <= a else b
    angles = [a, b] + [q for q in range(-360, 721, 90) if a < q < b]
    return [(c.x + r * math.cos(math.radians(t)), c.y + r * math.sin(math.radians(t))) for t in angles]

doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() in TEXTS | {'TOLERANCE', 'WIPEOUT', 'IMAGE', 'XLINE', 'RAY'}:
        continue
    box = bbox.BoundingBox()
    for p in parts(e):
        kind = p.dxftype()
        # ezdxf's boxes of arcs and ellipses are those of their Bezier
        # pieces, which stray from the curve: the curve's own points,
        # densely, instead.
        if kind == 'POINT':
            x, y = p.dxf.location.x, p.dxf.location.y
            box.extend([(x - 0.5, y - 0.5), (x + 0.5, y + 0.5)])
        elif kind == 'ELLIPSE':
            a, b = p.dxf.start_param, p.dxf.end_param
            box.extend(p.vertices(dense(a, b + 2 * math.pi if b <= a else b)))
        elif kind == 'ARC':
            box.extend(arc_points(p.dxf.center, p.dxf.radius, p.dxf.start_angle, p.dxf.end_angle))
        elif kind == 'CIRCLE':
            box.extend(arc_points(p.dxf.center, p.dxf.radius, 0, 360))
        else:
            box.extend(bbox.extents([p]))
    if box.has_data:
        print(e.dxf.handle, box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y)
)",
                                              {path});
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a
    // failure the map holds whatever lines were printed.
    EXPECT_TRUE(judged.Ok()) << qPrintable(judged.Transcript());
    std::map<std::uint64_t, geBox2> boxes;
    for (const QString& line : judged.output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ');
        geBox2 box;
        box.Merge(gePoint2(f.value(1).toDouble(), f.value(2).toDouble()));
        box.Merge(gePoint2(f.value(3).toDouble(), f.value(4).toDouble()));
        // DXF handles are hexadecimal, hence base 16.
        boxes[f.value(0).toULongLong(nullptr, 16)] = box;
    }
    return boxes;
}

// The box of the entity as the document's import reads it.
geBox2 EntityBox(const CadEntity& entity)
{
    geBox2 box;
    // Arcs and unfitted polylines are measured through their contour records. Other entities,
    // fitted polylines among them, get no record here and count only by their paths.
    std::unique_ptr<veContourData> record = entity.type == CadEntityType::Polyline && !entity.fitted
                                                ? ReadCadPolyline(entity)
                                            : entity.type == CadEntityType::Arc ? ReadCadArc(entity)
                                                                                : nullptr;
    if (record)
        if (auto contour = record->ToContour(0.001))
            box.Merge(contour->BoundingBox2D());
    // Added to the record's box, not used in its place. An entity with neither contour nor paths
    // leaves the box as it was constructed.
    for (const auto& path : entity.paths)
        box.Merge(path->BoundingBox2D());
    return box;
}

double BoxDifference(const geBox2& a, const geBox2& b)
{
    // The largest shift of a single side: boxes that agree but for a top of 5 against 4.9 and a
    // left side of 0 against 0.2 differ by 0.2.
    return std::max({std::fabs(a.minX - b.minX), std::fabs(a.minY - b.minY), std::fabs(a.maxX - b.maxX),
                     std::fabs(a.maxY - b.maxY)});
}

