#pragma once
// The machining-data file (".k3m" of the related products) that the sample
// Import_Toolpaths takes its toolpath from: a dome 100 mm across and 8 mm
// high standing in a square pocket 120 mm wide, 8 mm deep, in the middle of
// a 200 x 200 x 20 mm sheet (Z zero on top), with the relief and the
// pocket's frame, and the finishing pass of a 6 mm ball nose over it in
// rows 2 mm apart, each point of the ball's tip where the ball touches the
// dome or the floor.

#include <QString>

inline constexpr double kDomeMaterialSize = 200.0;
inline constexpr double kDomeMaterialThickness = 20.0;

bool WriteDomeToolpathFile(const QString& path);
