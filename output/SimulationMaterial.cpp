/*
 * Owns one relief and takes it through making, resetting, waste removal and simulation. Create
 * must succeed before the other operations do anything; without a relief, or while a simulation
 * runs, they answer false and change nothing. The drawable list and the toolpath manager get a
 * plain pointer, while ownership stays in relief_. Simulate holds running_ set for its whole run,
 * which also keeps out a nested Simulate.
 */
#include "output/SimulationMaterial.h"

#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "scene/k3dDrawableList.h"
#include "output/rlfDrawableRelief.h"
#include "util/MessageBoxes.h"

#include <new>
#include <vector>

namespace {

// Cells at or below the bottom plus this share of the thickness count as
// cut through when the waste is removed.
constexpr float kCutThroughShare = 0.999f;

// Clears the flag on every way out of the scope, exceptions included; a flag left set would block
// the material for good.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

} // namespace

SimulationMaterial::SimulationMaterial(k3dDrawableList& list) : list_(list)
{
}

// Defined here, where the relief's type is complete, because unique_ptr needs that to delete it.
SimulationMaterial::~SimulationMaterial() = default;

void SimulationMaterial::MaterialTopAndThickness(const mcMaterialBlock& material, float& top, float& thickness)
{
    thickness = static_cast<float>(material.GetThickness());
    top = static_cast<float>(material.GetTopZ());
}

bool SimulationMaterial::Create(int cols, int rows, double width, double height, double originX, double originY,
                                double originZ, const mcMaterialBlock& material)
{
    if (running_)
        return false;
    // The old relief goes before the new one is allocated, so the two never take memory together
    // and a failure leaves no material.
    relief_.reset();
    std::unique_ptr<rlfDrawableRelief> relief;
    if (cols > 0 && rows > 0)
        relief.reset(new (std::nothrow)
                         rlfDrawableRelief(cols, rows, static_cast<float>(width), static_cast<float>(height)));
    // Zero columns or rows, a failed allocation and a relief without tiles all end here.
    if (!relief || !relief->HasTiles()) {
        dz::util::MessageBoxText(QString::fromLatin1(kCreateError));
        return false;
    }
    float top = 0.0f;
    float thickness = 0.0f;
    MaterialTopAndThickness(material, top, thickness);
    relief->SetThicknessAndTop(top, thickness);
    relief->Fill(top, true);
    relief->SetOrigin(originX, originY, originZ);
    // Stored and listed only once it is filled and placed, so the list never holds a half-made
    // relief.
    relief_ = std::move(relief);
    list_.AddDrawable(relief_.get(), k3dRedraw::now);
    return true;
}

bool SimulationMaterial::Delete()
{
    if (running_ || !relief_)
        return false;
    relief_.reset();
    return true;
}

bool SimulationMaterial::Reset(const mcMaterialBlock& material)
{
    if (running_ || !relief_)
        return false;
    float top = 0.0f;
    float thickness = 0.0f;
    MaterialTopAndThickness(material, top, thickness);
    relief_->SetThicknessAndTop(top, thickness);
    relief_->Fill(top, true);
    relief_->Redraw();
    return true;
}

bool SimulationMaterial::RemoveWaste(const mcMaterialBlock& material)
{
    if (running_ || !relief_)
        return false;
    float top = 0.0f;
    float thickness = 0.0f;
    MaterialTopAndThickness(material, top, thickness);
    // With top 0 and thickness 20 the level is -19.98, so cells within 0.02 of the bottom count as
    // cut through.
    const bool changed = relief_->KeepEnclosedRegions(top - kCutThroughShare * thickness, kNoHeight);
    relief_->Redraw();
    return changed;
}

bool SimulationMaterial::Simulate(bool all, mcToolpathManager& manager, k3dGraphicsView* view)
{
    if (running_ || !relief_)
        return false;
    const RunningFlag running(running_);
    // The toolpaths are hidden while they are cut, so that the cut shows;
    // afterwards those that were shown come back, since what is visible is
    // what the save form writes.
    std::vector<GUID> shown;
    // Ids are collected before hiding, which clears the visible flags they are chosen by.
    for (int i = 0; i < manager.GetCount(); ++i)
        if (manager.GetToolpath(i)->GetVisibleFlag())
            shown.push_back(manager.GetToolpath(i)->GetId());
    manager.HideAllToolpaths();
    const bool simulated = all ? manager.SimulateAllToolpaths(relief_.get(), view)
                               : manager.SimulateToolpath(manager.GetCurrentIndex(), relief_.get(), view);
    // Reached after a failed simulation too, and still under the running flag.
    for (const GUID& id : shown)
        manager.SetToolpathVisibleById(id, true, k3dRedraw::now);
    return simulated;
}

SimulationMaterial& dz::output::TheSimulationMaterial()
{
    // Built on the first call and shared by every later one.
    static SimulationMaterial material(dz::scene::TheDrawableList());
    return material;
}
