/*
 * Lets view-dependent drawing be tested without a window. The overrides either answer with a
 * constant, hand out the public camera, buffer and settings, or append their arguments to a public
 * vector. A test usually fits the camera, lets a drawable render through GetImageBuffer, and then
 * compares Pixel and the recorded lists.
 */
#pragma once
// A 3D view with a camera and an image buffer but no window: shaded
// drawables render into its buffer, and it records what they ask of it
// (copies to the screen, swaps, tool outlines, redraws).

#include "scene/k3dCamera.h"
#include "scene/k3dGraphicsView.h"
#include "scene/k3dImageBuffer.h"

#include <memory>
#include <vector>

class CameraOnlyView : public k3dGraphicsView {
public:
    CameraOnlyView(int width, int height, bool orthographic = true)
    {
        camera.SetWindowSize(width, height);
        camera.SetOrthographic(orthographic);
    }

    // Fits the camera to the box with the rotation.
    bool Fit(const geBox3& box, const bcUnitQuaternion& rotation = bcUnitQuaternion())
    {
        return camera.ZoomToBox(box, rotation.ToMatrix());
    }

    void Redraw() override { ++redraws; }
    void SetDrawColour(std::uint32_t) override {}
    bool DrawPolyline(const std::vector<gePoint3>&, int) override { return true; }
    bool DrawPolylineOverlay(const std::vector<gePoint3>&, int) override { return true; }
    bool ShowRapidMoves() const override { return true; }
    bool ShowPlungeMoves() const override { return true; }
    bool ShowRetractMoves() const override { return true; }
    bool ToolpathDepthTest() const override { return false; }
    void SetToolpathDepthTest(bool) override {}

    const k3dCamera* GetCamera() const override { return &camera; }
    k3dImageBuffer* GetImageBuffer() override
    {
        // The buffer takes the camera's window size at the first request and is kept from then on,
        // so a later change of that size does not reach it.
        if (!buffer)
            buffer = std::make_unique<k3dImageBuffer>(camera.Width(), camera.Height());
        return buffer->IsValid() ? buffer.get() : nullptr;
    }
    void DrawImageBufferRect(const k3dRect& rect) override { copies.push_back(rect); }
    void SwapBuffersRect(const k3dRect& rect) override { swaps.push_back(rect); }
    bool DrawToolShape(const std::vector<gePoint3>& outline, int, const gePoint3& position, k3dRect* rect) override
    {
        // A refused outline returns before anything is recorded, so toolPositions holds accepted
        // shapes only.
        if (outline.size() < 2)
            return false;
        toolPositions.push_back(position);
        if (rect) {
            int x = 0, y = 0;
            // A position that projects to (50, 40) gives the rectangle 47, 37, 53, 43, whatever
            // the size of the outline.
            camera.ProjectToWindow(position, x, y);
            *rect = {x - 3, y - 3, x + 3, y + 3};
        }
        return true;
    }
    k3dRenderSettings GetRenderSettings() const override { return settings; }
    void SetButtonStripVisible(bool visible) override { stripChanges.push_back(visible); }

    // Reads 0 until a buffer has been requested; it does not create one.
    std::uint32_t Pixel(int x, int y) const { return buffer ? buffer->GetPixel(x, y) : 0; }

    k3dCamera camera;
    std::unique_ptr<k3dImageBuffer> buffer;
    k3dRenderSettings settings;
    std::vector<k3dRect> copies;
    std::vector<k3dRect> swaps;
    std::vector<gePoint3> toolPositions;
    std::vector<bool> stripChanges;
    int redraws = 0;
};
