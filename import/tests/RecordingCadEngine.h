/*
 * A test sets up entities, picks and inputs in plain containers, and the code under test reaches
 * them through the registered binding. Settings, commands and drawing calls go through Record,
 * which appends a line to calls and answers 1. Queries such as entity types, the selection and
 * command-line input are answered from the containers and leave no line, so expected call lists
 * don't depend on how often the code asks. Callbacks that are kept sit in public pointers, which a
 * test calls itself once the code has installed them.
 */
#pragma once
// A drawing engine that records every call it gets, in order, as text
// ("SetParam(3,0)"), answers from what a test sets up (entities, custom
// data, selection, command-line inputs), and keeps the callbacks installed
// with it so that a test can raise the engine's events. Registered while
// it lives.

#include "import/CadEngineBinding.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstring>
#include <deque>
#include <map>
#include <vector>

// Handles that a method receives but leaves unnamed play no part in its answer or its text, so one
// set of entities, selection and inputs serves whatever document or window the caller passes.
struct RecordingCadEngine : CadEngineBinding {
    // One command-line input.
    struct Input {
        // The kind is only what CmdUserInput returns. The getters don't check it, so a test must
        // also fill the point or text that the code will ask for after seeing that kind.
        int kind = kCadInputNone;
        gePoint3 point{0.0, 0.0, 0.0};
        QByteArray text;
    };

    // SetCadEngineBinding hands back the binding it replaces, and the destructor puts that one
    // back. Engines that overlap must therefore end in the reverse order of their making, or an
    // outdated binding is restored.
    RecordingCadEngine() : previous(dz::import::SetCadEngineBinding(this)) {}
    ~RecordingCadEngine() override { dz::import::SetCadEngineBinding(previous); }

    static constexpr CadHandle kWindow = 7;

    // Held only to be put back, never deleted here.
    CadEngineBinding *previous;
    QStringList calls;
    // What Open answers; a test sets it to false to take the path where the engine can't be
    // opened.
    bool opens = true;

    // Entities: type, custom type and data.
    std::map<CadHandle, int> entityTypes;
    std::map<CadHandle, int> customTypes;
    std::map<CadHandle, QByteArray> customData;
    // Written by EntityPutFilled as well as by tests; an entity with no entry reads as 0.
    std::map<CadHandle, int> filled;
    // Code sees only the size and the first entry of this list, so the order matters when a test
    // selects more than one entity.
    std::vector<CadHandle> selection;
    // Returned for whatever position is asked about; no hit test is made.
    std::vector<CadHandle> atPoint;

    // The command line: inputs taken in order (none when they run out),
    // and the texts that name points.
    std::deque<Input> inputs;
    // The input last taken by CmdUserInput, which CmdGetInputPoint and CmdGetInputStr read from.
    Input current;
    std::map<QByteArray, gePoint3> pointTexts;
    gePoint3 basePoint{0.0, 0.0, 0.0};

    // Installed callbacks.
    CadMouseEventProc mouseMove = nullptr;
    CadMouseEventProc mouseDown = nullptr;
    CadPaintEventProc paint = nullptr;
    CadNotifyEventProc entChange = nullptr;
    CadCodepageEventProc codepage = nullptr;
    CadCEntProc getName = nullptr;
    CadCEntProc getProps = nullptr;
    CadCEntPutPropProc putProp = nullptr;
    CadCEntGetExtsProc getExts = nullptr;
    CadCEntNumGripsProc numGrips = nullptr;
    CadCEntMoveProc move = nullptr;
    CadCEntProc display = nullptr;

    // Fills the three maps behind EntityGetType, CustomGetType and the custom data getters; adding
    // the same handle again replaces its values. The entity is neither selected nor placed under
    // the cursor: a test puts it in selection or atPoint for that.
    void Add(CadHandle entity, int customType, const QByteArray &data)
    {
        entityTypes[entity] = kCadCustomEntityType;
        customTypes[entity] = customType;
        customData[entity] = data;
    }
    // The calls whose text begins with the prefix.
    QStringList CallsStartingWith(const QString &prefix) const
    {
        // Escaping keeps the bracket in a prefix such as "SetParam(3," a plain character instead
        // of the start of a group. The match stops where the prefix does, so "SetParam(3" also
        // finds "SetParam(30,1)" and "OnEventCEntMove" also finds "OnEventCEntMoveGrip".
        return calls.filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
    }

