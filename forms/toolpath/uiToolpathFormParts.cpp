/*
 * Fills the labels the toolpath forms share and passes tool, name and position requests on to the
 * database, tool file and settings code. It holds no state of its own: controls, position,
 * material and name counter come from the caller. The label functions find their controls by id
 * and format lengths for the current units. The two Refuse functions are meant to run before a
 * calculation, which the caller gives up when they return true.
 */
#include "forms/toolpath/uiToolpathFormParts.h"

#include "forms/toolpath/core/uiDefaultToolFile.h"
#include "forms/toolpath/core/uiToolpathNames.h"
#include "forms/toolpath/uiToolCommands.h"
#include "forms/toolpath/uiToolpathFormHost.h"
#include "project/KorvaneCadDoc.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathManager.h"
#include "machining/mcToolpathPosData.h"
#include "resources/StringTable.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "geometry/geDrawingReach.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/uiNumberFields.h"
#include "util/widgets/utTaskPanelDlg.h"
#include "util/LocaleNumberFormat.h"

#include <algorithm>
#include <cmath>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::forms;

namespace uiToolpathForm {

namespace {

constexpr int kNoTool = 258;
const char* const kMaterialSection = "Material";

} // namespace

QString UnitsWord()
{
    return ResourceString(IsMetricUnits() ? 125 : 126);
}

QString SafeZText(const mcToolpathPosData& position, const mcMaterialBlock& material)
{
    // The same units setting picks the decimals and the word, so the number and its unit stay in
    // step.
    return ToUserNumber(FormatDouble(position.GetSafeZ(material), 1, IsMetricUnits() ? 3 : 4, 1)) + QStringLiteral(" ")
           + UnitsWord();
}

QString HomeText(const mcToolpathPosData& position)
{
    // The three-argument form of arg replaces the markers in one pass, so text already inserted is
    // not searched for markers again.
    return ToUserNumber(QStringLiteral("X:%1 Y:%2 Z:%3")
                            .arg(FormatDouble(position.HomeX, 4, 2, 2), FormatDouble(position.HomeY, 4, 2, 2),
                                 FormatDouble(position.HomeZ, 4, 2, 2)));
}

void ShowPosition(const uiFormControls& controls, const mcToolpathPosData& position, const mcMaterialBlock& material)
{
    controls.SetText(kSafeZ, SafeZText(position, material));
    controls.SetText(kHome, HomeText(position));
}

void SetToolName(const uiFormControls& controls, int nameId, const QString& text)
{
    // Forms show their tool on every refresh: the same text needs no new
    // room.
    if (controls.Text(nameId) == text)
        return;
    controls.SetText(nameId, text);
    // The label was given room for the name it had when the form was made;
    // a longer name chosen later may wrap to more lines than that.
    const QWidget* label = controls.Find(nameId);
    // Works only when the label's direct parent is the form. Under another parent the text still
    // changes, but no room is made.
    if (auto* form = label != nullptr ? dynamic_cast<utTaskPanelDlg*>(label->parentWidget()) : nullptr)
        form->MakeRoomForTexts();
}

bool ShowTool(const uiFormControls& controls, const mcTool* tool, int nameId, int selectId, int editId)
{
    SetToolName(controls, nameId, tool != nullptr ? tool->GetName() : ResourceString(kNoTool));
    controls.Enable(nameId, tool != nullptr);
    controls.Enable(editId, tool != nullptr);
    // Select is touched only when there is no tool. With one, it keeps whatever state the form
    // gave it.
    if (tool == nullptr)
        controls.Enable(selectId, true);
    return tool != nullptr;
}

std::unique_ptr<mcTool> LoadDefaultTool(const char* fileName)
{
    uiDefaultTools tools = LoadDefaultTools(ToolpathFormHost().InstallFolder(), QString::fromLatin1(fileName), 1);
    // Only the first tool is handed over; others in the list are destroyed on return.
    return tools.empty() ? nullptr : std::move(tools[0]);
}

void SaveDefaultTool(const char* fileName, const mcTool* tool)
{
    SaveDefaultTools(QString::fromLatin1(fileName), {tool});
}

void LoadPosition(mcToolpathPosData& position, const mcMaterialBlock& material)
{
    position.LoadFromRegistry(QString::fromLatin1(kMaterialSection));
    // Has to follow the load, since the stored heights may have been saved for a different
    // material block.
    position.CheckHeights(material);
}

void SavePosition(const mcToolpathPosData& position)
{
    position.SaveToRegistry(QString::fromLatin1(kMaterialSection));
}

QString ProposeName(const KorvaneCadDoc* document, int formatId, int& counter)
{
    // The counter is passed by reference, so the form must keep it between calls for the numbering
    // to carry on.
    return ProposeToolpathName(ResourceString(formatId), counter, dz::project::ToolpathManagerOf(document));
}

std::unique_ptr<mcTool> SelectTool(KorvaneCadDoc* document, const std::vector<int>& kinds, const mcTool* current)
{
    return SelectToolFromDatabase(document, kinds, current);
}

std::unique_ptr<mcTool> EditTool(KorvaneCadDoc* document, const mcTool* current, const std::vector<int>& kinds)
{
    // Tested before the dereference below. Callers treat this null like a null from the database
    // form and keep their tool.
    if (current == nullptr)
        return nullptr;
    return EditToolInDatabaseForm(document, *current, kinds);
}

bool RefuseDepthsBeyondReach(const uiFormControls& controls, std::initializer_list<int> depthIds)
{
    // Missing and disabled fields count for nothing. With enabled fields of 2 and -3 the total is
    // 5 and the second field is the deepest, so it is the one named if 5 lies beyond the reach.
    double total = 0.0;
    QWidget* deepest = nullptr;
    for (int id : depthIds) {
        QWidget* field = controls.Find(id);
        if (field == nullptr || !field->isEnabled())
            continue;
        const double depth = std::fabs(FieldNumber(field));
        total += depth;
        // The comparison is strict, so of two equal depths the one listed first is named.
        if (deepest == nullptr || depth > std::fabs(FieldNumber(deepest)))
            deepest = field;
    }
    // With no enabled field there is nothing to name, and the form may go on.
    if (deepest == nullptr || WithinDrawingReach(total))
        return false;
    RefuseFieldBeyondReach(*deepest, kDrawingReach);
    return true;
}

bool RefuseFieldTakingCutterBeyondReach(double cutterReach, QWidget& field, double away)
{
    // The sign of `away` does not matter: a reach of 100 with -5 is tested as 105, the same as
    // with 5.
    if (WithinDrawingReach(cutterReach + std::fabs(away)))
        return false;
    RefuseFieldBeyondReach(field, kDrawingReach);
    return true;
}

} // namespace uiToolpathForm
