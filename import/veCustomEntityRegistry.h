#pragma once
// The registry of the program's custom entity prototypes: one per type id,
// registered once at start-up and kept for the whole run (the one
// process-wide registry is TheCustomEntityRegistry). Lookups meet the
// newest registration first.
//
// It also keeps eight lists of handlers of the engine's window events,
// which the main frame and the application fill, and installs with the
// engine (CadEngine) the callbacks that call those handlers and answer the
// engine's questions about custom entities (veCustomEntityCallbacks.cpp).
//
// CONTRACT
// - A handler is called with its context first, then the event. The
//   mouse-move, mouse-down, mouse-up, paint and key-down lists stop at the
//   first handler that answers false; the others call every handler.
// - The same handler with the same context is in a list at most once.
// - The callbacks serve the registry that installed them last; a registry
//   destroyed stops serving, and its lists are emptied.

#include "geometry/gePoint3.h"
#include "import/CadEngineBinding.h"
#include "platform/Export.h"

#include <array>
#include <memory>
#include <vector>

class veCustomEntity;

// One window event as the handlers see it.
struct DZ_EXPORT veCadEvent {
    CadHandle drawing = 0;
    int buttons = 0;
    int keys = 0;
    int pixelX = 0;
    int pixelY = 0;
    // The model point of a mouse event.
    gePoint3 point{0.0, 0.0, 0.0};
    // The entity of a selection or change.
    CadHandle entity = 0;
    // The flag of a paint, selection, change or command end.
    int flag = 0;
    int key = 0;
    // The engine's paint device.
    void* device = nullptr;
};

using veCadEventHandler = bool (*)(void* context, const veCadEvent& event);

// The lists, in the registry's order.
enum class veHandlerList { mouseMove, mouseDown, mouseUp, paint, entSelect, entChange, cmdFinish, keyDown };
inline constexpr int kHandlerListCount = 8;

enum class veHandlerPlace { head, tail };

struct DZ_EXPORT veHandlerEntry {
    veCadEventHandler handler = nullptr;
    void* context = nullptr;
};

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

    // False (nothing added) when the list holds that handler with that
    // context already.
    bool AddHandler(veHandlerList list, veCadEventHandler handler, void* context, veHandlerPlace place);
    bool AddMouseMoveHandler(veCadEventHandler handler, void* context, veHandlerPlace place = veHandlerPlace::tail);
    bool AddPaintHandler(veCadEventHandler handler, void* context, veHandlerPlace place = veHandlerPlace::tail);
    bool AddEntSelectHandler(veCadEventHandler handler, void* context, veHandlerPlace place = veHandlerPlace::tail);
    bool AddEntChangeHandler(veCadEventHandler handler, void* context, veHandlerPlace place = veHandlerPlace::tail);
    // Takes every entry with that context out of every list (a handler's
    // owner going away).
    void RemoveHandlers(void* context);
    const std::vector<veHandlerEntry>& Handlers(veHandlerList list) const;
    // Calls the list's handlers in order; with `stopAtFalse`, up to the first
    // that answers false. False when a handler stopped the calls.
    bool CallHandlers(veHandlerList list, const veCadEvent& event, bool stopAtFalse) const;

    // Engine parameters 3 to 0 and 32 to 1, the default accelerators, then
    // every window-event and custom-entity callback; the registry serves
    // them from now on.
    void InstallCallbacks();
    bool IsInstalled() const { return installed_; }

private:
    // Newest first.
    std::vector<std::unique_ptr<veCustomEntity>> prototypes_;
    bool installed_ = false;
    std::array<std::vector<veHandlerEntry>, kHandlerListCount> handlers_;
};

namespace dz::import {

// The program's registry.
DZ_EXPORT veCustomEntityRegistry& TheCustomEntityRegistry();

// Registers the five prototypes, in the order 11001 "Rectangle", 11002
// "Contour", 11005 "LinearContour", 11003 "Command", 11004 "CUSTOM_DRAW";
// nothing when the registry holds them already. It cannot fail.
DZ_EXPORT void RegisterCustomEntityPrototypes(veCustomEntityRegistry& registry);

// The registry whose callbacks the engine calls; null before any is
// installed.
DZ_EXPORT veCustomEntityRegistry* InstalledCustomEntityRegistry();
// The engine's code-page question, answered 1 every time (start-up).
DZ_EXPORT void InstallCodepageCallback();

} // namespace dz::import
