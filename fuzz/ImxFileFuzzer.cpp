// Fuzz target: the photo-carving file (".imx") read by the document's
// toolpath import. Seeds: files laid out by tools/MakeToolpathFixtures (the
// committed one, a relief of another size than the picture, no relief).

#include "fuzz/ToolpathFileFuzzing.h"
#include "tools/MakeToolpathFixtures/ToolpathFixtures.h"

namespace {

const CompoundPlaces kPlaces = {"ImbreloData/Data",         "ImbreloData/Simulation", "ImbreloData/ToolpathParameters",
                                "ImbreloData/Tools",        "ImbreloData/MaterialSize", "ReliefData/ImageRelief",
                                "ImageData/Image",          "ToolpathData/Toolpath"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzToolpathFile(kPlaces, data, size, "fuzz.imx");
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    namespace tf = toolpathfixtures;
    tf::Imx mismatch;
    mismatch.reliefColumns = 7;
    tf::Imx noRelief;
    noRelief.relief = false;
    const auto writer = [](tf::Imx options) { return [options](const QString& path) { return tf::WriteImx(path, options); }; };
    return ToolpathFileSeeds(kPlaces, "seed.imx",
                             {{"photo", writer({})}, {"mismatch", writer(mismatch)}, {"no-relief", writer(noRelief)}});
}
