#pragma once
// A tool's profile curve (its outline from the tip outward) as a table of
// evenly spaced samples, so that the height of a tool at a radius, or its
// radius at a height, is a table look-up with linear interpolation.
//
// CONTRACT
// - A profile is sampled only when it starts at the origin on both axes,
//   has width along the sampled axis and has finite points within single
//   precision's range; otherwise the interpolator stays empty
//   (GetCount() == 0, no table). So every table made here can be stored
//   and read back.
// - The table holds GetCount() cells and three guard entries equal to the
//   last cell, so interpolation at or just beyond the end stays inside it.
//   Cells before the last sampled one that no segment reached keep the
//   "no value" marker kNoValue.
// - GetValue clamps its argument to the table and answers kNoValue when
//   there is no usable table (empty, or a stored step that is not
//   positive), instead of reading outside it or dividing by zero.

#include "platform/CObject.h"
#include "platform/Export.h"
#include "util/utProfileWalk.h"

#include <memory>
#include <vector>

class DZ_EXPORT utCurveInterpolator : public CObject {
    DECLARE_SERIAL(utCurveInterpolator)
public:
    // The marker of a cell without a value.
    static constexpr float kNoValue = 9999999.0f;

    // An empty interpolator.
    utCurveInterpolator() = default;
    // How the profile is sampled: along x, or along y with alongY; a cell
    // reached by several pieces keeps the lowest value with keepLowest, else
    // the largest.
    struct Sampling {
        bool alongY = false;
        bool keepLowest = false;
    };
    // Samples the profile into cells of about a quarter of the tolerance.
    utCurveInterpolator(const utProfileWalk& profile, double tolerance, const Sampling& sampling);

    utCurveInterpolator(const utCurveInterpolator&) = delete;
    utCurveInterpolator& operator=(const utCurveInterpolator&) = delete;

    float GetExtent() const { return extent_; }
    float GetStep() const { return step_; }
    // The number of cells; 0 (or a stored value below 1) when empty.
    int GetCount() const { return count_; }
    bool HasTable() const { return count_ > 0 && !samples_.empty(); }
    // The cells followed by the three guard entries; empty without a table.
    const std::vector<float>& Samples() const { return samples_; }

    // The value at x, interpolated linearly between the two cells around it.
    float GetValue(float x) const;
    // The smallest and largest cell value; false, leaving both untouched,
    // without a table.
    bool GetRange(float& minValue, float& maxValue) const;
    // Multiplies the extent, the step and every table entry by the factor.
    void Scale(double factor);
    // A copy with its own table, or nothing when memory runs out.
    std::unique_ptr<utCurveInterpolator> Clone() const;

    // int32 version 1, float extent, float step, int32 count, then count
    // floats (none when count is below 1).
    void Serialize(CArchive& ar) override;

private:
    bool IsUsable() const;

    float extent_ = 0.0f;
    float step_ = 0.0f;
    int count_ = 0;
    std::vector<float> samples_;
};
