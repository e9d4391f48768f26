#pragma once
// Builders and checks shared by the tests of the drawing model and of the
// code above it.

#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "geometry/vdContour.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <QByteArray>

#include <map>
#include <memory>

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
