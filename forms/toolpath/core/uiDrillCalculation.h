#pragma once
// The drilling form's calculation without the form: the step the form's
// Calculate and the toolpath manager's recalculation share (a hole at the
// centre of every selected closed vector, drilled in one plunge or in
// pecks of the tool's stepdown, the holes ordered for short travel, the
// material warning, the hand-over to the toolpath manager with the 2D
// preview of the holes), and the reading of a drilling toolpath's values.
//
// CONTRACT
// - With the record's GUID set the new toolpath replaces that one in place.
//   When no toolpath results the feedback hears of the toolpath it was
//   replacing (a form removes it, a recalculation keeps it).
// - Tells 102, 229 and 285; warns 435 (no hole) and confirms the material
//   warning 127 on every run. Without a 2D preview the feedback shows the
//   simulation.

#include "platform/Export.h"

#include <QString>

#include <memory>
#include <vector>

class KorvaneCadDoc;
class mcMaterialBlock;
struct gePoint3;
class mcDrillingParameterData;
class mcTool;
class mcToolpath;
class mcToolpathPosData;
class uiCalculationFeedback;
class vdContourGroup;
class veEntityGroup;

class DZ_EXPORT uiDrillCalculation {
public:
    static constexpr const char* kEditingKey = "uiDrillForm";
    static constexpr const char* kToolpathType = "Drill";
    static constexpr int kGroup = 278;
    static constexpr int kCaption = 355;
    static constexpr int kNameFormat = 356;
    static constexpr const char* kDefaultToolFile = "Drilling.default";
    static constexpr const char* kSection = "uiDrillForm";

    // The shared step; whether a toolpath went to the manager.
    static bool CalculateToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, mcDrillingParameterData& record,
                                  const mcToolpathPosData& posData, const mcTool* tool, bool makePreview);
    // The drilling toolpath of the contours' centres, keyed, or null.
    static std::unique_ptr<mcToolpath> CreateDrillingToolpath(uiCalculationFeedback& feedback, const vdContourGroup* contours,
                                                              const veEntityGroup& sources, bool sourceFlag,
                                                              const mcDrillingParameterData& record,
                                                              const mcToolpathPosData& posData, const mcTool* tool,
                                                              const mcMaterialBlock& material,
                                                              std::vector<gePoint3>* holes);
    // A circle as wide as the tool at each hole's depth below the start
    // height: the toolpath's 2D preview.
    static bool AddDrillPreview(KorvaneCadDoc* document, const std::vector<gePoint3>& holes, const mcToolpath& toolpath, double startZ,
                                const mcTool& tool);
    static void SetToolpathKeys(mcToolpath& toolpath, const mcDrillingParameterData& record);

    static bool ReadToolpathParameters(KorvaneCadDoc* document, mcToolpath& toolpath, mcDrillingParameterData& record,
                                       std::unique_ptr<mcTool>& tool);
    // The "_dpd" record, else the plain keys of older toolpaths.
    static void ReadToolpathValues(mcToolpath& toolpath, mcDrillingParameterData& record);

    static bool Recalculate(KorvaneCadDoc* document, mcToolpath& toolpath, const mcToolpathPosData& posData);
};
