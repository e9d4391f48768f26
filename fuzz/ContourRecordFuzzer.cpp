// Fuzz target: an engine contour record, as tool outlines and older project
// files store it. A record that FromBytes takes is flattened and walked at
// the tolerance tools use, turned into a contour at the drawing tolerance,
// copied, transformed, and must pass through its archive form unchanged.
//
// Seeds: records of lines, arcs (bulges below and above 1) and Bezier
// segments, open and closed, the empty record and a circle.

#include "fuzz/FuzzSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "geometry/vdContour.h"
#include "import/veContourData.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <exception>
#include <vector>

namespace {

// Drawing flattens at 0.01; tool outlines at 0.001.
constexpr double kDrawTolerance = 0.01;
constexpr double kToolTolerance = 0.001;

QByteArray ArchiveForm(std::unique_ptr<veContourData>& record)
{
    CMemFile file;
    CArchive ar(file, CArchive::store);
    dz::import::SerializeContourData(ar, record);
    return file.Data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<veContourData> record = veContourData::FromBytes(InputBytes(data, size));
    if (!record)
        return 0;

    // As a tool uses its outline: flattened with arcs kept, and walked into
    // wireframe points.
    record->Flatten(false, kToolTolerance);
    std::vector<gePoint2> points;
    record->GetPoints(points, kToolTolerance);
    if (std::unique_ptr<vdContour> contour = record->ToContour(kDrawTolerance)) {
        contour->GetSignedArea();
        contour->BoundingBox2D();
        veContourData::CreateFromContour(contour.get());
    }
    const int count = record->PointCount();
    for (int i = 0; i <= count; ++i)
        record->GetPoint(i);
    if (std::unique_ptr<veContourData> copy = record->Clone()) {
        if (!copy->IsEqual(record.get(), 1e-12))
            FuzzFailure("a copy of a record differs from it");
        copy->Translate(1.5, -2.5);
        copy->Scale(25.4);
        copy->HasBeziers();
    }

    const QByteArray stored = ArchiveForm(record);
    std::unique_ptr<veContourData> again;
    try {
        CMemFile file(stored);
        CArchive ar(file, CArchive::load);
        dz::import::SerializeContourData(ar, again);
    } catch (const std::exception&) {
        FuzzFailure("a record that was read cannot be read from its archive form");
    }
    if (!again || ArchiveForm(again) != stored)
        FuzzFailure("a record read back from its archive form differs");
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    std::vector<FuzzSeed> seeds;
    seeds.push_back({"seed-shape", SampleShapeRecord()->StoredBytes()});
    seeds.push_back({"seed-empty", veContourData::InitEmpty()->StoredBytes()});
    seeds.push_back({"seed-circle", veContourData::CreateCircle(1, 2, 0.5, 3)->StoredBytes()});
    seeds.push_back({"seed-points",
                     veContourData::CreateFromPoints({{0, 0}, {4, 0}, {4, 3}, {1, 2}, {0, 0}})->StoredBytes()});
    seeds.push_back({"seed-from-contour", veContourData::CreateFromContour(SampleContour().get())->StoredBytes()});
    auto flattened = SampleShapeRecord()->Flatten(false, 0.1);
    seeds.push_back({"seed-flattened", flattened->StoredBytes()});
    return seeds;
}
