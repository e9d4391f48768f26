/*
 * Builds small, valid model objects in memory, from single contours up to a drawing, toolpaths,
 * texts and a relief. SampleModelObjects gathers them into one list that owns them, calling the
 * other builders and making the simpler objects in place. SampleArcSquare supplies most of the
 * geometry and SampleEndMill the tool of the toolpaths that have one. Builders hand over ownership
 * through unique_ptr, so a part must be complete, and anything needed from it taken, before it is
 * moved into its parent.
 */
#include "fuzz/FuzzModelSamples.h"

#include "cad/vcCadBitmap.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadMarker.h"
#include "machining/vcCadToolpathOutline.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcCadPolyline.h"
#include "machining/vcCadToolpathPreview.h"
#include "cad/vcGuideLine.h"
#include "cad/vcGuideLineManager.h"
#include "cad/vcSnapGrid.h"
#include "cad/vcToolpathTab.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "scene/vdDrawableContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcDrillingToolpath.h"
#include "machining/mcKerfexToolpath.h"
#include "machining/mcLeadData.h"
#include "machining/mcProfileToolpath.h"
#include "machining/vrRasterSpan.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcMachineProperties.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcMoveListWriter.h"
#include "machining/mcRampingData.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathDepths.h"
#include "machining/mcToolpathPosData.h"
#include "fuzz/FuzzSupport.h"
#include "text/txtArcText.h"
#include "text/txtBaseCurve.h"
#include "text/txtLine.h"
#include "text/txtWord.h"
#include "text/txtBlock.h"
#include "text/txtChar.h"
#include "text/txtConstraints.h"
#include "text/txtFont.h"
#include "text/txtKerningPairs.h"
#include "text/txtKorvaneChar.h"
#include "project/plTextData.h"
#include "project/plTextLine.h"
#include "text/txtVariable.h"
#include "text/txtVariableList.h"
#include "output/rlfDrawableRelief.h"
#include "util/GuidFunctions.h"
#include "util/ScaleColour.h"

using namespace dz::util;
using namespace dz::machining;

namespace {

// Carries one number and one text attribute, so both kinds are stored. The ñ lies outside ASCII
// and goes through fromUtf8, which makes an encoding slip show up as a changed name.
std::unique_ptr<vcCadObject> AttributedObject()
{
    auto object = std::make_unique<vcCadObject>();
    object->SetAttributeDouble(QStringLiteral("Profundidad"), 2.5);
    object->SetAttributeString(QStringLiteral("Nombre"), QString::fromUtf8("Letrero ñ"));
    return object;
}

// Adds tabs in two ways, spread by CreateTabs and placed singly by AddTabAt. The single point 40,
// 20 is midway between the ends of the square's arc side, so it tries placement at a curved span
// rather than a straight one.
std::unique_ptr<vcCadContour> ContourWithTabs()
{
    auto contour = std::make_unique<vcCadContour>(SampleArcSquare(0, 0, 40));
    contour->CreateTabs(30, 2, 8, true);
    contour->AddTabAt(gePoint2{40, 20});
    return contour;
}

// The contour needs its start point before the polyline takes it over, since each later call gives
// only the end of the next span. Line, arc and Bezier follow one another from x = 50 to 80, which
// leaves one span of each kind in the record.
std::unique_ptr<vcCadPolyline> Polyline()
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AppendPoint(gePoint2{50, 0});
    auto polyline = std::make_unique<vcCadPolyline>(std::move(c));
    polyline->LineTo(gePoint2{60, 0});
    polyline->ArcTo(gePoint2{70, 0}, -0.5);
    polyline->BezierTo(gePoint2{80, 10});
    return polyline;
}

// A group holding a contour and a group of two squares.
std::unique_ptr<vcCadObjectGroup> NestedGroup()
{
    // The inner group is filled before it is moved into the outer one, because the local pointer
    // is null afterwards. The nesting makes storing and reading recurse one level further than a
    // flat group would.
    auto inner = std::make_unique<vcCadObjectGroup>();
    inner->AddObject(std::make_unique<vcCadContour>(SampleArcSquare(100, 0, 5)));
    inner->AddObject(std::make_unique<vcCadContour>(SampleArcSquare(110, 0, 5)));
    auto outer = std::make_unique<vcCadObjectGroup>();
    outer->AddObject(std::make_unique<vcCadContour>(SampleArcSquare(100, 10, 20)));
    outer->AddObject(std::move(inner));
    return outer;
}

