#pragma once
// Fixtures of the toolpath tests: a job's material, the units the model reads,
// move records spelled out byte by byte, a recording 3D view, a recording
// output sink, GUIDs handed out in a known order, and a 6 mm end mill.

#include "cad/veEntityGroup.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcMoveList.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathPosData.h"
#include "scene/k3dGraphicsView.h"
#include "machining/mcToolpathMove.h"
#include "machining/mcToolpathOutput.h"
#include "machining/mcToolpathOutputData.h"
#include "tests/support/ByteBuilder.h"
#include "ToolTestSupport.h"
#include "util/GuidFunctions.h"
#include "util/MetricUnits.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A job's material for the calculations a test hands it to: a 100 x 100
// sheet of the thickness whose Z zero is at its top (or bottom).
class TestMaterial {
public:
    explicit TestMaterial(double thickness = 10.0, int zOrigin = mcMaterialBlock::kTopSurface, bool inMM = true)
    {
        block_.SetBlock(inMM, 100.0, 100.0, thickness, mcMaterialBlock::kBottomLeft, gePoint2{0, 0}, zOrigin);
    }
    TestMaterial(const TestMaterial&) = delete;
    TestMaterial& operator=(const TestMaterial&) = delete;
    mcMaterialBlock& Block() { return block_; }

private:
    mcMaterialBlock block_;
};

// The document units while the object lives.
class UnitsScope {
public:
    explicit UnitsScope(bool metric) : previous_(dz::util::SetMetricUnitsSource([metric] { return metric; })) {}
    ~UnitsScope() { dz::util::SetMetricUnitsSource(std::move(previous_)); }
    UnitsScope(const UnitsScope&) = delete;
    UnitsScope& operator=(const UnitsScope&) = delete;

private:
    std::function<bool()> previous_;
};

// GUIDs whose Data1 counts up from the first value.
class CountingGuids {
public:
    explicit CountingGuids(std::uint32_t first = 0x100)
        : next_(first), scope_([this] {
              GUID g;
              g.Data1 = next_++;
              g.Data4 = {1, 2, 3, 4, 5, 6, 7, 8};
              return g;
          })
    {
    }
    static GUID Guid(std::uint32_t data1)
    {
        GUID g;
        g.Data1 = data1;
        g.Data4 = {1, 2, 3, 4, 5, 6, 7, 8};
        return g;
    }

private:
    std::uint32_t next_;
    ScopedUuidGenerator scope_;
};

inline ByteBuilder& GuidBytes(ByteBuilder& b, const GUID& g)
{
    b.u32(g.Data1).u16(g.Data2).u16(g.Data3);
    for (std::uint8_t byte : g.Data4)
        b.u8(byte);
    return b;
}

// A 32-byte line or point record.
inline ByteBuilder& Rec(ByteBuilder& b, std::int32_t type, float x0, float y0, float z0, float x1, float y1, float z1)
{
    return b.i32(type).f32(x0).f32(y0).f32(z0).f32(x1).f32(y1).f32(z1).i32(32);
}
inline ByteBuilder& Point(ByteBuilder& b, std::int32_t type, float x, float y, float z)
{
    return Rec(b, type, x, y, z, x, y, z);
}
// A 40-byte rotary record.
inline ByteBuilder& Rotary(ByteBuilder& b, std::int32_t type, float x0, float y0, float z0, float a0, float x1,
                           float y1, float z1, float a1)
{
    b.i32(type).f32(x0).f32(y0).f32(z0).f32(x1).f32(y1).f32(z1).i32(40);
    return b.f32(a0).f32(a1);
}

inline mcMoveBytes Bytes(const QByteArray& bytes)
{
    return mcMoveBytes(bytes.begin(), bytes.end());
}

