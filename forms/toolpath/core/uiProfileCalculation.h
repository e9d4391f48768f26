#pragma once
// The profile form's calculation without the form: the step that the
// form's Calculate, the quick engrave form's outline and the toolpath
// manager's recalculation share (the selection into contours, the offset
// outside or inside by the tool and the allowance, squared or sharpened
// corners, the order from the home point, the vectors' holding tabs, the
// depth passes and the profile toolpath with its leads and ramps), the
// keys the form writes into its toolpaths and reads back, and the hand-over
// of the form's state to the tab placement form.
//
// CONTRACT
// - With the profile record's GUID set the new toolpath replaces that one
//   in place. When no toolpath results the feedback hears of the toolpath
//   it was replacing (a form removes it, a recalculation keeps it).
// - Tells 102, 229, 359, 285 and 440 and asks 127 through the feedback;
//   warns 350 and 351 (tabs asked for that cannot be made) on every run.

#include "forms/toolpath/core/uiCalculationFeedback.h"
#include "machining/mcLeadData.h"
#include "machining/mcProfileParameterData.h"
#include "machining/mcRampingData.h"
#include "machining/mcTabsData.h"
#include "platform/Export.h"

#include <QString>

#include <memory>

class KorvaneCadDoc;
class uiCalculationFeedback;
class mcTool;
class mcToolpath;
class mcToolpathPosData;
class uiToolpathDialogData;
class vdContourGroup;
class veEntityGroup;

// The four records the profile form edits.
struct uiProfileRecords {
    mcProfileParameterData profile;
    mcTabsData tabs;
    mcRampingData ramping;
    mcLeadData leads;
};

class DZ_EXPORT uiProfileCalculation {
public:
    static constexpr const char* kEditingKey = "uiProfileMachineForm";
    static constexpr int kGroup = 276;
    static constexpr int kCaption = 348;
    static constexpr int kNameFormat = 354;
    static constexpr const char* kDefaultToolFile = "ProfileMachine.default";
    static constexpr const char* kSection = "uiProfileMachineForm";
    static constexpr const char* kTabSection = "uiTabForm";

    // "Profile Outside", "Profile Inside" or "Profile On".
    static QString TypeName(int profileType);

    // A pointed tool (V-bit, engraving, radiused and radiused flat
    // engraving), a side other than on and a cut depth above 0.
    static bool IsCornerSharpeningPossible(const mcTool* tool, const mcProfileParameterData& profile);

    // Tabs asked for while no selected vector holds any would cut a part
    // free: before its Calculate the form asks this question (Yes places
    // them, No goes on without them, Cancel stops). False when nothing needs
    // asking (tabs off or placed, corners sharpened, nothing selected).
    static bool TabsWouldBeMissing(KorvaneCadDoc* document, const mcProfileParameterData& profile, const mcTool* tool);
    static uiCalculationNotice MissingTabsQuestion();

    // How far from the origin the cutter's centre runs, before any lead,
    // when the selection is profiled with this record and tool: the
    // farthest coordinate of the vectors the calculation takes, and beyond
    // them the tool's radius and the allowance on the outside; on the inside
    // only what a negative allowance adds past the radius, unless open
    // vectors are profiled, whose offset may lie on any side; on the line
    // nothing. 0 when nothing would be profiled.
    static double CutterReach(KorvaneCadDoc* document, const mcProfileParameterData& profile, const mcTool* tool);

    // The shared step: the toolpath (in the manager) or null.
    static mcToolpath* CalculateToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback, uiProfileRecords& records,
                                         const mcToolpathPosData& posData, const mcTool* tool, bool makePreview);
    // The profile toolpath of the contours (taken), keyed, or null.
    // *leadsCut tells whether a lead was shortened or dropped; *toolOffset
    // receives the offset of the tool from the vectors (the preview's half
    // width).
    static std::unique_ptr<mcToolpath> CreateProfileToolpath(KorvaneCadDoc* document, uiCalculationFeedback& feedback,
                                                             std::unique_ptr<vdContourGroup> contours,
                                                             const veEntityGroup& sources, bool sourceFlag,
                                                             const mcTool& tool, const uiProfileRecords& records,
                                                             const mcToolpathPosData& posData, bool* leadsCut,
                                                             double* toolOffset,
                                                             std::unique_ptr<vdContourGroup>* preview);

    // "EditingDialog", "ToolpathType" and the four records.
    static void SetToolpathKeys(const QString& type, mcToolpath& toolpath, const uiProfileRecords& records);
    // The name (trimmed), the source vectors selected, the GUID, a copy of
    // the tool and the values.
    static bool ReadToolpathParameters(KorvaneCadDoc* document, mcToolpath& toolpath, uiProfileRecords& records, std::unique_ptr<mcTool>& tool);
    // The "_ppd" record or else the plain keys (converted by "InMM"); the
    // tab record always; the ramping and lead records when stored.
    static void ReadToolpathValues(mcToolpath& toolpath, uiProfileRecords& records);

    // The hand-over to the tab placement form: the GUID, the name and the
    // tool (taken) with "EditingDialog" first, the plain keys, "InMM" and
    // the ramping and lead records.
    static std::unique_ptr<uiToolpathDialogData> BuildDialogData(const uiProfileRecords& records,
                                                                 std::unique_ptr<mcTool> tool);
    // The way back: the plain keys (converted when "InMM" differs), the
    // GUID, the name and the tab, ramping and lead records.
    static void ReadDialogData(uiToolpathDialogData& data, uiProfileRecords& records);

    // The recalculation of the toolpath manager.
    static bool Recalculate(KorvaneCadDoc* document, mcToolpath& toolpath, const mcToolpathPosData& posData);
};
