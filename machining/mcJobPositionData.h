#pragma once
// The program-wide position data that every toolpath form copies into its
// toolpaths: kept in the profile section "Material" between runs and in
// the project file's "ToolpathPosData" stream.
//
// IMPLEMENTATION DETAILS
// Stream, version 1: int32 version, int32 0, float64 0.0 (both ignored on
// reading), then the mcToolpathPosData record written directly.

#include "platform/Export.h"

class CArchive;
class mcToolpathPosData;

namespace dz::machining {

// How far the top of the application's material block lies above Z zero:
// the thickness with Z zero on the bed, half of it with Z zero in the
// middle, 0 with Z zero on the top.
DZ_EXPORT double TopAboveZeroOfApplicationMaterial();

// The record itself.
DZ_EXPORT mcToolpathPosData& JobPositionData();
// Reloads the record from "Material" in the document units and copies it.
DZ_EXPORT void GetJobPositionData(mcToolpathPosData& out);
// Repairs the record: a gap not above 0 becomes 5 mm (0.2 in) with message
// 159; a home Z below the gap above the material top
// (TopAboveZeroOfApplicationMaterial) is raised to it with message 149. Writes the record to "Material"
// when it changed.
DZ_EXPORT void ValidateJobPositionData();
// The "ToolpathPosData" stream. Loading writes the read values to
// "Material"; another stream version throws "ToolpathPosForm::Serialize -
// wrong version".
DZ_EXPORT void SerializeToolpathPosData(CArchive& ar);
// The two halves of loading the stream, for a loader that commits only
// once a whole project was read: the record read (throwing as above), and
// the record made the program's (in the document units) and written to
// "Material".
DZ_EXPORT mcToolpathPosData ReadToolpathPosStream(CArchive& ar);
DZ_EXPORT void CommitJobPositionData(const mcToolpathPosData& data);

} // namespace dz::machining
