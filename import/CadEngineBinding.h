#pragma once
// The calls the program makes on a CAD engine that shows drawings in a
// window of its own: its settings at start-up, the event callbacks it
// raises from that window, the custom entities' data and drawing, and the
// command line's prompts and inputs. The program keeps its drawings in its
// own model and its DXF readers open no window, so it registers no engine
// and every call does nothing. An engine with such a window registers
// itself at start-up; tests register a recording double.
//
// CONTRACT
// - Every entry of CadEngineBinding does nothing and answers 0 (0.0, an
//   empty text) unless an engine overrides it: an entry the engine lacks
//   behaves as a missing one. Without a registered engine CadEngine() is a
//   binding of that kind.
// - Handles are the engine's opaque 32-bit numbers; 0 means none.
// - Texts handed to the engine are 8-bit (Latin-1).
// - All calls come from the user-interface thread.

#include "geometry/gePoint3.h"
#include "platform/Export.h"

#include <QByteArray>

#include <cstdint>

using CadHandle = std::uint32_t;

// The engine's window events. Each returns what the engine takes as the
// event's result.
using CadMouseEventProc = int (*)(CadHandle drawing, int buttons, int keys, int pixelX, int pixelY, double x,
                                  double y, double z);
using CadKeyEventProc = int (*)(CadHandle drawing, int key, int flags);
// The device is the engine's paint device, the flag its paint stage.
using CadPaintEventProc = int (*)(CadHandle drawing, void* device, int flag);
// Entity selection, entity change and the end of a command.
using CadNotifyEventProc = int (*)(CadHandle drawing, CadHandle entity, int flag);
using CadCodepageEventProc = int (*)(CadHandle drawing, int codepage);

// The engine's questions about one custom entity.
using CadCEntProc = int (*)(CadHandle drawing, CadHandle entity);
using CadCEntPutPropProc = int (*)(CadHandle drawing, CadHandle entity, int id, const char* text);
using CadCEntGetExtsProc = int (*)(CadHandle drawing, CadHandle entity, gePoint3* minimum, gePoint3* maximum);
using CadCEntNumGripsProc = int (*)(CadHandle drawing, CadHandle entity, int* count);
using CadCEntGetGripProc = int (*)(CadHandle drawing, CadHandle entity, int index, gePoint3* grip);
using CadCEntMoveGripProc = int (*)(CadHandle drawing, CadHandle entity, int index, double dx, double dy,
                                    double dz);
using CadCEntMoveProc = int (*)(CadHandle drawing, CadHandle entity, double dx, double dy, double dz);
using CadCEntRotateProc = int (*)(CadHandle drawing, CadHandle entity, const gePoint3* base, double angle,
                                  int flag);
using CadCEntScaleProc = int (*)(CadHandle drawing, CadHandle entity, const gePoint3* base,
                                 const gePoint3* factors);
using CadCEntMirrorProc = int (*)(CadHandle drawing, CadHandle entity, const gePoint3* a, const gePoint3* b,
                                  int flag);

// A custom type's command on the engine's command line (the context is the
// drawing the command runs in) and its rubber band while the cursor moves.
using CadCommandProc = int (*)(CadHandle context);
using CadDragProc = int (*)(CadHandle context, int step, double x, double y, double z);

// What the user gave at a command prompt (CmdUserInput).
enum CadInputKind : int { kCadInputNone = 0, kCadInputPoint = 1, kCadInputPointRead = 2, kCadInputText = 3 };

// The entity type of the program's own custom entities.
inline constexpr int kCadCustomEntityType = 77;
// The standard arrow cursor.
inline constexpr int kCadArrowCursor = 32512;

class DZ_EXPORT CadEngineBinding {
public:
    virtual ~CadEngineBinding() = default;

    // Whether the engine could be made ready; a binding that cannot stops
    // start-up.
    virtual bool Open() { return true; }

    // ---- Settings -------------------------------------------------------
    virtual int SetString(int id, const char* text) { return 0; }
    virtual int SetParam(int id, int value) { return 0; }
    virtual int AccelSetDefault() { return 0; }
    virtual int SetMsgTitle(const char* title) { return 0; }
    virtual int SetCharQuality(int value) { return 0; }
    virtual int SetSelShiftAdd(int flag) { return 0; }
    virtual int SetUseGrips(int flag) { return 0; }
    virtual int SetUnselAfterEdit(int flag) { return 0; }
    virtual int ShowEmptyRect(int flag) { return 0; }
    virtual int SetDxfVersion(int version) { return 0; }
    virtual int SetFileFilter(int value) { return 0; }
    // The engine's automatic selection rectangle switch; the offset form
    // sets it to 1 each time it closes.
    virtual void SetAutoSelRect(int flag) {}

