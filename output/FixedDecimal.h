#pragma once
// The text of a double in fixed notation at a given precision, byte for
// byte as std::to_chars(first, last, x, std::chars_format::fixed, precision)
// writes it: a sign for any negative value (negative zero and values that
// round to zero included), the integer digits, and a point followed by the
// precision's digits when the precision is above zero. The value is rounded
// exactly, halves to even.
//
// IMPLEMENTATION DETAILS
// Values whose scaled magnitude stays below 2^52 at precisions up to 15 are
// rounded in integers: x * 10^p is one correctly rounded product (10^p is
// exact), so its distance from the exact product is at most a half unit in
// its last place. Unless its fraction lies within a few such units of one
// half, the exact product rounds to the same integer. Every other value
// (near halves, large or not finite) goes to std::to_chars itself.

#include "platform/Export.h"

namespace dz::output {

// The bytes written to out, or -1 when capacity is too small for them.
DZ_EXPORT int FormatFixed(double x, int precision, char* out, int capacity);

} // namespace dz::output
