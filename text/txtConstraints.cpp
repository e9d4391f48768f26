/*
 * Stores a text's fitting options and turns its margins into lengths for a given box. Writing and
 * reading follow one field order, with the four margins last, each through its own versioned
 * record. Choosing a margin spacing replaces all four margins, so individual margins have to be
 * set after it.
 */
#include "text/txtConstraints.h"

#include "geometry/geBox2.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <cmath>

IMPLEMENT_SERIAL(txtConstraints, CObject, 1)

void txtConstraintValue::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::uint8_t{1} << value << static_cast<std::uint8_t>(absolute ? 1 : 0);
        return;
    }
    std::uint8_t version = 0;
    ar >> version;
    if (version != 1)
        throw StringException("txtConstraintValue::Serialize - wrong version");
    double v = 0.0;
    std::uint8_t a = 0;
    ar >> v >> a;
    // Checked before the members are assigned, so a NaN or infinite value leaves the margin as it
    // was.
    if (!std::isfinite(v))
        throw ArchiveException(ArchiveException::Cause::badValue, "txtConstraintValue: the value is not a number");
    value = v;
    absolute = a != 0;
}

txtConstraints::txtConstraints(int spacing, int vertical, int horizontal, int justify)
    : verticalConstraint(vertical), horizontalConstraint(horizontal), justification(justify)
{
    SetMarginSpacing(spacing);
}

void txtConstraints::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t{1} << verticalConstraint << horizontalConstraint << justification << marginSpacing;
    } else {
        dz::platform::ReadVersion(ar, 1, 1, "txtConstraints::Serialize");
        ar >> verticalConstraint >> horizontalConstraint >> justification >> marginSpacing;
    }
    // Runs for both directions; the order left, right, top, bottom is part of the stored form.
    left.Serialize(ar);
    right.Serialize(ar);
    top.Serialize(ar);
    bottom.Serialize(ar);
}

void txtConstraints::SetMarginSpacing(int type)
{
    marginSpacing = type;
    double share = 0.0;
    switch (type) {
    case 0: share = 0.0; break;
    case 1: share = 0.1; break;
    case 2: share = 0.2; break;
    // Another type, such as the default -1, keeps the margins already set.
    default: return;
    }
    for (txtConstraintValue* margin : {&left, &right, &top, &bottom})
        *margin = txtConstraintValue{share, false};
}

double txtConstraints::GetLeftMargin(const geBox2& box) const
{
    // An empty box gives 0 even for an absolute margin. With spacing type 1, a box 50 wide gives
    // 0.1 * 50 = 5.
    return box.IsEmpty() ? 0.0 : left.For(box.XLength());
}

double txtConstraints::GetRightMargin(const geBox2& box) const
{
    return box.IsEmpty() ? 0.0 : right.For(box.XLength());
}

double txtConstraints::GetTopMargin(const geBox2& box) const
{
    return box.IsEmpty() ? 0.0 : top.For(box.YLength());
}

double txtConstraints::GetBottomMargin(const geBox2& box) const
{
    return box.IsEmpty() ? 0.0 : bottom.For(box.YLength());
}
