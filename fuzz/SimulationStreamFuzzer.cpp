// Fuzz target: the project file's "Simulation" stream, as the project
// loader reads it and applies it to the simulation settings. What was
// applied must write a stream that reads back to the same settings.
//
// Seeds: the stream of the default settings, of an inlay colour with a
// texture chosen by name, and of a name no installation has.

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "output/SimulationSettings.h"
#include "output/SimulationStream.h"
#include "output/SimulationTextureList.h"
#include "scene/k3dViewSettings.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <exception>

using namespace dz::output;

namespace {

QByteArray Store(const SimulationSettings& settings, const SimulationTextureList& textures)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        StoreSimulationStream(ar, settings, textures, k3dViewSettings{});
    }
    return file.Data();
}

bool Load(const QByteArray& bytes, SimulationStreamRecord& record)
{
    try {
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load);
        record = LoadSimulationStream(ar);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SimulationStreamRecord record;
    if (!Load(InputBytes(data, size), record))
        return 0;
    // No installation: only entry 0, so any name falls back.
    SimulationTextureList textures;
    SimulationSettings settings;
    k3dViewSettings view;
    view.lightFollowsViewer = true;
    ApplySimulationStream(record, settings, textures, view);
    if (view.lightFollowsViewer)
        FuzzFailure("a project read left the light following the viewer");
    SimulationStreamRecord again;
    if (!Load(Store(settings, textures), again) || again.inlayColour != settings.inlayColour
        || again.storedValue != settings.storedValue || again.useInlayColour != settings.useInlayColour)
        FuzzFailure("applied settings do not write a stream that reads back to them");
    return 0;
}

std::vector<FuzzSeed> FuzzSeeds()
{
    SimulationTextureList none;
    SimulationSettings defaults;
    SimulationSettings inlay;
    inlay.inlayColour = 0x102030;
    inlay.useInlayColour = true;
    inlay.storedValue = 7;
    inlay.textureIndex = 0;
    // A name is written through the writer's own path: a stream of a
    // texture that this installation does not have.
    QByteArray named = Store(inlay, none);
    named.chop(4);
    CMemFile tail;
    {
        CArchive ar(tail, CArchive::store);
        ar.WriteString(QStringLiteral("   Nogal"));
    }
    named += tail.Data();
    return {{"seed-defaults", Store(defaults, none)}, {"seed-inlay", Store(inlay, none)}, {"seed-named", named}};
}
