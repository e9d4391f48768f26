// Fuzz target: a stored bitmap, marker or toolpath outline object, as a
// project file, the clipboard or an undo snapshot holds it: the picture's
// length (and the outline's count of toolpath GUIDs) is weighed against the
// bytes that remain and the picture decoded by its content. A record read
// must store and read back to the same bytes; then the object is drawn,
// hit, mirrored and its palettes previewed or its colours tinted as the
// program does.
//
// Seeds: a picture of four colours, a picture reduced from many colours
// with transparent pixels, a marker, a toolpath outline; written by the
// objects themselves.

#include "cad/vcCadBitmap.h"
#include "cad/vcCadMarker.h"
#include "machining/vcCadToolpathOutline.h"
#include "fuzz/FuzzModelExercise.h"
#include "fuzz/FuzzModelSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "geometry/geMatrix3.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <exception>

using namespace dz::geometry;

namespace {

// Pictures up to this many pixels get their palettes previewed (a colour
// reduction reads every pixel).
constexpr qint64 kMostPreviewPixels = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<vcCadObject> object;
    try {
        CMemFile file(InputBytes(data, size));
        CArchive ar(file, CArchive::load);
        object = ar.ReadOwned<vcCadObject>();
    } catch (const std::exception&) {
        return 0;
    }
    if (!object)
        return 0;
    RequireStableRoundTrip(*object);
    ExerciseCadObject(*object);
    if (auto* bitmap = dynamic_cast<vcCadBitmap*>(object.get())) {
        if (qint64{bitmap->GetWidth()} * bitmap->GetHeight() <= kMostPreviewPixels) {
            bitmap->SetBrightness(200);
            bitmap->ApplyThresholdPreview(0.5, 100);
            bitmap->ReduceColours(8);
        }
        bitmap->GetPixelIndex(0, 0);
        bitmap->Transform(ScalingMatrix2D(gePoint2(0, 0), geVector2(-1, -1)));
    }
    if (auto* outline = dynamic_cast<vcCadToolpathOutline*>(object.get())) {
        outline->SetFlag(vcFlagSelected, true);
        outline->UpdateDrawColours(true);
        outline->SetFlag(vcFlagSelected, false);
        outline->UpdateDrawColours(false);
        outline->Transform(RotationMatrix2D(gePoint2(0, 0), 90.0));
        outline->Transform(ScalingMatrix2D(gePoint2(0, 0), geVector2(1, -1)));
        if (std::unique_ptr<vcCadToolpathOutline> copy = outline->Duplicate())
            RequireStableRoundTrip(*copy);
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    std::vector<FuzzSeed> seeds;
    seeds.push_back({"seed-four-colour-bitmap", StoreObjectBytes(*SampleBitmap())});
    seeds.push_back({"seed-reduced-bitmap", StoreObjectBytes(*SampleReducedBitmap())});
    seeds.push_back({"seed-marker", StoreObjectBytes(*SampleMarker())});
    seeds.push_back({"seed-toolpath-outline", StoreObjectBytes(*SampleToolpathOutline())});
    return seeds;
}
