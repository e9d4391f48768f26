#pragma once
// The text entry tool ("vcTxtEntryTool"), current while the text form is
// open: a click on an empty place of the drawing sets the anchor of a new
// plain text, and the form's layout box is drawn behind the objects while
// something is selected. When it stops being current the text form closes.

#include "cad/vcPickingTool.h"
#include "platform/Export.h"

class DZ_EXPORT vcTxtEntryTool : public vcPickingTool {
    DECLARE_DYNAMIC(vcTxtEntryTool)
public:
    static constexpr const char* kName = "vcTxtEntryTool";
    // The layout box is drawn in this grey.
    static constexpr utColourRef kLayoutBoxColour = MakeColourRef(0xC8, 0xC8, 0xC8);

    explicit vcTxtEntryTool(vcDrawingDocument* document);

    bool Activate(vcDrawingView* view) override;
    void Deactivate(vcDrawingView* view) override;
    void Draw(vcDrawingView* view, bool beforeObjects) override;
    void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
};
