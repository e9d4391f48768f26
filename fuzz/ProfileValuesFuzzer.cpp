// Fuzz target: the stored profile curve of a tool and the random values of
// vector textures. The first byte chooses the class (0 the curve, 1 the
// random value); the rest is the object record. An object read is used and
// must store and read back to the same bytes. Inputs whose first byte is 2
// sample a profile of their own: the rest is read as pairs of doubles, the
// points of a polyline outline, and made into both curves as a tool's
// outline is.
//
// Seeds: curves sampled from a tool outline, random values with and without
// a band, and a polyline outline.

#include "fuzz/FuzzExercise.h"
#include "fuzz/FuzzSamples.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "import/veContourData.h"
#include "import/veContourProfileWalk.h"
#include "util/utCurveInterpolator.h"
#include "util/utRandomValue.h"

#include <cstring>
#include <exception>

namespace {

enum Choice : std::uint8_t { kCurve = 0, kRandom = 1, kOutline = 2 };

// The outlines a tool samples: at most this many points.
constexpr std::size_t kMostOutlinePoints = 256;
// Sample spacing of tool curves (millimetres).
constexpr double kCurveStep = 0.01;

template <class T>
void ReadAndUse(const QByteArray& record)
{
    std::unique_ptr<CObject> object;
    try {
        object = LoadObjectBytes(record, RUNTIME_CLASS(T));
    } catch (const std::exception&) {
        return;
    }
    if (!object)
        return;
    ExerciseObject(*object);
    RequireStableRoundTrip(*object);
}

void SampleOutline(const std::uint8_t* data, std::size_t size)
{
    std::vector<gePoint2> points;
    for (std::size_t at = 0; at + 16 <= size && points.size() < kMostOutlinePoints; at += 16) {
        double xy[2];
        std::memcpy(xy, data + at, sizeof xy);
        points.push_back({xy[0], xy[1]});
    }
    std::unique_ptr<veContourData> outline = veContourData::CreateFromPoints(points);
    if (!outline)
        return;
    const utProfileWalk walk = dz::import::MakeProfileWalk(*outline);
    for (bool alongY : {false, true}) {
        const utCurveInterpolator curve(walk, kCurveStep, {.alongY = alongY, .keepLowest = !alongY});
        ExerciseInterpolator(curve);
        if (curve.HasTable())
            RequireStableRoundTrip(curve);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray record = InputBytes(data + 1, size - 1);
    switch (data[0]) {
    case kCurve:
        ReadAndUse<utCurveInterpolator>(record);
        break;
    case kRandom:
        ReadAndUse<utRandomValue>(record);
        break;
    case kOutline:
        SampleOutline(data + 1, size - 1);
        break;
    default:
        break;
    }
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    FixedGuids guids;
    std::vector<FuzzSeed> seeds;
    const auto seed = [&](const std::string& name, Choice choice, const QByteArray& bytes) {
        seeds.push_back({name, QByteArray(1, char(choice)) + bytes});
    };
    // Curves of a tool outline sampled coarser than tools are, so that the
    // seeds stay small.
    const std::unique_ptr<veContourData> shape = SampleShapeRecord();
    const utProfileWalk walk = dz::import::MakeProfileWalk(*shape);
    for (double step : {0.1, 0.5}) {
        const std::string name = "seed-curve-" + std::to_string(static_cast<int>(step * 10));
        seed(name + "-height", kCurve, StoreObjectBytes(utCurveInterpolator(walk, step, {.keepLowest = true})));
        seed(name + "-radius", kCurve, StoreObjectBytes(utCurveInterpolator(walk, step, {.alongY = true})));
    }
    seed("seed-curve-empty", kCurve, StoreObjectBytes(utCurveInterpolator()));
    utRandomValue fixed;
    fixed.SetValue(3.0);
    seed("seed-random-fixed", kRandom, StoreObjectBytes(fixed));
    utRandomValue band;
    band.Set(1.5, 1.2, 0.7);
    seed("seed-random-band", kRandom, StoreObjectBytes(band));

    QByteArray outline;
    for (const gePoint2& p : {gePoint2{0, 0}, gePoint2{1, 0.5}, gePoint2{2, 2}, gePoint2{2.5, 6}}) {
        const double xy[2] = {p.x, p.y};
        outline.append(reinterpret_cast<const char*>(xy), sizeof xy);
    }
    seed("seed-outline", kOutline, outline);
    return seeds;
}
