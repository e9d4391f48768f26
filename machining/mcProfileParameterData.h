#pragma once
// The values of the profile form, kept in a profile toolpath's parameter
// list under keys that begin with "_ppd" (among them "_ppdKeepStatrPoints",
// a spelling the stored files have always used).
//
// CONTRACT
// - Reading takes each key with the record's value as the default and adds
//   the missing keys; a list without "_ppdVersion" is read whole, stores
//   999 as its version and marks the record as written by a newer version.
// - Lengths are converted when the stored millimetre flag differs from the
//   document units.

#include "machining/mcToolpathParameterData.h"

class DZ_EXPORT mcProfileParameterData : public mcToolpathParameterData {
public:
    mcProfileParameterData();

    static bool IsStoredIn(const utParameterObject* object);
    bool ReadParameters(utParameterObject* object) override;
    bool WriteParameters(utParameterObject* object) override;
    // The tab, corner and start-point fields (not the engraving and
    // nose-cone fields, which keep the base defaults).
    void SetDefaults();

    bool KeepStartPoints = false;
    bool SquareCorners = false;
    bool CornerSharpen = false;
    bool UseTabs = false;
    double TabLength = 12.0;
    double TabThickness = 3.0;
    bool Tabs3D = false;
    bool NewerVersion = false;
};
