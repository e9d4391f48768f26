// The operations the script binding calls: layer setters that always tell
// the monitors, object queries that hand out values, and the contour, span,
// vector and grid tests at their edges.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/SnapGridSettingsGuard.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadLayerMonitor.h"
#include "cad/vcCadObject.h"
#include "cad/vcScriptAccessors.h"
#include "cad/vcSnapGrid.h"
#include "geometry/geBox3.h"
#include "geometry/gePoint3.h"
#include "geometry/vdContour.h"
#include "geometry/vdSpan.h"
#include "util/GuidFunctions.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

class CountingMonitor : public vcCadLayerMonitor {
public:
    using vcCadLayerMonitor::vcCadLayerMonitor;
    void OnLayerChanged(vcCadLayer*) override { ++changes; }
    int changes = 0;
};

TEST(ScriptAccessors, LayerSettersAlwaysTellTheMonitors)
{
    vcCadLayerManager layers;
    layers.AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
    vcCadLayer& layer = *layers.GetActiveLayer();
    CountingMonitor monitor(&layers);
    ASSERT_TRUE(layer.IsVisible());
    layer.SetVisible(true);  // the value it has already
    EXPECT_EQ(monitor.changes, 1);
    layer.SetLocked(true);
    EXPECT_TRUE(layer.IsLocked());
    layer.SetColour(static_cast<utColourRef>(-1));  // any int is a colour
    EXPECT_EQ(layer.GetColour(), 0xFFFFFFFFu);
    EXPECT_EQ(monitor.changes, 3);
    EXPECT_TRUE(layer.IsEmpty());
    EXPECT_FALSE(layer.IsSystemLayer());

    // A layer of no manager takes the colour and tells nobody.
    vcCadLayer loose(QStringLiteral("suelta"));
    loose.SetColour(0x0000FF);
    EXPECT_EQ(loose.GetColour(), 0x0000FFu);
    EXPECT_EQ(monitor.changes, 3);
}

// The layer id was handed out as a reference to the object's own field.
TEST(ScriptAccessors, ObjectQueriesHandOutValues)
{
    vcCadObject object;
    object.SetLayerId(FixedGuid(7));
    const GUID id = dz::cad::ScriptObjectLayerId(object);
    object.SetLayerId(FixedGuid(9));
    EXPECT_EQ(dz::util::CompareGuid(id, FixedGuid(7)), 0);
    EXPECT_FALSE(object.IsSelected());
}

TEST(ScriptAccessors, ContourSpanVectorAndGridEdges)
{
    vdContour empty(-1, 0.001);
    EXPECT_TRUE(empty.IsOpen());
    const gePoint2 end = empty.EndPoint2D();
    EXPECT_EQ(end.x, DBL_MAX);
    EXPECT_EQ(end.y, DBL_MAX);
    vdContour point(-1, 0.001);
    point.AppendPoint(gePoint2(1, 1));
    EXPECT_FALSE(point.IsOpen());

    EXPECT_EQ(vdSpan().Type(), 255);  // the undefined kind's low byte
    EXPECT_TRUE((geVector3{DBL_MAX, 0, 0}).IsInvalid());
    EXPECT_FALSE((geVector3{0, DBL_MAX, 0}).IsInvalid());
    EXPECT_EQ(CrossProduct(geVector3{1, 0, 0}, geVector3{0, 1, 0}), (geVector3{0, 0, 1}));
    EXPECT_EQ(CrossProduct(geVector3{0, 1, 0}, geVector3{1, 0, 0}), (geVector3{0, 0, -1}));
    const geBox3 box(gePoint3{0, 1, 2}, gePoint3{3, 4, 5});
    EXPECT_EQ(box.maxY, 4);
    EXPECT_EQ(box.maxZ, 5);

    SnapGridSettingsGuard guard;
    vcSnapGrid::SetShared({false, true, 0.0});
    EXPECT_FALSE(vcSnapGrid::IsSnapActive());
    vcSnapGrid::SetShared({false, true, 5.0});
    EXPECT_TRUE(vcSnapGrid::IsSnapActive());
}

} // namespace
