// Fuzz target: the machining-data file (".k3m") read by the document's
// toolpath import. Seeds: files laid out by tools/MakeToolpathFixtures (the
// committed one, masked relief bytes, inches, no version header).

#include "fuzz/ToolpathFileFuzzing.h"
#include "tools/MakeToolpathFixtures/ToolpathFixtures.h"

namespace {

const CompoundPlaces kPlaces = {"PositionData/Position", "VersionData/Version", "ReliefData/ViewData",
                                "VectorData/Boundary", "ToolpathData/Toolpath"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzToolpathFile(kPlaces, data, size, "fuzz.k3m");
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    namespace tf = toolpathfixtures;
    tf::K3m masked;
    masked.reliefForm = 0;
    tf::K3m inches;
    inches.fileInMM = false;
    tf::K3m plain;
    plain.versionData = false;
    plain.reliefData = false;
    const auto writer = [](tf::K3m options) { return [options](const QString& path) { return tf::WriteK3m(path, options); }; };
    return ToolpathFileSeeds(kPlaces, "seed.k3m",
                             {{"lettering", writer({})}, {"masked", writer(masked)}, {"inches", writer(inches)},
                              {"plain", writer(plain)}});
}