    int Record(const QString &call, int result = 1)
    {
        calls << call;
        return result;
    }
    // QString::number keeps six significant digits by default, so 10.0 is written "10" and
    // 0.12345678 is written "0.123457". Expected texts must be rounded the same way, and smaller
    // differences don't show in calls.
    static QString P(double v) { return QString::number(v); }

    bool Open() override { return opens; }
    int SetString(int id, const char *text) override
    {
        // Bytes are read as Latin-1, one character each, so a letter that takes two bytes in UTF-8
        // shows as two characters in the recorded text.
        return Record(QStringLiteral("SetString(%1,%2)").arg(id).arg(QLatin1String(text)));
    }
    int SetParam(int id, int value) override { return Record(QStringLiteral("SetParam(%1,%2)").arg(id).arg(value)); }
    int AccelSetDefault() override { return Record(QStringLiteral("AccelSetDefault")); }
    int SetMsgTitle(const char *title) override
    {
        return Record(QStringLiteral("SetMsgTitle(%1)").arg(QLatin1String(title)));
    }
    int SetCharQuality(int v) override { return Record(QStringLiteral("SetCharQuality(%1)").arg(v)); }
    int SetSelShiftAdd(int v) override { return Record(QStringLiteral("SetSelShiftAdd(%1)").arg(v)); }
    int SetUseGrips(int v) override { return Record(QStringLiteral("SetUseGrips(%1)").arg(v)); }
    int SetUnselAfterEdit(int v) override { return Record(QStringLiteral("SetUnselAfterEdit(%1)").arg(v)); }
    int ShowEmptyRect(int v) override { return Record(QStringLiteral("ShowEmptyRect(%1)").arg(v)); }
    int SetDxfVersion(int v) override { return Record(QStringLiteral("SetDxfVersion(%1)").arg(v)); }
    int SetFileFilter(int v) override { return Record(QStringLiteral("SetFileFilter(%1)").arg(v)); }

    int OnEventSelCodepage(CadCodepageEventProc p) override
    {
        // Installing again replaces the kept pointer, while calls holds a line for both
        // installations.
        codepage = p;
        return Record(QStringLiteral("OnEventSelCodepage"));
    }
    int OnEventMouseMove(CadMouseEventProc p) override
    {
        mouseMove = p;
        return Record(QStringLiteral("OnEventMouseMove"));
    }
    int OnEventMouseDown(CadMouseEventProc p) override
    {
        mouseDown = p;
        return Record(QStringLiteral("OnEventMouseDown"));
    }
    // For this event and the others whose parameter has no name, only the installation is
    // recorded. The pointer is dropped, so a test can't raise them from here.
    int OnEventMouseUp(CadMouseEventProc) override { return Record(QStringLiteral("OnEventMouseUp")); }
    int OnEventMouseDblClk(CadMouseEventProc) override { return Record(QStringLiteral("OnEventMouseDblClk")); }
    int OnEventKeyDown(CadKeyEventProc) override { return Record(QStringLiteral("OnEventKeyDown")); }
    int OnEventPaint(CadPaintEventProc p) override
    {
        paint = p;
        return Record(QStringLiteral("OnEventPaint"));
    }
    int OnEventEntChange(CadNotifyEventProc p) override
    {
        entChange = p;
        return Record(QStringLiteral("OnEventEntChange"));
    }
    int OnEventEntSelect(CadNotifyEventProc) override { return Record(QStringLiteral("OnEventEntSelect")); }
    int OnEventCmdFinish(CadNotifyEventProc) override { return Record(QStringLiteral("OnEventCmdFinish")); }
    int OnEventCEntGetName(CadCEntProc p) override
    {
        getName = p;
        return Record(QStringLiteral("OnEventCEntGetName"));
    }
    int OnEventCEntGetProps(CadCEntProc p) override
    {
        getProps = p;
        return Record(QStringLiteral("OnEventCEntGetProps"));
    }
    int OnEventCEntPutProp(CadCEntPutPropProc p) override
    {
        putProp = p;
        return Record(QStringLiteral("OnEventCEntPutProp"));
    }
    int OnEventCEntGetExts(CadCEntGetExtsProc p) override
    {
        getExts = p;
        return Record(QStringLiteral("OnEventCEntGetExts"));
    }
    int OnEventCEntNumGrips(CadCEntNumGripsProc p) override
    {
        numGrips = p;
        return Record(QStringLiteral("OnEventCEntNumGrips"));
    }
    int OnEventCEntGetGrip(CadCEntGetGripProc) override { return Record(QStringLiteral("OnEventCEntGetGrip")); }
    int OnEventCEntMoveGrip(CadCEntMoveGripProc) override { return Record(QStringLiteral("OnEventCEntMoveGrip")); }
    int OnEventCEntMove(CadCEntMoveProc p) override
    {
        move = p;
        return Record(QStringLiteral("OnEventCEntMove"));
    }
    int OnEventCEntRotate(CadCEntRotateProc) override { return Record(QStringLiteral("OnEventCEntRotate")); }
    int OnEventCEntScale(CadCEntScaleProc) override { return Record(QStringLiteral("OnEventCEntScale")); }
    int OnEventCEntMirror(CadCEntMirrorProc) override { return Record(QStringLiteral("OnEventCEntMirror")); }
    int OnEventCEntDisplay(CadCEntProc p) override
    {
        display = p;
        return Record(QStringLiteral("OnEventCEntDisplay"));
    }

