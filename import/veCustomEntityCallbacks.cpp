// The callbacks the engine calls from its window: the window events, which
// go to the registry's handler lists (and to the selected custom entity's
// prototype), and the questions about one custom entity, which go to the
// prototype of its type after it has loaded the entity's data. Changes act
// on the prototype's copy of the data.

#include "import/veCustomEntityCallbacks.h"

#include "import/CadContextMenu.h"
#include "import/veCustomEntity.h"
#include "import/veCustomEntityRegistry.h"

#include <algorithm>
#include <array>

using namespace dz::import;

namespace {

// The most entities asked for under the cursor.
constexpr int kMostEntitiesAtPoint = 50;
// The right button's bit in a mouse event.
constexpr int kRightButton = 0x2;

// The callbacks are plain functions without a context argument, so they find their registry here.
// It is returned by reference because installing and detaching assign through it; null means no
// registry is served.
veCustomEntityRegistry*& Served()
{
    static veCustomEntityRegistry* registry = nullptr;
    return registry;
}

veCadEvent MouseEvent(CadHandle drawing, int buttons, int keys, int pixelX, int pixelY, double x, double y, double z)
{
    veCadEvent event;
    event.drawing = drawing;
    event.buttons = buttons;
    event.keys = keys;
    event.pixelX = pixelX;
    event.pixelY = pixelY;
    event.point = {x, y, z};
    return event;
}

// The entities at the pixel, at most kMostEntitiesAtPoint.
std::vector<CadHandle> EntitiesAt(CadHandle drawing, int pixelX, int pixelY)
{
    std::array<CadHandle, kMostEntitiesAtPoint> found{};
    const int count = CadEngine().GetEntitiesByPoint(drawing, pixelX, pixelY, found.data(), kMostEntitiesAtPoint);
    // The count is clamped before it becomes a range end: a negative count gives an empty list,
    // and a count of 60 gives the 50 handles the array can hold.
    return {found.begin(), found.begin() + std::clamp(count, 0, kMostEntitiesAtPoint)};
}

bool IsCustom(CadHandle entity)
{
    // A zero handle is answered here, before the engine is asked for a type.
    return entity != 0 && CadEngine().EntityGetType(entity) == kCadCustomEntityType;
}

// The prototype of the entity's custom type with the entity's data loaded;
// null when the type has none.
veCustomEntity* Prototype(CadHandle drawing, CadHandle entity)
{
    veCustomEntityRegistry* registry = Served();
    if (registry == nullptr)
        return nullptr;
    // One prototype serves all entities of its type, so each call replaces the data loaded for the
    // entity before. Use the result before asking for another entity of the same type.
    veCustomEntity* prototype = registry->FindEntity(CadEngine().CustomGetType(entity));
    // The result of the load is not needed here: a prototype left without data is still returned,
    // so questions about the type, such as its name, can be answered.
    if (prototype != nullptr)
        prototype->LoadData(drawing, entity);
    return prototype;
}

// The one selected entity when it is a custom one; 0 otherwise.
CadHandle SelectedCustomEntity(CadHandle drawing)
{
    CadEngineBinding& engine = CadEngine();
    if (engine.SelCount(drawing) != 1)
        return 0;
    const CadHandle entity = engine.GetEntityByPtr(engine.SelGetFirstPtr(drawing));
    return IsCustom(entity) ? entity : 0;
}

bool CallHandlers(veHandlerList list, const veCadEvent& event, bool stopAtFalse)
{
    veCustomEntityRegistry* registry = Served();
    // Without a registry the answer is true, so an event goes on as if no handler had objected.
    return registry == nullptr || registry->CallHandlers(list, event, stopAtFalse);
}

// ---- Window events --------------------------------------------------------

int OnCadMouseMove(CadHandle drawing, int buttons, int keys, int pixelX, int pixelY, double x, double y, double z)
{
    const veCadEvent event = MouseEvent(drawing, buttons, keys, pixelX, pixelY, x, y, z);
    // The handlers come first: a false from them ends the event before the focus, the selected
    // entity or the cursor is touched.
    if (!CallHandlers(veHandlerList::mouseMove, event, true))
        return 0;
    CadEngineBinding& engine = CadEngine();
    engine.WndSetFocus(engine.GetWindow(drawing));
    // While a button is held the move ends here, so a drag neither reaches the selected entity nor
    // changes the cursor.
    if (buttons != 0)
        return 1;
    if (const CadHandle selected = SelectedCustomEntity(drawing)) {
        const std::vector<CadHandle> under = EntitiesAt(drawing, pixelX, pixelY);
        // The selected entity hears of moves away from it too; this flag tells it whether the
        // cursor is over it.
        const bool underCursor = std::find(under.begin(), under.end(), selected) != under.end();
        if (veCustomEntity* prototype = Prototype(drawing, selected))
            if (prototype->OnMouseMove(keys, pixelX, pixelY, event.point, underCursor))
                return 1;
    }
    // Reached only when no selected custom entity took the move. One that did has returned above,
    // so the arrow does not replace a cursor it chose.
    engine.SetSystemCursor(drawing, kCadArrowCursor);
    engine.SetShowSysCursor(1);
    return 1;
}

int OnCadMouseDown(CadHandle drawing, int buttons, int keys, int pixelX, int pixelY, double x, double y, double z)
{
    const veCadEvent event = MouseEvent(drawing, buttons, keys, pixelX, pixelY, x, y, z);
    if (!CallHandlers(veHandlerList::mouseDown, event, true))
        return 0;
    CadEngineBinding& engine = CadEngine();
    // A bit test, so the right button counts even when others are held with it: buttons 3 passes
    // as well as 2.
    if ((buttons & kRightButton) != 0) {
        const std::vector<CadHandle> under = EntitiesAt(drawing, pixelX, pixelY);
        // The menu is built only when nothing at all lies under the cursor; an entity that is not
        // custom is enough to prevent it.
        if (under.empty())
            BuildCadContextMenu();
        // Entities are tried in the order the engine lists them, and the first whose prototype
        // takes the click ends the search. Each prototype is loaded just before its question, as
        // two hits may share one.
        for (const CadHandle entity : under) {
            if (!IsCustom(entity))
                continue;
            veCustomEntity* prototype = Prototype(drawing, entity);
            if (prototype != nullptr && prototype->OnMouseDown(event.point)) {
                engine.SetReturnInt(1);
                return 1;
            }
        }
    }
    // The engine's return value is 1 only when a custom entity took the click. Left clicks, misses
    // and refused clicks get 0, although the callback itself still returns 1.
    engine.SetReturnInt(0);
    return 1;
}

int OnCadMouseUp(CadHandle drawing, int buttons, int keys, int pixelX, int pixelY, double x, double y, double z)
{
    return CallHandlers(veHandlerList::mouseUp, MouseEvent(drawing, buttons, keys, pixelX, pixelY, x, y, z), true)
               ? 1
               : 0;
}

int OnCadMouseDblClk(CadHandle, int, int, int, int, double, double, double)
{
    // Double clicks are answered at once, without asking the registry's handlers.
    CadEngine().SetReturnInt(1);
    return 1;
}

int OnCadKeyDown(CadHandle drawing, int key, int flags)
{
    veCadEvent event;
    event.drawing = drawing;
    event.key = key;
    event.flag = flags;
    return CallHandlers(veHandlerList::keyDown, event, true) ? 1 : 0;
}

int OnCadPaint(CadHandle drawing, void* device, int flag)
{
    veCadEvent event;
    event.drawing = drawing;
    event.device = device;
    event.flag = flag;
    if (!CallHandlers(veHandlerList::paint, event, true))
        return 0;
    // The selected entity paints after the handlers, and only when none of them stopped the event.
    if (const CadHandle selected = SelectedCustomEntity(drawing))
        if (veCustomEntity* prototype = Prototype(drawing, selected))
            prototype->OnPaint(drawing, device, flag);
    return 1;
}

veCadEvent Notification(CadHandle drawing, CadHandle entity, int flag)
{
    veCadEvent event;
    event.drawing = drawing;
    event.entity = entity;
    event.flag = flag;
    return event;
}

int OnCadEntSelect(CadHandle drawing, CadHandle entity, int flag)
{
    // Selection, change and command-end notices cannot be refused: the handlers' answer is dropped
    // and the callback returns 1 whatever they say.
    CallHandlers(veHandlerList::entSelect, Notification(drawing, entity, flag), false);
    return 1;
}

int OnCadEntChange(CadHandle drawing, CadHandle entity, int flag)
{
    CallHandlers(veHandlerList::entChange, Notification(drawing, entity, flag), false);
    return 1;
}

int OnCadCmdFinish(CadHandle drawing, CadHandle entity, int flag)
{
    CallHandlers(veHandlerList::cmdFinish, Notification(drawing, entity, flag), false);
    return 1;
}

int OnCadSelCodepage(CadHandle, int)
{
    // Every code-page question gets the same answer.
    CadEngine().SetReturnInt(1);
    return 1;
}

// ---- Custom-entity questions --------------------------------------------

int OnCEntGetName(CadHandle drawing, CadHandle entity)
{
    const veCustomEntity* prototype = Prototype(drawing, entity);
    // The Latin-1 bytes stay in a local, so the pointer given to the engine is valid throughout
    // the call below.
    const QByteArray name =
        prototype != nullptr ? prototype->GetName().toLatin1() : QByteArray("UNKNOWN CUSTOM ENTITY");
    CadEngine().SetReturnStr(name.constData());
    return 1;
}

int OnCEntGetProps(CadHandle drawing, CadHandle entity)
{
    if (const veCustomEntity* prototype = Prototype(drawing, entity))
        for (const veCustomProperty& p : prototype->GetProps())
            CadEngine().AddCustProp(p.id, p.name.toLatin1().constData(), p.value.toLatin1().constData(), p.kind);
    return 1;
}

int OnCEntPutProp(CadHandle drawing, CadHandle entity, int id, const char* text)
{
    // A null text is put as an empty one. The engine gets a value back only when the prototype
    // took the property, and then it is the prototype's echo, which may differ from the text sent.
    if (veCustomEntity* prototype = Prototype(drawing, entity))
        if (const std::optional<QString> echo = prototype->PutProp(id, QString::fromLatin1(text ? text : "")))
            CadEngine().SetCustProp(id, echo->toLatin1().constData());
    return 1;
}

// An entity whose type has no prototype gets the box from (0, 0, 0) to (1, 1, 1) rather than a
// failure.
int OnCEntGetExts(CadHandle drawing, CadHandle entity, gePoint3* minimum, gePoint3* maximum)
{
    if (minimum == nullptr || maximum == nullptr)
        return 0;
    if (const veCustomEntity* prototype = Prototype(drawing, entity)) {
        prototype->GetExtents(*minimum, *maximum);
        return 1;
    }
    *minimum = {0.0, 0.0, 0.0};
    *maximum = {1.0, 1.0, 1.0};
    return 1;
}

int OnCEntNumGrips(CadHandle drawing, CadHandle entity, int* count)
{
    if (count == nullptr)
        return 0;
    // A type without a prototype reports 0 grips.
    const veCustomEntity* prototype = Prototype(drawing, entity);
    *count = prototype != nullptr ? prototype->NumGrips() : 0;
    return 1;
}

int OnCEntGetGrip(CadHandle drawing, CadHandle entity, int index, gePoint3* grip)
{
    if (grip == nullptr)
        return 0;
    const veCustomEntity* prototype = Prototype(drawing, entity);
    *grip = prototype != nullptr ? prototype->GetGrip(index) : gePoint3{0.0, 0.0, 0.0};
    return 1;
}

// Runs the change on the entity's prototype, then tells it its data changed.
template <typename Change>
int ChangeEntity(CadHandle drawing, CadHandle entity, Change change)
{
    // Every geometric callback below goes through here, so loading, changing and notifying keep
    // this order. The change runs before this function returns, which lets the callers' lambdas
    // capture their arguments by reference.
    veCustomEntity* prototype = Prototype(drawing, entity);
    if (prototype == nullptr)
        return 0;
    change(*prototype);
    prototype->DataChanged();
    return 1;
}

int OnCEntMoveGrip(CadHandle drawing, CadHandle entity, int index, double dx, double dy, double dz)
{
    return ChangeEntity(drawing, entity, [&](veCustomEntity& p) { p.MoveGrip(index, dx, dy, dz); });
}

int OnCEntMove(CadHandle drawing, CadHandle entity, double dx, double dy, double dz)
{
    return ChangeEntity(drawing, entity, [&](veCustomEntity& p) { p.Move(dx, dy, dz); });
}

int OnCEntRotate(CadHandle drawing, CadHandle entity, const gePoint3* base, double angle, int)
{
    // The base is checked before the lambda is made, since the lambda dereferences it.
    if (base == nullptr)
        return 0;
    return ChangeEntity(drawing, entity, [&](veCustomEntity& p) { p.Rotate(*base, angle); });
}

int OnCEntScale(CadHandle drawing, CadHandle entity, const gePoint3* base, const gePoint3* factors)
{
    if (base == nullptr || factors == nullptr)
        return 0;
    // The second point carries no position: its x, y and z are the scale factors along the three
    // axes.
    return ChangeEntity(drawing, entity,
                        [&](veCustomEntity& p) { p.Scale(*base, factors->x, factors->y, factors->z); });
}

int OnCEntMirror(CadHandle drawing, CadHandle entity, const gePoint3* a, const gePoint3* b, int)
{
    if (a == nullptr || b == nullptr)
        return 0;
    return ChangeEntity(drawing, entity, [&](veCustomEntity& p) { p.Mirror(*a, *b); });
}

int OnCEntDisplay(CadHandle drawing, CadHandle entity)
{
    const veCustomEntity* prototype = Prototype(drawing, entity);
    if (prototype == nullptr)
        return 0;
    const std::vector<gePoint3> outline = prototype->Display();
    // An empty outline returns 0 before any vertex is added, the same answer as for a type without
    // a prototype.
    if (outline.empty())
        return 0;
    CadEngineBinding& engine = CadEngine();
    // The vertices must all be added, in outline order, before the polyline is drawn from them.
    for (const gePoint3& p : outline)
        engine.DrawAddVertex(p.x, p.y, p.z);
    engine.DrawPolyline();
    return 1;
}

} // namespace

