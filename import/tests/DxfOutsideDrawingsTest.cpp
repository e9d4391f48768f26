// Drawings saved by another CAD program open whole: every entity that can
// be drawn is, each with the box Debian's ezdxf gives the same entity, and
// what cannot be drawn or reaches too far is left out and counted by kind.
// Texts are judged by their placing elsewhere (DxfAnnotationsTest); here a
// shaper that draws no letters keeps them out of the boxes, and the judge
// leaves out the texts of the entities it decomposes.

#include "import/CadDxfReader.h"
#include "import/CadEntityReaders.h"
#include "import/CadTextShaper.h"
#include "tests/support/OutsideJudge.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace dz::import;

namespace {

// Lays out every text as nothing.
class NoLetters : public CadTextShaper {
public:
    NoLetters() : previous_(SetCadTextShaper(this)) {}
    ~NoLetters() override { SetCadTextShaper(previous_); }
    std::optional<CadShapedLine> Shape(const QString&, const CadTextFont&) override { return CadShapedLine(); }

private:
    CadTextShaper* previous_;
};

QString Outside(const char* name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/dxf/outside/") + QString::fromLatin1(name);
}

// ezdxf's box of each entity of the model space by handle: its parts
// without texts (and without the definition points of dimensions), a point
// grown by the half millimetre of the circle that marks it.
std::map<std::uint64_t, geBox2> EzdxfBoxes(const QString& path)
{
    const JudgeResult judged = RunPythonJudge(R"(
import math, sys, ezdxf
from ezdxf import bbox, disassemble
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
    EXPECT_TRUE(judged.Ok()) << qPrintable(judged.Transcript());
    std::map<std::uint64_t, geBox2> boxes;
    for (const QString& line : judged.output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ');
        geBox2 box;
        box.Merge(gePoint2(f.value(1).toDouble(), f.value(2).toDouble()));
        box.Merge(gePoint2(f.value(3).toDouble(), f.value(4).toDouble()));
        boxes[f.value(0).toULongLong(nullptr, 16)] = box;
    }
    return boxes;
}

// The box of the entity as the document's import reads it.
geBox2 EntityBox(const CadEntity& entity)
{
    geBox2 box;
    std::unique_ptr<veContourData> record = entity.type == CadEntityType::Polyline && !entity.fitted
                                                ? ReadCadPolyline(entity)
                                            : entity.type == CadEntityType::Arc ? ReadCadArc(entity)
                                                                                : nullptr;
    if (record)
        if (auto contour = record->ToContour(0.001))
            box.Merge(contour->BoundingBox2D());
    for (const auto& path : entity.paths)
        box.Merge(path->BoundingBox2D());
    return box;
}

double Difference(const geBox2& a, const geBox2& b)
{
    return std::max({std::fabs(a.minX - b.minX), std::fabs(a.minY - b.minY), std::fabs(a.maxX - b.maxX),
                     std::fabs(a.maxY - b.maxY)});
}

struct Outsider {
    const char* name;
    int entities;
    // What the message counts.
    CadSkipped skipped;
};

TEST(DxfOutsideDrawings, EachDrawnEntityHasEzdxfsBoxAndTheRestIsCounted)
{
    NoLetters shaper;
    CadSkipped newer;
    // A polyface mesh is counted as 3D.
    newer.threeD = 1, newer.xlines = 1, newer.rays = 1, newer.wipeouts = 2, newer.regions = 2, newer.solids = 1, newer.lights = 1;
    newer.outOfReach = {{"LINE", 4}};
    CadSkipped r14 = newer;
    r14.lights = 0;
    // Of the model space's entities: the tolerance's frame (which ezdxf
    // does not draw) and every other drawable one, all but the insert whose
    // block lies wholly beyond reach.
    const Outsider drawings[] = {{"example_2000.dxf", 53, newer}, {"example_2018.dxf", 53, newer},
                                 {"example_r14.dxf", 53, r14}};
    for (const Outsider& o : drawings) {
        SCOPED_TRACE(o.name);
        CadDxfReadOptions options;
        options.target = CadTargetUnits::millimetres;
        const CadDxfReadResult read = ReadDxfFile(Outside(o.name), options);
        ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
        const std::map<std::uint64_t, geBox2> judged = EzdxfBoxes(Outside(o.name));
        double worst = 0.0;
        int compared = 0;
        for (const CadEntity& entity : read.drawing->Entities()) {
            const geBox2 box = EntityBox(entity);
            const auto found = judged.find(entity.handle);
            if (found == judged.end())
                continue;
            ++compared;
            const double difference = Difference(box, found->second);
            EXPECT_LT(difference, 0.01) << "entity " << std::hex << entity.handle << std::dec << " ours " << box.minX
                                        << " " << box.minY << " " << box.maxX << " " << box.maxY << " ezdxf "
                                        << found->second.minX << " " << found->second.minY << " "
                                        << found->second.maxX << " " << found->second.maxY;
            worst = std::max(worst, difference);
        }
        EXPECT_EQ(read.drawing->EntityCount(), o.entities);
        EXPECT_EQ(compared, o.entities - 1);
        EXPECT_EQ(read.drawing->Skipped().Lines(), o.skipped.Lines());
        std::printf("%s: %d entities drawn, %d judged, worst box difference %.6f mm; left out: %s\n", o.name,
                    read.drawing->EntityCount(), compared, worst,
                    qPrintable(read.drawing->Skipped().Lines().join(QStringLiteral("; "))));
    }
}

} // namespace
