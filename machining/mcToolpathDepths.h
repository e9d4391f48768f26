#pragma once
// The pass depths of a toolpath: a start offset below the material top and
// the depths of the passes measured down from it, in cutting order.
//
// IMPLEMENTATION DETAILS
// Stored form, version 2: int32 version, int32 count n, n float64 pass
// depths, float64 start offset (from version 2). Loading appends to the
// depths held; values must be finite.

#include "platform/Export.h"

#include <vector>

class CArchive;

class DZ_EXPORT mcToolpathDepths {
public:
    mcToolpathDepths() = default;
    virtual ~mcToolpathDepths() = default;
    mcToolpathDepths(const mcToolpathDepths&) = default;
    mcToolpathDepths& operator=(const mcToolpathDepths&) = default;

    void AddDepth(double depth) { depths_.push_back(depth); }
    int GetCount() const { return static_cast<int>(depths_.size()); }
    // Start offset + pass depth i; an index outside the list throws
    // std::invalid_argument.
    double GetDepth(int i) const;
    void Copy(const mcToolpathDepths& other) { *this = other; }

    double GetStartOffset() const { return startOffset_; }
    void SetStartOffset(double offset) { startOffset_ = offset; }
    const std::vector<double>& PassDepths() const { return depths_; }

    virtual void Serialize(CArchive& ar);

private:
    double startOffset_ = 0.0;
    std::vector<double> depths_;
};
