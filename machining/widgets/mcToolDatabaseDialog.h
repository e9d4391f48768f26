#pragma once
// The tool database form: a modal dialog with the tools of the tool
// database in use on the left and the values of the shown tool on the
// right. Tools are added, copied, deleted, reordered and edited; OK stores
// the list back into the database file. Three callers: the application's
// tool database command (every kind), a toolpath form's "Selec..." (the
// kinds the toolpath accepts, the form's tool preselected; the caller takes
// a copy of the chosen tool) and its "Editar..." (one tool, no list).
//
// CONTRACT
// - The dialog works on its own copies; the file changes only on OK,
//   outside edit-tool mode and when the machine lets the database be
//   edited. It is written through a temporary file: a failed save keeps
//   the old file and the dialog open (string 254).
// - A file that could be read only in part is kept as "<file>.bak" before
//   the list is written over it, so the tools that could not be read are
//   not lost.
// - Number boxes react to what the user types (not to the form's own
//   writes); every control carries its template id.
//
// IMPLEMENTATION DETAILS
// mcToolDatabaseDialog.cpp: controls, list, new/copy/delete/move, apply,
// OK, Cancel, loading and saving. mcToolDatabaseDialogValues.cpp: the
// values by kind (layout, defaults, showing a tool, making a tool, the
// automatic name, stepover percentages, spins, units, form profiles).

#include "machining/mcToolData.h"
#include "machining/mcToolDatabaseFile.h"
#include "machining/mcToolType.h"
#include "platform/Export.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class CListCtrlEx;
class QComboBox;
class mcDrawVectorButton;
class mcTool;
class vcSelectionList;
class vdContour;

namespace dz::machining {

// Feed rates between units (mcFeedRateUnits codes) through millimetres per
// second; a value in unknown units is returned unchanged.
DZ_EXPORT double ConvertFeedRate(double value, int from, int to);

} // namespace dz::machining

class DZ_EXPORT mcToolDatabaseDialog : public utTaskPanelDlg {
public:
    static constexpr int kTemplateId = 272;

    enum Control : int {
        IDOK = 1, IDCANCEL = 2,
        kListCaption = 1137, kList = 1133, kNew = 1134, kCopy = 1136, kDelete = 1135, kMoveSpin = 1175,
        kGroup = 1138,
        kNameLabel = 1161, kName = 1152, kKindLabel = 1162, kKind = 1141,
        kGeometryCaption = 1170, kDiameterLabel = 1163, kDiameter = 1159, kLengthUnits = 1036,
        kAngleLabel = 1153, kAngle = 1005, kAngleSpin = 1032, kAngleUnit = 1154,
        kSecondLabel = 1155, kSecond = 1143, kSecondUnit = 1156,
        kCuttingCaption = 1171, kStepdownLabel = 1062, kStepdown = 1145, kStepdownUnit = 1158,
        kStepoverLabel = 1063, kStepover = 1131, kStepoverUnit = 1157, kStepoverPercent = 1146,
        kStepoverSpin = 1168, kStepoverPercentSign = 1169,
        kClearLabel = 1064, kClear = 1132, kClearUnit = 1174, kClearPercent = 1147, kClearSpin = 1173,
        kClearPercentSign = 1176,
        kFeedsCaption = 1172, kSpindleLabel = 1165, kSpindle = 1148, kSpindleUnit = 1160,
        kFeedLabel = 1166, kFeed = 1149, kPlungeLabel = 1167, kPlunge = 1150, kRateUnits = 1151,
        kToolNumberLabel = 1164, kToolNumber = 1040, kToolNumberSpin = 1041,
        kApply = 1139, kOutline = 1203,
    };

    // The values shown, as the form keeps them between the controls and a
    // tool.
    struct Values {
        QString toolName;
        int toolType = -1;
        double angle = 90.0;
        double secondValue = 0.0;
        double lineWidth = 0.1;
        int rateUnits = 0;
    };

    // editTool: the tool to edit alone (copied; no file is read), or null
    // for the list of the database file. allowedTypes: the kinds the caller
    // accepts in its order (-1 entries skipped; empty for every kind).
    // selectTool: the caller's tool to preselect (not owned). An empty
    // wrongTypeMessage means string 260. The low byte of flags lets the kind
    // be changed.
    mcToolDatabaseDialog(const mcTool* editTool, const std::vector<int>& allowedTypes, const mcTool* selectTool,
                         const QString& wrongTypeMessage, int flags);
    ~mcToolDatabaseDialog() override;

    // A copy (in the tool's own units) of the selected tool, or of the
    // edited one in edit-tool mode; null when there is none.
    std::unique_ptr<mcTool> GetSelectedTool() const;

    // The drawing's selection, where the user draws a form tool's profile
    // (not owned; null: no drawing, no profile to take).
    void SetDrawingSelection(vcSelectionList* selection) { drawingSelection_ = selection; }

