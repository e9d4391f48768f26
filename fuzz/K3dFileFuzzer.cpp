// Fuzz target: the 3D-machining project file (".k3d") read by the
// document's toolpath import through the project reader. Seeds: files laid
// out by tools/MakeToolpathFixtures (the committed one, with model data,
// three machining sets).

#include "fuzz/ToolpathFileFuzzing.h"
#include "tools/MakeToolpathFixtures/ToolpathFixtures.h"

namespace {

// The run and the seed maker are both given this one list, so an added, removed or moved entry
// reaches inputs and seeds together.
const CompoundPlaces kPlaces = {"Version",
                                "MaterialData/MaterialBlock",
                                "ModelData/ReliefData/ReliefInfo",
                                "ModelData/TriangleModelData/TriangleModelInfo",
                                "MachiningData/MachiningDataInfo",
                                "MachiningData/MachiningData_0/Relief",
                                "MachiningData/MachiningData_0/Boundary",
                                "MachiningData/MachiningData_0/Roughing_0",
                                "MachiningData/MachiningData_0/Finishing_0",
                                "MachiningData/MachiningData_0/CutOut_0",
                                "MachiningData/MachiningData_0/MachiningSideInfo",
                                "RotaryMachiningData/RotaryMachiningDataInfo",
                                "ClassData/DefaultData",
                                "ApplicationData/Data"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzToolpathFile(kPlaces, data, size, "fuzz.k3d");
    // libFuzzer takes 0 as an input it may keep in its corpus; -1 would keep it out.
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    namespace tf = toolpathfixtures;
    // Each variant changes a single option of a default K3d, so it differs from the plain seed in
    // one respect.
    tf::K3d model;
    model.modelData = true;
    tf::K3d three;
    three.machiningCount = 3;
    // The inner lambda must copy its options: the outer parameter is gone once writer returns, and
    // the path arrives only when the returned function is called.
    const auto writer = [](tf::K3d options) { return [options](const QString& path) { return tf::WriteK3d(path, options); }; };
    return ToolpathFileSeeds(kPlaces, "seed.k3d",
                             {{"model", writer({})}, {"model-data", writer(model)}, {"three-sets", writer(three)}});
}
