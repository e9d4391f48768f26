/*
 * Supplies small drawing objects, known contours and ids, and checks on whole drawings for tests.
 * The two object classes reduce a bitmap and a text to a box, and TextObjectsDouble answers
 * questions about the text one for as long as it is installed. The helpers after them build
 * contours and ids with predictable values. The last ones store objects as bytes keyed by id, or
 * compare a layer's lookups with a plain walk of its list.
 */
#include "cad/tests/support/DrawingFixtures.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCanvas.h"
#include "geometry/vdContourGroup.h"
#include "util/GuidFunctions.h"

#include <algorithm>

IMPLEMENT_SERIAL(tsBitmapObject, vcCadObject, 1)
IMPLEMENT_SERIAL(tsTextObject, vcCadObject, 1)

bool tsBitmapObject::HitTest(vCursorHitRequest& request)
{
    // Zero tolerance: the request's own tolerance is ignored here, while the text object uses it
    // to widen its box.
    if (!box.IsInsideOrOn(request.point, 0.0))
        return false;
    request.result = std::make_unique<vCursorHitInfo>(0, this, request.point, request.point);
    return true;
}

void tsBitmapObject::Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject*)
{
    SelectDrawPen(canvas, layer);
    // Two points and no closing give a single diagonal line, not a rectangle.
    const gePoint2 corners[] = {box.BLC(), box.TRC()};
    canvas->DrawPolyline(corners, 2, false);
}

void tsTextObject::Serialize(CArchive& ar)
{
    vcCadObject::Serialize(ar);
    if (ar.IsStoring()) {
        // The order and the 32-bit width of the count must match the reading branch below.
        ar << box.minX << box.minY << box.maxX << box.maxY << std::int32_t{lines};
    } else {
        std::int32_t count = 0;
        ar >> box.minX >> box.minY >> box.maxX >> box.maxY >> count;
        lines = count;
    }
}

bool tsTextObject::AddContourCopy(vdContourGroup& group, double, bool*)
{
    auto outline = SquareContour(box.minX, box.minY, box.XLength());
    // The outline carries the object's id, so a contour in the group can be matched to the text it
    // came from.
    outline->SetGuid(GetId());
    return group.AddTail(std::move(outline));
}

bool tsTextObject::HitTest(vCursorHitRequest& request)
{
    if (!box.IsInsideOrOn(request.point, request.tolerance))
        return false;
    request.result = std::make_unique<vCursorHitInfo>(0, this, request.point, request.point);
    return true;
}

void tsTextObject::Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject*)
{
    SelectDrawPen(canvas, layer);
    const gePoint2 corners[] = {box.BLC(), box.TRC()};
    canvas->DrawPolyline(corners, 2, false);
}

void tsTextObject::Transform(const geMatrix3& m)
{
    box = geBox2(m * box.BLC(), m * box.TRC());
    InvalidateBounds();
}

// Installs itself and keeps what was installed before. The destructor puts that back, so nested
// doubles must end in reverse order.
TextObjectsDouble::TextObjectsDouble() : previous_(dz::cad::SetTextObjects(this)) {}

TextObjectsDouble::~TextObjectsDouble()
{
    dz::cad::SetTextObjects(previous_);
}

bool TextObjectsDouble::IsText(const vcCadObject& object) const
{
    return dynamic_cast<const tsTextObject*>(&object) != nullptr;
}

int TextObjectsDouble::LineCount(const vcCadObject& object) const
{
    // The cast is unchecked: call this, and SplitIntoLines, only for objects that IsText accepts.
    return static_cast<const tsTextObject&>(object).lines;
}

std::unique_ptr<vcCadObjectList> TextObjectsDouble::SplitIntoLines(vcCadObject& object)
{
    const auto& text = static_cast<const tsTextObject&>(object);
    auto list = std::make_unique<vcCadObjectList>();
    // A box from y 0 to 30 with 3 lines gives height 10 and tops at 30, 20 and 10, so the top line
    // comes first. With zero lines the loop never runs and the list stays empty.
    const double height = text.box.YLength() / text.lines;
    for (int i = 0; i < text.lines; ++i) {
        const double top = text.box.maxY - i * height;
        list->AdoptTail(std::make_unique<tsTextObject>(geBox2(text.box.minX, top - height, text.box.maxX, top), 1));
    }
    return list;
}

