#pragma once
// The values of the V-bit carving form, kept in a carving toolpath's
// parameter list under keys that begin with "_kfpd" (among them
// "_kfpdUseAreClearTool", a spelling the stored files have always used).
//
// CONTRACT
// - Reading takes each key with the record's value as the default and adds
//   the missing keys; the name is read only into an empty name.
// - Start depth, flat depth and tolerance are in document units, converted
//   while a list stored in the other units is read.

#include "platform/Export.h"
#include "platform/Guid.h"

#include <QString>

class utParameterObject;

class DZ_EXPORT mcKerfexParameterData {
public:
    // SetDefaults.
    mcKerfexParameterData();

    void SetDefaults();
    static bool IsStoredIn(const utParameterObject* object);
    bool ReadParameters(utParameterObject* object);
    bool WriteParameters(utParameterObject* object) const;

    QString ToolpathName;
    bool DoFlatBottom = false;
    double FlatDepth = 0.0;
    bool UseAreaClearTool = false;
    double Tolerance = 0.01;
    double StartDepth = 0.0;
    bool PreserveArcs = true;
    GUID ToolpathId;
    GUID GroupId;
    bool NewerVersion = false;
};
