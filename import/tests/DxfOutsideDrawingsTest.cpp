// Drawings saved by another CAD program open whole: every entity that can
// be drawn is, each with the box Debian's ezdxf gives the same entity, and
// what cannot be drawn or reaches too far is left out and counted by kind.
// Texts are judged by their placing elsewhere (DxfAnnotationsTest); here a
// shaper that draws no letters keeps them out of the boxes, and the judge
// leaves out the texts of the entities it decomposes.

#include "import/CadDxfReader.h"
#include "import/tests/EzdxfBoxes.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace dz::import;

namespace {

QString Outside(const char* name)
{
    return QStringLiteral(DZ_SOURCE_DIR "/tests/data/dxf/outside/") + QString::fromLatin1(name);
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
    newer.xlines = 1, newer.rays = 1, newer.wipeouts = 2, newer.regions = 2, newer.solids = 1, newer.lights = 1;
    newer.outOfReach = {{"LINE", 4}};
    CadSkipped r14 = newer;
    r14.lights = 0;
    // Its table's block *T14 holds a line of no length (handle 513).
    r14.zeroLength = 1;
    // Of the model space's entities: the tolerance's frame (which ezdxf
    // does not draw) and every other drawable one (a polyface mesh among
    // them), all but the insert whose block lies wholly beyond reach.
    const Outsider drawings[] = {{"example_2000.dxf", 54, newer}, {"example_2018.dxf", 54, newer},
                                 {"example_r14.dxf", 54, r14}};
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
            const double difference = BoxDifference(box, found->second);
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
