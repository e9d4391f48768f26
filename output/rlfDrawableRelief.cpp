/*
 * Keeps the state around a relief's heights: the block's thickness and top, the bounding box, the
 * texture and the stored form. With a thickness set, the height range comes from the block instead
 * of a scan of the heights. Changes of size, range or block invalidate the box, which
 * ComputeBoundingBox rebuilds from the origin, the size and that range. The texture follows the
 * render settings, and its scale depends on the grid, so both have to be kept in step.
 */
#include "output/rlfDrawableRelief.h"

#include "platform/ArchiveException.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <QFileInfo>

#include <cmath>
#include <new>

IMPLEMENT_SERIAL(rlfDrawableRelief, k3dDrawable, 1)

namespace {

constexpr std::int32_t kVersion = 2;
// What a version 1 record gets in place of the fields it lacks.
constexpr double kVersionOneBlend = 0.2;
// The box reaches this far beyond the heights, so a flat relief has depth.
constexpr double kBoxMargin = 0.00001;
constexpr const char* kInsufficientMemory = "rlfDrawableRelief::Serialize - insufficient memory";

} // namespace

rlfDrawableRelief::rlfDrawableRelief() = default;

rlfDrawableRelief::rlfDrawableRelief(int cols, int rows, float width, float height)
    : rlfRelief(cols, rows, width, height)
{
}

rlfDrawableRelief::~rlfDrawableRelief() = default;

// The base class copies the relief into a plain one, whose contents are then swapped into a new
// drawable. Colour, texture, shading and blend are not carried over: the copy starts with their
// defaults.
std::unique_ptr<rlfRelief> rlfDrawableRelief::Clone(bool copyHeights) const
{
    std::unique_ptr<rlfRelief> plain = rlfRelief::Clone(copyHeights);
    if (!plain)
        return nullptr;
    auto copy = std::make_unique<rlfDrawableRelief>();
    copy->Swap(plain.get());
    copy->thickness_ = thickness_;
    copy->top_ = top_;
    // No recompute is needed, because the copy has no texture to scale.
    copy->BoxChanged(false);
    return copy;
}

// The box spans the width and height, so it no longer fits once they change.
void rlfDrawableRelief::SetRealSize(float width, float height)
{
    rlfRelief::SetRealSize(width, height);
    InvalidateBox();
}

bool rlfDrawableRelief::GetZRange(float& minZ, float& maxZ)
{
    if (!rlfRelief::GetZRange(minZ, maxZ))
        return false;
    // The block is measured down from the highest point. With a maximum of 0 and a thickness of 5,
    // a minimum of -2 becomes -5, while one of -6 stays.
    if (thickness_ > 0.0f && minZ > maxZ - thickness_)
        minZ = maxZ - thickness_;
    return true;
}

// For a block the range is set again from top and thickness, so cutting does not cause a new scan
// of the heights.
void rlfDrawableRelief::InvalidateZRange()
{
    InvalidateBox();
    if (thickness_ != 0.0f)
        SetCachedZRange(top_ - thickness_, top_);
    else
        rlfRelief::InvalidateZRange();
}

// The texture scale depends on the column and row counts, so a caller that changed the grid must
// pass true.
void rlfDrawableRelief::BoxChanged(bool recompute)
{
    InvalidateBox();
    if (recompute)
        ComputeTextureScale();
}

void rlfDrawableRelief::SetThicknessAndTop(float top, float thickness)
{
    top_ = top;
    thickness_ = thickness;
    // A thickness of 0 drops the fixed range. Otherwise a top of 0 and a thickness of 12 fix it at
    // -12 to 0.
    if (thickness == 0.0f)
        SetCachedZRange(kNoHeight, kNoHeight);
    else
        SetCachedZRange(top - thickness, top);
    InvalidateBox();
}

void rlfDrawableRelief::BoxZRange(float& minZ, float& maxZ)
{
    if (thickness_ > 0.0f) {
        minZ = top_ - thickness_;
        maxZ = top_;
        return;
    }
    if (!GetZRange(minZ, maxZ))
        minZ = maxZ = 0.0f;
}

