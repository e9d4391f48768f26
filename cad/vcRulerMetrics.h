#pragma once
// The scale of one ruler of the 2D view: which world stretch its pixels
// cover, where its ticks fall and which of them carry labels. The view
// answers the metrics (vcCadView::GetHorzRulerMetrics and
// GetVertRulerMetrics); the ruler widgets paint the ticks.
//
// CONTRACT
// - The major spacing follows the world length of 50 pixels by a fixed
//   table (RulerMajorSpacing); minor ticks lie a tenth of it apart.
// - RulerTicks walks the ticks by an integer index from the first multiple
//   of the minor spacing, so the walk ends whatever the size of the
//   coordinates; where minor ticks would fall closer than a pixel the step
//   grows tenfold until they do not, so a ruler never has more ticks than
//   pixels (plus one).
// - Labels are formatted with a decimal point whatever the user's locale.

#include "platform/Export.h"

#include <QString>

#include <vector>

struct DZ_EXPORT vcRulerMetrics {
    // The client width (top ruler) or height (left ruler).
    double pixelLength = 0.0;
    int pixels = 0;
    // The world coordinates at the first and the last pixel along the
    // ruler: origin and origin + (pixels - 1) / scale.
    double first = 0.0;
    double last = 0.0;
    // Pixels per world unit.
    double scale = 1.0;
    double majorSpacing = 0.0;
    // The ruler rectangle's length less the client length.
    int offset = 0;
};

struct DZ_EXPORT vcRulerTick {
    double value = 0.0;
    // Pixels from the ruler's first pixel, (value - first) * scale.
    double position = 0.0;
    bool major = false;
    bool labelled = false;
    // The label of a labelled tick.
    QString label;
};

namespace dz::cad {

// The major tick spacing for the world length d of 50 pixels.
DZ_EXPORT double RulerMajorSpacing(double scale);
DZ_EXPORT vcRulerMetrics MakeRulerMetrics(double origin, double scale, int clientLength, int rulerLength);

} // namespace dz::cad

// Every second major tick carries a label; every major tick when the ruler
// shows less than three label steps and is at least this long.
inline constexpr int kRulerLongLength = 301;
namespace dz::cad {

// The label step and the label text of a value.
DZ_EXPORT double RulerLabelStep(const vcRulerMetrics& metrics);
DZ_EXPORT QString RulerLabel(double value, double majorSpacing);
// The ticks within the visible stretch, in ascending order.
DZ_EXPORT std::vector<vcRulerTick> RulerTicks(const vcRulerMetrics& metrics);

} // namespace dz::cad
