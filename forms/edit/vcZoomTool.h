#pragma once
// The zoom tool ("vcZoomTool"): a dragged box fills the view with a margin
// of 5 per cent; a click zooms in 2.5 times about the cursor, or out to 0.4
// with Shift. The right button and Escape go back to the select tool.

#include "cad/vcCadTool.h"
#include "platform/Export.h"

class DZ_EXPORT vcZoomTool : public vcCadTool {
    DECLARE_DYNAMIC(vcZoomTool)
public:
    static constexpr const char* kName = "vcZoomTool";
    static constexpr int kCursor = 325;
    static constexpr double kBoxMargin = 0.05;
    // ZoomAbout steps of a click: 2 x 1.25 in, 0.8 / 2 out.
    static constexpr int kClickSteps = 2;

    explicit vcZoomTool(vcDrawingDocument* document);

    bool Activate(vcDrawingView* view) override;
    void OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnRButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnKeyDown(vcDrawingView* view, unsigned key, unsigned repeat, unsigned flags, const vcPixel& pixel,
                   const gePoint2& world) override;

private:
    void EraseBand(vcDrawingView* view);

    vcPixel downPixel_;
    gePoint2 downWorld_;
    vcPixel bandEnd_;
    bool bandShown_ = false;
};
