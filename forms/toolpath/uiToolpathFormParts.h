#pragma once
// What the toolpath forms show alike: the units word, the safe Z and home
// position labels, the tool's name label with its Select and Edit buttons,
// the one default tool of a form's default tool file, the position data the
// forms keep in the settings, and the proposed toolpath name.

#include "platform/Export.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

class KorvaneCadDoc;
class mcMaterialBlock;
class mcTool;
class mcToolpathPosData;
class uiFormControls;
class QWidget;

namespace uiToolpathForm {

// Control ids the forms share.
enum SharedControl : int {
    kOk = 1, kCancel = 2,
    kToolCaption = 1187, kToolName = 1188, kSelectTool = 1177, kEditTool = 1178,
    kSafeZ = 1058, kHome = 1054, kName = 1047,
    kDepthsCaption = 1185, kStartDepth = 1182, kCutDepth = 1183, kStartUnit = 1085, kCutUnit = 1184,
};

// "mm" or "pulgadas" by the document units.
DZ_EXPORT QString UnitsWord();
// The absolute safe Z above the material with 3 decimals (4 in inches), a
// blank and the units word.
DZ_EXPORT QString SafeZText(const mcToolpathPosData& position, const mcMaterialBlock& material);
// "X:%4.2f Y:%4.2f Z:%4.2f" of the home point.
DZ_EXPORT QString HomeText(const mcToolpathPosData& position);
// The safe Z and home labels filled.
DZ_EXPORT void ShowPosition(const uiFormControls& controls, const mcToolpathPosData& position,
                            const mcMaterialBlock& material);
// The tool's name in the label with the label and Edit enabled, or string
// 258 with both disabled and Select enabled; whether a tool is set. The
// label grows to the lines the text wraps to (SetToolName).
DZ_EXPORT bool ShowTool(const uiFormControls& controls, const mcTool* tool, int nameId = kToolName,
                        int selectId = kSelectTool, int editId = kEditTool);
// Sets the text of a word-wrapped tool name label; when it changed, the
// label grows down to the lines the text takes and what lies below it moves
// down, the form with it (see utTaskPanelDlg::MakeRoomForTexts).
DZ_EXPORT void SetToolName(const uiFormControls& controls, int nameId, const QString& text);

// Depth fields are read as their absolute values, and together take the
// cutter that far below the material's top. When the enabled ones among
// `depthIds` add up beyond the drawing's reach (where no toolpath can be
// stored), the deepest of them is named: true, and the form calculates
// nothing.
DZ_EXPORT bool RefuseDepthsBeyondReach(const uiFormControls& controls, std::initializer_list<int> depthIds);

// A field that takes the cutter `away` from where the toolpath runs
// without it (a lead, from the toolpath's farthest coordinate
// `cutterReach`): when that lies beyond the drawing's reach, the field is
// named: true, and the form calculates nothing.
DZ_EXPORT bool RefuseFieldTakingCutterBeyondReach(double cutterReach, QWidget& field, double away);

// The form's one default tool (the user's file, else the installation's);
// null when there is none.
DZ_EXPORT std::unique_ptr<mcTool> LoadDefaultTool(const char* fileName);
DZ_EXPORT void SaveDefaultTool(const char* fileName, const mcTool* tool);

// The position data of the settings' "Material" section, heights checked
// against the material; and written back.
DZ_EXPORT void LoadPosition(mcToolpathPosData& position, const mcMaterialBlock& material);
DZ_EXPORT void SavePosition(const mcToolpathPosData& position);

// The first free name of the format string among the toolpaths of the
// form's project (counter: the form's own, see ProposeToolpathName).
DZ_EXPORT QString ProposeName(const KorvaneCadDoc* document, int formatId, int& counter);

// The tool the database dialog gives in select mode (null: keep the old).
DZ_EXPORT std::unique_ptr<mcTool> SelectTool(KorvaneCadDoc* document, const std::vector<int>& kinds,
                                             const mcTool* current);
DZ_EXPORT std::unique_ptr<mcTool> EditTool(KorvaneCadDoc* document, const mcTool* current,
                                           const std::vector<int>& kinds);

} // namespace uiToolpathForm
