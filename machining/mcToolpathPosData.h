#pragma once
// The position data of a toolpath: the gaps above the material top for
// rapid moves (SafeZGap) and for the start of plunges (StartZGap), and the
// home point where every toolpath starts and ends. Every toolpath holds its
// own copy; the job's current record is program-wide (mcJobPositionData).
//
// CONTRACT
// - Lengths are in millimetres when InMM is set, else inches; HomeA is an
//   angle in degrees and never converted. Reading converts to the document
//   units; a length too large for the new unit becomes the largest finite
//   value of its sign.
// - What is stored and what is read are held to one rule, IsStorable: the
//   writer refuses a record that breaks it, and the reader refuses a
//   record that breaks it once converted to the document's units, which is
//   how it will be stored again. A record read always saves, and a record
//   saved always reads back.
//
// IMPLEMENTATION DETAILS
// Stored form, version 2: int32 version, byte InMM, float64 SafeZGap,
// float64 StartZGap, float32 HomeX, HomeY, HomeZ, float32 HomeA (from
// version 2). A newer version throws "mcToolData::Serialize - wrong
// version" (the text the stored files have always carried).

#include "platform/CObject.h"
#include "platform/Export.h"

#include <QString>

class mcMaterialBlock;

class DZ_EXPORT mcToolpathPosData : public CObject {
    DECLARE_SERIAL(mcToolpathPosData)
public:
    mcToolpathPosData() = default;
    mcToolpathPosData(const mcToolpathPosData& other) : CObject() { Copy(other); }
    mcToolpathPosData& operator=(const mcToolpathPosData& other)
    {
        Copy(other);
        return *this;
    }

    void Copy(const mcToolpathPosData& other);

    // The top of the job's material plus the gap.
    double GetSafeZ(const mcMaterialBlock& material) const;
    double GetStartZ(const mcMaterialBlock& material) const;

    // Converts the lengths when the units differ (factor 25.4 or
    // 0.03937007874, taken as a float), then takes the units.
    void SetUnits(bool inMM);
    // The lowest home Z over the material for a safe gap: the material's
    // top plus the gap, at most the drawing's reach.
    static double LowestHomeZ(const mcMaterialBlock& material, double gap);
    // Gaps not above 0 become 5 mm (0.2 in); otherwise a home Z below
    // LowestHomeZ is raised to it.
    void CheckHeights(const mcMaterialBlock& material);
    bool IsEqual(const mcToolpathPosData& other, double tolerance) const;
    // Whether a project may store the record as it is: every value a
    // number, the gaps and the home point within the drawing's reach.
    bool IsStorable() const;

    void SaveToRegistry(const QString& section) const;
    // Reads the keys with the current values as defaults, then converts to
    // the document units; a record that, converted, is not storable leaves
    // the current one as it was.
    void LoadFromRegistry(const QString& section);

    void Serialize(CArchive& ar) override;

    bool InMM = true;
    double SafeZGap = 6.0;
    double StartZGap = 6.0;
    float HomeX = 0.0f;
    float HomeY = 0.0f;
    float HomeZ = 20.0f;
    float HomeA = 0.0f;
};