    // ---- Event installers -------------------------------------------------
    virtual int OnEventSelCodepage(CadCodepageEventProc proc) { return 0; }
    virtual int OnEventMouseMove(CadMouseEventProc proc) { return 0; }
    virtual int OnEventMouseDown(CadMouseEventProc proc) { return 0; }
    virtual int OnEventMouseUp(CadMouseEventProc proc) { return 0; }
    virtual int OnEventMouseDblClk(CadMouseEventProc proc) { return 0; }
    virtual int OnEventKeyDown(CadKeyEventProc proc) { return 0; }
    virtual int OnEventPaint(CadPaintEventProc proc) { return 0; }
    virtual int OnEventEntChange(CadNotifyEventProc proc) { return 0; }
    virtual int OnEventEntSelect(CadNotifyEventProc proc) { return 0; }
    virtual int OnEventCmdFinish(CadNotifyEventProc proc) { return 0; }
    virtual int OnEventCEntGetName(CadCEntProc proc) { return 0; }
    virtual int OnEventCEntGetProps(CadCEntProc proc) { return 0; }
    virtual int OnEventCEntPutProp(CadCEntPutPropProc proc) { return 0; }
    virtual int OnEventCEntGetExts(CadCEntGetExtsProc proc) { return 0; }
    virtual int OnEventCEntNumGrips(CadCEntNumGripsProc proc) { return 0; }
    virtual int OnEventCEntGetGrip(CadCEntGetGripProc proc) { return 0; }
    virtual int OnEventCEntMoveGrip(CadCEntMoveGripProc proc) { return 0; }
    virtual int OnEventCEntMove(CadCEntMoveProc proc) { return 0; }
    virtual int OnEventCEntRotate(CadCEntRotateProc proc) { return 0; }
    virtual int OnEventCEntScale(CadCEntScaleProc proc) { return 0; }
    virtual int OnEventCEntMirror(CadCEntMirrorProc proc) { return 0; }
    virtual int OnEventCEntDisplay(CadCEntProc proc) { return 0; }

    // ---- Answers to the engine's questions ------------------------------
    virtual int SetReturnStr(const char* text) { return 0; }
    virtual int SetReturnInt(int value) { return 0; }

    // ---- Window, focus and cursor ---------------------------------------
    virtual CadHandle GetWindow(CadHandle drawing) { return 0; }
    virtual int WndSetFocus(CadHandle window) { return 0; }
    virtual int WndRedraw(CadHandle window) { return 0; }
    virtual int Update(CadHandle drawing) { return 0; }
    virtual int SetSystemCursor(CadHandle drawing, int cursor) { return 0; }
    virtual int SetShowSysCursor(int flag) { return 0; }
    // Model point to window pixels; 0 when it cannot.
    virtual int CoordModelToWin(CadHandle drawing, double x, double y, double z, int* pixelX, int* pixelY)
    {
        return 0;
    }

    // ---- Selection and entities -----------------------------------------
    virtual int SelCount(CadHandle drawing) { return 0; }
    virtual CadHandle SelGetFirstPtr(CadHandle drawing) { return 0; }
    virtual CadHandle GetEntityByPtr(CadHandle pointer) { return 0; }
    // Fills at most `most` entities found at the pixel; their count.
    virtual int GetEntitiesByPoint(CadHandle drawing, int pixelX, int pixelY, CadHandle* entities, int most)
    {
        return 0;
    }
    virtual int EntityGetType(CadHandle entity) { return 0; }
    virtual int EntityGetFilled(CadHandle entity) { return 0; }
    virtual int EntityPutFilled(CadHandle entity, int filled) { return 0; }

    // ---- Custom entity data ---------------------------------------------
    virtual int CustomGetType(CadHandle entity) { return 0; }
    virtual int CustomGetSize(CadHandle entity) { return 0; }
    // Copies CustomGetSize bytes into the buffer.
    virtual int CustomGetData(CadHandle entity, void* buffer) { return 0; }
    virtual int AddCustProp(int id, const char* name, const char* value, int kind) { return 0; }
    virtual int SetCustProp(int id, const char* value) { return 0; }

    // ---- Vertices, polylines and drawing --------------------------------
    virtual int ClearVertices() { return 0; }
    virtual int AddVertex(double x, double y, double z) { return 0; }
    virtual int AddPolyline(CadHandle drawing, int a, int b) { return 0; }
    virtual int DrawAddVertex(double x, double y, double z) { return 0; }
    virtual int DrawPolyline() { return 0; }
    virtual int DrawPolygon() { return 0; }

    // ---- Command line -----------------------------------------------------
    virtual int Execute(CadHandle drawing, CadHandle window, int code) { return 0; }
    virtual int CmdPrompt(CadHandle context, const char* prompt, const char* defaultText) { return 0; }
    // A CadInputKind.
    virtual int CmdUserInput(CadHandle context) { return 0; }
    virtual int CmdGetInputPoint(CadHandle context, gePoint3* point) { return 0; }
    virtual QByteArray CmdGetInputStr(CadHandle context) { return {}; }
    // Not 0 when the text names a point.
    virtual int CmdStrToPoint(CadHandle context, const char* text, gePoint3* point) { return 0; }
    virtual int CmdSetBasePoint(CadHandle context, double x, double y, double z) { return 0; }
    virtual int CmdAddPoint(CadHandle context, double x, double y, double z) { return 0; }
    virtual int CmdGetPoint(CadHandle context, gePoint3* point) { return 0; }

    // ---- Menus ------------------------------------------------------------
    virtual int MenuClear(int menu) { return 0; }
    virtual int MenuAdd(int menu, const char* text, int code) { return 0; }
};

namespace dz::import {

// Not owned; null removes it. The previous binding comes back.
DZ_EXPORT CadEngineBinding* SetCadEngineBinding(CadEngineBinding* binding);
DZ_EXPORT CadEngineBinding* GetCadEngineBinding();
// The registered engine, or one that does nothing and answers 0.
DZ_EXPORT CadEngineBinding& CadEngine();
// Through the registered binding; nothing without one.
DZ_EXPORT void CadSetAutoSelRect(int flag);

} // namespace dz::import
