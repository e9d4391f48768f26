#pragma once
// The bed of the current machine as the 2D view draws it: a name, a size in
// its own units, a fill colour, two display switches and the machine
// origin's place on the bed. The application keeps one record, made at
// start-up; nothing changes it afterwards.
//
// CONTRACT
// - Lengths are in millimetres when InMM is set, else in inches; GetBedBox
//   converts them into the document's units.
// - A stored record must carry version 1 and finite lengths within the
//   drawing's reach; saving refuses a record with others.

#include "geometry/geBox2.h"
#include "platform/CObject.h"
#include "platform/Export.h"

#include <QString>

#include <cstdint>

class DZ_EXPORT mcMachineProperties : public CObject {
    DECLARE_SERIAL(mcMachineProperties)

public:
    // Red, green and blue 200: the bed colour of a record made without values.
    static constexpr std::uint32_t kDefaultColour = 13158600;

    // "Default", a 0 x 0 millimetre bed, both switches on, origin (0, 0).
    mcMachineProperties();
    // Both switches on, origin (0, 0). The colour is a COLORREF (red in the
    // low byte).
    mcMachineProperties(const QString& name, double width, double height, bool inMM, std::uint32_t colour);

    const QString& GetName() const { return name_; }
    bool InMM() const { return inMM_; }
    double GetWidth() const { return width_; }
    double GetHeight() const { return height_; }
    std::uint32_t GetColour() const { return colour_; }
    // When off, the 2D view draws the material's rectangle in place of the bed.
    bool GetShowBed() const { return showBed_; }
    void SetShowBed(bool show) { showBed_ = show; }
    // When on, the 2D view draws a grey edge along two sides of the drawn area.
    bool GetShadow() const { return shadow_; }
    double GetOriginX() const { return originX_; }
    double GetOriginY() const { return originY_; }

    // The bed relative to the machine origin, in the document's units
    // (IsMetricUnits).
    geBox2 GetBedBox() const;

    void Serialize(CArchive& ar) override;

private:
    QString name_;
    bool inMM_ = true;
    double width_ = 0.0;
    double height_ = 0.0;
    std::uint32_t colour_ = kDefaultColour;
    bool showBed_ = true;
    bool shadow_ = true;
    double originX_ = 0.0;
    double originY_ = 0.0;
};
