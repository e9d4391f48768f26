#pragma once
// Uses objects read from outside as the program would once they are
// loaded: measures, walks, copies, transforms on copies, stamping. A fuzz
// target runs these after a successful read, so that values a reader lets
// through are tried by the code that trusts them.

class CObject;
class mcTool;
class utCurveInterpolator;
class utRandomValue;
class vdContour;
class vdSpan;

// Dispatches on the object's class; classes without uses are left alone.
void ExerciseObject(const CObject& object);

void ExerciseSpan(const vdSpan& span);
void ExerciseContour(const vdContour& contour);
void ExerciseTool(const mcTool& tool);
void ExerciseInterpolator(const utCurveInterpolator& curve);
void ExerciseRandomValue(const utRandomValue& value);
