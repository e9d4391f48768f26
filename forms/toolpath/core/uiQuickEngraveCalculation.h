#pragma once
// The quick engrave form's calculation without the form: an outline of the
// selected vectors (the profile chain, on the line) or a fill of the closed
// ones (the pocket chain, by offsets or raster lines), optionally in
// nose-cone passes, keyed as a quick engrave toolpath with the floor the
// simulation keeps it above. The form's Calculate and the toolpath
// manager's recalculation share it.
//
// CONTRACT
// - The toolpath is in the toolpath manager when it returns; with the
//   record's GUID set it replaced that one.
// - "_SimulationMinZ" is written for a diamond drag tool (its depth at half
//   its line width, or 0.1 mm / 0.004 in when that lies beyond the tool)
//   and for nose-cone engraving (the nose-cone depth): the absolute Z that
//   far below the material top.

#include "platform/Export.h"

#include <memory>

class KorvaneCadDoc;
class mcMaterialBlock;
class uiCalculationFeedback;
class mcPocketParameterData;
class mcTool;
class mcToolpath;
class mcToolpathPosData;
class vdProgress;

class DZ_EXPORT uiQuickEngraveCalculation {
public:
    static constexpr const char* kEditingKey = "uiQuickEngraveDialog";
    static constexpr int kGroup = 427;
    static constexpr int kCaption = 497;
    static constexpr int kNameFormat = 496;
    static constexpr const char* kDefaultToolFile = "QuickEngrave.default";
    static constexpr const char* kSection = "uiQuickEngraveDialog";
    static constexpr const char* kPlatePostKey = "PP_QuickEngrave_Plate";
    static constexpr const char* kRotaryPostKey = "PP_QuickEngrave_Rotary";

    static mcToolpath* CalculateToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, bool doOutline, mcPocketParameterData& record,
                                         const mcToolpathPosData& posData, const mcTool* tool, vdProgress* progress,
                                         bool makePreview);
    // Writes "_SimulationMinZ" when the tool or the record asks for a floor.
    static void SetSimulationFloor(mcToolpath& toolpath, const mcPocketParameterData& record, const mcTool& tool,
                                   const mcMaterialBlock& material);

    // The name (trimmed), the source vectors selected, the GUID, a copy of
    // the tool, the "_pkpd" record when stored and "DoOutline".
    static bool ReadToolpathParameters(KorvaneCadDoc* document, mcToolpath& toolpath, bool& doOutline, mcPocketParameterData& record,
                                       std::unique_ptr<mcTool>& tool);

    static bool Recalculate(KorvaneCadDoc* document, mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress* progress);
};