std::unique_ptr<vdContour> SquareContour(double x0, double y0, double size)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    // AddLine fixes the start point, and each LineTo goes on from the last end. The final one
    // returns to exactly x0, y0, which closes the square.
    c->AddLine({x0, y0, 0}, {x0 + size, y0, 0}, 1);
    c->LineTo(gePoint2{x0 + size, y0 + size});
    c->LineTo(gePoint2{x0, y0 + size});
    c->LineTo(gePoint2{x0, y0});
    return c;
}

std::unique_ptr<vdContour> OpenContour(std::initializer_list<gePoint2> points)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    // Points into the initializer list, which outlives the loop. The first point only sets it, so
    // n points make n - 1 lines, and a single point makes none.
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
    // Repeats n in all sixteen bytes, so byte order cannot matter: 3 gives 0x03030303, 0x0303,
    // 0x0303 and eight bytes of 3.
    g.Data1 = n * 0x01010101u;
    g.Data2 = static_cast<std::uint16_t>(n * 0x0101u);
    g.Data3 = static_cast<std::uint16_t>(n * 0x0101u);
    g.Data4.fill(n);
    return g;
}

QByteArray StoredBytes(const CObject& object)
{
    // A fresh archive for each object keeps its bytes independent of what was stored before it.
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
    // Sorted by id, so neither the order of objects nor their layer shows in a comparison. If two
    // objects share an id, the later one replaces the earlier.
    std::map<QByteArray, QByteArray> bytes;
    for (const auto& layer : layers.GetLayers()) {
        for (const vcCadObject* object : layer->Objects())
            bytes[GuidKey(object->GetId())] = StoredBytes(*object);
    }
    return bytes;
}

std::string LookupMismatches(vcCadLayer& layer, const std::vector<GUID>& ids,
                             const std::vector<const vcCadObject*>& objects)
{
    // The caller's ids may be absent from the layer; the ids of its own objects are added so that
    // each present one is checked too.
    std::vector<GUID> asked = ids;
    for (const vcCadObject* object : layer.Objects())
        asked.push_back(object->GetId());
    const vcCadObjectList& list = layer.Objects();
    std::string mismatches;
    for (const GUID& id : asked) {
        // The walk is the reference: it stops at the first object with the id, so for duplicates
        // the lookups must return that one, and for an absent id the end and null.
        auto walked = list.begin();
        while (walked != list.end() && !((*walked)->GetId() == id))
            ++walked;
        const vcCadObject* expected = walked == list.end() ? nullptr : *walked;
        const vcCadLayer::Position found = layer.FindObjectPos(id);
        const vcCadObject* foundObject = found == list.end() ? nullptr : *found;
        if (foundObject != expected || layer.FindObjectById(id) != expected || found != walked)
            mismatches += layer.GetName().toStdString() + ": id " + dz::util::GuidToText(id).toStdString() + "\n";
    }
    for (const vcCadObject* object : objects) {
        // Compares addresses, not ids. The object itself is read only to report a mismatch.
        const auto walked = std::find(list.begin(), list.end(), object);
        auto& mutableList = const_cast<vcCadObjectList&>(list);
        if (mutableList.Find(object) != walked || list.Contains(object) != (walked != list.end()))
            mismatches += layer.GetName().toStdString() + ": object " +
                          dz::util::GuidToText(object->GetId()).toStdString() + "\n";
    }
    return mismatches;
}

std::string LookupMismatches(vcCadLayerManager& layers, const std::vector<GUID>& ids,
                             const std::vector<const vcCadObject*>& objects)
{
    std::string mismatches;
    // Each layer is asked for the same ids, so one held by another layer must be reported as
    // absent here.
    for (const auto& layer : layers.GetLayers())
        mismatches += LookupMismatches(*layer, ids, objects);
    return mismatches;
}

std::vector<GUID> IdsInOrder(const vcCadLayer& layer)
{
    std::vector<GUID> ids;
    for (const vcCadObject* object : layer.Objects())
        ids.push_back(object->GetId());
    return ids;
}
