#pragma once
// The sample project the program ships ("Sample Files/Engraving_Text.kfx"):
// a 300 x 200 x 10 mm job in millimetres with a border of two rectangles
// (a band 4 mm wide) and the outlines of the letters B, O and A 60 mm high
// (the committed letter outlines), made as the program makes a new project.

class KorvaneCadDoc;

// Makes the new project in an empty document and draws it; false when the
// document refused the new project.
bool FillEngravingProject(KorvaneCadDoc& document);

// What the project holds, for the checks: the two border rectangles and the
// letters' seven outlines.
inline constexpr int kEngravingObjectCount = 9;
