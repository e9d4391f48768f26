#pragma once
// "Producción de placas": the sheet and plate sizes, margins and spacing,
// the plate counts (computed or typed), the data rows (typed or imported
// from a file), how each variable of the template's texts is filled, and
// whether toolpaths are copied. "Calcular" runs the production
// (plPlateProduction) under a progress bar with Cancel and may be pressed
// again: the next run first takes the last one back. The form lives inside
// a modal QDialog (OpenPlateProductionDialog).
//
// CONTRACT
// - Controls carry their template ids; tests find them so.
// - Lengths are shown and read with a decimal point (the window-text
//   helpers), in document units.
// - Digits and decimals typed beyond their limits are refused with a
//   message and nothing is taken or run.

#include "platform/Export.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <memory>

class CListCtrlEx;
class KorvaneCadDoc;
class PlateProjectDocument;
class QButtonGroup;
class QComboBox;
class QDialog;
class QPlainTextEdit;
class plPlateProduction;
class txtVariable;
class uiFormControls;

class DZ_EXPORT uiPlateProductionDialog : public utTaskPanelDlg {
public:
    static constexpr int kTemplateId = 406;
    static constexpr int kCommand = 33130;
    static constexpr int kImportTitle = 473;
    static constexpr int kImportFilter = 472;
    static constexpr int kNotTextLine = 3204;
    static constexpr int kNumberFormatMessage = 3202;

    enum Id : int {
        IDOK = 1, IDCANCEL = 2,
        kSheetHeading = 1368, kSheetWidth = 1020, kSheetHeight = 1015, kSheetWidthUnits = 1374,
        kSheetHeightUnits = 1375, kPlateHeading = 1381, kPlateWidth = 1369, kPlateHeight = 1370,
        kPlateWidthUnits = 1376, kPlateHeightUnits = 1377, kMarginsHeading = 1380, kMarginLeft = 1006,
        kMarginRight = 1007, kMarginTop = 1008, kMarginBottom = 1009, kLinkMargins = 1360, kSpacingHeading = 1412,
        kSpacingX = 1010, kSpacingY = 1011, kCountHeading = 1379, kPlatesX = 1012, kPlatesY = 1013,
        kAutoCount = 1396, kToolpathHeading = 1378, kCreateToolpaths = 1000, kDataHeading = 1382, kDataBox = 1005,
        kSeparatorLabel = 1394, kComma = 1001, kTab = 1002, kSemicolon = 1003, kSpace = 1004, kHeadings = 1362,
        kImport = 1026, kRowCountLabel = 1414, kRowCount = 1413, kVariablesHeading = 1384, kVariableList = 1363,
        kVariableLabel = 1385, kVariableName = 1386, kAssignmentLabel = 1387, kAssignment = 1364,
        kTypeLabel = 1395, kType = 1365, kFormatHeading = 1388, kDigitsLabel = 1391, kDigits = 1019,
        kDecimalsLabel = 1392, kDecimals = 1018, kStartLabel = 1389, kStart = 1016, kIncrementLabel = 1390,
        kIncrement = 1017,
    };
    // Entries of the assignment list before the columns.
    enum : int { kUnassigned = 0, kCounterEntry = 1, kFirstColumnEntry = 2 };

    // The template is the document's selection; the state is read from the
    // profile and the document (plPlateProduction::Open).
    explicit uiPlateProductionDialog(KorvaneCadDoc& document);
    ~uiPlateProductionDialog() override;

    QWidget* Control(int id) const;
    plPlateProduction& Production() { return *production_; }
    // Template objects on sheet layers: false (message 485) when any were
    // taken out; the dialog then does not stay open.
    bool CheckTemplateAgainstSheets();

    bool UpdateControls() override;

    // Handlers (also for tests).
    void OnCalculate();
    void ImportDataFile();
    void ParseDataText();
    void AutoCalcPlates();
    void OnAssignmentChanged();
    void OnRowSelected(int row);
    int CurrentRow() const { return current_; }

protected:
    bool OnInitDialog() override;

private:
    // Names a typed margin or spacing below 0, or a typed count of plates
    // outside 1 to the most a sheet takes; nothing is made.
    bool RefuseTypedLayout();
    void BuildControls();
    void Connect();
    // Shows the state (false) or reads the controls into it (true); false
    // when typed digits or decimals were refused.
    bool DoDataExchange(bool save);
    void ReadLayoutControls();
    // The text (lines ending in CR LF) into the data box, which parses it.
    void ShowDataText(QString text);
    void FillVariableList();
    void RefreshVariableRow(int row);
    void RefreshAssignmentList();
    void ShowAssignment();
    void ReadAssignment();
    void ShowVariable();
    bool StoreVariable();
    txtVariable* Current() const;
    bool IsMetric() const;

    KorvaneCadDoc& document_;
    std::unique_ptr<PlateProjectDocument> adapter_;
    std::unique_ptr<plPlateProduction> production_;
    std::unique_ptr<uiFormControls> controls_;
    CListCtrlEx* list_ = nullptr;
    QPlainTextEdit* dataBox_ = nullptr;
    QComboBox* assignment_ = nullptr;
    QComboBox* type_ = nullptr;
    QButtonGroup* separators_ = nullptr;
    int current_ = -1;
    // Set while the dialog writes its own controls.
    bool showing_ = false;
};

namespace dz::text {

// Opens the dialog for the open project as a modal dialog over the parent
// (open(), so that the caller returns at once): message 480 and nothing
// when nothing is selected; message 485 and nothing when template objects
// lay on sheet layers. The dialog deletes itself when closed; null when
// none was opened.
DZ_EXPORT QDialog* OpenPlateProductionDialog(KorvaneCadDoc& document, QWidget* parent);

} // namespace dz::text
