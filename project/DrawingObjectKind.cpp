/*
 * Picks the string that names an object or record in a message. With a live object, KindOf tests
 * its class and ContourKind then tests a contour's shape; with only a class name, a table or a
 * prefix decides. All routes end in a resource string id, and kProjectRecord is the answer when
 * nothing matches.
 */
#include "project/DrawingObjectKind.h"

#include "cad/vcCadBitmap.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadMarker.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadPolyline.h"
#include "cad/vcTextObjects.h"
#include "forms/edit/ShapeBuilders.h"
#include "geometry/vdContour.h"
#include "machining/vcCadToolpathOutline.h"
#include "machining/vcCadToolpathPreview.h"
#include "resources/StringTable.h"

using namespace dz::resources;
using namespace dz::forms;

namespace {

// String ids of the names, with their articles.
constexpr int kRectangle = 3419;
constexpr int kPolyline = 3420;
constexpr int kCircle = 3421;
constexpr int kEllipse = 3422;
constexpr int kPolygon = 3423;
constexpr int kStar = 3424;
constexpr int kContour = 3425;
constexpr int kText = 3426;
constexpr int kGroup = 3427;
constexpr int kBitmap = 3428;
constexpr int kMarker = 3429;
constexpr int kToolpathPreview = 47444;
constexpr int kToolpathOutline = 47445;
constexpr int kGuide = 47446;
constexpr int kMaterial = 47447;
constexpr int kToolpath = 47448;
constexpr int kProjectRecord = 47449;

// A contour by the shape a drawing form would recognise in it.
int ContourKind(const vcCadObject& object)
{
    const vdContour* contour = object.GetContour();
    // The first test that accepts the outline decides, so the order settles the name of a contour
    // that several would accept.
    if (IsRectangleContour(contour, nullptr))
        return kRectangle;
    if (IsCircleContour(contour))
        return kCircle;
    if (IsEllipseContour(contour))
        return kEllipse;
    if (IsPolygonContour(contour))
        return kPolygon;
    if (IsStarContour(contour))
        return kStar;
    // No shape matched, so the object's class gives the name.
    return dynamic_cast<const vcCadPolyline*>(&object) != nullptr ? kPolyline : kContour;
}

int KindOf(const vcCadObject& object)
{
    // The order matters here as well: an object that passes several of these tests takes the name
    // of the first, and only what is left over as a vcCadContour has its shape examined.
    if (dz::cad::vcIsTextObject(&object))
        return kText;
    if (dynamic_cast<const vcCadToolpathOutline*>(&object) != nullptr)
        return kToolpathOutline;
    if (dynamic_cast<const vcCadToolpathPreview*>(&object) != nullptr)
        return kToolpathPreview;
    if (dynamic_cast<const vcCadObjectGroup*>(&object) != nullptr)
        return kGroup;
    if (dynamic_cast<const vcCadBitmap*>(&object) != nullptr)
        return kBitmap;
    if (dynamic_cast<const vcCadMarker*>(&object) != nullptr)
        return kMarker;
    if (dynamic_cast<const vcCadContour*>(&object) != nullptr)
        return ContourKind(object);
    return kProjectRecord;
}

struct ClassKind {
    const char* className;
    int kind;
};

// Matched by the whole name, unlike the prefixes in ProjectRecordKindName, so a class missing here
// is named as a project record.
constexpr ClassKind kClassKinds[] = {
    {"vcCadContour", kContour}, {"vcCadPolyline", kPolyline},       {"txtBlock", kText},
    {"vcCadObjectGroup", kGroup}, {"vcCadBitmap", kBitmap},          {"vcCadMarker", kMarker},
    {"vcCadToolpathPreview", kToolpathPreview}, {"vcCadToolpathOutline", kToolpathOutline},
};

} // namespace

QString dz::project::DrawingClassKindName(const std::string& className)
{
    for (const ClassKind& entry : kClassKinds)
        if (className == entry.className)
            return ResourceString(entry.kind);
    return ResourceString(kProjectRecord);
}

QString dz::project::DrawingObjectKindName(const vcCadObject& object)
{
    return ResourceString(KindOf(object));
}

QString dz::project::ProjectRecordKindName(const std::string& className)
{
    if (className.starts_with("vcGuideLine"))
        return ResourceString(kGuide);
    // Must come before the "mc" test: "mcMaterialBlock" begins with "mc" too and would otherwise
    // be named a toolpath.
    if (className.starts_with("mcMaterialBlock"))
        return ResourceString(kMaterial);
    if (className.starts_with("mc"))
        return ResourceString(kToolpath);
    return ResourceString(kProjectRecord);
}

QString dz::project::WithCapital(const QString& text)
{
    // "el texto" becomes "El texto"; only the first character changes.
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}
