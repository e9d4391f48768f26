#pragma once
// The factors between millimetres and inches. Every record that stores
// lengths keeps its own millimetre flag and converts by these when it is
// loaded or copied into the other unit system.
//
// kInchPerMm is the rounded value the stored records have always been
// converted with, not 1 / 25.4: keep it, or converted files change. The
// float versions serve the records that keep lengths in single precision
// (tool profiles, reliefs); they are the doubles rounded to float, so they
// equal the float literals 25.4f and 0.03937008f.

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kInchPerMm = 0.03937007874;
inline constexpr float kMmPerInchF = static_cast<float>(kMmPerInch);
inline constexpr float kInchPerMmF = static_cast<float>(kInchPerMm);
static_assert(kMmPerInchF == 25.4f && kInchPerMmF == 0.03937008f);
