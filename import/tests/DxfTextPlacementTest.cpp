// A TEXT stands where Debian's ezdxf puts it, for every way its generation
// flags mirror it: backwards, upside down and both, with each horizontal
// justification on each vertical one, and fitted or aligned between two
// points, turned and not. A drawing mirrored with its texts mirrored writes
// such texts; an aligned or fitted one stays between its two points and is
// mirrored within them.
//
// The judge lays each text out in ezdxf's monospaced font: every letter a
// cell as wide as the text is high (times the width factor), from a third
// below the baseline to the capitals' top. A shaper double draws exactly
// those cells, so that the box of what the reader drew must be ezdxf's box
// of the text, and its first letter must stand in ezdxf's first cell.

#include "import/CadDxfReader.h"
#include "import/CadTextShaper.h"
#include "import/tests/EzdxfTextFrames.h"
#include "tests/support/OutsideJudge.h"
#include "tests/support/TempFolder.h"

#include "geometry/vdContour.h"

#include <gtest/gtest.h>

#include <map>

using namespace dz::import;

namespace {

// ezdxf's monospaced font: the descent below the baseline, at height 1.
constexpr double kDescent = 0.333;

class MonospaceCells : public CadTextShaper {
public:
    MonospaceCells() : previous_(SetCadTextShaper(this)) {}
    ~MonospaceCells() override { SetCadTextShaper(previous_); }
    std::optional<CadShapedLine> Shape(const QString& text, const CadTextFont&) override
    {
        CadShapedLine line;
        for (qsizetype i = 0; i < text.size(); ++i) {
            auto cell = std::make_unique<vdContour>(-1, 0.001);
            cell->AddLine2D({line.advance, -kDescent}, {line.advance + 1, -kDescent}, 1);
            cell->LineTo(line.advance + 1, 1);
            cell->LineTo(line.advance, 1);
            cell->LineTo(line.advance, -kDescent);
            line.outlines.push_back(std::move(cell));
            line.advance += 1;
        }
        line.descent = kDescent;
        return line;
    }

private:
    CadTextShaper* previous_;
};

// For every TEXT of the model space: its handle, the box of ezdxf's
// corners of it, and the middle of its first letter's cell, placed as
// ezdxf places the text.
constexpr char kPlacementJudge[] = R"(
import sys, math, ezdxf
from ezdxf import bbox
from ezdxf.math import Vec2
from ezdxf.enums import TextEntityAlignment
from ezdxf.tools import fonts
from ezdxf.tools.text import TextLine, unified_alignment, _shift_x, _shift_y
# Text measured by ezdxf's own monospaced font, matplotlib installed or not.
ezdxf.options.use_matplotlib = False
doc = ezdxf.readfile(sys.argv[1])
for t in doc.modelspace().query('TEXT'):
    box = bbox.extents([t])
    align, p1, p2 = t.get_placement()
    aligned = align in (TextEntityAlignment.ALIGNED, TextEntityAlignment.FIT)
    line = TextLine(t.dxf.text, fonts.make_font('', t.dxf.height, t.dxf.width))
    if t.dxf.halign > 2:
        line.stretch(align, p1, p2)
    fm = line.font_measurements()
    halign, valign = unified_alignment(t)
    angle = (p2 - p1).angle if aligned and not p1.isclose(p2) else math.radians(t.dxf.rotation)
    at = p1.lerp(p2, 0.5) if aligned else p1
    cell = line.width / len(t.dxf.text)
    first = TextLine.transform_2d([Vec2(cell / 2, (fm.bottom + fm.cap_top) / 2)], at,
                                  (_shift_x(line.width, halign), _shift_y(fm, valign)), angle,
                                  (-1 if t.is_backward else 1, -1 if t.is_upside_down else 1))[0]
    first = t.ocs().to_wcs(first)
    print('text', t.dxf.handle, box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y, first.x, first.y)
)";

struct Placed {
    geBox2 box;
    gePoint2 firstLetter;
};

std::map<std::uint64_t, Placed> EzdxfPlacements(const QString& path)
{
    const JudgeResult judged = RunPythonJudge(kPlacementJudge, {path});
    EXPECT_TRUE(judged.Ok()) << qPrintable(judged.Transcript());
    std::map<std::uint64_t, Placed> placed;
    for (const QString& line : judged.output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ');
        if (f.size() != 8 || f[0] != QStringLiteral("text"))
            continue;
        const auto at = [&](int i) { return f[i].toDouble(); };
        Placed p;
        p.box.Merge(gePoint2(at(2), at(3)));
        p.box.Merge(gePoint2(at(4), at(5)));
        p.firstLetter = gePoint2(at(6), at(7));
        placed[f[1].toULongLong(nullptr, 16)] = p;
    }
    return placed;
}

