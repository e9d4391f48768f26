#pragma once
// What the 3D drawables need of the 3D view: redrawing, a current colour,
// line strips in the scene, marks over the window, the move-kind switches
// that filter toolpath drawing and the depth test of toolpath lines. The
// OpenGL view implements it; tests use a recording view.

#include "geometry/gePoint3.h"
#include "platform/Export.h"

#include <cstdint>
#include <vector>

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
};

// A Windows colour value of red, green and blue (0 to 255).
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return r | (g << 8) | (b << 16);
}
