// Fuzz target: a stored bitmap or marker object, as a project file, the
// clipboard or an undo snapshot holds it: the picture's length is weighed
// against the bytes that remain and the picture decoded by its content. A
// record read must store and read back to the same bytes; then the object
// is drawn, hit, mirrored and its palettes previewed as the program does.
//
// Seeds: a picture of four colours, a picture reduced from many colours
// with transparent pixels, a marker; written by the objects themselves.

#include "cad/vcCadBitmap.h"
#include "cad/vcCadMarker.h"
#include "fuzz/FuzzModelExercise.h"
#include "fuzz/FuzzModelSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "geometry/geMatrix3.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <exception>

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
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    std::vector<FuzzSeed> seeds;
    seeds.push_back({"seed-four-colour-bitmap", StoreObjectBytes(*SampleBitmap())});
    seeds.push_back({"seed-reduced-bitmap", StoreObjectBytes(*SampleReducedBitmap())});
    seeds.push_back({"seed-marker", StoreObjectBytes(*SampleMarker())});
    return seeds;
}
