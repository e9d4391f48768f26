/*
 * Keeps a progress position inside its bounds and remembers the one before the latest change.
 */
#include "util/widgets/SkinProgressRange.h"

#include <algorithm>

SkinProgressRange::SkinProgressRange(int range) : upper_(std::max(range, 1))
{
}

int SkinProgressRange::Clamp(int position) const
{
    // Start is applied last and so wins: in a range of 0 to 100 with start 30, position 10 becomes
    // 30.
    return std::max(std::max(std::min(position, upper_), lower_), start_);
}

int SkinProgressRange::SetPos(int position)
{
    previous_ = position_;
    position_ = Clamp(position);
    return previous_;
}

int SkinProgressRange::Advance()
{
    previous_ = position_;
    // Wide sum: a step near the int limit must not wrap.
    const long long next = static_cast<long long>(position_) + step_;
    position_ = Clamp(static_cast<int>(std::clamp<long long>(next, lower_, upper_)));
    return previous_;
}

int SkinProgressRange::Percent() const
{
    // Widened before multiplying by 100, which could overflow an int.
    return static_cast<int>(static_cast<long long>(position_ - lower_) * 100 / (upper_ - lower_));
}