    // Return values are kept only as text, so after calling a callback a test finds its answer in
    // calls.
    int SetReturnStr(const char *text) override
    {
        return Record(QStringLiteral("SetReturnStr(%1)").arg(QLatin1String(text)));
    }
    int SetReturnInt(int v) override { return Record(QStringLiteral("SetReturnInt(%1)").arg(v)); }
    CadHandle GetWindow(CadHandle) override { return kWindow; }
    int WndSetFocus(CadHandle w) override { return Record(QStringLiteral("WndSetFocus(%1)").arg(w)); }
    int WndRedraw(CadHandle w) override { return Record(QStringLiteral("WndRedraw(%1)").arg(w)); }
    int Update(CadHandle d) override { return Record(QStringLiteral("Update(%1)").arg(d)); }
    int SetSystemCursor(CadHandle, int c) override { return Record(QStringLiteral("SetSystemCursor(%1)").arg(c)); }
    int SetShowSysCursor(int v) override { return Record(QStringLiteral("SetShowSysCursor(%1)").arg(v)); }
    // Ten pixels a unit, the origin at pixel (50, 50), y up.
    int CoordModelToWin(CadHandle, double x, double y, double, int *pixelX, int *pixelY) override
    {
        *pixelX = static_cast<int>(50 + 10 * x);
        *pixelY = static_cast<int>(50 - 10 * y);
        // The casts cut towards zero: x 0.26 gives 52.6 and so pixel 52, y 0.26 gives 47.4 and so
        // pixel 47.
        return 1;
    }

    int SelCount(CadHandle) override { return static_cast<int>(selection.size()); }
    // Pointers are handles moved up by 1000, so entity 5 comes out as 1005 and GetEntityByPtr
    // turns it back into 5. A handle below 1000 passed there by mistake gives 0, which shows up
    // code that mixes the two; test entities should therefore stay below 1000.
    CadHandle SelGetFirstPtr(CadHandle) override { return selection.empty() ? 0 : selection.front() + 1000; }
    CadHandle GetEntityByPtr(CadHandle pointer) override { return pointer >= 1000 ? pointer - 1000 : 0; }
    int GetEntitiesByPoint(CadHandle, int, int, CadHandle *entities, int most) override
    {
        // The caller's array has room for only "most" handles: with three in atPoint and a limit
        // of two, two are written and 2 is returned.
        int n = 0;
        for (; n < most && n < static_cast<int>(atPoint.size()); ++n)
            entities[n] = atPoint[static_cast<std::size_t>(n)];
        return n;
    }
    // Looking before indexing keeps a query from adding an entry to the map; an unknown entity has
    // type 0.
    int EntityGetType(CadHandle e) override { return entityTypes.count(e) ? entityTypes[e] : 0; }
    int EntityGetFilled(CadHandle e) override { return filled[e]; }
    int EntityPutFilled(CadHandle e, int f) override
    {
        filled[e] = f;
        return Record(QStringLiteral("EntityPutFilled(%1,%2)").arg(e).arg(f));
    }
    int CustomGetType(CadHandle e) override { return customTypes.count(e) ? customTypes[e] : 0; }
    int CustomGetSize(CadHandle e) override { return customData.count(e) ? static_cast<int>(customData[e].size()) : 0; }
    int CustomGetData(CadHandle e, void *buffer) override
    {
        const QByteArray &d = customData[e];
        // No buffer size is passed, so the caller must have made room for CustomGetSize bytes. An
        // entity without data copies nothing and still answers 1.
        std::memcpy(buffer, d.constData(), static_cast<std::size_t>(d.size()));
        return 1;
    }
    int AddCustProp(int id, const char *name, const char *value, int kind) override
    {
        return Record(QStringLiteral("AddCustProp(%1,%2,%3,%4)")
                          .arg(id)
                          .arg(QLatin1String(name), QLatin1String(value))
                          .arg(kind));
    }
    int SetCustProp(int id, const char *value) override
    {
        return Record(QStringLiteral("SetCustProp(%1,%2)").arg(id).arg(QLatin1String(value)));
    }

