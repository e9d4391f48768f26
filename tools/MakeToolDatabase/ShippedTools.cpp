/*
 * Builds the shipped tool list in memory, from literal cutting values to finished tool objects.
 * Data turns one row of values into tool data, each constructor adds the geometry of its kind, and
 * the result joins the list in order. A GUID generator with a fixed sequence is in force for the
 * whole build, so it has to exist before the first tool is made.
 */
#include "tools/MakeToolDatabase/ShippedTools.h"

#include "geometry/vdContour.h"
#include "machining/mcBallNoseTool.h"
#include "machining/mcDiamondDragTool.h"
#include "machining/mcDrillTool.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcEngravingTool.h"
#include "machining/mcFormTool.h"
#include "machining/mcRadiusedEndMillTool.h"
#include "machining/mcRadiusedEngravingTool.h"
#include "machining/mcToolType.h"
#include "machining/mcVBitTool.h"
#include "util/GuidFunctions.h"
#include "util/TextConversion.h"

#include <QByteArray>

namespace {

// GUIDs of the shipped tools: a fixed prefix and a counter.
class ShippedGuids {
public:
    ShippedGuids()
        : scope_([this] {
              GUID g;
              // The counter rises with each request: the first GUID begins 7A10DB01, the second
              // 7A10DB02. Reordering the requests therefore changes which tool gets which GUID.
              g.Data1 = 0x7A10DB00 + next_++;
              g.Data2 = 0x2013;
              g.Data3 = 0x4D5A;
              g.Data4 = {0x9B, 0x31, 0x44, 0x72, 0x61, 0x76, 0x6F, 0x6E};
              return g;
          })
    {
    }

private:
    // Must stay declared before scope_: members are initialised in declaration order, and the
    // generator held there reads this counter through the captured this pointer.
    std::uint32_t next_ = 1;
    ScopedUuidGenerator scope_;
};

struct Values {
    const char* name;
    double diameter;
    double stepdown;
    double stepover;
    double feed;
    double plunge;
    int spindle;
    int number;
};

// The caller owns the result. MakeShippedTools dereferences it inside the constructor call, where
// the temporary lives until the whole expression ends.
std::unique_ptr<mcToolData> Data(const Values& v)
{
    auto data = std::make_unique<mcToolData>();
    data->ToolInMM = true;
    data->ToolDia = v.diameter;
    data->Stepdown = v.stepdown;
    data->Stepover = v.stepover;
    data->ClearStepover = 0.0;
    data->FeedRate = v.feed;
    data->PlungeRate = v.plunge;
    data->RateUnits = static_cast<std::int32_t>(mcFeedRateUnits::MM_MIN);
    data->SpindleSpeed = v.spindle;
    data->ToolNumber = v.number;
    // Names are stored as Windows-1252 text; the sources are UTF-8.
    data->SetName(dz::util::ToNarrow(QString::fromUtf8(v.name)));
    return data;
}

// A quarter-round cutter: a 3 mm radius cove above a 2 mm flat at the tip.
std::unique_ptr<vdContour> RoundoverOutline()
{
    // Half of the profile, from the axis at x = 0 outwards. The flat reaches x = 1, hence 2 mm
    // across, and both arc ends lie 3 from (4, 0). The widest point, x = 4, matches the 8 mm
    // diameter given to the form tool.
    auto outline = std::make_unique<vdContour>(0, 0.01);
    outline->AppendPoint(gePoint2{0, 0});
    outline->LineTo(gePoint2{1, 0});
    outline->ArcTo(gePoint2{4, 3}, gePoint2{4, 0}, true);
    outline->LineTo(gePoint2{4, 20});
    outline->LineTo(gePoint2{0, 20});
    outline->SetOpenFlag(true);
    return outline;
}

} // namespace

mcToolList MakeShippedTools()
{
    // Kept alive until the function returns, so every tool below is made while the fixed sequence
    // is in force.
    ShippedGuids guids;
    mcToolList tools;
    const auto add = [&](std::unique_ptr<mcTool> tool) { tools.push_back(std::move(tool)); };

    add(std::make_unique<mcEndMillTool>(*Data({"Fresa plana 3 mm", 3, 1, 1.2, 1200, 400, 18000, 1}), 12, false));
    add(std::make_unique<mcEndMillTool>(*Data({"Fresa plana 6 mm", 6, 2, 2.4, 1500, 500, 16000, 2}), 20, false));
    add(std::make_unique<mcBallNoseTool>(*Data({"Fresa de bola 3 mm", 3, 0.5, 0.3, 1000, 300, 18000, 3})));
    add(std::make_unique<mcBallNoseTool>(*Data({"Fresa de bola 6 mm", 6, 1, 0.6, 1200, 400, 16000, 4})));
    add(std::make_unique<mcRadiusedEndMillTool>(1.0, *Data({"Fresa tórica 6 mm R1", 6, 1.5, 2.4, 1400, 450, 16000, 5})));
    add(std::make_unique<mcVBitTool>(60, *Data({"V-Bit 60", 12, 2, 0.5, 1000, 300, 18000, 6})));
    add(std::make_unique<mcVBitTool>(90, *Data({"V-Bit 90", 12, 2, 0.5, 1000, 300, 18000, 7})));
    add(std::make_unique<mcEngravingTool>(30, 0.2, *Data({"Grabador 30 grados punta 0,2", 3.175, 0.3, 0.1, 800, 250, 20000, 8})));
    add(std::make_unique<mcRadiusedEngravingTool>(
        30, 0.1, *Data({"Grabador radiado 30 grados R0,1", 3.175, 0.3, 0.1, 800, 250, 20000, 9})));
    add(std::make_unique<mcDrillTool>(*Data({"Broca 3 mm", 3, 1, 1, 300, 150, 12000, 10}), 118));
    const auto outline = RoundoverOutline();
    add(std::make_unique<mcFormTool>(outline.get(), *Data({"Fresa de forma cuarto de caña R3", 8, 1, 0.5, 900, 300, 16000, 11})));
    add(std::make_unique<mcDiamondDragTool>(0.2, 90, *Data({"Punta de diamante 90 grados", 4, 0.1, 0.1, 2000, 500, 18000, 12})));
    return tools;
}
