/*
 * Feeds raw bytes to four readers of the toolpath model and then uses whatever they accept. The
 * move list and toolpath record inputs share Exercise, which outputs, draws, stores and edits one
 * toolpath through a sink and a view that keep no result. The list and database inputs work on a
 * whole manager or tool list and write it back. The seed functions go the other way: they build
 * small valid objects and return their stored bytes, and each holds a SeedGuids from its first
 * line so that those bytes repeat from run to run.
 */
#include "machining/fuzz/MachiningFuzzInputs.h"

#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "import/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcRampingData.h"
#include "machining/mcTPO_ToolpathSorter.h"
#include "machining/mcToolDatabaseFile.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcVBitTool.h"
#include "output/k3dDrawableList.h"
#include "output/k3dGraphicsView.h"
#include "output/mcToolpathMove.h"
#include "output/mcToolpathOutput.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "machining/mcMoveListWriter.h"
#include "util/GuidFunctions.h"

#include <exception>

namespace machining::fuzz {
namespace {

// An input of size 0 never reaches the pointer, which may be null in that case.
QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return size ? QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)) : QByteArray();
}

// Draws nothing, but answers true to every Show question so that rapids, plunges and retracts are
// walked too. The polyline calls also answer true, because a false result can end a drawing early,
// as it does in mcCompositeToolpath::Draw.
class NullView : public k3dGraphicsView {
public:
    void Redraw() override {}
    void SetDrawColour(std::uint32_t) override {}
    bool DrawPolyline(const std::vector<gePoint3>&, int) override { return true; }
    bool DrawPolylineOverlay(const std::vector<gePoint3>&, int) override { return true; }
    bool ShowRapidMoves() const override { return true; }
    bool ShowPlungeMoves() const override { return true; }
    bool ShowRetractMoves() const override { return true; }
    bool ToolpathDepthTest() const override { return true; }
    void SetToolpathDepthTest(bool) override {}
};

// Accepts every move and refuses none, so a walk ends early only through the toolpath itself.
// Begin and NextToolpath both install the output data they are given.
class CountingSink : public mcToolpathOutput {
public:
    CountingSink(bool arcs, bool rotary) : arcs_(arcs), rotary_(rotary) {}
    // A capability other than arcs or rotary is answered with false, whatever the constructor was
    // told.
    bool Supports(int c) const override { return (c == kArcs && arcs_) || (c == kRotary && rotary_); }
    bool Begin(mcToolpathOutputData* data, mcToolpath*) override
    {
        SetOutputData(data);
        return true;
    }
    bool NextToolpath(mcToolpathOutputData* data) override
    {
        SetOutputData(data);
        return true;
    }
    bool OutputMove(const mcToolpathMove&, bool) override
    {
        ++moves;
        return true;
    }
    bool End() override { return true; }
    long moves = 0;

private:
    bool arcs_;
    bool rotary_;
};

// Everything the program does with a toolpath it has read.
void Exercise(mcToolpath& toolpath)
{
    // Two full walks, one with a sink that takes arcs and one with a sink that does not, so that a
    // toolpath with arcs is output in both forms. Rotary moves are supported in both.
    for (bool arcs : {false, true}) {
        CountingSink sink(arcs, true);
        toolpath.Output(&sink, true);
    }
    // These queries run on the toolpath as it was read; the edits below change its points, so they
    // must stay after the queries, the drawing and the storing.
    toolpath.GetStatistics();
    toolpath.GetLastPoint();
    toolpath.GetFirstCutPoint();
    toolpath.GetCutBox2D();
    toolpath.GetBoundingBox();
    NullView view;
    toolpath.SetDrawCutOutline(true);
    toolpath.Draw(view);
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar.WriteObject(&toolpath);
    }
    // The edits pile up: each works on the result of the one before. The second matrix scales x by
    // 2 and y by 1, under which a circular arc is no longer circular.
    toolpath.Transform(RotationMatrix2D(gePoint2{1, 2}, 30));
    toolpath.Transform(ScalingMatrix2D(geVector2{2, 1}));
    toolpath.Scale(1.5);
    toolpath.ClampMinZ(-1);
    mcToolpathPosData other;
    other.SafeZGap = 9;
    toolpath.ApplyPositionData(&other, -0.5);
    // A composite answers null here because it has no moves of its own, so sorting, joining and
    // moving the start are left to toolpaths with a move list.
    if (toolpath.GetMoveList()) {
        mcTPO_ToolpathSorter sorter(toolpath, mcTPO_Engine::kAutomatic);
        if (sorter.IsReady())
            sorter.Apply(toolpath);
        toolpath.JoinSegments();
        toolpath.SetStartPoint({0, 0, 20, 0});
    }
    // Asked a second time so that the statistics are also worked out from the edited moves.
    toolpath.GetStatistics();
}

