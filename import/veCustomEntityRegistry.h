#pragma once
// The registry of the program's custom entity prototypes: one per type id,
// registered once at start-up and kept for the whole run (the one
// process-wide registry is TheCustomEntityRegistry). Lookups meet the
// newest registration first.
//
// The event-handler lists and callbacks that a CAD window of its own would
// raise are not here: the program never opens such a window.

#include "platform/Export.h"

#include <memory>
#include <vector>

class veCustomEntity;

class DZ_EXPORT veCustomEntityRegistry {
public:
    // Custom type ids of the program's own entities.
    static constexpr int kRectangle = 11001;
    static constexpr int kContour = 11002;
    static constexpr int kCommand = 11003;
    static constexpr int kCustomDraw = 11004;
    static constexpr int kLinearContour = 11005;

    veCustomEntityRegistry();
    ~veCustomEntityRegistry();
    veCustomEntityRegistry(const veCustomEntityRegistry&) = delete;
    veCustomEntityRegistry& operator=(const veCustomEntityRegistry&) = delete;

    // Links the prototype at the head of the list.
    void RegisterEntity(std::unique_ptr<veCustomEntity> prototype);
    // The first prototype with that type id, or null.
    veCustomEntity* FindEntity(int typeId) const;
    int Count() const { return static_cast<int>(prototypes_.size()); }

private:
    // Newest first.
    std::vector<std::unique_ptr<veCustomEntity>> prototypes_;
};

namespace dz::import {

// The program's registry.
DZ_EXPORT veCustomEntityRegistry& TheCustomEntityRegistry();

// Registers the five prototypes, in the order 11001 "Rectangle", 11002
// "Contour", 11005 "LinearContour", 11003 "Command", 11004 "CUSTOM_DRAW";
// nothing when the registry holds them already. It cannot fail.
DZ_EXPORT void RegisterCustomEntityPrototypes(veCustomEntityRegistry& registry);

} // namespace dz::import
