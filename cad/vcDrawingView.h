#pragma once
// What interactive tools, the document and forms need of the 2D view beyond
// drawing: the view's mapping both ways, the world box it shows, repainting
// (the whole view or a world box), fitting a box, XOR rectangles, text boxes
// over saved pixels, mouse capture, the cursor and pushing undo states.
// The 2D view (cad/widgets/vcCadView) implements it over QPainter; tests use
// a recording view (cad/tests/support/RecordingView).
//
// CONTRACT
// - Pixels count from the top-left corner, y downwards; world y grows
//   upwards. PixelToWorld inverts WorldToPixel up to the pixel's size.
// - Drawing calls outside a repaint (XOR bands, markers, text boxes) show at
//   once and are not remembered: the next repaint of that area draws the
//   document again, and tools draw their feedback again in their second
//   Draw pass.
// - Repaint requests are gathered and served when the event loop runs, or at
//   once by UpdateNow.
// - Invalidation, zoom and box operations do nothing for empty boxes or a
//   view without size.

#include "cad/vcCanvas.h"
#include "cad/vcPopupMenu.h"
#include "geometry/geBox2.h"
#include "platform/CDocument.h"
#include "platform/Export.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class umUndoRedoState;

// A pixel rectangle: left and top included, right and bottom excluded.
struct vcPixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const vcPixelRect&, const vcPixelRect&) = default;
};

// Pixels copied out of the view, to be put back later (text boxes, tips).
struct vcSavedPixels {
    vcPixelRect rect;
    // Width() x Height() colours, row by row from the top, 0xAARRGGBB.
    std::vector<std::uint32_t> pixels;
};

// Cursors: the system's shapes by their usual ids, or a cursor resource id.
enum vcSystemCursor : int {
    kCursorArrow = 32512,
    kCursorCross = 32515,
    kCursorSizeNWSE = 32642,
    kCursorSizeNESW = 32643,
    kCursorSizeWE = 32644,
    kCursorSizeNS = 32645,
    kCursorSizeAll = 32646,
    kCursorHand = 32649,
};

class DZ_EXPORT vcDrawingView : public vcCanvas, public CView {
public:
    ~vcDrawingView() override = default;

    // Mapping.
    virtual gePoint2 PixelToWorld(const vcPixel& pixel) const = 0;
    // The world box the client area covers.
    virtual const geBox2& GetVisibleBox() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;

    // Repainting.
    virtual void InvalidateBox(const geBox2& box, int inflatePixels) = 0;
    virtual void UpdateNow() = 0;

    // View control.
    virtual void ZoomToBox(const geBox2& box, double margin) = 0;
    virtual void ZoomToJob(double margin) = 0;
    // Zooms about a pixel: each step is 1.25 (in) or 0.8 (out) per unit of
    // |steps|.
    virtual void ZoomAbout(int px, int py, int steps) = 0;
    // Moves the picture so that the world point `from` shows where `to`
    // shows now; false when a point is unset, the two lie within a pixel, or
    // the view does not pan (the base).
    virtual bool PanBy(const gePoint2& from, const gePoint2& to);

    // A rectangle outline from a to b, always drawn in XOR mode (drawing it
    // twice removes it); the current pen stays as it was.
    virtual void DrawPixelRect(const vcPixel& a, const vcPixel& b, bool dotted, utColourRef colour) = 0;
    // How a text box is drawn: over the drawing (transparent) or on a white
    // ground, starting at x (anchorLeft) or ending there, in textColour.
    struct TextBoxStyle {
        bool transparent = false;
        bool anchorLeft = true;
        utColourRef textColour = 0;
    };
    // Lines of text (split at "\n", at most 20) in the tip font, at (x, y)
    // or, with anchorLeft false, ending at x; false for an empty text. The
    // box drawn comes back in *box; with saved given, the pixels under the
    // box are saved there first.
    virtual bool DrawTextBox(const QString& text, int x, int y, vcPixelRect* box, std::unique_ptr<vcSavedPixels>* saved,
                             const TextBoxStyle& style) = 0;
    virtual std::unique_ptr<vcSavedPixels> SaveBackground(const vcPixelRect& rect) = 0;
    virtual void RestoreBackground(const vcSavedPixels& saved) = 0;

    // Mouse capture for the view's window, and its cursor.
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    virtual bool HasMouseCapture() const = 0;
    virtual void SetCursor(int cursorId) = 0;

    // Shows the menu at the client pixel (its corner 2 screen pixels right
    // of and below it) until the user chooses or leaves it; the choice comes
    // back, id 0 for none. A view that shows no menus chooses nothing.
    virtual vcMenuChoice TrackPopupMenu(const vcPopupMenu& menu, const vcPixel& pixel);

    // Hands the state to the view's document (which marks itself modified);
    // false without a document, and for a null state.
    bool PushUndoState(std::unique_ptr<umUndoRedoState> state);

protected:
    vcDrawingView() = default;
};
