#pragma once
// The pocket form's calculation without the form: the step that the form's
// Calculate, the quick engrave form's fill and the toolpath manager's
// recalculation share (the selection's closed vectors into regions, a
// pocket part per outer boundary with its islands in one composite
// toolpath, the material warning, the hand-over to the toolpath manager
// with the 2D preview), and the reading of a pocket toolpath's values back
// for editing.
//
// CONTRACT
// - With the record's toolpath GUID set the new toolpath replaces that one
//   in place. When no toolpath results the feedback hears of the toolpath
//   it was replacing (a form removes it, a recalculation keeps it).
// - A Voronoi failure on any boundary, or a cancel, gives no toolpath.
// - Tells 102, 229 and 285 (not after a cancel) and asks the cut-through
//   question 127 (not for a drag tool), all through the feedback.

#include "platform/Export.h"

#include <QString>

#include <memory>

class KorvaneCadDoc;
class mcMaterialBlock;
class uiCalculationFeedback;
class mcPocketParameterData;
class mcTool;
class mcToolpath;
class mcToolpathPosData;
class vdContourGroup;
class vdProgress;
class veEntityGroup;

class DZ_EXPORT uiPocketCalculation {
public:
    static constexpr const char* kEditingKey = "uiPocketMachineForm";
    static constexpr const char* kToolpathType = "Pocket";
    // Tool box group (and template), caption string and image.
    static constexpr int kGroup = 277;
    static constexpr int kCaption = 352;
    static constexpr int kNameFormat = 353;
    static constexpr const char* kDefaultToolFile = "PocketMachine.default";
    static constexpr const char* kSection = "uiPocketMachineForm";

    // The shared step: the toolpath (in the manager) or null.
    static mcToolpath* CalculateToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, mcPocketParameterData& record,
                                         const mcToolpathPosData& posData, const mcTool* tool, vdProgress* progress,
                                         bool makePreview);
    // The composite of the regions, keyed, or null; the preview outline
    // goes to *preview when asked.
    static std::unique_ptr<mcToolpath> CreatePocketToolpath(uiCalculationFeedback& feedback, vdContourGroup* contours,
                                                            const veEntityGroup& sources, bool sourceFlag,
                                                            const mcTool* tool, const mcPocketParameterData& record,
                                                            const mcToolpathPosData& posData,
                                                            const mcMaterialBlock& material, vdProgress* progress,
                                                            std::unique_ptr<vdContourGroup>* preview);
    static void SetToolpathKeys(const QString& type, mcToolpath& toolpath, const mcPocketParameterData& record);

    // The name (trimmed), the source vectors selected, the GUID, a copy of
    // the tool and the values. False without a tool, or without a document
    // when the toolpath keeps its sources.
    static bool ReadToolpathParameters(KorvaneCadDoc* document, mcToolpath& toolpath, mcPocketParameterData& record,
                                       std::unique_ptr<mcTool>& tool);
    // The "_pkpd" record, else the plain keys of older toolpaths.
    static void ReadToolpathValues(mcToolpath& toolpath, mcPocketParameterData& record);

    // The recalculation of the toolpath manager.
    static bool Recalculate(KorvaneCadDoc* document, mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress* progress);
};