void veCustomEntityCallbacksDetach(const veCustomEntityRegistry* registry)
{
    // Only the registry being served is cleared. If A installs, then B installs, a later detach of
    // A leaves B in place.
    if (Served() == registry)
        Served() = nullptr;
}

veCustomEntityRegistry* dz::import::InstalledCustomEntityRegistry()
{
    // Null before the first install and after the served registry has detached.
    return Served();
}

void dz::import::InstallCodepageCallback()
{
    // Registered apart from the other callbacks, which InstallCallbacks sets without this one. Its
    // answer does not depend on a registry, so it works before any is installed.
    CadEngine().OnEventSelCodepage(&OnCadSelCodepage);
}

void veCustomEntityRegistry::InstallCallbacks()
{
    CadEngineBinding& engine = CadEngine();
    engine.SetParam(3, 0);
    engine.SetParam(32, 1);
    engine.AccelSetDefault();
    engine.OnEventMouseMove(&OnCadMouseMove);
    engine.OnEventMouseDown(&OnCadMouseDown);
    engine.OnEventMouseUp(&OnCadMouseUp);
    engine.OnEventKeyDown(&OnCadKeyDown);
    engine.OnEventMouseDblClk(&OnCadMouseDblClk);
    engine.OnEventPaint(&OnCadPaint);
    engine.OnEventEntSelect(&OnCadEntSelect);
    engine.OnEventEntChange(&OnCadEntChange);
    engine.OnEventCmdFinish(&OnCadCmdFinish);
    engine.OnEventCEntGetName(&OnCEntGetName);
    engine.OnEventCEntGetProps(&OnCEntGetProps);
    engine.OnEventCEntPutProp(&OnCEntPutProp);
    engine.OnEventCEntGetExts(&OnCEntGetExts);
    engine.OnEventCEntNumGrips(&OnCEntNumGrips);
    engine.OnEventCEntGetGrip(&OnCEntGetGrip);
    engine.OnEventCEntMoveGrip(&OnCEntMoveGrip);
    engine.OnEventCEntMove(&OnCEntMove);
    engine.OnEventCEntRotate(&OnCEntRotate);
    engine.OnEventCEntScale(&OnCEntScale);
    engine.OnEventCEntMirror(&OnCEntMirror);
    engine.OnEventCEntDisplay(&OnCEntDisplay);
    // Events reach this registry from here on. A registry installed earlier is replaced, since the
    // callbacks are shared functions and serve one registry at a time.
    Served() = this;
    installed_ = true;
}