// A font whose letters are squares with an arc side and whose pair "AV"
// kerns, so that text samples need no installed font.
class SquareFont : public txtFont {
public:
    SquareFont() : txtFont(kOwnFormat)
    {
        name_ = QStringLiteral("Cuadros");
        kerning_ = std::make_unique<txtKerningPairs>(std::vector<txtKerningPairs::Pair>{{'A', 'V', -50}}, 0.01);
    }
    std::unique_ptr<txtChar> GetChar(int code, txtChar* previous) override
    {
        auto outline = std::make_unique<vdContourGroup>();
        // A space keeps an empty outline group rather than a null one, and advances by 0.3 where
        // letters advance by 0.8. Text code thus meets a character that has width but nothing to
        // draw.
        if (code != ' ')
            outline->AddTail(SampleArcSquare(0.1, 0.0, 0.6));
        auto character = std::make_unique<txtChar>(code, GetDescriptor(), std::move(outline), code == ' ' ? 0.3 : 0.8);
        // Kerning needs both neighbours, so it is applied here, where the previous character is at
        // hand, and before the new one is returned.
        KernWithPrevious(previous, *character, 1.0);
        return character;
    }
    QString GetDescriptor() override { return CommonDescriptor() + QStringLiteral("1,0,"); }
};

// Two lines of text, bent onto an arc and moved.
std::unique_ptr<txtBlock> TextBlock()
{
    SquareFont font;
    auto block = std::make_unique<txtBlock>(QStringLiteral("AV A\nVA"), font, gePoint2{0, 0}, geVector2{1, 0}, false);
    block->ScaleToHeightAt(10.0, gePoint2{5, 5}, txtBlock::kCentre);
    // CreateArcText has to come before the next line, which uses the result of GetArcText without
    // a test. The rotation comes last, so it turns a block that is already scaled and bent.
    block->CreateArcText();
    block->GetArcText()->DragHandle(txtArcText::kBendUp, gePoint2{20, 40}, false, gePoint2{});
    block->Transform(dz::geometry::RotationMatrix2D(gePoint2{0, 0}, 30.0));
    return block;
}

} // namespace

// Starts at the lower left and runs counter-clockwise, with the second side an arc. For 0, 0 and
// size 40 it goes to 40, 0, by arc to 40, 40, then to 0, 40 and back to 0, 0. The last LineTo
// repeats the start point and so closes the outline; without it the contour would stay open.
std::unique_ptr<vdContour> SampleArcSquare(double x, double y, double size)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AppendPoint(gePoint2{x, y});
    c->LineTo(gePoint2{x + size, y});
    c->ArcTo(gePoint2{x + size, y + size}, 0.4);
    c->LineTo(gePoint2{x, y + size});
    c->LineTo(gePoint2{x, y});
    return c;
}

// Makes a new tool at each call, because every toolpath built here takes ownership of its own. The
// values agree with each other: a stepover of 2.4 is 40 percent of the 6 mm diameter.
std::unique_ptr<mcTool> SampleEndMill()
{
    mcToolData data;
    data.ToolInMM = true;
    data.ToolDia = 6;
    data.Stepdown = 2;
    data.Stepover = 2.4;
    data.FeedRate = 1500;
    data.PlungeRate = 500;
    data.RateUnits = 1;
    data.SpindleSpeed = 16000;
    data.ToolNumber = 2;
    data.SetName(QByteArray("Fresa plana 6 mm"));
    return std::make_unique<mcEndMillTool>(data, 20, false);
}

