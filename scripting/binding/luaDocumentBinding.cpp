// The binding unit "luaKorvaneCadDoc": CadDocument, the script's handle on
// the application's current document, and CreateNewDocument.
//
// A CadDocument holds nothing: every member asks the document host for the
// current document when it is called, so a handle made before
// CreateNewDocument sees the new document afterwards.
//
// Mended fault: CreateNewDocument refuses sizes and coordinates that are not
// finite ("not positive" alone lets NaN through), and reports whether a
// document was really made.

#include "scripting/binding/luaBinders.h"

#include "project/KorvaneCadDoc.h"
#include "geometry/geBox2.h"
#include "machining/mcMaterialBlock.h"
#include "scripting/binding/luaBindingSupport.h"
#include "scripting/binding/luaDocumentRules.h"
#include "scripting/luaDocumentHost.h"
#include "scripting/luaText.h"
#include "util/MetricUnits.h"

#include <QFileInfo>

#include <cfloat>
#include <cmath>

using namespace dz::util;

namespace {

// The script class CadDocument: no data of its own.
struct luaKorvaneCadDoc {
};

// A box corner counts as lying at the coordinate origin within this.
constexpr double kOriginTolerance = 1e-5;

bool Exists(const luaKorvaneCadDoc&) { return luaCurrentDocument() != nullptr; }
bool InMM(const luaKorvaneCadDoc&) { return IsMetricUnits(); }
bool InInches(const luaKorvaneCadDoc&) { return !IsMetricUnits(); }

luabind::object Name(lua_State* L, const luaKorvaneCadDoc&)
{
    KorvaneCadDoc* document = luaCurrentDocument();
    if (document == nullptr)
        return luabind::object();
    const QString& path = document->GetPathName();
    const QString name = path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
    return luabind::object(L, ToScriptString(name));
}

geBox2 MaterialRect()
{
    KorvaneCadDoc* document = luaCurrentDocument();
    return document != nullptr ? document->GetMaterialRect() : geBox2();
}

double Width(const luaKorvaneCadDoc&)
{
    const geBox2 box = MaterialRect();
    return box.IsEmpty() ? 0.0 : box.XLength();
}

double Height(const luaKorvaneCadDoc&)
{
    const geBox2 box = MaterialRect();
    return box.IsEmpty() ? 0.0 : box.YLength();
}

// 0 without a document; DBL_MAX (the empty box's corner) without material.
double MinX(const luaKorvaneCadDoc&) { return luaCurrentDocument() != nullptr ? MaterialRect().minX : 0.0; }
double MinY(const luaKorvaneCadDoc&) { return luaCurrentDocument() != nullptr ? MaterialRect().minY : 0.0; }

luaRef<vcCadLayerManager> LayerManager(const luaKorvaneCadDoc&)
{
    KorvaneCadDoc* document = luaCurrentDocument();
    return luaBorrowed(document != nullptr ? &document->GetLayerManager() : nullptr);
}

luaRef<vcCadObjectList> Selection(const luaKorvaneCadDoc&)
{
    KorvaneCadDoc* document = luaCurrentDocument();
    return luaBorrowed<vcCadObjectList>(document != nullptr ? &document->GetSelection() : nullptr);
}

bool Refresh2DView(const luaKorvaneCadDoc&)
{
    KorvaneCadDoc* document = luaCurrentDocument();
    if (document == nullptr)
        return false;
    document->RedrawView();
    return true;
}

void DisplayToolpathPreviewForm(const luaKorvaneCadDoc&)
{
    luaDocumentHost* host = dz::scripting::GetDocumentHost();
    if (host == nullptr)
        return;
    KorvaneCadDoc* document = host->Document();
    if (!host->HasSimulation() && document != nullptr)
        document->SimulateToolpath();
    host->Show3dView();
    host->ShowToolpathTab();
    host->ShowToolpathPreviewForm();
}

// ---- CreateNewDocument ---------------------------------------------------------------------

bool AtOrigin(double x, double y)
{
    return std::fabs(x) <= kOriginTolerance && std::fabs(y) <= kOriginTolerance;
}

// The datum kind of the box: the centre or the corner lying at the
// coordinate origin, else the lower left corner wherever it is.
int DatumKind(const geBox2& box, gePoint2& datum)
{
    datum = gePoint2(0.0, 0.0);
    if (AtOrigin((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2))
        return mcMaterialBlock::kCentre;
    if (AtOrigin(box.maxX, box.minY))
        return mcMaterialBlock::kBottomRight;
    if (AtOrigin(box.maxX, box.maxY))
        return mcMaterialBlock::kTopRight;
    if (AtOrigin(box.minX, box.maxY))
        return mcMaterialBlock::kTopLeft;
    datum = gePoint2(box.minX, box.minY);
    return mcMaterialBlock::kBottomLeft;
}

bool Usable(double value) { return std::fabs(value) <= kLargestScriptCoordinate; }

bool CreateNewDocument(const luabind::object& name, const geBox2& box, double thickness, bool inMM, bool zeroOnSurface)
{
    luaDocumentHost* host = dz::scripting::GetDocumentHost();
    if (host == nullptr || host->Document() != nullptr)
        return false;
    if (box.IsEmpty() || !Usable(box.minX) || !Usable(box.minY) || !Usable(box.maxX) || !Usable(box.maxY))
        return false;
    if (!(box.MinLength() > 0.0) || !(thickness > 0.0) || !Usable(thickness))
        return false;
    gePoint2 datum;
    const int kind = DatumKind(box, datum);
    mcMaterialBlock material;
    if (!material.SetBlock(inMM, box.XLength(), box.YLength(), thickness, kind, datum,
                           zeroOnSurface ? mcMaterialBlock::kTopSurface : mcMaterialBlock::kBottom))
        return false;
    QString title;
    if (luabind::type(name) != LUA_TNIL)
        title = FromScriptString(luabind::object_cast<std::string>(name));
    host->NewDocument(title, material);
    host->RunIdleUpdates();
    luaLayersChanged();
    return host->Document() != nullptr;
}

} // namespace

bool BindKorvaneCadDoc(lua_State* L)
{
    if (!L)
        return false;
    using namespace luabind;
    module(L)[(class_<luaKorvaneCadDoc>("CadDocument")
                   .def(constructor<>())
                   .property("Exists", &Exists)
                   .property("InMM", &InMM)
                   .property("InInches", &InInches)
                   .property("Name", &Name)
                   .property("Width", &Width)
                   .property("Height", &Height)
                   .property("MinX", &MinX)
                   .property("MinY", &MinY)
                   .property("LayerManager", &LayerManager)
                   .property("Selection", &Selection)
                   .def("Refresh2DView", &Refresh2DView)
                   .def("DisplayToolpathPreviewForm", &DisplayToolpathPreviewForm),
               def("CreateNewDocument", &CreateNewDocument))];
    return true;
}