void rlfDrawableRelief::ComputeBoundingBox()
{
    float minZ = 0.0f;
    float maxZ = 0.0f;
    BoxZRange(minZ, maxZ);
    geBox3& box = CachedBox();
    box.SetInvalid();
    // The sums are made in double: near a height of 1000 a float's steps are larger than the
    // margin, which would be lost.
    box.Merge(GetOriginX(), GetOriginY(), GetOriginZ() + static_cast<double>(minZ) - kBoxMargin);
    box.Merge(static_cast<double>(GetOriginX()) + GetWidth(), static_cast<double>(GetOriginY()) + GetHeight(),
              GetOriginZ() + static_cast<double>(maxZ) + kBoxMargin);
}

// Outside shaded mode drawing nothing counts as success.
bool rlfDrawableRelief::Draw(k3dGraphicsView& view)
{
    if (!view.GetRenderSettings().shadedMode)
        return true;
    return RenderAll(view);
}

bool rlfDrawableRelief::SurfaceNormal(int cellX, int cellY, geVector3& normal) const
{
    return ComputeNormal(cellX, cellY, normal, true);
}

// ---- Texture -----------------------------------------------------------------

bool rlfDrawableRelief::LoadTexture(const QString& path)
{
    if (path.isEmpty()) {
        texture_.reset();
        textureScale_ = 1.0f;
        textureLastColumn_ = -1;
        textureLastRow_ = -1;
        texturePath_.clear();
        return true;
    }
    // RenderRect comes here through UpdateTexture on each render, so this spares reading the file
    // again. The texture itself must be present too: after Serialize the path is set but no
    // picture is loaded yet.
    if (texture_ && path.compare(texturePath_, Qt::CaseInsensitive) == 0)
        return true;
    // The old texture goes before the new file is tried, so after a failure GetTextureColour falls
    // back to the plain colour.
    texture_.reset();
    texturePath_.clear();
    textureLastColumn_ = -1;
    textureLastRow_ = -1;
    if (!QFileInfo(path).isFile())
        return false;
    auto texture = std::make_unique<rlfTexture>();
    if (!dz::output::LoadTextureFile(path, *texture))
        return false;
    texture_ = std::move(texture);
    texturePath_ = path;
    ComputeTextureScale();
    return true;
}

void rlfDrawableRelief::ComputeTextureScale()
{
    if (!texture_)
        return;
    textureLastColumn_ = texture_->width - 1;
    textureLastRow_ = texture_->height - 1;
    const int cols = GetCols();
    const int rows = GetRows();
    if (cols <= 0 || rows <= 0)
        return;
    // The smaller ratio keeps the cells inside the picture in both directions. A picture 600 wide
    // and 400 high on 300 columns and 100 rows gives min(4, 2) = 2, so cell (299, 99) reads pixel
    // (598, 198).
    textureScale_ = std::min(static_cast<float>(texture_->height) / static_cast<float>(rows),
                             static_cast<float>(texture_->width) / static_cast<float>(cols));
}

// Runs at each render, so a path or colour set on the relief lasts only until then: without a
// texture in the settings, the path is cleared and the inlay colour replaces the relief's own.
void rlfDrawableRelief::UpdateTexture(const k3dRenderSettings& settings)
{
    if (!settings.texturePath.isEmpty()) {
        LoadTexture(settings.texturePath);
        return;
    }
    LoadTexture(QString());
    colour_ = settings.inlayColour;
}

std::uint32_t rlfDrawableRelief::GetTextureColour(int x, int y) const
{
    if (!texture_)
        return colour_;
    return texture_->Pixel(static_cast<int>(static_cast<float>(x) * textureScale_),
                           static_cast<int>(static_cast<float>(y) * textureScale_));
}

// ---- Stored form -------------------------------------------------------------

