// Fuzz target: the reader of the PostScript converter's "ps" output. Every
// contour read is finite, carries a page number from 1 and is neither empty
// nor a lone point; no count is below zero.
//
// Seeds: samples of the converter's output (tools/MakePostScriptFixtures):
// two pages, a filled path stroked again, letter outlines, a line the
// reader refuses, names holding the words of pictures and paths, and
// pictures left out and passed on.

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "import/PScriptOutputReader.h"
#include "tools/MakePostScriptFixtures/PostScriptFixtures.h"

#include <QBuffer>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QBuffer in;
    in.setData(InputBytes(data, size));
    in.open(QIODevice::ReadOnly);
    PScriptOutputReader reader;
    reader.Read(in);
    if (reader.PageCount() < 0 || reader.PictureCount() < 0)
        FuzzFailure("a page or picture count below zero");
    const std::unique_ptr<vdContourGroup> group = reader.TakeContours();
    if (!group)
        return 0;
    for (const vdContour* contour : *group) {
        if (contour->Id() < 1 || contour->IsEmpty() || contour->IsSinglePoint())
            FuzzFailure("a contour without its page, or with no length");
        const geBox2 box = contour->BoundingBox2D();
        if (!std::isfinite(box.minX) || !std::isfinite(box.maxX) || !std::isfinite(box.minY) ||
            !std::isfinite(box.maxY))
            FuzzFailure("a contour that is not finite");
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    for (const PostScriptFixture& sample : ConverterOutputSamples())
        seeds.push_back({"seed-" + sample.name, QByteArray::fromStdString(sample.bytes)});
    return seeds;
}
