#pragma once
// The values of the pocket form, kept in a pocket toolpath's parameter list
// under keys that begin with "_pkpd": the common depth-and-profile fields
// of the base record and the raster, profile-pass and ramp values.
//
// CONTRACT
// - Reading takes each key with the record's value as the default and adds
//   the missing keys; the name is read only into an empty name. Version 1
//   lists hold the common fields, version 2 adds the raster, profile-pass
//   and ramp values, version 3 the engraving and nose-cone values.
// - Lengths are in document units: a list stored in the other units is
//   converted while it is read.

#include "machining/mcToolpathParameterData.h"

class DZ_EXPORT mcPocketParameterData : public mcToolpathParameterData {
public:
    enum ProfilePass { kNoProfile = 0, kProfileBeforeRaster = 1, kProfileAfterRaster = 2 };

    // The base defaults, then SetDefaults.
    mcPocketParameterData();

    // Every field of the table, for the document units.
    void SetDefaults();
    static bool IsStoredIn(const utParameterObject* object);
    bool ReadParameters(utParameterObject* object) override;
    bool WriteParameters(utParameterObject* object) override;
    // Raster on and a profile pass asked for.
    bool HasProfilePass() const { return DoRaster && ProfileType != kNoProfile; }

    bool DoRaster = false;
    double RasterAngle = 0.0;
    bool Do2ndRaster = false;
    bool Unidirectional = false;
    double ProfileAllowance = 0.0;
    bool DoRamping = false;
    double RampDistance = 25.0;
    bool NewerVersion = false;
};
