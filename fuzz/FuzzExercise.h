#pragma once
// Uses objects read from outside as the program would once they are
// loaded: measures, walks, copies, transforms on copies, stamping. A fuzz
// target runs these after a successful read, so that values a reader lets
// through are tried by the code that trusts them.

class CFile;
class CObject;
class mcTool;
class utCurveInterpolator;
class utRandomValue;
class vdContour;
class vdSpan;

// Dispatches on the object's class; classes without uses are left alone.
void ExerciseObject(const CObject& object);

// Reads objects of any class from the file until it ends, a record is
// refused or `most` were read; then uses each one and requires it to store
// and read back to the same bytes (RequireStableRoundTrip).
void ReadUseAndRoundTrip(CFile& file, int most);

void ExerciseSpan(const vdSpan& span);
void ExerciseContour(const vdContour& contour);
void ExerciseTool(const mcTool& tool);
void ExerciseInterpolator(const utCurveInterpolator& curve);
void ExerciseRandomValue(const utRandomValue& value);
