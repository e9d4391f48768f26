#pragma once
// The base of the toolpath forms' parameter records: the values every
// depth-and-profile form shares. A derived record keeps them in a toolpath's
// parameter list under keys of its own prefix; the base stores nothing.

#include "platform/Export.h"
#include "platform/Guid.h"

#include <QString>

class utParameterObject;

class DZ_EXPORT mcToolpathParameterData {
public:
    // Empty name, then SetDefaults.
    mcToolpathParameterData();
    virtual ~mcToolpathParameterData() = default;
    mcToolpathParameterData(const mcToolpathParameterData&) = default;
    mcToolpathParameterData& operator=(const mcToolpathParameterData&) = default;

    // Fills the record from the parameter list.
    virtual bool ReadParameters(utParameterObject* object) = 0;
    // Stores the record in the parameter list.
    virtual bool WriteParameters(utParameterObject* object) = 0;

    // Every field but the name: 0, false, nil; tolerance 0.01 mm (0.01 x
    // 0.03937007874 in an inch document), preserve arcs on, one nose-cone
    // pass.
    void SetDefaults();
    // Every field of the base from another record, whatever its kind.
    void CopyFrom(const mcToolpathParameterData& other);

    QString ToolpathName;
    // The toolpath being edited or recalculated; nil for a new one.
    GUID ToolpathId;
    double StartDepth = 0.0;
    double CutDepth = 0.0;
    int CutDirection = 0;
    int ProfileType = 0;
    double Allowance = 0.0;
    double Tolerance = 0.01;
    bool PreserveArcs = true;
    bool DoEngraving = false;
    double EngravingStepover = 0.0;
    bool UseNoseCone = false;
    int NumNoseConePasses = 1;
    double NoseConeDepth = 0.0;
    // Set and copied by the base; read by no operation.
    int SpareInt = 0;
};

namespace dz::machining {

// The unit factor for lengths stored with one millimetre flag and read in a
// document of the other units: 1 when they agree.
DZ_EXPORT double StoredLengthFactor(bool storedInMM, bool documentInMM);

} // namespace dz::machining
