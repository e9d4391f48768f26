#pragma once
// The project file's "Simulation" stream: the simulation settings a
// project keeps. Reading stages the record; applying it changes the
// settings, so a project that fails to load changes nothing.
//
// IMPLEMENTATION DETAILS
// Version 1, little-endian int32 fields: version, inlay colour (COLORREF),
// animate, update after each retract, stored value, the constant 100, use
// inlay colour, light follows viewer, draw tool; then the selected
// texture's display name as an archive string (empty for entry 0).

#include "platform/Export.h"

#include <QString>

#include <cstdint>

class CArchive;
class SimulationTextureList;
struct SimulationSettings;
struct k3dViewSettings;

struct DZ_EXPORT SimulationStreamRecord {
    std::uint32_t inlayColour = 0;
    std::int32_t storedValue = 0;
    bool useInlayColour = false;
    QString textureName;
};

namespace dz::output {

DZ_EXPORT void StoreSimulationStream(CArchive& ar, const SimulationSettings& settings,
                                     const SimulationTextureList& textures, const k3dViewSettings& view);
// Throws "CSimulationForm::Serialize - wrong version" for a version other
// than 1; the animate, retract, light and draw-tool fields are not kept.
DZ_EXPORT SimulationStreamRecord LoadSimulationStream(CArchive& ar);
// The inlay colour and its use and the stored value are restored; the
// texture is the entry of that name (index 0 for an empty name, 2 when no
// entry matches); light follows viewer is switched off.
DZ_EXPORT void ApplySimulationStream(const SimulationStreamRecord& record, SimulationSettings& settings,
                                     const SimulationTextureList& textures, k3dViewSettings& view);

} // namespace dz::output
