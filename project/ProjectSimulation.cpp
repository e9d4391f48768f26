#include "project/ProjectSimulation.h"

#include "machining/mcMaterialBlock.h"

#include <cmath>

namespace {

ProjectSimulation*& Slot()
{
    static ProjectSimulation* simulation = nullptr;
    return simulation;
}

// Cells of the three qualities.
constexpr double kCellCounts[] = {1000000.0, 2000000.0, 4000000.0};
// A V-bit's wall leans this far: the margin covers the cut's spread over
// the material's thickness.
constexpr double kMarginAngleRadians = 2.0 * 3.14159265358979323846 / 180.0;
// The margin always adds this many cells on each side.
constexpr int kExtraMarginCells = 2;

} // namespace

ProjectSimulation::~ProjectSimulation() = default;

bool ProjectSimulation::HasSimulation() const
{
    return false;
}

ProjectSimulation* dz::project::SetProjectSimulation(ProjectSimulation* simulation)
{
    ProjectSimulation* previous = Slot();
    Slot() = simulation;
    return previous;
}

ProjectSimulation* dz::project::GetProjectSimulation()
{
    return Slot();
}

SimulationGrid dz::project::SimulationGridFor(const mcMaterialBlock& block, int quality)
{
    SimulationGrid grid;
    if (!block.IsDefined())
        return grid;
    const double cells = kCellCounts[(quality >= 0 && quality <= 2) ? quality : 0];
    const geBox3& box = block.GetBox();
    const double w = box.XLength();
    const double h = box.YLength();
    const double t = box.ZLength();
    if (!(w > 0.0 && h > 0.0))
        return grid;
    // Square cells, about `cells` of them.
    const double c = w / std::sqrt(cells / (h / w));
    const int margin = static_cast<int>(std::trunc(t * std::tan(kMarginAngleRadians) / c + 0.5)) + kExtraMarginCells;
    const double grow = margin * c;
    const int countX = static_cast<int>(std::trunc(w / c + 0.5)) + 2 * margin;
    const int countY = static_cast<int>(std::trunc(h / c + 0.5)) + 2 * margin;
    const double minX = box.minX - grow;
    const double minY = box.minY - grow;
    const double grownW = w + 2.0 * grow;
    const double grownH = h + 2.0 * grow;
    return {countX, countY, grownW, grownH, minX, minY, 0.0};
}
