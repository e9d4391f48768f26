#pragma once
// The select tool the bitmap commands make current: single picks (no box,
// Shift does not add) and no transform mode, so no handles, drags or
// nudges. Activated, it keeps a selection of exactly one object and clears
// any other; a selected bitmap takes its editing tint at once.

#include "forms/edit/vcSelectTool.h"

// A select tool for bitmaps: single picks (no box, Shift does not add), no
// transform mode; on activation a selection of more than one object is
// cleared.
class DZ_EXPORT vcBitmapSelectTool : public vcSelectTool {
    DECLARE_DYNAMIC(vcBitmapSelectTool)
public:
    vcBitmapSelectTool(const QString& name, vcDrawingDocument* document);

    bool Activate(vcDrawingView* view) override;
    void Deactivate(vcDrawingView* view) override;
    void OnLButtonDblClk(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
};
