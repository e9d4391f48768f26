#pragma once
// The text entry tool ("vcTxtEntryTool"), current while the text form is
// open: a click on an empty place of the drawing sets the anchor of a new
// plain text, and the form's layout box is drawn behind the objects while
// something is selected. Otherwise it selects and transforms as the select
// tool does. When it stops being current the text form closes.

#include "forms/edit/vcSelectTool.h"
#include "platform/Export.h"

class DZ_EXPORT vcTxtEntryTool : public vcSelectTool {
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
    // The select tool's answer, without rotation: no rotation handles are
    // offered while the text form is open.
    bool TransformAllowed(int kinds) override;
};
