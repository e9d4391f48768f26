// Rendering a relief into the view's image buffer: one ray per window
// pixel, clipped to the relief's box and walked cell by cell along its
// ground track; the surface it meets is lit with a material or an inlay
// light, and pixels that meet nothing take the background gradient.

#include "output/rlfDrawableRelief.h"

#include "scene/k3dCamera.h"
#include "scene/k3dImageBuffer.h"
#include "scene/k3dViewSettings.h"

#include <algorithm>
#include <cmath>

namespace {

// Rays reach this many times their unit step either way from the pixel's
// point: far beyond any drawing.
constexpr double kRayReach = 10000.0;
// A ray entering this close to the box's bottom hits the bottom face.
constexpr double kBottomFaceTolerance = 0.001;
// Cut-through: cells at or below the bottom plus this share of the
// thickness count as cut through; without a thickness nothing is.
constexpr float kCutThroughShare = 0.999f;
constexpr float kNothingCutThrough = -999999.875f;
// Cells this far below the top or more show the inlay colour.
constexpr float kInlayDepth = 0.001f;

// Both vectors have unit length. direction points from the surface to the light, and half lies
// midway between that and the direction to the viewer. The three factors weigh the base
// brightness, the part that depends on the angle, and the highlight.
struct Light {
    geVector3 direction;
    geVector3 half;
    double ambient = 0.0;
    double diffuse = 0.0;
    double specular = 0.0;
};
// Both lights' specular exponent and scale.
constexpr int kSpecularExponent = 7;
constexpr double kSpecularScale = 140.0;

// Blinn-Phong lighting on each colour byte. With the material light (0.4, 0.55, 0.6), a byte of
// 127 facing the light with a full highlight gives 127 * 0.95 + 84 = 204. Turned away from the
// light it gets the ambient part alone, 50.
std::uint32_t Shade(std::uint32_t colour, const geVector3& n, const Light& light)
{
    const double d = light.direction.Dot(n);
    double diffuse = 0.0;
    double specular = 0.0;
    if (d > 0.0) {
        diffuse = light.diffuse * d;
        specular = kSpecularScale * light.specular * std::pow(std::fabs(light.half.Dot(n)), kSpecularExponent);
    }
    const double k = light.ambient + diffuse;
    std::uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double c = static_cast<double>((colour >> shift) & 0xFFu);
        // The highlight is added in byte units and can pass 255; without the clamp it would spill
        // into the next colour's byte.
        const double v = std::clamp(c * k + specular, 0.0, 254.0);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

// Mixes byte by byte: t = 0 gives a and t = 1 gives b. From 0 to 200 with t = 0.25 the result is
// 50.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, double t)
{
    std::uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double ca = static_cast<double>((a >> shift) & 0xFFu);
        const double cb = static_cast<double>((b >> shift) & 0xFFu);
        // A stored blend weight may lie anywhere: the byte is clamped
        // before it is converted.
        const double v = std::clamp(t * cb + (1.0 - t) * ca, 0.0, 255.0);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

// Cuts toward zero, so a point just outside the lower edge through rounding still falls in cell 0:
// with origin 0 and cell 0.5, 1.3 gives cell 2 and -0.2 gives cell 0.
int CellOf(double coordinate, float origin, float cell)
{
    // Far beyond any grid; keeps the conversion defined.
    constexpr double kFar = 1 << 30;
    const double v = (coordinate - origin) / cell;
    return static_cast<int>(std::trunc(std::clamp(v, -kFar, kFar)));
}

} // namespace

// Sends the pixel's ray through the box and walks the grid from the cell where it enters to the
// cell where it leaves. The output arguments are written on a hit only, so the caller must not use
// them after false.
bool rlfDrawableRelief::HitTest(k3dGraphicsView& view, int x, int y, gePoint3& point, int& cellX, int& cellY)
{
    const k3dCamera* camera = view.GetCamera();
    const geBox3& box = GetBoundingBox();
    if (camera == nullptr || box.IsEmpty() || !HasTiles())
        return false;
    const gePoint3 p = camera->PixelToWorld(x, y);
    gePoint3 from;
    gePoint3 to;
    if (camera->IsOrthographic()) {
        from = p - camera->ViewDirection() * kRayReach;
        to = p + camera->ViewDirection() * kRayReach;
    } else {
        const geVector3 away = p - camera->EyePosition();
        from = p + away * kRayReach;
        to = p - away * kRayReach;
    }
    gePoint3 entry;
    gePoint3 exit;
    if (!box.ClipSegment(from, to - from, entry, exit))
        return false;
    const float ox = GetOriginX();
    const float oy = GetOriginY();
    const float oz = GetOriginZ();
    int hitX = 0;
    int hitY = 0;
    // Stored heights are relative to the origin's z, so the ray's ends are lowered by it before
    // the walk compares them.
    const float h = CellWalk(CellOf(entry.x, ox, GetCellX()), CellOf(entry.y, oy, GetCellY()),
                             static_cast<float>(entry.z - oz), CellOf(exit.x, ox, GetCellX()),
                             CellOf(exit.y, oy, GetCellY()), static_cast<float>(exit.z - oz), hitX, hitY, nullptr);
    if (IsNoData(h))
        return false;
    cellX = hitX;
    cellY = hitY;
    // The point is the cell's grid position at the surface height, not the exact place where the
    // ray meets it: with origin 5 and cell 0.5, column 4 gives x = 7.
    point = {ox + static_cast<double>(hitX) * GetCellX(), oy + static_cast<double>(hitY) * GetCellY(),
             static_cast<double>(h) + oz};
    return true;
}

bool rlfDrawableRelief::RenderAll(k3dGraphicsView& view)
{
    const k3dCamera* camera = view.GetCamera();
    if (camera == nullptr)
        return false;
    // Width and height lie one past the last pixel; RenderRect cuts them back to the buffer.
    return RenderRect(0, 0, camera->Width(), camera->Height(), view);
}

// The rectangle is filled in before rendering, which can still fail, so it counts only together
// with a true answer. Its right and bottom pixels are included.
bool rlfDrawableRelief::RenderBox(const geBox3& box, k3dGraphicsView& view, k3dRect& rect)
{
    const k3dCamera* camera = view.GetCamera();
    if (camera == nullptr || !camera->BoxToWindowRect(box, rect))
        return false;
    rect.Grow(1);
    camera->ClampRectToView(rect);
    return RenderRect(rect.left, rect.top, rect.right, rect.bottom, view);
}

// Each ray is settled by the first case that fits: it misses the box and shows the background,
// enters through the bottom face, finds no surface or a cut-through cell and shows the tinted
// background, or meets the surface, which is coloured and lit.
bool rlfDrawableRelief::RenderRect(int x0, int y0, int x1, int y1, k3dGraphicsView& view)
{
    const k3dCamera* camera = view.GetCamera();
    k3dImageBuffer* buffer = view.GetImageBuffer();
    if (camera == nullptr || buffer == nullptr || !buffer->IsValid() || !HasTiles())
        return false;
    const int width = buffer->Width();
    const int height = buffer->Height();
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width - 1);
    y1 = std::min(y1, height - 1);
    const k3dRenderSettings settings = view.GetRenderSettings();
    // Must come before the pixel loop, because it sets the texture and colour that
    // GetTextureColour reads.
    UpdateTexture(settings);
    float minZ = 0.0f;
    float maxZ = 0.0f;
    GetZRange(minZ, maxZ);
    const geBox3 box = GetBoundingBox();
    if (box.IsEmpty())
        return false;

    // Lights.
    const geVector3 viewDirection = camera->ViewDirection();
    geVector3 lightDirection;
    if (dz::scene::ViewSettings().boxRelativeLight) {
        const double e = box.MaxLength();
        gePoint3 q{box.minX, box.maxY, e};
        // Here the position is taken as eye coordinates and turned into world ones, so the light
        // moves with the camera.
        if (settings.lightFollowsViewer)
            q = camera->EyeToWorld(q);
        lightDirection = (q - box.Centre()).Normalize();
    } else {
        // The light comes from the viewer, tipped slightly upward. Looking straight down, this
        // gives a light straight from above.
        lightDirection = (-viewDirection + geVector3{0.0, 0.0, 0.1}).Normalize();
    }
    // The view direction points away from the viewer, so subtracting it adds the direction back to
    // the viewer.
    const geVector3 half = (lightDirection - viewDirection).Normalize();
    // The material reaches at most 0.95 of its colour before the highlight. The inlay light below
    // spans 0.3 to 1.0, with darker shadows and a stronger highlight.
    const Light material{lightDirection, half, 0.4, 0.55, 0.6};
    const Light inlay{lightDirection, half, 0.3, 0.7, 0.8};

    const float ox = GetOriginX();
    const float oy = GetOriginY();
    const float oz = GetOriginZ();
    const float cellX = GetCellX();
    const float cellY = GetCellY();
    const int lastCol = GetCols() - 1;
    const int lastRow = GetRows() - 1;
    const float thickness = GetThickness();
    const float top = GetTop();
    // With top 0, thickness 10 and origin 0 the limit is -9.99: a surface at -9.995 counts as cut
    // through, one at -9.98 does not.
    const double cutThrough =
        thickness > 0.0f ? static_cast<double>(top - kCutThroughShare * thickness) + oz : kNothingCutThrough;
    const double inlayLevel = static_cast<double>(top - kInlayDepth) + oz;
    // Merging can only enlarge the box. Without a thickness the inlay level may lie outside the
    // heights: with top 0 and heights from 2 to 5, the clip box starts at -0.001. The bottom-face
    // test below therefore has to use clip.minZ, not box.minZ.
    geBox3 clip = box;
    clip.Merge(box.minX, box.minY, inlayLevel);

    const bool orthographic = camera->IsOrthographic();
    const gePoint3 eye = camera->EyePosition();
    // While navigating, one ray colours a block of 2 by 2 pixels, which takes about a quarter of
    // the rays.
    const int step = settings.navigating ? 2 : 1;
    const auto write = [&](int x, int y, std::uint32_t colour) {
        for (int dy = 0; dy < step; ++dy)
            for (int dx = 0; dx < step; ++dx)
                buffer->SetPixel(x + dx, y + dy, colour);
    };

    for (int y = y0; y <= y1; y += step) {
        // The share is taken of the whole buffer's height, not of the rectangle, so a partial
        // redraw matches the gradient around it: row 150 of 600 gives 0.25 in both.
        const double t = static_cast<double>(y) / height;
        const std::uint32_t rowColour = Blend(settings.backgroundTop, settings.backgroundBottom, t);
        // The tint is for rays that enter the box but show no material; rays that miss the box
        // keep the plain gradient.
        const std::uint32_t tinted = blend_ > 0.0 ? Blend(rowColour, blendColour_, blend_) : rowColour;
        for (int x = x0; x <= x1; x += step) {
            const gePoint3 p = camera->PixelToWorld(x, y);
            gePoint3 from;
            gePoint3 to;
            if (orthographic) {
                from = p - viewDirection * kRayReach;
                to = p + viewDirection * kRayReach;
            } else {
                const geVector3 away = p - eye;
                from = p + away * kRayReach;
                to = p - away * kRayReach;
            }
            gePoint3 entry;
            gePoint3 exit;
            if (!clip.ClipSegment(from, to - from, entry, exit)) {
                write(x, y, rowColour);
                continue;
            }
            const int nx = CellOf(entry.x, ox, cellX);
            const int ny = CellOf(entry.y, oy, cellY);
            // The ray comes in through the underside. InGrid has to be asked before GetHeight,
            // since an entry on the box's edge may give a cell outside the grid. A cell that is
            // cut through has no bottom face, so the ray goes on to the walk.
            if (std::fabs(entry.z - clip.minZ) <= kBottomFaceTolerance && InGrid(nx, ny)) {
                const float h = GetHeight(nx, ny);
                if (!IsNoData(h) && static_cast<double>(h) + oz > cutThrough) {
                    const std::uint32_t c = GetTextureColour(nx, ny);
                    // The bottom is one flat face, so a fixed normal replaces the one computed
                    // from the heights.
                    write(x, y, shading_ ? Shade(c, {0.0, 0.0, 1.0}, material) : c);
                    continue;
                }
            }
            int hitX = 0;
            int hitY = 0;
            const float h = CellWalk(nx, ny, static_cast<float>(entry.z - oz), CellOf(exit.x, ox, cellX),
                                     CellOf(exit.y, oy, cellY), static_cast<float>(exit.z - oz), hitX, hitY,
                                     nullptr);
            const double surface = static_cast<double>(h) + oz;
            // The negated comparison also sends a surface that is not a number to the background.
            if (IsNoData(h) || !(surface > cutThrough)) {
                write(x, y, tinted);
                continue;
            }
            const std::uint32_t c = GetTextureColour(hitX, hitY);
            if (!shading_) {
                write(x, y, c);
                continue;
            }
            geVector3 normal;
            if (ComputeNormal(hitX, hitY, normal, true)) {
                // With the inlay colour in use, cells at or below the inlay level take it: with
                // top 0 and origin 0, a surface at -0.5 is inlay, while one at 0 keeps the
                // material's colour.
                if (settings.useInlayColour && !(surface > inlayLevel))
                    write(x, y, Shade(settings.inlayColour, normal, inlay));
                else
                    write(x, y, Shade(c, normal, material));
                continue;
            }
            // Without a normal from the heights, a cell on the grid's border is lit as the block's
            // side wall, facing outward. Columns are tested first, so corner cell (0, 0) faces -x.
            // An inner cell is lit as if it faced up.
            geVector3 side{0.0, 0.0, 1.0};
            if (hitX == 0)
                side = {-1.0, 0.0, 0.0};
            else if (hitX == lastCol)
                side = {1.0, 0.0, 0.0};
            else if (hitY == 0)
                side = {0.0, -1.0, 0.0};
            else if (hitY == lastRow)
                side = {0.0, 1.0, 0.0};
            write(x, y, Shade(c, side, material));
        }
    }
    // The loop has filled the image buffer alone; this draws the finished part in the view. The
    // ends are exclusive here, hence the added 1. Swapping the window's buffers is left to the
    // caller, as the progress monitor does.
    view.DrawImageBufferRect({x0, y0, x1 + 1, y1 + 1});
    return true;
}
