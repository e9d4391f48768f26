#pragma once
// The values of the vector texture form, kept in a texture toolpath's
// parameter list under keys that begin with "_tpd". Two slider keys lack
// the letter S ("_tpdDepthlider", "_tpdStepoverlider"): stored toolpaths
// spell them so.
//
// CONTRACT
// - Reading takes each key with the record's value as the default and adds
//   the missing keys; the name is read only into an empty name.
// - The start depth and the base values of length, depth and stepover are
//   lengths in document units, converted while a list stored in the other
//   units is read; ratios, overlap and angle have no unit.

#include "platform/Export.h"
#include "platform/Guid.h"
#include "util/utRandomValue.h"

#include <QString>

class utParameterObject;

class DZ_EXPORT mcTextureParameterData {
public:
    // SetDefaults.
    mcTextureParameterData();

    // The defaults for the document units (IsMetricUnits).
    void SetDefaults();
    static bool IsStoredIn(const utParameterObject* object);
    bool ReadParameters(utParameterObject* object);
    bool WriteParameters(utParameterObject* object) const;

    GUID ToolpathId;
    QString ToolpathName;
    double StartDepth = 0.0;
    utRandomValue Length;
    utRandomValue Depth;
    utRandomValue Stepover;
    utRandomValue Overlap;
    utRandomValue Angle;
    int LengthSlider = 50;
    int DepthSlider = 50;
    int StepoverSlider = 50;
    int OverlapSlider = 50;
};
