// An insert's attribute stands in its own plane: its point and its
// mirroring come from its own extrusion, as a TEXT's do, whichever way its
// insert's extrusion points; the block that holds the insert places it on
// top of that. Debian's ezdxf gives the place and the reading direction of
// every attribute the model space draws; the letters (boxes of a shaper
// double) must stand on its baseline and read along it.

#include "import/CadDxfReader.h"
#include "import/tests/EzdxfBoxes.h"
#include "import/tests/EzdxfTextFrames.h"
#include "tests/support/TempFolder.h"


#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace dz::import;

namespace {

// ezdxf's frame (projected onto the plane) of every attribute the model
// space draws, by the handle of the model-space insert that draws it: the
// point in the attribute's own coordinates, the baseline along its
// rotation, and up across it; a text written backwards reads along -x.
constexpr char kFrameJudge[] = R"(
import sys, ezdxf
from ezdxf.math import Vec3
# Text measured by ezdxf's own monospaced font, matplotlib installed or not.
ezdxf.options.use_matplotlib = False
doc = ezdxf.readfile(sys.argv[1])
def attribs(e):
    if e.dxftype() != 'INSERT':
        return
    yield from e.attribs
    for v in e.virtual_entities():
        yield from attribs(v)
for e in doc.modelspace():
    for a in attribs(e):
        ocs = a.ocs()
        o = ocs.to_wcs(a.dxf.insert)
        ux = ocs.to_wcs(Vec3.from_deg_angle(a.dxf.rotation))
        uy = ocs.to_wcs(Vec3.from_deg_angle(a.dxf.rotation + 90))
        if a.dxf.text_generation_flag & 2:
            ux = -ux
        if a.dxf.text_generation_flag & 4:
            uy = -uy
        print('frame', e.dxf.handle, o.x, o.y, ux.x, ux.y, uy.x, uy.y)
)";

constexpr char kDown[] = "210\n0\n220\n0\n230\n-1\n";
// A plane that the drawing's plane meets at right angles.
constexpr char kUpright[] = "210\n1\n220\n0\n230\n0\n";

// The attribute "AB", 2 high at (30, 10) of its own plane: were it placed
// in its insert's plane, or mirrored about its own point, the letters would
// move.
QByteArray Attribute(const QByteArray& codes)
{
    return "0\nATTRIB\n100\nAcDbEntity\n8\n0\n100\nAcDbText\n10\n30\n20\n10\n30\n0\n40\n2\n1\nAB\n" + codes +
           "100\nAcDbAttribute\n2\nTAG\n70\n0\n";
}

QByteArray Insert(const QByteArray& handle, const QByteArray& block, const QByteArray& codes,
                  const QByteArray& attribute)
{
    return "0\nINSERT\n" + (handle.isEmpty() ? QByteArray() : "5\n" + handle + "\n") +
           "100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n66\n1\n2\n" + block + "\n10\n100\n20\n0\n30\n0\n" +
           codes + attribute + "0\nSEQEND\n100\nAcDbEntity\n8\n0\n";
}

QByteArray Block(const QByteArray& name, const QByteArray& base, const QByteArray& items)
{
    return "0\nBLOCK\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\n" + name + "\n70\n0\n" + base + items +
           "0\nENDBLK\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n";
}

enum class Holder { plain, nested };

struct Case {
    const char* name;
    QByteArray attributeCodes;
    QByteArray insertCodes;
    Holder holder = Holder::plain;
};

TEST(DxfAttributePlane, LettersStandWhereEzdxfPutsEachAttribute)
{
    const QByteArray turned = "50\n30\n";
    const Case cases[] = {
        {"up, in an insert pointing up", {}, turned},
        {"down, in an insert pointing up", kDown, turned},
        {"down and turned, in an insert pointing up", QByteArray("50\n30\n") + kDown, turned},
        {"up, in an insert pointing down", {}, turned + kDown},
        {"down, in an insert pointing down", kDown, turned + kDown},
        {"down, in an insert mirrored by its x scale", kDown, "41\n-1\n" + turned},
        {"up, in an insert in an upright plane", {}, kUpright},
        {"down, in an insert in an upright plane", kDown, kUpright},
        {"down, in an insert nested in a mirrored and turned one", kDown, turned, Holder::nested},
        {"up, in an insert pointing down nested in a mirrored one", {}, turned + kDown, Holder::nested},
    };
    QByteArray blocks = Block("EMPTY", "10\n1\n20\n2\n30\n0\n", {});
    QByteArray entities;
    std::map<std::uint64_t, const Case*> byHandle;
    int handle = 0x20;
    for (const Case& c : cases) {
        const QByteArray hex = QByteArray::number(handle, 16);
        if (c.holder == Holder::plain) {
            entities += Insert(hex, "EMPTY", c.insertCodes, Attribute(c.attributeCodes));
        } else {
            blocks += Block("N" + hex, "10\n-3\n20\n4\n30\n0\n", Insert({}, "EMPTY", c.insertCodes,
                                                                           Attribute(c.attributeCodes)));
            entities += "0\nINSERT\n5\n" + hex + "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\nN" + hex +
                        "\n10\n-40\n20\n20\n30\n0\n42\n-1\n50\n200\n";
        }
        byHandle[static_cast<std::uint64_t>(handle++)] = &c;
    }
    TempFolder folder;
    const QString path = WriteDrawing(folder.path(), blocks, entities);
    LetterBoxes letters;
    const CadDxfReadResult read = ReadDxfFile(path);
    ASSERT_TRUE(read.drawing) << qPrintable(read.reason);
    ASSERT_EQ(read.drawing->EntityCount(), static_cast<int>(std::size(cases)));
    const auto placed = LettersInTheirFrames(*read.drawing, EzdxfTextFrames(kFrameJudge, path));
    for (const auto& [entityHandle, measured] : placed) {
        const Case& c = *byHandle.at(entityHandle);
        SCOPED_TRACE(c.name);
        ASSERT_EQ(measured.letters.size(), 2u);
        const geBox2& all = measured.all;
        // "AB" at height 2: 2.8 long from the point, on the baseline.
        EXPECT_NEAR(all.minX, 0.0, 1e-6);
        EXPECT_NEAR(all.minY, 0.0, 1e-6);
        EXPECT_NEAR(all.maxX, 2.8, 1e-6);
        EXPECT_NEAR(all.maxY, 2.0, 1e-6);
        EXPECT_LT(measured.letters.front().maxX, measured.letters.back().minX);
    }
    // The inserts in an upright plane are counted; their attributes are not.
    EXPECT_EQ(read.drawing->Skipped().threeD, 2);
}

} // namespace
