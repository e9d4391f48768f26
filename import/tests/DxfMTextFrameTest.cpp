// An MTEXT stands in its own frame: its insertion point and direction are
// world coordinates and its extrusion turns its y axis; an insert, a
// dimension or a multileader places it on top of that. Debian's ezdxf
// gives the frame of each MTEXT the model space draws; the letters (boxes
// of a shaper double) must hang from its origin as the attachment point
// says and read along its x axis.

#include "import/CadDxfReader.h"
#include "import/tests/EzdxfBoxes.h"
#include "import/tests/EzdxfTextFrames.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"


#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace dz::import;

namespace {

// ezdxf's frame (projected onto the plane) of every MTEXT the model space
// draws, by the handle of the entity that draws it.
constexpr char kFrameJudge[] = R"(
import sys, ezdxf
# Text measured by ezdxf's own monospaced font, matplotlib installed or not.
ezdxf.options.use_matplotlib = False
doc = ezdxf.readfile(sys.argv[1])
def mtexts(e):
    if e.dxftype() == 'MTEXT':
        yield e
    elif e.dxftype() in ('INSERT', 'DIMENSION', 'MULTILEADER'):
        for v in e.virtual_entities():
            yield from mtexts(v)
for e in doc.modelspace():
    for m in mtexts(e):
        u = m.ucs()
        print('frame', e.dxf.handle, u.origin.x, u.origin.y, u.ux.x, u.ux.y, u.uy.x, u.uy.y)
)";

// The codes of the cases' MTEXT "AB", 2 high at (30, 10): whichever way a
// frame were mirrored through x = 0 or about its origin, the letters would
// move.
constexpr char kAlongX[] = "11\n1\n21\n0\n31\n0\n";
constexpr char kAlongMinusX[] = "11\n-1\n21\n0\n31\n0\n";
constexpr char kAlongY[] = "11\n0\n21\n1\n31\n0\n";
constexpr char kRotated[] = "50\n30\n";
constexpr char kDown[] = "210\n0\n220\n0\n230\n-1\n";

QByteArray MText(int handle, int attachment, const QByteArray& codes)
{
    return "0\nMTEXT\n5\n" + QByteArray::number(handle, 16) + "\n100\nAcDbEntity\n8\n0\n100\nAcDbMText\n" +
           "10\n30\n20\n10\n30\n0\n40\n2\n71\n" + QByteArray::number(attachment) + "\n1\nAB\n" + codes;
}

// An insert's block has its base point at (1, 2); a dimension's, as
// dimensions' blocks do, at the origin.
QByteArray Block(const QByteArray& name, const QByteArray& base, const QByteArray& items)
{
    return "0\nBLOCK\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\n" + name + "\n70\n0\n" + base + items +
           "0\nENDBLK\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n";
}

// A multileader with no leader lines and no dogleg: its text alone, along
// +y, with the text's normal down when `down`.
QByteArray MultiLeader(int handle, int attachment, bool down)
{
    return "0\nMULTILEADER\n5\n" + QByteArray::number(handle, 16) +
           "\n100\nAcDbEntity\n8\n0\n100\nAcDbMLeader\n270\n2\n300\nCONTEXT_DATA{\n40\n1\n10\n30\n20\n10\n30\n0\n"
           "41\n2\n140\n0.18\n145\n0.09\n174\n1\n175\n1\n176\n0\n177\n0\n290\n1\n304\nAB\n11\n0\n21\n0\n31\n" +
           QByteArray(down ? "-1" : "1") + "\n12\n30\n22\n10\n32\n0\n13\n0\n23\n1\n33\n0\n42\n0\n43\n0\n44\n0\n45\n1\n"
           "170\n1\n90\n-1056964608\n171\n" + QByteArray::number(attachment) +
           "\n172\n5\n91\n-1056964608\n141\n0\n92\n0\n291\n0\n292\n0\n173\n0\n293\n0\n142\n0\n143\n0\n294\n0\n"
           "295\n0\n296\n0\n110\n0\n120\n0\n130\n0\n111\n1\n121\n0\n131\n0\n112\n0\n122\n1\n132\n0\n297\n0\n"
           "302\nLEADER{\n290\n1\n291\n1\n10\n20\n20\n10\n30\n0\n11\n1\n21\n0\n31\n0\n90\n0\n40\n0\n"
           "304\nLEADER_LINE{\n10\n0\n20\n0\n30\n0\n91\n0\n305\n}\n303\n}\n301\n}\n"
           "170\n0\n171\n1\n172\n2\n290\n1\n291\n1\n41\n1\n42\n0.18\n173\n1\n";
}

enum class Holder { none, insert, downInsert, mirroredInsert, nestedInsert, dimension, multiLeader };

struct Case {
    const char* name;
    int attachment;
    QByteArray codes;
    Holder holder = Holder::none;
};