// Gives null when the record holds a null object, and lets the reader's exceptions through; the
// caller has to handle both.
std::unique_ptr<mcToolpath> ReadToolpath(const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    std::unique_ptr<mcToolpath> toolpath;
    ar >> toolpath;
    return toolpath;
}

// The inner block destroys the archive before the file's data is taken, so anything the archive
// still writes on closing is in the result.
QByteArray Store(const CObject& object)
{
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        ar.WriteObject(&object);
    }
    return file.Data();
}

QByteArray ToQBytes(const mcMoveBytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// GUIDs counted from a fixed start, so that the seeds are the same on
// every run.
class SeedGuids {
public:
    // Data1 carries the count, so the GUIDs run 1, 2, 3 and on, while Data4 stays the same.
    SeedGuids()
        : scope_([this] {
              GUID g;
              g.Data1 = next_++;
              g.Data4 = {0x5E, 0xED, 0, 0, 0, 0, 0, 1};
              return g;
          })
    {
    }

private:
    std::uint32_t next_ = 1;
    // Declared after next_ on purpose: members are destroyed in reverse order, so the generator,
    // whose lambda reaches next_ through this, goes first.
    ScopedUuidGenerator scope_;
};

// Makes a new tool on each call, because every toolpath and tool list takes ownership of the one
// it gets.
std::unique_ptr<mcTool> SeedTool()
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

std::unique_ptr<vdContour> Square(double x, double y)
{
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AppendPoint(gePoint2{x, y});
    c->LineTo(gePoint2{x + 10, y});
    // The bulge is the arc's height over half its chord: 0.4 * 10 / 2 = 2, so the right side
    // curves out to x + 12. For the square at x = 0 that leaves 18 units before the one at x = 30.
    c->ArcTo(gePoint2{x + 10, y + 10}, 0.4);
    c->LineTo(gePoint2{x, y + 10});
    c->LineTo(gePoint2{x, y});
    return c;
}

// Two squares with an arc side each, cut at two depths with ramps.
std::unique_ptr<mcContourGroupToolpath> SeedContourGroupToolpath(const QString& name)
{
    vdContourGroup group;
    group.AddTail(Square(0, 0));
    group.AddTail(Square(30, 0));
    mcToolpathDepths depths;
    depths.AddDepth(1);
    depths.AddDepth(2);
    mcRampingData ramping;
    ramping.DoRamping = true;
    ramping.RampingType = mcRampingData::kZigZag;
    ramping.RampingDistance = 4;
    auto members = std::make_unique<veEntityGroup>();
    // The GUID comes from the generator in force, so the caller must hold a SeedGuids for the
    // stored bytes to repeat.
    members->AddGuid(NewUuid());
    auto toolpath = std::make_unique<mcContourGroupToolpath>(name, SeedTool(), depths, false, false, nullptr,
                                                             &ramping, &group, std::move(members));
    toolpath->SetString(QStringLiteral("EditingDialog"), QStringLiteral("uiPocketMachineForm"));
    return toolpath;
}

// A hand-made list of start point, rotary rapid, rotary feed, segment end and end. The writer's
// size is the sum of just these: three point records and two rotary ones.
QByteArray RotaryList()
{
    mcMoveListWriter out(3 * kLineRecordSize + 2 * kRotaryRecordSize);
    AddPointRecord(MoveStartPoint, {0, 0, 20, 0}, out);
    const mcRotaryMoveRecord rapid{{MoveRotaryRapid, {0, 0, 20}, {5, 0, 20}, kRotaryRecordSize}, 0, 90};
    out.Append(&rapid, sizeof rapid);
    // Starts where the rapid ends, at (5, 0, 20) and 90, and goes on to (9, 0, 18) and 270. The
    // segment end below repeats that last point, so the list has no gap; keep the points in step
    // when changing one.
    const mcRotaryMoveRecord feed{{MoveRotaryFeed, {5, 0, 20}, {9, 0, 18}, kRotaryRecordSize}, 90, 270};
    out.Append(&feed, sizeof feed);
    AddPointRecord(MoveSegmentEnd, {9, 0, 18, 0}, out);
    AddPointRecord(MoveEnd, {0, 0, 20, 0}, out);
    return ToQBytes(out.Take());
}

} // namespace