void rlfDrawableRelief::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        QByteArray block;
        try {
            block = Pack();
        } catch (const std::bad_alloc&) {
            throw StringException(kInsufficientMemory);
        }
        // An empty block is valid when the packed size is 0; with a size above 0 it means that
        // packing failed.
        if (block.isEmpty() && PackedSize() > 0)
            throw StringException(kInsufficientMemory);
        // The fields must be written in the order in which the reading half below takes them.
        ar << kVersion << static_cast<std::int32_t>(colour_);
        ar.WriteString(texturePath_);
        ar << thickness_ << top_ << static_cast<std::int32_t>(block.size());
        ar.Write(block.constData(), block.size());
        ar << static_cast<std::uint8_t>(shading_ ? 1 : 0) << blend_ << static_cast<std::int32_t>(blendColour_);
        return;
    }

    const std::int32_t version = dz::platform::ReadVersion(ar, kAnyOlderVersion, kVersion, "rlfDrawableRelief::Serialize");
    std::int32_t colour = 0;
    float thickness = 0.0f;
    float top = 0.0f;
    std::int32_t length = 0;
    ar >> colour;
    const QString path = ar.ReadString();
    ar >> thickness >> top >> length;
    if (!std::isfinite(thickness) || !std::isfinite(top))
        throw ArchiveException(ArchiveException::Cause::badValue,
                               "rlfDrawableRelief::Serialize - thickness or top not finite");
    // The length comes from the file: it must fit in what is left.
    ar.CheckCount(length, 1);
    QByteArray block;
    try {
        block.resize(length);
    } catch (const std::bad_alloc&) {
        throw StringException(kInsufficientMemory);
    }
    ar.Read(block.data(), length);
    // These start from the relief's present values, which stay when neither version branch below
    // applies.
    bool shading = shading_;
    double blend = blend_;
    std::int32_t blendColour = static_cast<std::int32_t>(blendColour_);
    if (version >= 2) {
        std::uint8_t flag = 0;
        ar >> flag >> blend >> blendColour;
        shading = flag != 0;
        if (!std::isfinite(blend))
            throw ArchiveException(ArchiveException::Cause::badValue, "rlfDrawableRelief::Serialize - blend not finite");
    } else if (version == 1) {
        shading = false;
        blend = kVersionOneBlend;
    }

    // Unpacking goes into a separate relief, so that a damaged block cannot spoil the present
    // heights.
    rlfRelief heights;
    bool unpacked = false;
    try {
        unpacked = heights.Unpack(reinterpret_cast<const std::uint8_t*>(block.constData()), length);
    } catch (const std::bad_alloc&) {
        unpacked = false;
    }
    // A relief that already has tiles accepts a record of the same grid size only; one without
    // tiles takes any size.
    if (!unpacked || (HasTiles() && (heights.GetCols() != GetCols() || heights.GetRows() != GetRows())))
        throw StringException(kInsufficientMemory);

    // The record has been read and checked in full by now. A new check that can fail belongs above
    // this line, or a bad record would leave the relief half changed.
    Swap(&heights);
    // Only the three colour bytes are kept: 0xFF102030 becomes 0x102030.
    colour_ = static_cast<std::uint32_t>(colour) & 0xFFFFFFu;
    texturePath_ = path;
    // Just the path is taken over; the picture is loaded when LoadTexture is next called with it.
    texture_.reset();
    textureLastColumn_ = -1;
    textureLastRow_ = -1;
    textureScale_ = 1.0f;
    thickness_ = thickness;
    top_ = top;
    shading_ = shading;
    blend_ = blend;
    blendColour_ = static_cast<std::uint32_t>(blendColour) & 0xFFFFFFu;
    if (thickness_ != 0.0f)
        SetCachedZRange(top_ - thickness_, top_);
    InvalidateBox();
}

CArchive& operator>>(CArchive& ar, std::unique_ptr<rlfDrawableRelief>& relief)
{
    // The relief held before is destroyed after the new one has been read, so it survives when
    // reading throws.
    relief = ar.ReadOwned<rlfDrawableRelief>();
    return ar;
}