inline QByteArray ToQBytes(const mcMoveBytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A toolpath holding the list (which must be valid).
inline std::unique_ptr<mcToolpath> ToolpathWith(const QByteArray& list)
{
    auto toolpath = std::make_unique<mcToolpath>();
    EXPECT_TRUE(toolpath->SetMoveList(Bytes(list)));
    return toolpath;
}

// The 6 mm end mill the toolpath tests cut with (radius 3).
inline std::unique_ptr<mcTool> EndMill6()
{
    auto data = MakeData(6, true, "Fresa plana 6 mm");
    return std::make_unique<mcEndMillTool>(*data, 20.0, false);
}

// A toolpath whose moves are a rapid, a plunge, a feed and a retract of the
// given lengths, cut with a tool of the rates.
inline std::unique_ptr<mcToolpath> TimedMoves(double rapid, double plunge, double feed, double retract,
                                              double feedRate, double plungeRate, int units, bool inMM = true)
{
    std::unique_ptr<mcToolData> data = MakeData(6, inMM, "Fresa");
    data->FeedRate = feedRate;
    data->PlungeRate = plungeRate;
    data->RateUnits = units;
    mcToolpathPosData position;
    position.InMM = inMM;
    auto toolpath =
        std::make_unique<mcToolpath>(QStringLiteral("T"), std::make_unique<mcEndMillTool>(*data, 20.0, false),
                                     &position, nullptr);
    const float top = 20.0f;
    const float r = static_cast<float>(rapid);
    const float cut = top - static_cast<float>(plunge);
    const float f = static_cast<float>(feed);
    ByteBuilder b;
    Point(b, MoveStartPoint, 0, 0, top);
    Rec(b, MoveRapid, 0, 0, top, r, 0, top);
    Point(b, MoveSegmentStart, r, 0, top);
    Rec(b, MovePlunge, r, 0, top, r, 0, cut);
    Rec(b, MoveFeed, r, 0, cut, r + f, 0, cut);
    Rec(b, MoveRetract, r + f, 0, cut, r + f, 0, cut + static_cast<float>(retract));
    Point(b, MoveSegmentEnd, r + f, 0, cut + static_cast<float>(retract));
    Point(b, MoveEnd, r + f, 0, cut + static_cast<float>(retract));
    EXPECT_TRUE(toolpath->SetMoveList(Bytes(b)));
    return toolpath;
}

// Records what a toolpath draws.
class RecordingView : public k3dGraphicsView {
public:
    struct Line {
        std::uint32_t colour;
        std::vector<gePoint3> points;
        bool overlay;
    };

    void Redraw() override { ++redraws; }
    void SetDrawColour(std::uint32_t colour) override { colour_ = colour; }
    bool DrawPolyline(const std::vector<gePoint3>& points, int count) override
    {
        lines.push_back({colour_, Take(points, count), false});
        return true;
    }
    bool DrawPolylineOverlay(const std::vector<gePoint3>& points, int count) override
    {
        lines.push_back({colour_, Take(points, count), true});
        return true;
    }
    bool ShowRapidMoves() const override { return showRapids; }
    bool ShowPlungeMoves() const override { return showPlunges; }
    bool ShowRetractMoves() const override { return showRetracts; }
    bool ToolpathDepthTest() const override { return depthTest; }
    void SetToolpathDepthTest(bool on) override { depthSwitches.push_back(on); }

    int redraws = 0;
    bool showRapids = true;
    bool showPlunges = true;
    bool showRetracts = true;
    bool depthTest = false;
    std::vector<bool> depthSwitches;
    std::vector<Line> lines;

private:
    static std::vector<gePoint3> Take(const std::vector<gePoint3>& points, int count)
    {
        if (count <= 0 || count > static_cast<int>(points.size()))
            return points;
        return std::vector<gePoint3>(points.begin(), points.begin() + count);
    }
    std::uint32_t colour_ = 0;
};

// Records the moves a toolpath sends, and reads the output data it was
// begun with at every move and at the end (a record freed too early shows
// under the sanitizers).
class RecordingSink : public mcToolpathOutput {
public:
    struct Move {
        mcToolpathMove move;
        bool firstRapid;
    };

    explicit RecordingSink(bool arcs = false, bool rotary = false) : arcs_(arcs), rotary_(rotary) {}

    bool Supports(int capability) const override
    {
        return (capability == kArcs && arcs_) || (capability == kRotary && rotary_);
    }
    bool Begin(mcToolpathOutputData* data, mcToolpath*) override
    {
        SetOutputData(data);
        ++begins;
        names.push_back(data && data->toolpathName ? QString::fromLatin1(*data->toolpathName) : QString());
        return beginResult;
    }
    bool NextToolpath(mcToolpathOutputData* data) override
    {
        SetOutputData(data);
        return true;
    }
    bool OutputMove(const mcToolpathMove& move, bool firstRapid) override
    {
        if (GetOutputData())
            lastUnits = GetOutputData()->documentUnits + static_cast<int>(GetOutputData()->toolpathName->size());
        moves.push_back({move, firstRapid});
        return stopAfter < 0 || static_cast<int>(moves.size()) < stopAfter;
    }
    bool End() override
    {
        ++ends;
        if (GetOutputData())
            endName = QString::fromLatin1(GetOutputData()->toolpathName.value_or(QByteArray()));
        return true;
    }

    std::vector<Move> moves;
    std::vector<QString> names;
    QString endName;
    int begins = 0;
    int ends = 0;
    int lastUnits = 0;
    int stopAfter = -1;
    bool beginResult = true;

private:
    bool arcs_;
    bool rotary_;
};