geBox2 BoxOf(const vdContour& path)
{
    std::vector<gePoint2> points;
    path.Flatten(points, 0.001);
    geBox2 box;
    for (const gePoint2& p : points)
        box.Merge(p);
    return box;
}

struct Case {
    QString name;
    QByteArray codes;
};

// "ABC" 2 high at (30, 10), with the second point at (42, 15) (aligned and
// fitted texts, and every other justification but left on the baseline,
// stand on it), under each mirroring and justification; and an aligned or
// fitted one running back to the left of its first point, as a drawing
// mirrored about an upright line leaves it; and each again in the plane
// seen from below (extrusion -z), as some programs mirror a text.
std::vector<Case> Cases()
{
    const std::pair<const char*, int> mirrors[] = {{"backwards", 2}, {"upside down", 4}, {"both", 6}};
    std::vector<std::pair<QString, QByteArray>> justifications = {{"aligned", "72\n3\n"}, {"fit", "72\n5\n"}};
    const char* horizontals[] = {"left", "centre", "right"};
    const char* verticals[] = {"baseline", "bottom", "middle", "top"};
    for (int h = 0; h < 3; ++h)
        for (int v = 0; v < 4; ++v)
            justifications.push_back({QStringLiteral("%1 %2").arg(horizontals[h], verticals[v]),
                                      "72\n" + QByteArray::number(h) + "\n73\n" + QByteArray::number(v) + "\n"});
    std::vector<Case> cases;
    for (const auto& [mirror, flags] : mirrors)
        for (const auto& [justification, codes] : justifications)
            for (const bool turned : {false, true})
                cases.push_back({QStringLiteral("%1, %2%3").arg(mirror, justification, turned ? ", turned" : ""),
                                 "11\n42\n21\n15\n31\n0\n71\n" + QByteArray::number(flags) + "\n" + codes +
                                     (turned ? "50\n30\n" : "")});
    for (const auto& [mirror, flags] : mirrors)
        for (const auto& [justification, codes] : {std::pair{"aligned", "72\n3\n"}, std::pair{"fit", "72\n5\n"}})
            cases.push_back({QStringLiteral("%1, %2, running left").arg(mirror, justification),
                             "11\n18\n21\n5\n31\n0\n71\n" + QByteArray::number(flags) + "\n" + codes});
    for (const auto& [mirror, flags] : mirrors)
        for (const auto& [justification, codes] : justifications)
            cases.push_back({QStringLiteral("%1, %2, seen from below").arg(mirror, justification),
                             "11\n42\n21\n15\n31\n0\n71\n" + QByteArray::number(flags) + "\n" + codes +
                                 "210\n0\n220\n0\n230\n-1\n"});
    return cases;
}

TEST(DxfTextPlacement, MirroredTextsStandWhereEzdxfPutsThem)
{
    MonospaceCells shaper;
    const std::vector<Case> cases = Cases();
    QByteArray entities;
    std::map<std::uint64_t, const Case*> byHandle;
    std::uint64_t handle = 0x100;
    for (const Case& c : cases) {
        entities += "0\nTEXT\n5\n" + QByteArray::number(handle, 16) +
                    "\n100\nAcDbEntity\n8\n0\n100\nAcDbText\n10\n30\n20\n10\n30\n0\n40\n2\n1\n"
                    "ABC\n" + c.codes + "100\nAcDbText\n";
        byHandle[handle++] = &c;
    }
    TempFolder folder;
    const QString path = WriteDrawing(folder.path(), {}, entities);
    const std::map<std::uint64_t, Placed> judged = EzdxfPlacements(path);
    ASSERT_EQ(judged.size(), cases.size());
    const CadDxfReadResult read = ReadDxfFile(path);
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    ASSERT_EQ(read.drawing->EntityCount(), static_cast<int>(cases.size()));
    for (int i = 0; i < read.drawing->EntityCount(); ++i) {
        const CadEntity& text = read.drawing->EntityAt(i);
        const Case& c = *byHandle.at(text.handle);
        SCOPED_TRACE(c.name.toStdString());
        const Placed& expected = judged.at(text.handle);
        ASSERT_EQ(text.paths.size(), 3u);
        geBox2 all;
        for (const auto& letter : text.paths)
            all.Merge(BoxOf(*letter));
        EXPECT_NEAR(all.minX, expected.box.minX, 1e-6);
        EXPECT_NEAR(all.minY, expected.box.minY, 1e-6);
        EXPECT_NEAR(all.maxX, expected.box.maxX, 1e-6);
        EXPECT_NEAR(all.maxY, expected.box.maxY, 1e-6);
        // The mirror acts within the text: its first letter stands where
        // ezdxf's does.
        const geBox2 first = BoxOf(*text.paths.front());
        EXPECT_NEAR((first.minX + first.maxX) / 2, expected.firstLetter.x, 1e-6);
        EXPECT_NEAR((first.minY + first.maxY) / 2, expected.firstLetter.y, 1e-6);
    }
}

} // namespace
