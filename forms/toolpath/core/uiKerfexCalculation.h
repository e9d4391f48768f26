#pragma once
// The V-bit carving form's calculation without the form: the step that the
// form's Calculate and the toolpath manager's recalculation share (the
// selection into regions, the carving and the flat-area clearing of every
// region, the checks against the material, the hand-over to the toolpath
// manager with the 2D previews), and the reading of a carving toolpath's
// values back for editing.
//
// CONTRACT
// - Up to two composite toolpaths result, sharing the record's group id:
//   the V-bit part ("KerfexToolpath") and, with a flat bottom and a
//   flat-area tool, the flat-area part ("AreaClearToolpath"). With the
//   record's toolpath GUID set they replace the group's toolpaths in place.
// - Nothing is handed to the manager when a region's diagram fails, the
//   user cancels, or the user cancels the material warning (127): both parts
//   are dropped.
// - Tells 102, 229 and 285 (not after a cancel); warns when the flat area
//   could not be cleared and confirms the material warning on every run;
//   the simulation goes through the feedback.

#include "platform/Export.h"

#include <QString>

#include <memory>

class KorvaneCadDoc;
class uiCalculationFeedback;
class mcKerfexParameterData;
class mcTool;
class mcToolpath;
class mcToolpathPosData;
class vdContourGroup;
class vdContourGroupList;
class vdProgress;
class veEntityGroup;

class DZ_EXPORT uiKerfexCalculation {
public:
    static constexpr const char* kEditingKey = "KerfexFlatToolpathDialog";
    static constexpr const char* kVBitType = "KerfexToolpath";
    static constexpr const char* kFlatAreaType = "AreaClearToolpath";
    // Tool box group, caption string and image of the form.
    static constexpr int kGroup = 250;
    static constexpr int kCaption = 117;
    static constexpr int kNameFormat = 122;
    static constexpr const char* kDefaultToolFile = "Kerfex.default";

    // The shared step: the open document's selection into regions, then
    // CreateKerfexToolpath. The V-bit part (in the manager), or null.
    static mcToolpath* CalculateToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, mcKerfexParameterData& record,
                                         const mcToolpathPosData& posData, const mcTool* vbit,
                                         const mcTool* flatTool, vdProgress* progress, bool createPreviews);

    // The regions carved: `groups` (count entries) when given, else the
    // whole contour group as one region. The V-bit part, or null.
    static mcToolpath* CreateKerfexToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, const QString& name, vdContourGroupList* groups,
                                            int groupCount, vdContourGroup& contours,
                                            const veEntityGroup& sources, bool sourceFlag,
                                            mcKerfexParameterData& record, const mcToolpathPosData& posData,
                                            const mcTool& vbit, const mcTool* flatTool, vdProgress* progress,
                                            bool createPreviews);

    // Reads a carving toolpath of the manager (either part of its pair) back
    // into the record and copies of both tools; selects its source vectors.
    // False for a toolpath without a group id, a group of other than one or
    // two toolpaths, an unknown part, a part without a tool, or no document
    // when the toolpath keeps its sources.
    static bool ReadToolpathParameters(KorvaneCadDoc* document, mcToolpath& toolpath, mcKerfexParameterData& record,
                                       std::unique_ptr<mcTool>& vbit, std::unique_ptr<mcTool>& flatTool);
    // The record's values from one toolpath: its "_kfpd" record when it has
    // one, else the plain keys (lengths converted once from the plain
    // "InMM" units to the document's).
    static void ReadToolpathValues(mcToolpath& toolpath, mcKerfexParameterData& record);
    // The name a part carries, without the flat-area ending (" [Cajera]")
    // or "(Pocket)" when one of them ends it.
    static QString BaseName(const QString& toolpathName);

    // The recalculation of the toolpath manager.
    static bool Recalculate(KorvaneCadDoc* document, mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress* progress);
};
