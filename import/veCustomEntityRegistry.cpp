#include "import/veCustomEntityRegistry.h"

#include "import/veContour.h"
#include "import/veCustomRectangle.h"

namespace {
// The program's cursor resources of the two contour types.
constexpr int kContourCursor = 256;
constexpr int kLinearContourCursor = 257;
} // namespace

veCustomEntityRegistry::veCustomEntityRegistry() = default;
veCustomEntityRegistry::~veCustomEntityRegistry() = default;

void veCustomEntityRegistry::RegisterEntity(std::unique_ptr<veCustomEntity> prototype)
{
    if (prototype)
        prototypes_.insert(prototypes_.begin(), std::move(prototype));
}

veCustomEntity* veCustomEntityRegistry::FindEntity(int typeId) const
{
    for (const auto& prototype : prototypes_)
        if (prototype->TypeId() == typeId)
            return prototype.get();
    return nullptr;
}

veCustomEntityRegistry& dz::import::TheCustomEntityRegistry()
{
    static veCustomEntityRegistry registry;
    return registry;
}

void dz::import::RegisterCustomEntityPrototypes(veCustomEntityRegistry& registry)
{
    if (registry.FindEntity(veCustomEntityRegistry::kRectangle) != nullptr)
        return;
    using R = veCustomEntityRegistry;
    registry.RegisterEntity(std::make_unique<veCustomRectangle>(R::kRectangle, QStringLiteral("Rectangle"),
                                                                QStringLiteral("RC"), 0));
    registry.RegisterEntity(std::make_unique<veContour>(R::kContour, QStringLiteral("Contour"),
                                                        QStringLiteral("ctr"), kContourCursor));
    registry.RegisterEntity(std::make_unique<veContour>(R::kLinearContour, QStringLiteral("LinearContour"),
                                                        QStringLiteral("linear_ctr"), kLinearContourCursor));
    registry.RegisterEntity(std::make_unique<veCustomCAD_CMD>(R::kCommand, QStringLiteral("Command"),
                                                              QStringLiteral("."), 0));
    registry.RegisterEntity(std::make_unique<veCustomDrawEntity>(R::kCustomDraw, QStringLiteral("CUSTOM_DRAW"),
                                                                 QStringLiteral("CUSTOM_DRAW"), 0));
}
