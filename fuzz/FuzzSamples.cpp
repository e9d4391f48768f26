/*
 * Builds small, fully fixed geometry, tool, parameter and helper objects through the classes' own
 * constructors and setters, and hands each one over as a unique_ptr. The functions build on one
 * another: the tool list takes its cutting records from one helper and its form tool outline from
 * the shape record, and the object list reuses both contours, the parameter list and the same
 * shape. Nothing is kept between calls, so each call makes new objects that the caller owns.
 */
#include "fuzz/FuzzSamples.h"

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourCarriage.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdLineSpan.h"
#include "geometry/vdTabLineSpan.h"
#include "import/veContourData.h"
#include "import/veContourProfileWalk.h"
#include "machining/mcBallNoseTool.h"
#include "machining/mcDiamondDragTool.h"
#include "machining/mcDrillTool.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcEngravingTool.h"
#include "machining/mcFormTool.h"
#include "machining/mcRadiusedEndMillTool.h"
#include "machining/mcRadiusedEngravingTool.h"
#include "machining/mcVBitTool.h"
#include "util/utClassData.h"
#include "util/utCurveInterpolator.h"
#include "util/utParameter.h"
#include "util/utParameterList.h"
#include "util/utRandomValue.h"

namespace {

// Only the three steps follow the diameter: 6 gives a stepdown of 1.5, a stepover of 3 and a
// clearing stepover of 2. The feeds, speed and tool number stay the same for millimetre and inch
// tools.
std::unique_ptr<mcToolData> Data(double diameter, bool inMM, const char* name)
{
    auto owned = std::make_unique<mcToolData>();
    mcToolData& data = *owned;
    data.ToolInMM = inMM;
    data.ToolDia = diameter;
    data.Stepdown = diameter / 4;
    data.Stepover = diameter / 2;
    data.ClearStepover = diameter / 3;
    data.FeedRate = 1000;
    data.PlungeRate = 300;
    data.RateUnits = 1;
    data.SpindleSpeed = 18000;
    data.ToolNumber = 3;
    // The name may be null, as for two of the sample tools; QByteArray turns a null pointer into
    // an empty array.
    data.SetName(QByteArray(name));
    return owned;
}

// Uses one entry per setter, so that a stored list holds a double, an integer, a flag, a text and
// a GUID.
std::unique_ptr<utParameterList> SampleParameters()
{
    auto list = std::make_unique<utParameterList>();
    list->SetDouble(QStringLiteral("_pkpdDepth"), 1.5);
    list->SetInt(QStringLiteral("_pkpdVersion"), 3);
    list->SetBool(QStringLiteral("_pkpdInMM"), true);
    // The euro sign lies outside Latin-1, so this value shows whether text survives beyond that
    // range.
    list->SetString(QStringLiteral("Name"), QString::fromUtf8("Profundidad ñ €"));
    // Zeroed first, so that the fields not set below have fixed values too.
    GUID guid{};
    guid.Data1 = 0x11223344;
    list->SetGuid(QStringLiteral("Source"), guid);
    return list;
}

} // namespace

// The spans form one chain: (0,0), (2,0), (4,0), (4,4), (6,0), (8,0). AddLine gives both ends of
// the first span, and the calls after it name only the point to go on to.
std::unique_ptr<vdContour> SampleContour()
{
    auto c = std::make_unique<vdContour>(4, 0.01);
    c->AddLine({0, 0, 0}, {2, 0, 0}, 1);
    c->ArcTo(gePoint3{4, 0, 0}, 0.5);
    c->ArcTo(gePoint3{4, 4, 0}, -1.5);
    c->BezierTo(gePoint3{6, 0, 0}, {4.5, 1}, {5.5, 1});
    // The tab is built by hand, so its start must repeat the Bezier's end at (6,0) to keep the
    // chain joined. Its Z values are set before the move, which leaves the pointer null.
    auto tab = std::make_unique<vdTabLineSpan>(gePoint3{6, 0, 0}, gePoint3{8, 0, 0}, 0.25);
    tab->SetZParameters(0.5, 1);
    c->AppendSpan(std::move(tab));
    // The chain ends at (8,0), away from its start at (0,0).
    c->SetOpenFlag(true);
    return c;
}

// Goes round (0,0), (10,0), (10,5) and (0,5), with the arc as the top side; the last line returns
// exactly to the start point.
std::unique_ptr<vdContour> SampleClosedContour()
{
    auto c = std::make_unique<vdContour>(7, 0.001);
    c->AddLine({0, 0, 0}, {10, 0, 0}, 1);
    c->LineTo(gePoint2{10, 5});
    c->ArcTo(gePoint3{0, 5, 0}, 1.0);
    c->LineTo(gePoint2{0, 0});
    c->GetSignedArea();
    return c;
}