// The contour group and the ramping record are locals passed by address, so they only have to live
// until the constructor returns. The tool and the member ids are handed over instead. Two
// contours, two depths and zigzag ramping give the toolpath more than one pass to describe.
std::unique_ptr<mcContourGroupToolpath> SampleContourGroupToolpath(const QString& name)
{
    vdContourGroup group;
    group.AddTail(SampleArcSquare(0, 0, 10));
    group.AddTail(SampleArcSquare(30, 0, 10));
    mcToolpathDepths depths;
    depths.AddDepth(1);
    depths.AddDepth(2);
    mcRampingData ramping;
    ramping.DoRamping = true;
    ramping.RampingType = mcRampingData::kZigZag;
    ramping.RampingDistance = 4;
    auto members = std::make_unique<veEntityGroup>();
    members->AddGuid(NewUuid());
    auto toolpath =
        std::make_unique<mcContourGroupToolpath>(name, SampleEndMill(), depths, mcContourGroupToolpath::PassOrder{},
                                                 nullptr, mcMaterialBlock(), &ramping, &group, std::move(members));
    toolpath->SetString(QStringLiteral("EditingDialog"), QStringLiteral("uiPocketMachineForm"));
    return toolpath;
}

// Nests one composite inside another, each with a toolpath of its own, so code that walks children
// has to recurse. The inner one is built by the default constructor, which covers a composite that
// was given no name or tool.
std::unique_ptr<mcCompositeToolpath> SampleCompositeToolpath()
{
    auto composite = std::make_unique<mcCompositeToolpath>(QStringLiteral("Tallado"), SampleEndMill(), nullptr,
                                                           nullptr);
    composite->AddToolpath(SampleContourGroupToolpath(QStringLiteral("uno")));
    auto inner = std::make_unique<mcCompositeToolpath>();
    inner->AddToolpath(SampleContourGroupToolpath(QStringLiteral("dos")));
    composite->AddToolpath(std::move(inner));
    return composite;
}

// Writes the move records by hand, each starting where the one before it ended: 0, 0, 20 to 5, 0,
// 20 to 9, 0, 18. The angles join up as well, 0 to 90 and then 90 to 270. Keep both chains
// unbroken when adding a move.
mcMoveBytes SampleRotaryMoveList()
{
    // The size is the sum of what follows: three point records (start, segment end, end) and two
    // rotary ones. Adding or removing a record means changing these counts too.
    mcMoveListWriter out(3 * kLineRecordSize + 2 * kRotaryRecordSize);
    AddPointRecord(MoveStartPoint, {0, 0, 20, 0}, out);
    // The record states its own length as kRotaryRecordSize, while sizeof decides how many bytes
    // are appended. The two must stay equal for a walk from record to record to land on the next
    // one.
    const mcRotaryMoveRecord rapid{{MoveRotaryRapid, {0, 0, 20}, {5, 0, 20}, kRotaryRecordSize}, 0, 90};
    out.Append(&rapid, sizeof rapid);
    const mcRotaryMoveRecord feed{{MoveRotaryFeed, {5, 0, 20}, {9, 0, 18}, kRotaryRecordSize}, 90, 270};
    out.Append(&feed, sizeof feed);
    AddPointRecord(MoveSegmentEnd, {9, 0, 18, 0}, out);
    AddPointRecord(MoveEnd, {0, 0, 20, 0}, out);
    return out.Take();
}

// The moves alone do not set the flag: the rotary nature is recorded separately as a named
// property, so the list and the flag have to be set together.
std::unique_ptr<mcToolpath> SampleRotaryToolpath()
{
    auto toolpath = std::make_unique<mcToolpath>(QStringLiteral("Importada"), SampleEndMill(), nullptr, nullptr);
    toolpath->SetMoveList(SampleRotaryMoveList());
    toolpath->SetBool(QStringLiteral("IsRotaryToolpath"), true);
    return toolpath;
}

std::unique_ptr<mcDrillingToolpath> SampleDrillingToolpath()
{
    // The third hole has its z above zero while the other two are below it, so the drilling code
    // gets both signs in one list.
    const std::vector<gePoint3> holes = {{10, 10, -6}, {20, 10, -6}, {30, 10, 6}};
    return std::make_unique<mcDrillingToolpath>(QStringLiteral("Taladro"), SampleEndMill(), holes, nullptr,
                                                mcMaterialBlock(), 0.0, 2.0, 1.0, nullptr);
}

