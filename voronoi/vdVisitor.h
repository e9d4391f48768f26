#pragma once
// What a walk over a finished diagram hands its edges to. The walk calls
// Begin once, then per chain BeginChain, VisitEdge for every edge in walking
// order and EndChain, then End; any call answering false ends the walk with
// false (a failing VisitEdge skips its chain's EndChain too).

#include "platform/Export.h"

class VoronoiDiagram;

class DZ_EXPORT vdVisitor {
public:
    virtual ~vdVisitor() = default;
    virtual bool Begin(bool cornersMarked, VoronoiDiagram& diagram)
    {
        (void)cornersMarked;
        (void)diagram;
        return true;
    }
    virtual bool BeginChain(VoronoiDiagram& diagram)
    {
        (void)diagram;
        return true;
    }
    // The clearances this walk's visits need, asked once after Begin: a
    // step whose edge has both nodes below low or both above high would
    // change nothing, and the walk may leave it out (its chain still begins
    // and ends). False: every step counts.
    virtual bool StepWindow(double& low, double& high) const
    {
        (void)low;
        (void)high;
        return false;
    }
    // reversed: the walk runs from the edge's end node to its start node.
    // alreadyVisited: the walk passed the edge before, along its other side.
    virtual bool VisitEdge(int edge, bool reversed, bool alreadyVisited, VoronoiDiagram& diagram) = 0;
    virtual bool EndChain(VoronoiDiagram& diagram)
    {
        (void)diagram;
        return true;
    }
    virtual bool End(VoronoiDiagram& diagram)
    {
        (void)diagram;
        return true;
    }
};
