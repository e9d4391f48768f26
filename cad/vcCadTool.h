#pragma once
// The base of the interactive tools of the 2D view (selecting, node editing,
// drawing shapes, text, tabs, zoom, pan, measuring, fillets). The view hands
// every mouse and key event of its drawing area to the document's current
// tool through the slots below; a tool reaches the drawing through its
// document and the screen through the view it is given.
//
// CONTRACT
// - Tools are registered once in their document's tool manager under a name
//   compared without regard to case; only the current tool gets events.
// - The flags of a mouse or key event carry the buttons held and the
//   modifiers of that event (vcMouseFlags), never a global key state.
// - A tool holds the capture only between CaptureMouse and ReleaseMouse;
//   HasCapture tells a drag from a hover.
// - A cursor tip, once shown, holds the pixels it covers until it is hidden
//   (which puts them back); a tip is not shown twice without hiding it.
// - SnapPoint snaps only while the tool's snapping is on and Shift is not
//   held in the event's flags, through the program's snap manager.
// - Tools are not stored.

#include "cad/vcCanvas.h"
#include "cad/vcDrawingView.h"
#include "geometry/gePoint2.h"
#include "platform/CObject.h"
#include "platform/Export.h"

#include <QString>

#include <memory>

class vcCadLayerManager;
class vcDrawingDocument;

// The buttons and modifiers of an event, as mouse messages carry them, plus
// Alt (which mouse messages lack).
enum vcMouseFlags : unsigned {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
    vcMK_ALT = 0x0100,
};

// Key codes handed to OnKeyDown: the system's virtual-key codes (letters
// and digits are their upper-case ASCII codes).
enum vcVirtualKey : unsigned {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
};

class DZ_EXPORT vcCadTool : public CObject {
    DECLARE_DYNAMIC(vcCadTool)
public:
    vcCadTool(const QString& name, vcDrawingDocument* document);
    ~vcCadTool() override;
    vcCadTool(const vcCadTool&) = delete;
    vcCadTool& operator=(const vcCadTool&) = delete;

    // The slots, in the order a tool meets them. The base does nothing,
    // answers true from Activate and shows the cursor's world point from
    // OnMouseMove.
    virtual bool Activate(vcDrawingView* view);
    virtual void Deactivate(vcDrawingView* view);
    // Called with true before the document draws its objects and with false
    // after them.
    virtual void Draw(vcDrawingView* view, bool beforeObjects);
    // Called after an undo (true) and a redo (false).
    virtual void Refresh(bool afterUndo);
    virtual void OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world);
    virtual void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world);
    virtual void OnRButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world);
    virtual void OnRButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world);
    virtual void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world);
    // The world point is (DBL_MAX, DBL_MAX) when the cursor is outside the
    // view's client area.
    virtual void OnKeyDown(vcDrawingView* view, unsigned key, unsigned repeat, unsigned flags, const vcPixel& pixel,
                           const gePoint2& world);
    virtual void OnLButtonDblClk(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world);
    // A tool with modes (the select tool: 0 selection, 1 transform) answers
    // its mode and takes a new one with a sub-mode; the base has mode 0 only.
    virtual int GetMode() const;
    virtual void SetMode(int mode, int subMode);
    // The cursor's world point as "X:..\nY:.." beside the cursor, over the
    // pixels it saves; nothing without a view, with the snap manager's
    // cursor texts off or for an unset point.
    virtual void ShowCursorTip(vcDrawingView* view, const vcPixel& pixel, const gePoint2& world);
    // Any text as the cursor tip, starting at (x, y) or, with anchorLeft
    // false, ending at x; a shown tip is hidden first.
    void ShowTipText(vcDrawingView* view, const QString& text, int x, int y, bool anchorLeft);
    // Puts the pixels under a shown tip back (when a view is given) and
    // forgets them.
    virtual void HideCursorTip(vcDrawingView* view);
    // Snaps in to out through the snap manager with the view's pick
    // distance and the previous point (may be unset); the cursor that tells
    // what was snapped to goes to *cursor. False, out untouched, when
    // snapping is off, Shift is held (flags) or nothing snapped. With
    // length snapping, a snap that fixes one coordinate or a direction from
    // the previous point rounds the length from it to a step of 3 pixels.
    virtual bool SnapPoint(vcDrawingView* view, unsigned flags, const gePoint2& in, gePoint2& out, int* cursor,
                           const gePoint2& previous);
    // A tool's own alignment: a point whose y (horizontal) or x (vertical)
    // the tool fixes; the base proposes none.
    virtual bool SnapOwnHorizontal(vcDrawingView* view, const gePoint2& in, gePoint2& out);
    virtual bool SnapOwnVertical(vcDrawingView* view, const gePoint2& in, gePoint2& out);

    // The world step of an arrow key: the pick distance (4 pixels), times
    // 5 when larger, a fifth when smaller (larger wins when both are held);
    // (0, 0) for other keys. Up is +y.
    struct NudgeSize {
        bool larger = false;
        bool smaller = false;
    };
    static geVector2 GetNudgeVector(unsigned key, const vcDrawingView& view, const NudgeSize& size);

    const QString& GetName() const { return name_; }
    // False for an empty text; otherwise the name compared without case.
    bool IsNamed(const QString& name) const;
    vcDrawingDocument* GetDocument() const { return document_; }
    vcCadLayerManager* GetLayerManager() const;

    bool IsSnapping() const { return snapping_; }
    void SetSnapping(bool on) { snapping_ = on; }

    void CaptureMouse(vcDrawingView* view);
    void ReleaseMouse(vcDrawingView* view);
    bool HasCapture() const { return hasCapture_; }

    void ShowStatusPosition(const gePoint2& world) const;

    bool IsTipShown() const { return tipBackground_ != nullptr; }
    const vcPixelRect& TipRect() const { return tipRect_; }

    // Where the cursor tip starts, from the cursor pixel.
    static constexpr int kTipOffsetX = 5;
    static constexpr int kTipOffsetY = 5;

protected:
    // A world point for derived tools; unset at construction.
    gePoint2 lastPoint_;

private:
    QString name_;
    vcDrawingDocument* document_;
    bool snapping_ = false;
    bool hasCapture_ = false;
    std::unique_ptr<vcSavedPixels> tipBackground_;
    vcPixelRect tipRect_;
};
