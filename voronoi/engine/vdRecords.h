#pragma once
// The records of the Voronoi engine: sites, nodes and edges, all addressed
// by index into the engine's arrays, never by pointer.

#include <cstdint>

namespace vd::engine {

// The kind of a site record, stored in a byte of each edge.
enum class SiteKind : std::uint8_t {
    Segment = 0,
    Arc = 1,
    Point = 2,
    None = 8,
};

// A node's mark during the insertion steps: one name per meaning.
enum class NodeStatus : std::int32_t {
    // Not looked at by the insertion that runs now.
    Untouched = 0,
    // Looked at and kept: outside the conflict tree.
    Visited = 1,
    // Released to the free list (FreeNode); the node belongs to no ring.
    Freed = 2,
    // In the conflict tree of the site being inserted: it goes once the
    // site's cell is built.
    InConflict = 3,
    // Protected: the node of a pending split, never removed.
    PendingSplit = 4,
    // In the conflict tree and passed by the cycle search of a segment
    // insertion; meeting such a node again closes a cycle. After the last
    // search these are the nodes the segment's cell replaces.
    SeenByCycleSearch = 5,
};

struct PointSite {
    double x = 0.0;
    double y = 0.0;
    int vdEdge = -1;
    int node = -1;
    std::uint8_t hasNode = 0;
    std::uint8_t duplicate = 0;
    // Set by the input cleaning: the point lies within kFineFeature of
    // another site (or was merged or split at); the diagram around it is
    // audited.
    std::uint8_t fine = 0;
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
    NodeStatus status = NodeStatus::Untouched;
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
    // Site kinds in a byte each, beside the flag: edges are the most
    // numerous records, and the insertions are bound by how many of them
    // the caches hold.
    SiteKind leftKind = SiteKind::None;
    SiteKind rightKind = SiteKind::None;
    std::uint8_t deleted = 0;
};
static_assert(sizeof(VDEdge) == 36);
static_assert(sizeof(VDNode) == 40);

struct PendingSplit {
    int splitEdge = -1;
    int newEdge = -1;
    int splitNode = -1;
};

} // namespace vd::engine