std::unique_ptr<veContourData> SampleShapeRecord()
{
    // From the tip on the axis out to radius 3, up to height 6.
    auto shape = veContourData::Create(4, 0, 0, 0);
    // The indices 0 to 3 fill the four segments asked for in Create; a change to one needs a
    // change to the other.
    shape->SetLine(0, 0, 0);
    shape->SetArc(1, 1, 0.5, 0.3);
    shape->SetBezier(2, 2, 1.5, {2.5, 2}, {3, 3});
    shape->SetLine(3, 3, 5);
    shape->SetEnd(3, 6, false);
    return shape;
}

std::unique_ptr<mcToolData> SampleToolData(double diameter, bool inMM, const char* name)
{
    return Data(diameter, inMM, name);
}

// Each record made by Data is destroyed at the end of its statement, so a tool must not hold on to
// a reference to it. Add new tools at the end: ObjectSeeds numbers by position, and an insertion
// would rename the seeds after it.
std::vector<std::unique_ptr<mcTool>> SampleTools()
{
    std::vector<std::unique_ptr<mcTool>> tools;
    tools.push_back(std::make_unique<mcBallNoseTool>(*Data(6, true, "Bola 6")));
    tools.push_back(std::make_unique<mcEndMillTool>(*Data(3, true, "Fresa 3"), 12, false));
    tools.push_back(std::make_unique<mcEndMillTool>(*Data(0.25, false, "Taper"), 0.5, true));
    tools.push_back(std::make_unique<mcRadiusedEndMillTool>(0.5, *Data(4, true, nullptr)));
    tools.push_back(std::make_unique<mcVBitTool>(60, *Data(10, true, "V 60")));
    tools.push_back(std::make_unique<mcVBitTool>(90, *Data(0.5, false, "V 90")));
    tools.push_back(std::make_unique<mcEngravingTool>(30, 0.2, *Data(3.175, true, "Grabado")));
    tools.push_back(std::make_unique<mcRadiusedEngravingTool>(20, 0.1, *Data(3.175, true, nullptr)));
    tools.push_back(std::make_unique<mcDrillTool>(*Data(5, true, "Broca"), 118));
    // The diameter of 6 is twice the shape's outer radius of 3.
    tools.push_back(std::make_unique<mcFormTool>(*SampleShapeRecord(), *Data(6, true, "Forma")));
    tools.push_back(std::make_unique<mcDiamondDragTool>(0.1, 90, *Data(1, true, "Diamante")));
    return tools;
}

// The order matters here as it does for the tools, because seed names carry the position in the
// list.
std::vector<std::unique_ptr<CObject>> SampleObjects()
{
    std::vector<std::unique_ptr<CObject>> objects;
    objects.push_back(std::make_unique<vdLineSpan>(gePoint3{1, 2, 3}, gePoint3{4, 5, 6}, 1));
    objects.push_back(std::make_unique<vdArcSpan>(gePoint3{0, 0, 0}, gePoint3{2, 0, 0}, 0.75, 0));
    objects.push_back(std::make_unique<vdBezierSpan>(gePoint3{0, 0, 1}, gePoint3{3, 0, 1}, gePoint2{1, 2},
                                                     gePoint2{2, -2}));
    objects.push_back(std::make_unique<vdTabLineSpan>(gePoint3{0, 0, 0}, gePoint3{5, 0, 0}, 0.3));
    objects.push_back(std::make_unique<vdSpan>(gePoint3{1, 1, 0}));
    objects.push_back(SampleContour());
    objects.push_back(SampleClosedContour());
    // Filled before it is moved into the list, as the local pointer is null afterwards. It mixes
    // closed and open contours.
    auto group = std::make_unique<vdContourGroup>();
    group->AddTail(SampleClosedContour());
    group->AddTail(vdContour::CreateCircle(5, 2.5, 1, 0.001, 0));
    group->AddTail(SampleContour());
    objects.push_back(std::move(group));
    objects.push_back(std::make_unique<vdContourCarriage>(2, 0.25));
    objects.push_back(SampleParameters());
    auto classData = std::make_unique<utClassData>();
    classData->AddNode(QStringLiteral("uiPocketForm"), SampleParameters());
    // A node without data, to cover the null case next to a filled one.
    classData->AddNode(QStringLiteral("Empty"), nullptr);
    objects.push_back(std::move(classData));
    // Held in a local because the profile walk is made from a reference to it; the shape stays
    // alive until the function returns.
    const std::unique_ptr<veContourData> shape = SampleShapeRecord();
    objects.push_back(std::make_unique<utCurveInterpolator>(dz::import::MakeProfileWalk(*shape), 0.01,
                                                                  utCurveInterpolator::Sampling{.keepLowest = true}));
    auto random = std::make_unique<utRandomValue>();
    random->Set(2.5, 0.8, 1.3);
    objects.push_back(std::move(random));
    return objects;
}
