#pragma once
// The move writer of the profile toolpath: one pass over the contours that
// links to each contour, enters every depth pass by a link or a ramp, cuts
// the pass point by point (arcs whole when asked) and lifts over tabs.
// Internal to the profile toolpath; the measuring and the writing passes run
// it alike.

#include "geometry/gePoint2.h"
#include "geometry/gePoint3.h"
#include "machining/mcMovePoint.h"
#include "machining/mcRampingData.h"

#include <memory>
#include <vector>

class mcMaterialBlock;
class mcMoveListWriter;
class mcProfileToolpathData;
class mcToolpathPosData;
class vdArcSpan;
class vdContour;
class vdContourGroup;
class vdSpan;

namespace mcProfile {

struct WriterSettings {
    // The toolpath's tolerance; above 0 arcs stay whole.
    double tolerance = 0.0;
    // The tool's largest radius in the units of the position data.
    double toolRadius = 0.0;
    bool exactRampEnds = false;
};

class MoveWriter {
public:
    MoveWriter(const mcToolpathPosData& posData, const mcMaterialBlock& material, const mcProfileToolpathData& data,
               const mcRampingData& ramping, const WriterSettings& settings, mcMoveListWriter& out);
    ~MoveWriter();
    MoveWriter(const MoveWriter&) = delete;
    MoveWriter& operator=(const MoveWriter&) = delete;

    void Write(vdContourGroup& contours, bool moveStarts);

private:
    // The state of the pass being written.
    struct Pass {
        float finalZ = 0.0f;
        float passZ = 0.0f;
        double heightAboveFinal = 0.0;
        float startLevel = 0.0f;
        bool skipLeadIn = false;
        bool ramping = false;
        double rampLength = 0.0;
        double travelled = 0.0;
        double rampDescent = 0.0;
        // Set by the point that ends a ramp: the walk stops after it.
        bool rampEnded = false;
        bool collecting = false;
        std::unique_ptr<vdContour> collected;
    };

    void CutContour(vdContour& contour, const gePoint2& reference, bool moveStarts);
    void EnterPass(vdContour& contour);
    void RampIntoPass(vdContour& contour, float target);
    void WriteSmoothRamp(vdContour& contour, double length, double descent);
    void WriteZigZagRamp(vdContour& contour, double length, int count, double descent, float target);
    // The callback of the walks: false stops the walk.
    bool WritePassPoint(const gePoint3& point, int position, const vdSpan& span, int kind);
    bool WriteLinePoint(const gePoint3& point, const vdSpan& span);
    void WriteArc(const vdArcSpan& span);
    void Walk(const vdContour& contour, bool keepArcs);

    const mcToolpathPosData& pos_;
    const mcMaterialBlock& material_;
    const mcProfileToolpathData& data_;
    mcRampingData ramping_;
    WriterSettings settings_;
    mcMoveListWriter& out_;
    double flattening_ = 0.0;
    bool keepArcs_ = false;
    double moveTolerance_ = 0.0;
    mcMovePoint home_;
    mcMovePoint current_;
    Pass pass_;
};

} // namespace mcProfile
