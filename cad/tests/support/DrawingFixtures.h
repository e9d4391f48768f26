#pragma once
// Builders and checks shared by the tests of the drawing model and of the
// code above it.

#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcTextObjects.h"
#include "geometry/vdContour.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A raster object stand-in: the bitmap kind is the only thing layers and
// the layer manager treat apart. Stored like a plain object.
class tsBitmapObject : public vcCadObject {
    DECLARE_SERIAL(tsBitmapObject)
public:
    bool IsBitmap() const override { return true; }
    bool HitTest(vCursorHitRequest& request) override;
    void Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner) override;
    geBox2 box{0, 0, 10, 10};
};

// A text stand-in (the text engine is not part of these tests): a box whose
// outline is its one contour, and a count of lines. Stored with both.
class tsTextObject : public vcCadObject {
    DECLARE_SERIAL(tsTextObject)
public:
    tsTextObject() = default;
    tsTextObject(const geBox2& box, int lines) : box(box), lines(lines) {}
    void Serialize(CArchive& ar) override;
    bool AddContourCopy(vdContourGroup& group, double tolerance, bool* flag20) override;
    bool HitTest(vCursorHitRequest& request) override;
    void Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner) override;
    void RecomputeBounds() override { SetBounds(box); }
    void Transform(const geMatrix3& m) override;
    geBox2 box{0, 0, 10, 10};
    int lines = 1;
};

// The text engine's double: tsTextObject is a text; it splits into one
// text per line, stacked downwards. Installed while it lives.
class TextObjectsDouble : public vcTextObjects {
public:
    TextObjectsDouble();
    ~TextObjectsDouble() override;
    bool IsText(const vcCadObject& object) const override;
    int LineCount(const vcCadObject& object) const override;
    std::unique_ptr<vcCadObjectList> SplitIntoLines(vcCadObject& object) override;

private:
    vcTextObjects* previous_;
};

// A closed square of lines, counter-clockwise from (x0, y0).
std::unique_ptr<vdContour> SquareContour(double x0, double y0, double size);
// An open polyline of lines through the points.
std::unique_ptr<vdContour> OpenContour(std::initializer_list<gePoint2> points);
std::unique_ptr<vcCadContour> SquareObject(double x0, double y0, double size);
// A GUID made of one repeated number, for readable fixtures.
GUID FixedGuid(std::uint8_t n);

// The stored bytes of an object, through the archive's object writer.
QByteArray StoredBytes(const CObject& object);
// The stored bytes of every object on every layer, by GUID.
std::map<QByteArray, QByteArray> DrawingBytes(const vcCadLayerManager& layers);
QByteArray GuidKey(const GUID& id);

// Where a layer's lookups (by id and by object) answer otherwise than a
// walk of its objects, for each id and object asked; empty when they all
// agree. Every id of an object on the layer is asked besides.
std::string LookupMismatches(vcCadLayer& layer, const std::vector<GUID>& ids,
                             const std::vector<const vcCadObject*>& objects);
// The same for every layer of the manager.
std::string LookupMismatches(vcCadLayerManager& layers, const std::vector<GUID>& ids,
                             const std::vector<const vcCadObject*>& objects);
// The GUIDs of the layer's objects, in list order.
std::vector<GUID> IdsInOrder(const vcCadLayer& layer);
