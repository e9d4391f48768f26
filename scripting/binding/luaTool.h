#pragma once
// The script's Tool: a tool description (the cutting values of a tool
// record, a GUID, the kind and a V-bit's angle) and the tool it made.
//
// CONTRACT
// - A new description has a new GUID and the values of a new record: the
//   kind EndMill and the angle 90 unless a name and a kind were given.
// - CreateTool makes a ball nose, an end mill or a V-bit from the values
//   (any other kind makes none); the made tool carries the description's
//   GUID. Every earlier made tool is deleted and the GUID renewed first.
// - Every value a script writes must be a finite number.

#include "machining/mcToolData.h"
#include "platform/Guid.h"

#include <memory>

class mcTool;

class luaTool : public mcToolData {
public:
    // A description without a name: an end mill with a 90 degree angle.
    luaTool();
    // The name, and the kind (a code outside 0 to 10 counts as EndMill).
    luaTool(const QString& name, double kind);
    // A description holding a copy of the tool (its values, GUID and kind).
    explicit luaTool(std::unique_ptr<mcTool> tool);
    ~luaTool() override;

    bool CreateTool();

    const GUID& Id() const { return id_; }
    int Kind() const { return kind_; }
    void SetKind(int kind) { kind_ = kind; }
    double Angle() const { return angle_; }
    void SetAngle(double angle) { angle_ = angle; }
    // The made tool, or null.
    const mcTool* Made() const { return made_.get(); }

private:
    GUID id_;
    int kind_;
    double angle_ = 90.0;
    std::unique_ptr<mcTool> made_;
};