// Only lists that pass both CheckMoveList and SetMoveList are exercised. The result is 0 on every
// path, as libFuzzer expects of an ordinary run.
int MoveListInput(const std::uint8_t* data, std::size_t size)
{
    const mcMoveBytes bytes(data, data + size);
    if (CheckMoveList(bytes))
        return 0;
    mcToolpath toolpath(QStringLiteral("fuzz"), nullptr, nullptr, nullptr);
    if (!toolpath.SetMoveList(bytes))
        return 0;
    // The parity of the size picks the flag, so no input byte is spent on it: a list of 120 bytes
    // counts as rotary, one of 121 does not.
    toolpath.SetBool(QStringLiteral("IsRotaryToolpath"), size % 2 == 0);
    // A standard exception is an accepted way for an edit to refuse odd data and ends the run
    // quietly; a crash or a sanitizer report still surfaces.
    try {
        Exercise(toolpath);
    } catch (const std::exception&) {
    }
    return 0;
}

// Reading and using have separate try blocks: a throw while reading means there is no toolpath to
// go on with, and a null object ends the run as well.
int ToolpathRecordInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<mcToolpath> toolpath;
    try {
        toolpath = ReadToolpath(Bytes(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    if (!toolpath)
        return 0;
    try {
        Exercise(*toolpath);
        // Exercise leaves composites unsorted since they have no move list, so ordering their
        // children is tried here.
        if (auto* composite = dynamic_cast<mcCompositeToolpath*>(toolpath.get()))
            composite->OrderToolpaths(mcTPO_Engine::kAutomatic, true, true);
    } catch (const std::exception&) {
    }
    return 0;
}

int ToolpathListInput(const std::uint8_t* data, std::size_t size)
{
    // Declared before the manager, which keeps working with this list, so that it is destroyed
    // after it.
    k3dDrawableList drawables;
    mcToolpathManager manager(&drawables);
    try {
        CMemFile file(Bytes(data, size));
        CArchive ar(file, CArchive::load);
        manager.Serialize(ar);
    } catch (const std::exception&) {
        return 0;
    }
    NullView view;
    drawables.DrawAll(view, true);
    for (int i = 0; i < manager.GetCount(); ++i)
        manager.MakeUniqueName(manager.GetToolpath(i));
    // An empty list has no current toolpath to duplicate.
    if (manager.GetCount() > 0)
        manager.DuplicateToolpathAt(manager.GetCurrentIndex());
    manager.MoveCurrentUp();
    manager.HideAllToolpaths();
    // Writes the list after the renaming, duplicating and moving, so the stored form is that of an
    // edited manager and not of the bytes just read.
    try {
        CMemFile out;
        CArchive ar(out, CArchive::store);
        manager.Serialize(ar);
    } catch (const std::exception&) {
    }
    return 0;
}

int ToolDatabaseInput(const std::uint8_t* data, std::size_t size)
{
    mcToolList tools;
    // Whatever the reader leaves in the list, even nothing, is written back below.
    ReadToolDatabase(Bytes(data, size), tools);
    try {
        WriteToolDatabase(tools);
    } catch (const std::exception&) {
    }
    return 0;
}

Seeds MoveListSeeds()
{
    SeedGuids guids;
    Seeds seeds;
    auto toolpath = SeedContourGroupToolpath(QStringLiteral("Vaciado"));
    seeds.emplace_back(QStringLiteral("two_squares_with_arcs_and_ramps.bin"), ToQBytes(toolpath->MoveBytes()));
    // Joining changes the toolpath in place, so the first seed's bytes must be taken before this
    // line. The two seeds then hold one toolpath before and after joining.
    toolpath->JoinSegments();
    seeds.emplace_back(QStringLiteral("joined.bin"), ToQBytes(toolpath->MoveBytes()));
    seeds.emplace_back(QStringLiteral("rotary.bin"), RotaryList());
    return seeds;
}

Seeds ToolpathRecordSeeds()
{
    SeedGuids guids;
    Seeds seeds;
    auto contourGroup = SeedContourGroupToolpath(QStringLiteral("Vaciado"));
    seeds.emplace_back(QStringLiteral("contour_group.bin"), Store(*contourGroup));
    mcCompositeToolpath composite(QStringLiteral("Tallado"), SeedTool(), nullptr, nullptr);
    composite.AddToolpath(SeedContourGroupToolpath(QStringLiteral("uno")));
    // The inner composite is default-built and sits beside a plain child, so the seed holds two
    // levels of composites and a child of each kind.
    auto inner = std::make_unique<mcCompositeToolpath>();
    inner->AddToolpath(SeedContourGroupToolpath(QStringLiteral("dos")));
    composite.AddToolpath(std::move(inner));
    seeds.emplace_back(QStringLiteral("nested_composite.bin"), Store(composite));
    mcToolpath plain(QStringLiteral("Importada"), SeedTool(), nullptr, nullptr);
    mcMoveBytes rotary;
    const QByteArray list = RotaryList();
    // Copies byte by byte because the list comes as a QByteArray while SetMoveList takes
    // mcMoveBytes.
    rotary.assign(list.begin(), list.end());
    plain.SetMoveList(rotary);
    plain.SetBool(QStringLiteral("IsRotaryToolpath"), true);
    seeds.emplace_back(QStringLiteral("rotary_toolpath.bin"), Store(plain));
    return seeds;
}

Seeds ToolpathListSeeds()
{
    SeedGuids guids;
    k3dDrawableList drawables;
    mcToolpathManager manager(&drawables);
    // Held as a pointer to the base class because AddToolpath is handed the named variable itself,
    // not a temporary.
    std::unique_ptr<mcToolpath> first = SeedContourGroupToolpath(QStringLiteral("Vaciado"));
    manager.AddToolpath(first);
    std::unique_ptr<mcToolpath> second = SeedContourGroupToolpath(QStringLiteral("Vaciado [1]"));
    manager.AddToolpath(second);
    CMemFile file;
    {
        // The archive must be gone before file.Data() is read below, as in Store.
        CArchive ar(file, CArchive::store);
        manager.Serialize(ar);
    }
    return {{QStringLiteral("two_toolpaths.bin"), file.Data()}};
}

Seeds ToolDatabaseSeeds()
{
    SeedGuids guids;
    mcToolData data;
    data.ToolInMM = true;
    data.ToolDia = 12;
    data.Stepdown = 2;
    data.Stepover = 0.5;
    data.FeedRate = 1000;
    data.PlungeRate = 300;
    data.RateUnits = 1;
    data.SpindleSpeed = 18000;
    data.SetName(QByteArray("V-Bit 60"));
    mcToolList tools;
    // Both V-bits share one data record and differ in the angle passed first; the end mill adds a
    // second tool class to the file.
    tools.push_back(std::make_unique<mcVBitTool>(60, data));
    tools.push_back(std::make_unique<mcVBitTool>(90, data));
    tools.push_back(SeedTool());
    return {{QStringLiteral("three_tools.bin"), WriteToolDatabase(tools)}};
}

} // namespace machining::fuzz
