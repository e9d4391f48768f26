/*
 * Keeps layers and entities in two vectors that refer to each other by index. A layer must exist
 * before AddEntity links an entity to it from both sides. Nothing here removes or reorders
 * elements, so indices stay valid, but an addition can invalidate references into the vectors.
 */
#include "import/CadDrawing.h"

#include "geometry/geMatrix3.h"

CadEntity::CadEntity() = default;
CadEntity::~CadEntity() = default;
CadEntity::CadEntity(CadEntity&&) noexcept = default;
CadEntity& CadEntity::operator=(CadEntity&&) noexcept = default;

CadDrawing::CadDrawing() = default;
CadDrawing::~CadDrawing() = default;
CadDrawing::CadDrawing(CadDrawing&&) noexcept = default;
CadDrawing& CadDrawing::operator=(CadDrawing&&) noexcept = default;

int CadDrawing::FindLayer(const QString& name) const
{
    return layerIndex_.value(name, -1);
}

int CadDrawing::AddLayer(const QString& name)
{
    const int found = FindLayer(name);
    if (found >= 0)
        return found;
    CadLayer layer;
    layer.name = name;
    layers_.push_back(std::move(layer));
    const int index = static_cast<int>(layers_.size()) - 1;
    layerIndex_.insert(name, index);
    return index;
}

int CadDrawing::AddEntity(int layer, CadEntity entity)
{
    entity.layer = layer;
    // Taken before the push, so the id is the index plus one; any id or layer the caller had set
    // is overwritten.
    entity.id = static_cast<int>(entities_.size()) + 1;
    entities_.push_back(std::move(entity));
    const int index = static_cast<int>(entities_.size()) - 1;
    // The layer is not range-checked: a -1 from FindLayer must not be passed on.
    layers_[static_cast<std::size_t>(layer)].entities.push_back(index);
    return index;
}

int CadDrawing::AddPolyline(int layer, std::vector<CadVertex> vertices, bool closed)
{
    CadEntity entity;
    entity.type = CadEntityType::Polyline;
    entity.vertices = std::move(vertices);
    entity.closed = closed;
    return AddEntity(layer, std::move(entity));
}

// Multiplies in place, so calls accumulate: 10 twice scales by 100. The stored Scale() is not
// changed.
void CadDrawing::ScaleGeometry(double factor)
{
    if (factor == 1.0)
        return;
    const auto scaled = [factor](const gePoint3& p) { return gePoint3{p.x * factor, p.y * factor, p.z * factor}; };
    const geMatrix3 m = dz::geometry::ScalingMatrix2D(geVector2{factor, factor});
    for (CadEntity& entity : entities_) {
        for (CadVertex& v : entity.vertices) {
            // The bulge stays, as it depends only on the arc's angle.
            v.x *= factor;
            v.y *= factor;
            v.z *= factor;
        }
        entity.centre = scaled(entity.centre);
        entity.start = scaled(entity.start);
        entity.middle = scaled(entity.middle);
        entity.end = scaled(entity.end);
        entity.radius *= factor;
        for (auto& path : entity.paths)
            path->Transform(m);
    }
}
