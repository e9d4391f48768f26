#include "output/CylinderTurn.h"

#include <numbers>

namespace {

// Half of the hundredth of a millimetre the engraving area is read to.
constexpr double kSlackMM = 0.005;
constexpr double kSlackInch = 0.0002;

} // namespace

double dz::output::Circumference(double diameter)
{
    return std::numbers::pi * diameter;
}

bool dz::output::FitsOneTurn(double length, double diameter, bool millimetres)
{
    return length <= Circumference(diameter) + (millimetres ? kSlackMM : kSlackInch);
}