    // ---- Handlers (the controls call them; so may tests) ----------------
    void OnNew();
    void OnCopy();
    void OnDelete();
    void OnMoveSpin(bool up);
    bool OnApply();
    void OnOK();
    void OnCancel();
    void OnTypeChanged();
    void OnUnitsChanged();
    void OnRateUnitsChanged();
    void OnDiameterChanged();
    void OnFlatChanged();
    void OnAngleChanged();
    void OnStepdownChanged();
    void OnStepoverChanged();
    void OnClearStepoverChanged();
    void OnStepoverPercentChanged();
    void OnClearStepoverPercentChanged();
    void OnStepoverPercentSpin(bool up);
    void OnClearStepoverPercentSpin(bool up);
    void OnAngleSpin(bool up);
    void OnToolNumberSpin(bool up);
    void OnValueChanged();
    // The list's selection moved to a row (also a click); refused changes
    // put the selection back.
    void OnSelectionChanged(int row);

    // ---- State -----------------------------------------------------------
    const std::vector<std::unique_ptr<mcTool>>& Tools() const { return tools_; }
    const mcTool* EditTool() const { return editTool_.get(); }
    int SelectedIndex() const { return selectedIndex_; }
    bool IsModified() const { return modified_; }
    bool IsReadOnly() const { return readOnly_; }
    bool IsEditToolMode() const { return editTool_ != nullptr; }
    const mcToolData& ToolData() const { return toolData_; }
    const Values& ShownValues() const { return values_; }
    const uiFormControls& Controls() const { return controls_; }
    CListCtrlEx* List() const { return list_; }
    mcDrawVectorButton* OutlineButton() const { return outline_; }
    // The maintenance chord (Ctrl+Shift) as the dialog sees it; tests set it.
    void SetMaintenanceChordDown(bool down) { chordForced_ = down; }

    // The file handling, also for tests.
    bool LoadToolDatabase(const QString& path);
    bool SaveToolDatabase(const QString& path);
    QString MakeUniqueName(const QString& name) const;
    bool IsNameUnique(const QString& name, int excludedIndex) const;

protected:
    bool OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // ---- mcToolDatabaseDialog.cpp ----
    void BuildControls();
    void RefreshList();
    void SelectRow(int row);
    void SelectIndex(int index);
    void SelectTool(const mcTool& tool);
    void UpdateListButtons();
    void DeleteToolAt(int index);
    bool ValidateValues(bool checkKind);
    // Names a typed number no tool can have; nothing is applied.
    bool RefuseTypedValues();
    bool ApplyChanges(bool checkKind);
    void UpdateApplyButton();
    void LayoutForEditMode();
    bool MaintenanceChordDown() const;

    // ---- mcToolDatabaseDialogValues.cpp ----
    void ShowTool(const mcTool& tool);
    void ShowControls(const std::vector<bool>& switches);
    void SetupForType(int kind);
    void SetEditable(bool editable);
    std::unique_ptr<mcTool> MakeToolFromValues() const;
    void LoadKindDefaults(int kind);
    void SaveKindDefaults(int kind) const;
    QString MakeDefaultName();
    bool IsNameAutomatic() const;
    void RefreshAutoName();
    double StepoverReference(bool readBox) const;
    void ShowStepoverPercent();
    void ShowClearStepoverPercent();
    void SelectTypeItem(int kind);
    int ChosenKind() const;
    void SetUnitsLabels();
    // Controls to values (true) or values to controls.
    void Exchange(bool save);
    // The two percentage boxes beside the stepovers.
    enum class PercentBox { stepover, clearStepover };
    void StepPercent(PercentBox which, bool up);
    std::unique_ptr<vdContour> GetSelectedFormProfile() const;
    bool UnitMillimetres() const;

    uiFormControls controls_;
    CListCtrlEx* list_ = nullptr;
    QComboBox* kindCombo_ = nullptr;
    QComboBox* lengthUnits_ = nullptr;
    QComboBox* rateCombo_ = nullptr;
    mcDrawVectorButton* outline_ = nullptr;

    mcToolData toolData_;
    Values values_;
    bool updatingPercent_ = false;
    bool modified_ = false;
    QString autoName_;
    int selectedIndex_ = -1;
    std::vector<std::unique_ptr<mcTool>> tools_;
    // The database file's bytes as the form read them (or last wrote
    // them): what another program changed since is merged in on saving.
    QByteArray loadedBytes_;
    std::unique_ptr<mcTool> editTool_;
    std::vector<int> allowedTypes_;
    QString wrongTypeMessage_;
    bool readOnly_ = false;
    const mcTool* selectTool_ = nullptr;
    bool selectFlag_ = false;
    // The database file could be read only in part: keep a copy of it
    // before the first save replaces it.
    bool damagedFile_ = false;
    bool chordForced_ = false;
    bool refreshing_ = false;
    int shownRow_ = -1;
    vcSelectionList* drawingSelection_ = nullptr;
};