    // No vertex list is kept. A polyline is checked by the order of the lines in calls, from
    // ClearVertices through each AddVertex to AddPolyline.
    int ClearVertices() override { return Record(QStringLiteral("ClearVertices")); }
    int AddVertex(double x, double y, double z) override
    {
        return Record(QStringLiteral("AddVertex(%1,%2,%3)").arg(P(x), P(y), P(z)));
    }
    int AddPolyline(CadHandle d, int a, int b) override
    {
        return Record(QStringLiteral("AddPolyline(%1,%2,%3)").arg(d).arg(a).arg(b));
    }
    int DrawAddVertex(double x, double y, double z) override
    {
        return Record(QStringLiteral("DrawAddVertex(%1,%2,%3)").arg(P(x), P(y), P(z)));
    }
    int DrawPolyline() override { return Record(QStringLiteral("DrawPolyline")); }

    int Execute(CadHandle d, CadHandle w, int code) override
    {
        return Record(QStringLiteral("Execute(%1,%2,%3)").arg(d).arg(w).arg(code));
    }
    int CmdPrompt(CadHandle, const char *prompt, const char *defaultText) override
    {
        // Both texts go in with one arg call, so a mark such as %2 inside the prompt stays as it
        // is.
        return Record(QStringLiteral("CmdPrompt(%1|%2)").arg(QLatin1String(prompt), QLatin1String(defaultText)));
    }
    int CmdUserInput(CadHandle) override
    {
        // Resetting first means that an empty queue gives kCadInputNone with a zero point and no
        // text, rather than repeating the previous input.
        current = Input{};
        if (!inputs.empty()) {
            current = inputs.front();
            inputs.pop_front();
        }
        return current.kind;
    }
    int CmdGetInputPoint(CadHandle, gePoint3 *point) override
    {
        *point = current.point;
        return 1;
    }
    QByteArray CmdGetInputStr(CadHandle) override { return current.text; }
    int CmdStrToPoint(CadHandle, const char *text, gePoint3 *point) override
    {
        // The text must match a key byte for byte, so "1,2" doesn't find "1, 2". When nothing
        // matches, the result is 0 and the caller's point is left untouched.
        const auto found = pointTexts.find(QByteArray(text));
        if (found == pointTexts.end())
            return 0;
        *point = found->second;
        return 1;
    }
    int CmdSetBasePoint(CadHandle, double x, double y, double z) override
    {
        // Kept in full precision for CmdGetPoint, while the recorded text is rounded. CmdAddPoint
        // doesn't move this point.
        basePoint = {x, y, z};
        return Record(QStringLiteral("CmdSetBasePoint(%1,%2,%3)").arg(P(x), P(y), P(z)));
    }
    int CmdAddPoint(CadHandle, double x, double y, double z) override
    {
        return Record(QStringLiteral("CmdAddPoint(%1,%2,%3)").arg(P(x), P(y), P(z)));
    }
    int CmdGetPoint(CadHandle, gePoint3 *point) override
    {
        *point = basePoint;
        return 1;
    }

    int MenuClear(int menu) override { return Record(QStringLiteral("MenuClear(%1)").arg(menu)); }
    int MenuAdd(int menu, const char *text, int code) override
    {
        return Record(QStringLiteral("MenuAdd(%1,%2,%3)").arg(menu).arg(QString::fromLatin1(text)).arg(code));
    }
};
