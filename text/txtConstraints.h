#pragma once
// The options of fitting a text into a box (txtBlock::FitToBox): what fills
// the room the box leaves when its width or its height limits the text's
// size, the justification, and four margins, each an absolute length or a
// share of the box's width (left, right) or height (top, bottom).
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, int32 vertical constraint, int32
// horizontal constraint, int32 justification, int32 margin spacing, then the
// margins left, right, top, bottom, each a byte version 1, double value and
// byte absolute.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <cstdint>

struct geBox2;

struct DZ_EXPORT txtConstraintValue {
    double value = 0.0;
    bool absolute = true;

    void Serialize(CArchive& ar);
    // Absolute: the value; relative: the value times the extent.
    double For(double extent) const { return absolute ? value : value * extent; }
};

class DZ_EXPORT txtConstraints : public CObject {
    DECLARE_SERIAL(txtConstraints)
public:
    // Vertical: what happens when the box's width limits the size.
    enum Vertical : int { kVerticalNone = 0, kSpreadLines = 1, kStretchHeight = 2 };
    // Horizontal: what happens when the box's height limits the size.
    enum Horizontal : int { kHorizontalNone = 0, kSpreadSpaces = 1, kSpreadKerning = 2, kStretchWidth = 3 };

    txtConstraints() = default;
    txtConstraints(int marginSpacing, int verticalConstraint, int horizontalConstraint, int justification);

    void Serialize(CArchive& ar) override;

    // 0 all margins relative 0, 1 relative 0.1, 2 relative 0.2; another
    // value only records the type.
    void SetMarginSpacing(int type);

    double GetLeftMargin(const geBox2& box) const;
    double GetRightMargin(const geBox2& box) const;
    double GetTopMargin(const geBox2& box) const;
    double GetBottomMargin(const geBox2& box) const;

    std::int32_t verticalConstraint = kVerticalNone;
    std::int32_t horizontalConstraint = kHorizontalNone;
    std::int32_t justification = 0;
    std::int32_t marginSpacing = -1;
    txtConstraintValue left;
    txtConstraintValue right;
    txtConstraintValue top;
    txtConstraintValue bottom;
};
