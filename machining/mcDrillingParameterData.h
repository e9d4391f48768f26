#pragma once
// The values of the drilling form, kept in a drilling toolpath's parameter
// list under keys that begin with "_dpd" so that the form can be filled
// again and the toolpath recalculated.
//
// CONTRACT
// - Reading takes each key with the record's value as the default and adds
//   the missing keys; the name is read only into an empty name.
// - Lengths are in document units: a list stored in the other units is
//   converted while it is read. Writing never converts.

#include "platform/Export.h"
#include "platform/Guid.h"

#include <QString>

class utParameterObject;

class DZ_EXPORT mcDrillingParameterData {
public:
    mcDrillingParameterData();

    // Whether the object holds the int "_dpdVersion"; false for null.
    static bool IsStoredIn(const utParameterObject* object);
    // False for null or without "_dpdVersion" (nothing changed then).
    bool ReadParameters(utParameterObject* object);
    // False only for null.
    bool WriteParameters(utParameterObject* object) const;

    QString ToolpathName;
    // The toolpath being edited or recalculated; nil for a new one. Not
    // stored under a key.
    GUID ToolpathId;
    double StartDepth = 0.0;
    double CutDepth = 0.0;
    bool PeckDrill = false;
    double RetractGap = 0.0;
};
