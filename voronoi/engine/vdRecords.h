#pragma once
// The records of the Voronoi engine: sites, nodes and edges, all addressed
// by index into the engine's arrays, never by pointer.

#include <cstdint>

enum SiteKind : int {
    SiteSegment = 0,
    SiteArc = 1,
    SitePoint = 2,
    SiteNone = 8,
};

// A node's mark during the insertion steps.
enum NodeStatus : int {
    NodeUntouched = 0,
    NodeVisited = 1,
    NodeFreed = 2,
    NodeInConflict = 3,
    NodePendingSplit = 4,
};

struct PointSite {
    double x = 0.0;
    double y = 0.0;
    int vdEdge = -1;
    int node = -1;
    std::uint8_t collected = 0;
    std::uint8_t hasNode = 0;
    std::uint8_t duplicate = 0;
    int sourceArc = -1;
};

struct SegmentSite {
    int start = -1;
    int end = -1;
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double length = 0.0;
    int vdEdge = -1;
    int sourceArc = -1;
};

struct ArcSite {
    int start = -1;
    int end = -1;
    double centreX = 0.0;
    double centreY = 0.0;
    double startDirX = 0.0;
    double startDirY = 0.0;
    double endDirX = 0.0;
    double endDirY = 0.0;
    double chordA = 0.0;
    double chordB = 0.0;
    double chordC = 0.0;
    double radius = 0.0;
    std::uint8_t ccw = 1;
    int vdEdge = -1;
};

struct VDNode {
    double x = 0.0;
    double y = 0.0;
    double clearance = 0.0;
    int status = NodeUntouched;
    int edge = -1;
    int pointSite = -1;
    std::uint8_t degreeTwo = 0;
};

struct VDEdge {
    int startNode = -1;
    int endNode = -1;
    int leftSite = -1;
    int rightSite = -1;
    int startCcw = -1;
    int startCw = -1;
    int endCcw = -1;
    int endCw = -1;
    // Site kinds (SiteKind) in a byte each, beside the flag: edges are the
    // most numerous records, and the insertions are bound by how many of
    // them the caches hold.
    std::uint8_t leftKind = SiteNone;
    std::uint8_t rightKind = SiteNone;
    std::uint8_t deleted = 0;
};
static_assert(sizeof(VDEdge) == 36);

struct PendingSplit {
    int splitEdge = -1;
    int newEdge = -1;
    int splitNode = -1;
};
