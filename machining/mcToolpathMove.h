#pragma once
// One move handed to an output sink, filled afresh for every move; fields a
// kind does not use stay zero. Lengths in document units.

#include <cstdint>

struct mcToolpathMove {
    enum Kind : std::int32_t { Rapid = 0, Feed = 1, ClockwiseArc = 2, AnticlockwiseArc = 3, Plunge = 4, Retract = 5 };

    std::int32_t kind = Rapid;
    double endX = 0.0;
    double endY = 0.0;
    double endZ = 0.0;
    // The rotary axis value of the end point; 0 unless the toolpath is
    // rotary.
    double a = 0.0;
    // Always 1.0 for the moves a toolpath sends.
    double factor = 0.0;
    // Arcs only.
    double arcStartX = 0.0;
    double arcStartY = 0.0;
    double arcMidX = 0.0;
    double arcMidY = 0.0;
    double arcCentreX = 0.0;
    double arcCentreY = 0.0;
    double arcRadius = 0.0;
    // Included angle in degrees.
    double arcAngle = 0.0;
};