std::unique_ptr<mcProfileToolpath> SampleProfileToolpath()
{
    vdContourGroup group;
    group.AddTail(SampleArcSquare(0, 0, 40));
    // The tab sits at 20, 0, the middle of the straight bottom side of the 40 unit square. It must
    // exist before AddZMovesToTabs, and both calls must come before the constructor below is given
    // the group.
    group.GetHead()->CreateTab(gePoint2{20, 0}, 8, 2, 0, 1);
    group.GetHead()->AddZMovesToTabs(false);
    mcProfileToolpathData data;
    data.side = mcProfileToolpathData::kOutside;
    data.depths = {3, 6};
    mcRampingData ramping;
    ramping.DoRamping = true;
    ramping.RampingType = mcRampingData::kSpiral;
    return std::make_unique<mcProfileToolpath>(QStringLiteral("Perfil"), SampleEndMill(), nullptr, mcMaterialBlock(), data, ramping,
                                               mcLeadData(), &group, nullptr, false, 0.001, nullptr, nullptr);
}

// In an indexed image setPixel takes a position in the colour table, not a colour, so the table is
// set first. The remainder by 4 keeps the index within its four entries: pixel 5, 3 gives 8 % 4 =
// 0, which is black.
std::unique_ptr<vcCadBitmap> SampleBitmap()
{
    QImage picture(6, 4, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(200, 30, 30), qRgb(30, 200, 90), qRgb(255, 255, 255)});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            picture.setPixel(x, y, static_cast<uint>((x + y) % 4));
    return std::make_unique<vcCadBitmap>(picture, gePoint2(5, 5), 30, 20);
}

// The diagonal is fully transparent and the other pixels are opaque. Red depends on x and green on
// y, so no two opaque pixels share a colour: 128 pixels less 8 on the diagonal leave 120 colours.
// The products stay within a byte, with 15 * 16 = 240 and 7 * 32 = 224 the largest.
std::unique_ptr<vcCadBitmap> SampleReducedBitmap()
{
    QImage picture(16, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, x == y ? qRgba(0, 0, 0, 0) : qRgb(x * 16, y * 32, 255 - x * 8));
    auto bitmap = std::make_unique<vcCadBitmap>(picture, gePoint2(-10, 0), 16, 8);
    bitmap->SetBrightness(60);
    return bitmap;
}

std::unique_ptr<vcCadMarker> SampleMarker()
{
    auto marker = std::make_unique<vcCadMarker>("Origen", gePoint2(12.5, -3), 7);
    marker->SetColour(0.2, 0.4, 1.0);
    marker->SetFillPreview(true);
    return marker;
}

std::unique_ptr<vcCadToolpathOutline> SampleToolpathOutline()
{
    auto outline = std::make_unique<vcCadToolpathOutline>();
    outline->AddObject(std::make_unique<vcCadContour>(SampleArcSquare(0, 0, 5)));
    outline->AddToolpathId(NewUuid());
    outline->AddToolpathId(NewUuid());
    auto picture = std::make_unique<QImage>(5, 3, QImage::Format_RGB888);
    // Column 2 is pure green and the others are greys that brighten with x: 0, 40, 120 and 160.
    // The picture therefore holds coloured and neutral pixels side by side.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture->setPixel(x, y, x == 2 ? qRgb(0, 255, 0) : qRgb(40 * x, 40 * x, 40 * x));
    outline->SetImage(picture, gePoint2(-5, -5), 25, 15, true);
    // The order matters: the draw colours are updated while the outline is flagged as selected,
    // and the flag is cleared afterwards without another update. Clearing it first would update
    // them for an unselected outline.
    outline->SetFlag(vcFlagSelected, true);
    outline->UpdateDrawColours(false);
    outline->SetFlag(vcFlagSelected, false);
    return outline;
}

// Fills the layer before moving it into the drawing, as the local pointer is null from then on.
// Its four objects cover a bare object with attributes, a contour with tabs, a polyline and a
// nested group.
std::unique_ptr<vcCadLayerManager> SampleDrawing()
{
    auto drawing = std::make_unique<vcCadLayerManager>();
    auto layer = std::make_unique<vcCadLayer>(QStringLiteral("Capa 1"));
    layer->SetColour(MakeColourRef(0, 0, 255));
    layer->AddObject(AttributedObject());
    layer->AddObject(ContourWithTabs());
    layer->AddObject(Polyline());
    layer->AddObject(NestedGroup());
    drawing->AddLayer(std::move(layer), -1);
    drawing->GetBitmapLayer();
    drawing->GetToolpathPreviewLayer(true);
    return drawing;
}

