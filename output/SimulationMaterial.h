#pragma once
// The simulation material: one shaded relief for the whole program, made
// for the grid the project document sizes, in the 3D view's drawable list
// while it exists, into which toolpaths are simulated. Besides making and
// deleting it: putting it back to uncut material, removing the waste
// around pieces cut free, and running the simulation of the current or of
// every toolpath into it.
//
// CONTRACT
// - The material's top is the material block's top above its Z zero: 0
//   for a zero on the top, half the thickness for a zero in the middle,
//   the thickness for a zero at the bottom.
// - While a simulation runs (IsRunning) the material is not deleted, reset
//   or changed by these operations; they answer false. The busy rule keeps
//   the user's commands away meanwhile; this guards the rest.

#include "platform/Export.h"

#include <memory>

class k3dDrawableList;
class k3dGraphicsView;
class mcMaterialBlock;
class mcToolpathManager;
class rlfDrawableRelief;

class DZ_EXPORT SimulationMaterial {
public:
    static constexpr const char* kCreateError = "CSimulationForm::CreateSimulation error";

    explicit SimulationMaterial(k3dDrawableList& list);
    ~SimulationMaterial();
    SimulationMaterial(const SimulationMaterial&) = delete;
    SimulationMaterial& operator=(const SimulationMaterial&) = delete;

    // Replaces any material by a uniform block at the top of the job's
    // material; false, with a message and no material, when it cannot be
    // made.
    bool Create(int cols, int rows, double width, double height, double originX, double originY, double originZ,
                const mcMaterialBlock& material);
    // Deletes the material (it leaves the drawable list, which redraws).
    bool Delete();
    // Uncut material again, at the top of the job's material.
    bool Reset(const mcMaterialBlock& material);
    // Everything still connected to the sheet's edge above the cut-through
    // level, and everything cut through, becomes no data; pieces cut free
    // stay (when at least 10 cells of them).
    bool RemoveWaste(const mcMaterialBlock& material);
    // Hides every toolpath of the list and simulates the current one (or
    // all, stopping at the first failure) into the material and the view;
    // then shows again the toolpaths that were shown.
    bool Simulate(bool all, mcToolpathManager& toolpaths, k3dGraphicsView* view);

    rlfDrawableRelief* Get() const { return relief_.get(); }
    bool Exists() const { return relief_ != nullptr; }
    bool IsRunning() const { return running_; }

    // The top and thickness of the material block (top above Z zero).
    static void MaterialTopAndThickness(const mcMaterialBlock& material, float& top, float& thickness);

private:
    k3dDrawableList& list_;
    std::unique_ptr<rlfDrawableRelief> relief_;
    bool running_ = false;
};

namespace dz::output {

// The program's material, in the program's drawable list.
DZ_EXPORT SimulationMaterial& TheSimulationMaterial();

} // namespace dz::output
