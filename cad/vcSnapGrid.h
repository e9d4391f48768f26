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
//   badValue); a spacing of 0 or less, or one that is not finite, set
//   through SetSpacing switches the grid off; read from the profile it
//   gives the default spacing of the units.
// - Rounding and drawing compute in floating point: a tiny spacing neither
//   overflows nor draws more than one point every 25 pixels.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, byte visible, byte snap, double
// spacing. Profile keys: "vcSnapGridVersion" (written 1), "vcSnapGridVisible",
// "vcSnapGridDoSnap", and the spacing under "vcSnapGridSpacingMM" or
// "vcSnapGridSpacingInches" by the document's units.

#include "geometry/gePoint2.h"
#include "platform/CObject.h"
#include "platform/Export.h"

#include <memory>
#include <optional>

class vcDrawingView;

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
    // The visible switch is set and the spacing is above 0.
    static bool IsDrawActive();

    // The value rounded to the nearest multiple of spacing x multiple (a
    // multiple of 0 or less counts as 1), halves away from zero; unchanged
    // while the grid has no usable spacing.
    static double RoundToGrid(double value, double multiple);
    // The nearest grid point, when snapping is on and it lies strictly
    // within the tolerance of the point.
    static bool Snap(const gePoint2& point, double tolerance, gePoint2& out);
    // The grid points over the view's visible box as small grey plus signs,
    // thinned to one every 25 pixels or more.
    static void Draw(vcDrawingView& view);

    // A grid point closer than this many pixels to the next is thinned out.
    static constexpr double kThinningPixels = 25.0;
    // The grey of the points.
    static constexpr int kGrey = 0xC8;

    static void LoadSettings();
    static void SaveSettings();

private:
    std::optional<Settings> loaded_;
};