// Returns one list that owns every sample. Where an object is built in a local variable, push_back
// moves it, so its setters must run before that line. The ids from NewUuid are made afresh at each
// call, so the stored bytes should not be compared between two calls.
std::vector<std::unique_ptr<CObject>> SampleModelObjects()
{
    std::vector<std::unique_ptr<CObject>> objects;

    auto block = std::make_unique<mcMaterialBlock>();
    block->SetBlock(true, 600, 400, 18, mcMaterialBlock::kCentre, gePoint2{10, -5}, mcMaterialBlock::kMiddle);
    objects.push_back(std::move(block));
    objects.push_back(std::make_unique<mcMachineProperties>(QStringLiteral("Tavik-B"), 305, 229, true,
                                                            MakeColourRef(200, 220, 240)));

    objects.push_back(AttributedObject());
    objects.push_back(ContourWithTabs());
    objects.push_back(Polyline());
    objects.push_back(std::make_unique<vcToolpathTab>(2, 0.25));
    // The list is created as owning because it adopts objects that nothing else holds.
    auto list = std::make_unique<vcCadObjectList>(vcCadObjectList::Ownership::owning);
    list->AdoptTail(ContourWithTabs());
    list->AdoptTail(AttributedObject());
    objects.push_back(std::move(list));
    objects.push_back(NestedGroup());
    auto layer = std::make_unique<vcCadLayer>(QStringLiteral("Texto"));
    layer->SetLocked(true);
    layer->AddObject(Polyline());
    objects.push_back(std::move(layer));
    objects.push_back(SampleDrawing());
    // Stores a group without ids and, below, one with three, so both the empty and the filled form
    // of the record are covered.
    objects.push_back(std::make_unique<veEntityGroup>());
    auto members = std::make_unique<veEntityGroup>();
    for (int i = 0; i < 3; ++i)
        members->AddGuid(NewUuid());
    objects.push_back(std::move(members));

    auto position = std::make_unique<mcToolpathPosData>();
    position->SafeZGap = 5;
    position->HomeZ = 25;
    objects.push_back(std::move(position));
    objects.push_back(SampleRotaryToolpath());
    objects.push_back(SampleContourGroupToolpath(QStringLiteral("Vaciado")));
    objects.push_back(SampleCompositeToolpath());

    objects.push_back(std::make_unique<vcGuideLine>(10, 20, 30));
    auto guides = std::make_unique<vcGuideLineManager>();
    guides->Add(std::make_unique<vcGuideLine>(0, 5, 0));
    // Add takes the guide over and returns a pointer to it, which is how it can still be locked
    // after ownership has passed to the manager.
    guides->Add(std::make_unique<vcGuideLine>(7, 0, 90))->SetLocked(true);
    objects.push_back(std::move(guides));
    objects.push_back(std::make_unique<vcSnapGrid>());
    objects.push_back(SampleDrillingToolpath());
    objects.push_back(SampleProfileToolpath());
    auto kerfex = std::make_unique<mcKerfexToolpath>();
    kerfex->SetName(QStringLiteral("Kerfex 1"));
    objects.push_back(std::move(kerfex));
    objects.push_back(std::make_unique<vrRasterSpan>(gePoint3{0, 1, 0}, gePoint3{10, 1, 0}, nullptr));
    // A carving preview with a tab span: all of its fields set.
    auto paths = std::make_unique<vdContourGroup>();
    auto path = std::make_unique<vdContour>(-1, 0.001);
    path->AppendPoint(gePoint3{0, 0, 0.5});
    path->LineTo(gePoint2{10, 0});
    // The added line starts at 10, 0, where the span before it ended, so the path stays connected
    // up to 14, 0.
    path->AddLine(gePoint3{10, 0, 0.5}, gePoint3{14, 0, 0.5}, 7);
    paths->AddTail(std::move(path));
    paths->AddTail(SampleArcSquare(20, 0, 4));
    auto preview = std::make_unique<vcCadToolpathPreview>(NewUuid(), std::move(paths), 1, 3.175, false, false);
    objects.push_back(std::move(preview));
    objects.push_back(SampleBitmap());
    objects.push_back(SampleMarker());
    objects.push_back(SampleToolpathOutline());

    std::unique_ptr<txtBlock> text = TextBlock();
    // Each part of a text, as a record of its own.
    objects.push_back(text->GetArcText()->Copy());
    objects.push_back(text->GetBaseCurve()->Clone());
    objects.push_back(text->GetLine(0)->Copy());
    // The word is duplicated by storing and loading it. Index 2 is used without a test, so the
    // first line of the text in TextBlock must keep enough words for it to exist; shortening "AV
    // A" there would break this line.
    objects.push_back(LoadObjectBytes(StoreObjectBytes(*text->GetLine(0)->GetWord(2)), nullptr));
    objects.push_back(text->GetLine(1)->Characters().front()->Copy());
    // The block itself goes in last, because the lines above still copy parts out of it and the
    // move leaves the local pointer null.
    objects.push_back(std::move(text));
    auto constraints = std::make_unique<txtConstraints>(2, 1, 3, 2);
    constraints->bottom = txtConstraintValue{1.5, true};
    objects.push_back(std::move(constraints));
    objects.push_back(std::make_unique<txtKerningPairs>(
        std::vector<txtKerningPairs::Pair>{{'T', 'o', -80}, {'A', 'V', -120}}, 0.001));
    auto glyph = std::make_unique<vdContourGroup>();
    glyph->AddTail(SampleArcSquare(0, 0, 1));
    objects.push_back(std::make_unique<txtKorvaneChar>('B', 1.2, std::move(glyph)));

    // The variables of a plate template: a field and a counter.
    SquareFont variableFont;
    // The template holds two marked names, and the code below addresses them as entries 0 and 1
    // without testing the count. Taking one out of the string would leave Get(1) with nothing to
    // return.
    txtBlock plate(QStringLiteral("!!Nombre!!\nN. !!Num!!"), variableFont, gePoint2{0, 0}, geVector2{1, 0}, false);
    plate.SetId(NewUuid());
    auto variables = std::make_unique<txtVariableList>();
    plate.FindVariables(variables.get());
    variables->Get(0)->SetColumn(0);
    variables->Get(0)->SetValue(QStringLiteral("Pérez"));
    variables->Get(1)->SetKind(txtVariable::kCounter);
    variables->Get(1)->SetDigits(3);
    variables->Get(1)->SetCounter(5.0, 2.0);
    variables->Get(1)->ResetCounter();
    // The counter is stored by itself before the list that owns it is moved on the next line; the
    // other way round, the list pointer would already be null.
    objects.push_back(LoadObjectBytes(StoreObjectBytes(*variables->Get(1)), nullptr));
    objects.push_back(std::move(variables));
    auto table = std::make_unique<plTextData>();
    table->SetHeadings(true);
    table->SetSeparator(plTextLine::kSemicolon, 124);
    table->AddLine(QStringLiteral("Nombre;Num"));
    table->AddLine(QStringLiteral("Ana;1"));
    // Has an empty middle field and three fields under two headings, so the table holds a row that
    // does not match its heading line. The separate line "a,,b" below tries the empty field with a
    // comma.
    table->AddLine(QStringLiteral("Pérez;;3"));
    objects.push_back(std::make_unique<plTextLine>(QStringLiteral("a,,b"), plTextLine::kComma, 124));
    objects.push_back(std::move(table));

    auto contours = std::make_unique<vdContourGroup>();
    contours->AddTail(SampleArcSquare(0, 0, 20));
    objects.push_back(std::make_unique<vdDrawableContourGroup>(std::move(contours), 0.01, 2.0, 0x00B400u));
    auto relief = std::make_unique<rlfDrawableRelief>(20, 12, 20.0f, 12.0f);
    relief->SetThicknessAndTop(0.0f, 6.0f);
    // Fill comes before the loop, so that the five cells from x = 4 to 8 in row 5 keep their lower
    // value and the surface is not flat.
    relief->Fill(0.0f, true);
    for (int x = 4; x < 9; ++x)
        relief->LowerCell(x, 5, -2.5f);
    // The offsets are minus half of the 20 by 12 size, which puts the origin in the middle of the
    // relief if it is measured from a corner.
    relief->SetOrigin(-10.0, -6.0, 0.0);
    relief->SetBlend(0.3, 0xFFEEDDu);
    objects.push_back(std::move(relief));
    return objects;
}
