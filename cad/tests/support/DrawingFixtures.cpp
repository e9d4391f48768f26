#include "cad/tests/support/DrawingFixtures.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCanvas.h"

IMPLEMENT_SERIAL(tsBitmapObject, vcCadObject, 1)

bool tsBitmapObject::HitTest(vCursorHitRequest& request)
{
    if (!box.IsInsideOrOn(request.point, 0.0))
        return false;
    request.result = std::make_unique<vCursorHitInfo>(0, this, request.point, request.point);
    return true;
}

void tsBitmapObject::Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject*)
{
    SelectDrawPen(canvas, layer);
    const gePoint2 corners[] = {box.BLC(), box.TRC()};
    canvas->DrawPolyline(corners, 2, false);
}

std::unique_ptr<vdContour> SquareContour(double x0, double y0, double size)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({x0, y0, 0}, {x0 + size, y0, 0}, 1);
    c->LineTo(gePoint2{x0 + size, y0 + size});
    c->LineTo(gePoint2{x0, y0 + size});
    c->LineTo(gePoint2{x0, y0});
    return c;
}

std::unique_ptr<vdContour> OpenContour(std::initializer_list<gePoint2> points)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    const gePoint2* previous = nullptr;
    for (const gePoint2& p : points) {
        if (previous)
            c->AddLine({previous->x, previous->y, 0}, {p.x, p.y, 0}, 1);
        previous = &p;
    }
    c->SetOpenFlag(true);
    return c;
}

std::unique_ptr<vcCadContour> SquareObject(double x0, double y0, double size)
{
    return std::make_unique<vcCadContour>(SquareContour(x0, y0, size));
}

GUID FixedGuid(std::uint8_t n)
{
    GUID g;
    g.Data1 = n * 0x01010101u;
    g.Data2 = static_cast<std::uint16_t>(n * 0x0101u);
    g.Data3 = static_cast<std::uint16_t>(n * 0x0101u);
    g.Data4.fill(n);
    return g;
}

QByteArray StoredBytes(const CObject& object)
{
    CMemFile file;
    CArchive ar(file, CArchive::store);
    ar.WriteObject(&object);
    return file.Data();
}

QByteArray GuidKey(const GUID& id)
{
    return QByteArray(reinterpret_cast<const char*>(&id), sizeof id);
}

std::map<QByteArray, QByteArray> DrawingBytes(const vcCadLayerManager& layers)
{
    std::map<QByteArray, QByteArray> bytes;
    for (const auto& layer : layers.GetLayers()) {
        for (const vcCadObject* object : layer->Objects())
            bytes[GuidKey(object->GetId())] = StoredBytes(*object);
    }
    return bytes;
}
