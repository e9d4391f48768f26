#pragma once
// Where a progress bar stands: its bounds, its position, the step that
// Advance adds and the start position below which it never falls (the time
// estimate counts from there).

#include "platform/Export.h"

class DZ_EXPORT SkinProgressRange {
public:
    // Bounds 0 and `range`; a range below 1 counts as 1 (it divides every
    // percentage).
    explicit SkinProgressRange(int range);

    int Lower() const { return lower_; }
    int Upper() const { return upper_; }
    int Start() const { return start_; }
    int Position() const { return position_; }
    int Previous() const { return previous_; }
    int StepSize() const { return step_; }

    // Clamps to the upper bound, then to the lower bound and the start
    // position. Returns the previous position.
    int SetPos(int position);
    // Moves by the step, clamped as SetPos does. Returns the previous position.
    int Advance();

    // (position - lower) * 100 / (upper - lower), truncated.
    int Percent() const;

private:
    int Clamp(int position) const;

    int lower_ = 0;
    int upper_ = 1;
    int step_ = 1;
    int start_ = 0;
    int previous_ = 0;
    int position_ = 0;
};