// The letters' box in the frame: "AB" is 3.2 wide (its last letter ends at
// 2.8) and 2 high, its corner or middle on the origin as the attachment
// point says.
geBox2 ExpectedBox(int attachment)
{
    const int column = (attachment - 1) % 3;
    const int row = (attachment - 1) / 3;
    const double minX = -1.6 * column;
    const double minY = row == 0 ? -2.0 : row == 1 ? -1.0 : 0.0;
    geBox2 box;
    box.Merge(gePoint2(minX, minY));
    box.Merge(gePoint2(minX + 2.8, minY + 2.0));
    return box;
}

TEST(DxfMTextFrame, LettersStandInEzdxfsFrameOfEachMText)
{
    const Case cases[] = {
        {"up, along +x, top left", 1, kAlongX},
        {"up, along -x, middle centre", 5, kAlongMinusX},
        {"up, along +y, bottom right", 9, kAlongY},
        {"up, rotation only, top left", 1, kRotated},
        {"down, along +x, top left", 1, QByteArray(kAlongX) + kDown},
        {"down, along -x, middle centre", 5, QByteArray(kAlongMinusX) + kDown},
        {"down, along +y, bottom right", 9, QByteArray(kAlongY) + kDown},
        {"down, rotation only (turns the plane's own x axis), middle centre", 5, QByteArray(kRotated) + kDown},
        {"down, neither direction nor rotation (world x), bottom right", 9, kDown},
        {"down, in an insert turned by 30 degrees", 1, QByteArray(kAlongX) + kDown, Holder::insert},
        {"down, rotation only, in an insert turned by 30 degrees", 5, QByteArray(kRotated) + kDown, Holder::insert},
        {"up, in a turned insert whose extrusion points down", 9, kAlongX, Holder::downInsert},
        {"down, in a turned insert mirrored by its x scale", 5, QByteArray(kRotated) + kDown, Holder::mirroredInsert},
        {"down, in a turned insert nested in a mirrored one", 9, QByteArray(kAlongY) + kDown,
         Holder::nestedInsert},
        {"down, in the block of a dimension whose extrusion points down", 1, QByteArray(kAlongX) + kDown,
         Holder::dimension},
        {"a multileader's text, normal down, top left", 1, kDown, Holder::multiLeader},
        {"a multileader's text, normal up, bottom right", 9, {}, Holder::multiLeader},
    };
    QByteArray blocks, entities;
    std::map<std::uint64_t, const Case*> byHandle;
    int handle = 0x20;
    for (const Case& c : cases) {
        const QByteArray block = "B" + QByteArray::number(handle, 16);
        const QByteArray held = MText(handle + 0x100, c.attachment, c.codes);
        switch (c.holder) {
        case Holder::none:
            entities += MText(handle, c.attachment, c.codes);
            break;
        case Holder::insert:
        case Holder::downInsert:
        case Holder::mirroredInsert:
            blocks += Block(block, "10\n1\n20\n2\n30\n0\n", held);
            entities += "0\nINSERT\n5\n" + QByteArray::number(handle, 16) +
                        "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\n" + block +
                        "\n10\n100\n20\n0\n30\n0\n" + (c.holder == Holder::mirroredInsert ? "41\n-1\n" : "") +
                        "50\n30\n" + (c.holder == Holder::downInsert ? kDown : "");
            break;
        case Holder::nestedInsert:
            blocks += Block(block, "10\n1\n20\n2\n30\n0\n", held);
            blocks += Block("N" + block, "10\n-3\n20\n4\n30\n0\n",
                            "0\nINSERT\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\n" + block +
                                "\n10\n5\n20\n-7\n30\n0\n50\n75\n");
            entities += "0\nINSERT\n5\n" + QByteArray::number(handle, 16) +
                        "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\nN" + block +
                        "\n10\n-40\n20\n20\n30\n0\n42\n-1\n50\n200\n";
            break;
        case Holder::dimension:
            blocks += Block("*D" + block, "10\n0\n20\n0\n30\n0\n", held);
            entities += "0\nDIMENSION\n5\n" + QByteArray::number(handle, 16) +
                        "\n100\nAcDbEntity\n8\n0\n100\nAcDbDimension\n2\n*D" + block +
                        "\n10\n0\n20\n0\n30\n0\n11\n0\n21\n0\n31\n0\n70\n0\n" + kDown +
                        "100\nAcDbAlignedDimension\n13\n0\n23\n0\n33\n0\n14\n10\n24\n0\n34\n0\n";
            break;
        case Holder::multiLeader:
            entities += MultiLeader(handle, c.attachment, c.codes == kDown);
            break;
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
        const geBox2 expected = ExpectedBox(c.attachment);
        EXPECT_NEAR(all.minX, expected.minX, 1e-6);
        EXPECT_NEAR(all.minY, expected.minY, 1e-6);
        EXPECT_NEAR(all.maxX, expected.maxX, 1e-6);
        EXPECT_NEAR(all.maxY, expected.maxY, 1e-6);
        // The first letter stands first along the frame's x axis.
        EXPECT_LT(measured.letters.front().maxX, measured.letters.back().minX);
    }
}

} // namespace
