#pragma once
// The text-editing tool ("vcTextEditTool"): kerns the lines, words and
// characters of a selected text block by clicking them (closer, or further
// with Shift; a larger step with Ctrl), bends it onto an arc by dragging
// the arc handles, and nudges it with the arrow keys. Each kerning click
// and each handle drag is one undo step that replaces the block by its new
// state. Only text blocks can be selected while it is current; otherwise
// it picks as the select tool does, with single clicks.

#include "forms/edit/vcSelectTool.h"
#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <memory>

class txtBlock;

class DZ_EXPORT vcTxtKernTool : public vcSelectTool {
    DECLARE_DYNAMIC(vcTxtKernTool)
public:
    static constexpr const char* kName = "vcTextEditTool";
    // The steps of a kerning click: a share of the line height or the
    // character's advance.
    static constexpr double kKerningStep = 0.05;
    static constexpr double kLargeKerningStep = 0.2;
    // Undo texts.
    static constexpr int kKerningText = 381;
    static constexpr int kEditText = 380;
    // The arc handles' colours and half size in pixels.
    static constexpr int kHandleHalfSize = 3;

    explicit vcTxtKernTool(vcDrawingDocument* document);
    ~vcTxtKernTool() override;

    bool CanSelect(vcCadObject* object) override;
    bool Activate(vcDrawingView* view) override;
    void Deactivate(vcDrawingView* view) override;
    void Draw(vcDrawingView* view, bool beforeObjects) override;
    void OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnKeyDown(vcDrawingView* view, unsigned key, unsigned repeat, unsigned flags, const vcPixel& pixel,
                   const gePoint2& world) override;

    int DraggedHandle() const { return arcHandle_; }

private:
    // The selection's first object when it is a text block.
    txtBlock* SelectedText() const;
    void ResetArcDrag();
    bool EnsureArcText(txtBlock& block, vcDrawingView* view);
    bool Kern(vcDrawingView* view, txtBlock& block, unsigned flags, const gePoint2& world);
    // Records the change of the block from its copy as one undo step.
    static void PushReplacement(vcDrawingView* view, int textId, const vcCadObject& before,
                                const vcCadObject& after);
    bool CommitArcDrag(vcDrawingView* view);
    void DrawArcHandles(vcDrawingView* view, txtBlock& block);

    int arcHandle_ = 0;
    gePoint2 grabPoint_;
    std::unique_ptr<txtBlock> blockCopy_;
    bool changed_ = false;
};
