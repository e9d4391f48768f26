#pragma once
// The snap grid: points at a regular spacing that the view draws and that
// points may snap to. Its three settings (visible, snap, spacing in document
// units) are shared by the whole program; the document holds one grid
// object, which stores the settings with the project.
//
// CONTRACT
// - The shared settings change through the setters, LoadSettings and
//   ApplyLoaded only. Reading a grid record does not touch them: the values
//   read wait in the object until the loader, once the whole project has
//   been read, calls ApplyLoaded.
// - A grid made for a document (ForDocument) gives a spacing still at 0 its
//   default (5 in millimetres, 0.25 in inches) and then reads the profile
//   section "vcSnapGrid"; every read keeps the current value as default. A
//   grid made by the archive reads nothing.
// - A stored spacing that is not a finite number is refused (ArchiveException
//   badValue); a spacing of 0 or less switches the grid off.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, byte visible, byte snap, double
// spacing. Profile keys: "vcSnapGridVersion" (written 1), "vcSnapGridVisible",
// "vcSnapGridDoSnap", and the spacing under "vcSnapGridSpacingMM" or
// "vcSnapGridSpacingInches" by the document's units.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <memory>
#include <optional>

class DZ_EXPORT vcSnapGrid : public CObject {
    DECLARE_SERIAL(vcSnapGrid)
public:
    struct Settings {
        bool visible = false;
        bool snap = false;
        double spacing = 0.0;
        friend bool operator==(const Settings&, const Settings&) = default;
    };

    // Default spacings of a new grid.
    static constexpr double kDefaultSpacingMM = 5.0;
    static constexpr double kDefaultSpacingInches = 0.25;

    // Reads nothing (the archive makes grids this way).
    vcSnapGrid() = default;
    // The document's grid: default spacing, then the profile.
    static std::unique_ptr<vcSnapGrid> ForDocument();

    void Serialize(CArchive& ar) override;

    // The settings read by the last load of this object, if any.
    const std::optional<Settings>& LoadedSettings() const { return loaded_; }
    // Makes the settings read by a load the program's; nothing when none
    // were read.
    void ApplyLoaded();

    static const Settings& Shared();
    static void SetShared(const Settings& settings);
    static void SetVisible(bool visible);
    static void SetSnap(bool snap);
    static void SetSpacing(double spacing);
    // The snap switch is set and the spacing is above 0.
    static bool IsSnapActive();

    static void LoadSettings();
    static void SaveSettings();

private:
    std::optional<Settings> loaded_;
};
