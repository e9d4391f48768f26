#pragma once
// The cutting values of one tool: diameter, stepdown, stepovers, feeds,
// spindle speed, tool number and name, with a parameter list for named
// extra values ("ToolIsLocked").
//
// CONTRACT
// - The four lengths (ToolDia, Stepdown, Stepover, ClearStepover) are in
//   the record's own units (ToolInMM); the feeds carry their own RateUnits
//   and never change with the units.
// - The name is narrow Windows-1252 text owned by the record, or absent.
// - Loading checks the name length against the bytes that remain and
//   refuses values that are not finite numbers. Whether the values make a
//   usable tool (a diameter above 0, ...) is Validate's question, asked by
//   the forms; a stored tool with a spindle speed of 0 still loads.

#include "platform/CObject.h"
#include "platform/Export.h"
#include "util/UnitFactors.h"
#include "util/utParameterObject.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class DZ_EXPORT mcToolData : public CObject, public utParameterObject {
    DECLARE_SERIAL(mcToolData)
public:
    // Every value 0 or false, no name, an empty parameter list.
    mcToolData();
    ~mcToolData() override;
    mcToolData(const mcToolData&) = delete;
    mcToolData& operator=(const mcToolData&) = delete;

    // Takes every value, the name and the parameters of the source; the
    // lengths are converted when inMM differs from the source's units.
    void Copy(const mcToolData& source, bool inMM);

    // The narrow name; nothing when none was ever set.
    const std::optional<QByteArray>& GetName() const { return name_; }
    void SetName(const QByteArray& name) { name_ = name; }
    void ClearName() { name_.reset(); }

    // The bool parameter "ToolIsLocked"; a missing one reads as false and
    // reading does not add it.
    void SetLocked(bool locked);
    bool IsLocked() const;

    // The ten values under their own keys in a profile section; the name
    // and the parameters are not written. Reading takes the current values
    // as defaults (ClearStepover's default is the Stepover just read) and
    // converts nothing.
    void WriteToProfile(const QString& section) const;
    void ReadFromProfile(const QString& section);

    QString GetRateUnitsText() const;

    // Whether failures are shown in a message box, and which of the
    // optional stepover checks run (the clearing stepover only with the
    // stepover).
    struct ValidateOptions {
        bool show = false;
        bool checkStepover = true;
        bool checkClearStepover = false;
    };
    // True when all checks pass. Each failed check adds its message; the
    // messages are appended to textOut when given and, with show, shown
    // under the invalid-data header.
    virtual bool Validate(const ValidateOptions& options, QString* textOut = nullptr) const;

    // int32 version 3, ToolInMM byte, ToolDia, Stepdown, Stepover, FeedRate,
    // PlungeRate (doubles), RateUnits, SpindleSpeed, ToolNumber (int32),
    // int32 name length with the terminating zero (0 without a name) and
    // the name's bytes, ClearStepover (double, from version 2), the
    // parameter list (from version 3).
    void Serialize(CArchive& ar) override;

    // True when every length and feed is a finite number.
    bool HasFiniteValues() const;

    bool ToolInMM = false;
    double ToolDia = 0.0;
    double Stepdown = 0.0;
    double Stepover = 0.0;
    // 0 or less means that Stepover applies.
    double ClearStepover = 0.0;
    double FeedRate = 0.0;
    double PlungeRate = 0.0;
    std::int32_t RateUnits = 0;
    std::int32_t SpindleSpeed = 0;
    std::int32_t ToolNumber = 0;

private:
    std::optional<QByteArray> name_;
};

