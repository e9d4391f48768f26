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
class mcMaterialBlock;
class mcToolpathPosData;

namespace dz::machining {

// The record itself.
DZ_EXPORT mcToolpathPosData& JobPositionData();
// Reloads the record from "Material" in the document units and copies it.
DZ_EXPORT void GetJobPositionData(mcToolpathPosData& out);
// Repairs the record for the job's material: a gap not above 0 becomes
// 5 mm (0.2 in) with message 159; a home Z below the gap above the
// material's top is raised to it with message 149. Writes the record to
// "Material" when it changed.
DZ_EXPORT void ValidateJobPositionData(const mcMaterialBlock& material);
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
