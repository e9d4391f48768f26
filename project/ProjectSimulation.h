#pragma once
// The material-removal simulation as the project document, the material
// form and the application's commands use it: the quality the user chose,
// its two display switches, the making of the simulated material for a grid
// the document computes from the job's material, and deleting it. The
// simulation form registers its implementation; until then the document
// simulates nothing and the simulation commands are disabled.
//
// CONTRACT
// - CreateSimulation replaces any earlier simulation; it refuses a grid with
//   a zero cell count or size and then reports why itself (false).
// - SimulationGridFor never divides by zero: an undefined or flat block, or
//   no cells, gives zero counts and sizes.

#include "platform/Export.h"

class mcMaterialBlock;

struct SimulationGrid {
    int cellsX = 0;
    int cellsY = 0;
    double sizeX = 0.0;
    double sizeY = 0.0;
    double originX = 0.0;
    double originY = 0.0;
    double originZ = 0.0;
    friend bool operator==(const SimulationGrid&, const SimulationGrid&) = default;
};

class DZ_EXPORT ProjectSimulation {
public:
    virtual ~ProjectSimulation();

    enum class Switch { ShowTime, UpdateEachRetract };

    // 0 standard, 1 high, 2 best.
    virtual int Quality() const = 0;
    virtual void SetQuality(int quality) = 0;
    virtual bool GetSwitch(Switch which) const = 0;
    virtual void SetSwitch(Switch which, bool on) = 0;
    // The simulated block spans the given material's thickness below its top.
    virtual bool CreateSimulation(const SimulationGrid& grid, const mcMaterialBlock& material) = 0;
    // Deletes the simulated material; false when there was none.
    virtual bool DeleteSimulation() = 0;
    // The simulated material exists (false by default).
    virtual bool HasSimulation() const;
};

namespace dz::project {

// Returns the previous one; nullptr unregisters.
DZ_EXPORT ProjectSimulation* SetProjectSimulation(ProjectSimulation* simulation);
DZ_EXPORT ProjectSimulation* GetProjectSimulation();

// The grid for the block: about 1, 2 or 4 million square cells by the
// quality (any other quality counts as 0), grown by a margin for the side of
// the cut. The block is the one toolpaths are made in, already turned by the
// output direction: the grid is laid over it as it stands, so that what is
// simulated is what is cut.
DZ_EXPORT SimulationGrid SimulationGridFor(const mcMaterialBlock& block, int quality);

} // namespace dz::project
