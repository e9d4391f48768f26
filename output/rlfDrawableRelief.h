#pragma once
// A relief height map that the 3D view shows as a lit, optionally textured
// surface: the one shaded drawable kind. Instead of drawing lines it casts
// one ray per window pixel into its height grid and writes the colours into
// the view's image buffer, background gradient included. The simulation
// material is one; so are reliefs read from related programs' files, which
// is why it is a stored class.
//
// CONTRACT
// - Colours are 0xRRGGBB integers.
// - With a thickness above 0 the relief is a block from top - thickness to
//   top (heights relative to originZ): the cached height range is that
//   block's and stays set while the heights change.
// - Reading checks the stored block's length against the bytes that remain
//   before it allocates anything, and reads the whole record before it
//   changes the relief: a record that fails leaves the relief as it was.
//
// IMPLEMENTATION DETAILS
// Stored form, version 2: int32 version, int32 colour, string texture path,
// float thickness, float top, int32 block length n, the packed block of n
// bytes, then byte shading, double blend, int32 blend colour. Version 1
// has no trailing fields and reads with flat colours and a blend of 0.2.

#include "scene/k3dDrawable.h"
#include "scene/k3dGraphicsView.h"
#include "scene/k3dRect.h"
#include "geometry/rlfRelief.h"
#include "output/rlfTexture.h"
#include "platform/Export.h"

#include <QString>

#include <cstdint>
#include <memory>

class DZ_EXPORT rlfDrawableRelief : public rlfRelief, public k3dDrawable {
    DECLARE_SERIAL(rlfDrawableRelief)
public:
    static constexpr std::uint32_t kDefaultColour = 0x7F7F7F;
    static constexpr std::uint32_t kDefaultBlendColour = 0xFFFFFF;

    // For reading: no tiles.
    rlfDrawableRelief();
    rlfDrawableRelief(int cols, int rows, float width, float height);
    ~rlfDrawableRelief() override;

    // ---- rlfRelief -------------------------------------------------------
    // The same kind with thickness and top.
    std::unique_ptr<rlfRelief> Clone(bool copyHeights) const override;
    void SetRealSize(float width, float height) override;
    // The base range, its minimum lowered to the block's bottom.
    bool GetZRange(float& minZ, float& maxZ) override;
    // Empties the cached box; a block keeps its own range.
    void InvalidateZRange() override;
    void BoxChanged(bool recompute) override;

    // ---- k3dDrawable -----------------------------------------------------
    bool IsShaded() const override { return true; }
    bool HitTest(k3dGraphicsView& view, int x, int y, gePoint3& point, int& cellX, int& cellY) override;
    // Renders the whole view in shaded mode; otherwise draws nothing.
    bool Draw(k3dGraphicsView& view) override;
    void ComputeBoundingBox() override;
    bool HasSurfaceNormals() const override { return true; }
    bool SurfaceNormal(int cellX, int cellY, geVector3& normal) const override;
    void Serialize(CArchive& ar) override;

    // ---- Rendering -------------------------------------------------------
    // The window rectangle of the box, grown by a pixel, rendered; false
    // when it is off screen.
    virtual bool RenderBox(const geBox3& box, k3dGraphicsView& view, k3dRect& rect);
    virtual bool RenderAll(k3dGraphicsView& view);
    // Window pixels, y from the top, both ends included; false without an
    // image buffer or a camera.
    virtual bool RenderRect(int x0, int y0, int x1, int y1, k3dGraphicsView& view);

    // ---- Block and look --------------------------------------------------
    void SetThicknessAndTop(float top, float thickness);
    float GetThickness() const { return thickness_; }
    float GetTop() const { return top_; }
    std::uint32_t GetColour() const { return colour_; }
    void SetColour(std::uint32_t colour) { colour_ = colour; }
    bool IsShading() const { return shading_; }
    void SetShading(bool shading) { shading_ = shading; }
    double GetBlend() const { return blend_; }
    std::uint32_t GetBlendColour() const { return blendColour_; }
    void SetBlend(double blend, std::uint32_t colour)
    {
        blend_ = blend;
        blendColour_ = colour;
    }

    // ---- Texture ---------------------------------------------------------
    // An empty path drops the texture; the same path (any case) keeps it;
    // otherwise false when the file is missing or cannot be read (no
    // texture then).
    bool LoadTexture(const QString& path);
    // Follows the simulation form's choice: its texture, else none and the
    // inlay colour as the material colour.
    void UpdateTexture(const k3dRenderSettings& settings);
    // The texture pixel under the cell, else the colour.
    std::uint32_t GetTextureColour(int x, int y) const;
    bool HasTexture() const { return texture_ != nullptr; }
    const QString& GetTexturePath() const { return texturePath_; }
    float GetTextureScale() const { return textureScale_; }

private:
    void ComputeTextureScale();
    // The height range of the block or the heights (0 to 0 without data).
    void BoxZRange(float& minZ, float& maxZ);

    std::uint32_t colour_ = kDefaultColour;
    QString texturePath_;
    std::unique_ptr<rlfTexture> texture_;
    int textureLastColumn_ = -1;
    int textureLastRow_ = -1;
    float textureScale_ = 1.0f;
    float thickness_ = 0.0f;
    float top_ = 0.0f;
    bool shading_ = true;
    double blend_ = 0.0;
    std::uint32_t blendColour_ = kDefaultBlendColour;
};
