/*
 * Keeps entity prototypes and lists of handler and context pairs, both walked from the front. The
 * Add functions for single events all go through AddHandler, which picks a list by its enum value,
 * and CallHandlers later runs one list with an event. Prototypes are owned here, and FindEntity
 * lends a raw pointer that is good while the registry lives. RegisterCustomEntityPrototypes fills
 * a registry and asks FindEntity first, so calling it again changes nothing.
 */
#include "import/veCustomEntityRegistry.h"

#include "import/veContour.h"
#include "import/veCustomEntityCallbacks.h"
#include "import/veCustomRectangle.h"

namespace {
// The program's cursor resources of the two contour types.
constexpr int kContourCursor = 256;
constexpr int kLinearContourCursor = 257;
} // namespace

veCustomEntityRegistry::veCustomEntityRegistry() = default;

veCustomEntityRegistry::~veCustomEntityRegistry()
{
    // Members are destroyed after this body, so the callbacks are detached while the prototypes
    // still exist.
    for (auto& list : handlers_)
        list.clear();
    veCustomEntityCallbacksDetach(this);
}

bool veCustomEntityRegistry::AddHandler(veHandlerList list, veCadEventHandler handler, void* context,
                                        veHandlerPlace place)
{
    // The enum's value is the array index and is not checked, so a new list needs both an
    // enumerator and a higher kHandlerListCount.
    auto& entries = handlers_[static_cast<std::size_t>(list)];
    // Both parts must match: one function may be listed several times with different contexts. A
    // refused duplicate keeps its old position, even if the other place was asked for.
    for (const veHandlerEntry& entry : entries)
        if (entry.handler == handler && entry.context == context)
            return false;
    const veHandlerEntry entry{handler, context};
    // Calls run front to back, so a handler put at the head runs before those present and, in a
    // list that stops at false, can keep them from being called.
    if (place == veHandlerPlace::head)
        entries.insert(entries.begin(), entry);
    else
        entries.push_back(entry);
    return true;
}

bool veCustomEntityRegistry::AddMouseMoveHandler(veCadEventHandler handler, void* context, veHandlerPlace place)
{
    return AddHandler(veHandlerList::mouseMove, handler, context, place);
}

bool veCustomEntityRegistry::AddPaintHandler(veCadEventHandler handler, void* context, veHandlerPlace place)
{
    return AddHandler(veHandlerList::paint, handler, context, place);
}

bool veCustomEntityRegistry::AddEntSelectHandler(veCadEventHandler handler, void* context, veHandlerPlace place)
{
    return AddHandler(veHandlerList::entSelect, handler, context, place);
}

bool veCustomEntityRegistry::AddEntChangeHandler(veCadEventHandler handler, void* context, veHandlerPlace place)
{
    return AddHandler(veHandlerList::entChange, handler, context, place);
}

void veCustomEntityRegistry::RemoveHandlers(void* context)
{
    // One context may have entries in several lists. The remaining entries keep their order.
    for (auto& list : handlers_)
        std::erase_if(list, [context](const veHandlerEntry& entry) { return entry.context == context; });
}

const std::vector<veHandlerEntry>& veCustomEntityRegistry::Handlers(veHandlerList list) const
{
    return handlers_[static_cast<std::size_t>(list)];
}

bool veCustomEntityRegistry::CallHandlers(veHandlerList list, const veCadEvent& event, bool stopAtFalse) const
{
    // A copy: a handler may add or remove handlers.
    const std::vector<veHandlerEntry> entries = Handlers(list);
    // The handler is called before stopAtFalse is looked at; with the two tests swapped, lists
    // that don't stop would call nothing. A handler added during the round first runs at the next
    // event, and one removed during it is still called, so its context must stay valid until the
    // round ends.
    for (const veHandlerEntry& entry : entries)
        if (!entry.handler(entry.context, event) && stopAtFalse)
            return false;
    return true;
}

void veCustomEntityRegistry::RegisterEntity(std::unique_ptr<veCustomEntity> prototype)
{
    // A null prototype is ignored. Inserting at the front lets a later registration of the same
    // type id hide the earlier one, which stays owned and counted.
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
    // Made at the first call and destroyed at program exit, when its destructor detaches the
    // callbacks.
    static veCustomEntityRegistry registry;
    return registry;
}

void dz::import::RegisterCustomEntityPrototypes(veCustomEntityRegistry& registry)
{
    // The rectangle's id stands for the whole set: a registry that already has any prototype with
    // 11001 gets none of the five.
    if (registry.FindEntity(veCustomEntityRegistry::kRectangle) != nullptr)
        return;
    using R = veCustomEntityRegistry;
    registry.RegisterEntity(std::make_unique<veCustomRectangle>(R::kRectangle, QStringLiteral("Rectangle"),
                                                                QStringLiteral("RC"), 0));
    // Both contour types use the class veContour; type id, names and cursor tell them apart.
    registry.RegisterEntity(std::make_unique<veContour>(R::kContour, QStringLiteral("Contour"),
                                                        QStringLiteral("ctr"), kContourCursor));
    registry.RegisterEntity(std::make_unique<veContour>(R::kLinearContour, QStringLiteral("LinearContour"),
                                                        QStringLiteral("linear_ctr"), kLinearContourCursor));
    registry.RegisterEntity(std::make_unique<veCustomCAD_CMD>(R::kCommand, QStringLiteral("Command"),
                                                              QStringLiteral("."), 0));
    registry.RegisterEntity(std::make_unique<veCustomDrawEntity>(R::kCustomDraw, QStringLiteral("CUSTOM_DRAW"),
                                                                 QStringLiteral("CUSTOM_DRAW"), 0));
}
