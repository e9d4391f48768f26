/*
 * Carries the simulation settings to and from a project archive. Loading fills a record and a
 * separate call copies it into the live objects, so the two halves meet only in that record. The
 * archive holds bare values without names, so the store and load lines must list the same fields
 * in the same order.
 */
#include "output/SimulationStream.h"

#include "output/SimulationSettings.h"
#include "output/SimulationTextureList.h"
#include "scene/k3dViewSettings.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

namespace {

constexpr std::int32_t kVersion = 1;
// A field the stream has always carried with this value.
constexpr std::int32_t kConstant = 100;

std::int32_t Flag(bool on)
{
    return on ? 1 : 0;
}

} // namespace

void dz::output::StoreSimulationStream(CArchive& ar, const SimulationSettings& settings, const SimulationTextureList& textures,
                           const k3dViewSettings& view)
{
    int index = settings.textureIndex;
    // SelectedName may reset the index it is given, so it gets a copy; an index outside the list
    // is stored as an empty name.
    const QString name = textures.SelectedName(index);
    ar << kVersion << static_cast<std::int32_t>(settings.inlayColour) << Flag(settings.animate)
       << Flag(settings.updateEachRetract) << settings.storedValue << kConstant << Flag(settings.useInlayColour)
       << Flag(view.lightFollowsViewer) << Flag(settings.drawTool);
    ar.WriteString(name);
}

SimulationStreamRecord dz::output::LoadSimulationStream(CArchive& ar)
{
    dz::platform::ReadVersion(ar, kVersion, kVersion, "CSimulationForm::Serialize");
    std::int32_t colour = 0;
    std::int32_t ignored = 0;
    std::int32_t storedValue = 0;
    std::int32_t useInlay = 0;
    // The five reads into ignored step over animate, retract, the constant, light and draw tool;
    // dropping one would shift the fields after it.
    ar >> colour >> ignored >> ignored >> storedValue >> ignored >> useInlay >> ignored >> ignored;
    SimulationStreamRecord record;
    // Keeps the three colour bytes and clears the top one.
    record.inlayColour = static_cast<std::uint32_t>(colour) & 0xFFFFFFu;
    record.storedValue = storedValue;
    record.useInlayColour = useInlay != 0;
    record.textureName = ar.ReadString();
    return record;
}

void dz::output::ApplySimulationStream(const SimulationStreamRecord& record, SimulationSettings& settings,
                           const SimulationTextureList& textures, k3dViewSettings& view)
{
    settings.inlayColour = record.inlayColour;
    settings.storedValue = record.storedValue;
    settings.useInlayColour = record.useInlayColour;
    if (record.textureName.isEmpty()) {
        settings.textureIndex = 0;
    } else {
        const int found = textures.FindName(record.textureName);
        settings.textureIndex = found >= 0 ? found : SimulationTextureList::kDefaultIndex;
    }
    view.lightFollowsViewer = false;
}
