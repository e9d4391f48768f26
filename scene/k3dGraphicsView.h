#pragma once
// What the 3D drawables need of the 3D view: redrawing, a current colour,
// line strips in the scene, marks over the window, the move-kind switches
// that filter toolpath drawing and the depth test of toolpath lines; and
// what shaded drawables and the simulation need besides: the camera, the
// image buffer they render into, partial copies of it to the screen, the
// tool's outline and the settings of the shaded picture. The OpenGL view
// implements it; tests use a recording view or a camera-only fake.
//
// CONTRACT
// - The services after the move-kind switches have defaults that do
//   nothing (no camera, no image buffer), so a view that only draws lines
//   need not implement them.
// - All drawing happens in the view's paint: DrawImageBufferRect,
//   SwapBuffersRect and DrawToolShape record what is to be shown and ask
//   for a repaint.

#include "geometry/gePoint2.h"
#include "geometry/gePoint3.h"
#include "scene/k3dRect.h"
#include "platform/Export.h"

#include <QString>

#include <cstdint>
#include <vector>

class k3dCamera;
class k3dImageBuffer;

// What the shaded picture depends on besides the camera. Colours are
// 0xRRGGBB integers.
struct k3dRenderSettings {
    bool shadedMode = true;
    bool lightFollowsViewer = false;
    bool useInlayColour = false;
    std::uint32_t inlayColour = 0xFFCC00;
    // The material texture the simulation form selected; empty for none.
    QString texturePath;
    // The top and bottom rows of the background gradient.
    std::uint32_t backgroundTop = 0xB4B4FF;
    std::uint32_t backgroundBottom = 0xE2E2FF;
    // The user drags the camera: render every second pixel.
    bool navigating = false;
};

class DZ_EXPORT k3dGraphicsView {
public:
    virtual ~k3dGraphicsView() = default;

    // The shaded image becomes stale and the window is repainted.
    virtual void Redraw() = 0;
    // A Windows colour value: red in the low byte.
    virtual void SetDrawColour(std::uint32_t colour) = 0;
    // One line strip through the first count points (all when count is 0
    // or less); nothing for fewer than two.
    virtual bool DrawPolyline(const std::vector<gePoint3>& points, int count) = 0;
    // The points projected to the window and marked there, over the scene.
    virtual bool DrawPolylineOverlay(const std::vector<gePoint3>& points, int count) = 0;

    // The move-kind drawing switches of the view.
    virtual bool ShowRapidMoves() const = 0;
    virtual bool ShowPlungeMoves() const = 0;
    virtual bool ShowRetractMoves() const = 0;
    // Whether toolpath lines are drawn with the depth test.
    virtual bool ToolpathDepthTest() const = 0;
    // On: polygon-offset lines and the depth test for what follows; off: no
    // depth test.
    virtual void SetToolpathDepthTest(bool on) = 0;

    // The 2D points as one line strip at height z (the first count points,
    // all when count is 0 or less; nothing for fewer than two).
    virtual bool DrawPolylineAtZ(const std::vector<gePoint2>& points, double z, int count);

    // ---- Shaded drawables and the simulation ---------------------------
    // The camera; null for a view without one.
    virtual const k3dCamera* GetCamera() const { return nullptr; }
    // The image buffer at the view's size, made when missing; null when it
    // cannot be made.
    virtual k3dImageBuffer* GetImageBuffer() { return nullptr; }
    // The rectangle of the buffer (right and bottom excluded) goes to the
    // screen; the image counts as valid afterwards.
    virtual void DrawImageBufferRect(const k3dRect& rect) {}
    // The rectangle is shown now.
    virtual void SwapBuffersRect(const k3dRect& rect) {}
    // The outline moved to the position, drawn in grey over the picture
    // until the next copy of the buffer; the window rectangle of its
    // projected points when asked. False for fewer than two points.
    virtual bool DrawToolShape(const std::vector<gePoint3>& outline, int count, const gePoint3& position,
                               k3dRect* rect)
    {
        return false;
    }
    virtual k3dRenderSettings GetRenderSettings() const { return {}; }
    // The overlay strip of buttons; the simulation hides it while it runs.
    virtual void SetButtonStripVisible(bool visible) {}
};

// A Windows colour value of red, green and blue (0 to 255).
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return r | (g << 8) | (b << 16);
}
