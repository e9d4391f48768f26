#pragma once

#include "platform/Export.h"
// The preferences of profile section "AppDefaults": read once at start-up;
// each setter keeps the value and writes the key at once.

class DZ_EXPORT AppDefaults {
public:
    // Reads the three keys (each true when absent).
    void Load();

    // After a toolpath is calculated the 3D view comes forward.
    bool GetSwapTo3dWhenCalcToolpath() const { return swapTo3d_; }
    void SetSwapTo3dWhenCalcToolpath(bool on);
    // A 2D preview of each new toolpath is placed on the drawing.
    bool GetCreate2dToolpathPreviews() const { return previews_; }
    void SetCreate2dToolpathPreviews(bool on);
    // Feed rates are converted when the units change.
    bool GetRecalcFeedratesWhenChangeUnits() const { return recalcFeedrates_; }
    void SetRecalcFeedratesWhenChangeUnits(bool on);

private:
    bool swapTo3d_ = true;
    bool previews_ = true;
    bool recalcFeedrates_ = true;
};
