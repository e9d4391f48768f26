/*
 * Runs plate production from a modal dialog: data columns or counters are assigned to text
 * variables, plates are laid out on a sheet, and the run is started. OnInitDialog builds and fills
 * the controls and only then connects their signals. DoDataExchange moves settings and the chosen
 * variable between controls and production_; ReadLayoutControls and AutoCalcPlates handle sizes,
 * margins and counts. The data box is the source of the rows, which are rebuilt whenever its text
 * changes. current_ is both the list row and the variable's index. OnCalculate checks the typed
 * fields before it reads them and starts the run.
 */
#include "text/widgets/uiPlateProductionDialog.h"

#include "project/KorvaneCadDoc.h"
#include "project/PlateProjectDocument.h"
#include "cad/vcSelectionList.h"
#include "resources/StringTable.h"
#include "project/plDataFileImport.h"
#include "project/plPlateProduction.h"
#include "project/plTextLine.h"
#include "text/txtVariable.h"
#include "util/MessageBoxes.h"
#include "util/StringFormat.h"
#include "util/widgets/CListCtrlEx.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiFileDialogs.h"
#include "util/widgets/uiFormControls.h"
#include "voronoi/vdProgress.h"
#include "util/widgets/uiNumberFields.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

using namespace dz::resources;
using namespace dz::util;

namespace {

constexpr unsigned kMessageType = 128;
// String-table ids.
constexpr int kUnitsMM = 125;
constexpr int kUnitsInch = 126;
constexpr int kNameColumn = 444;
constexpr int kTypeColumn = 445;
constexpr int kTypeColumnWidth = 446;
constexpr int kTextType = 447;
constexpr int kNumberType = 448;
constexpr int kCounterType = 449;
constexpr int kFieldName = 450;
constexpr int kUnassignedText = 451;
constexpr int kCounterText = 476;
// The smallest width string 446 may give the type column.
constexpr int kNarrowestTypeColumn = 5;
// A line of the data box is read into a buffer of 999 characters.
constexpr int kDataLineLength = 998;
// Decimals shown for a counter's start value and increment.
constexpr int kCounterDecimals = 3;
const QString kTitle = QStringLiteral("Producción de placas");

// A text or number variable without a column shows dashes, as it has nothing to take its value
// from. A counter makes its own values, so its missing column is not looked at.
QString TypeText(const txtVariable& v)
{
    if (v.GetKind() != txtVariable::kCounter && v.GetColumn() < 0)
        return QStringLiteral("----");
    switch (v.GetKind()) {
    case txtVariable::kText: return ResourceString(kTextType);
    case txtVariable::kNumber: return ResourceString(kNumberType);
    case txtVariable::kCounter: return ResourceString(kCounterType);
    default: return QStringLiteral("???");
    }
}

} // namespace

// production_ is built on *adapter_ and controls_ on this object. Members are set up in the order
// the class declares them, whatever the order here, so adapter_ has to be declared before
// production_.
uiPlateProductionDialog::uiPlateProductionDialog(KorvaneCadDoc& document)
    : utTaskPanelDlg(nullptr, kTemplateId), document_(document),
      adapter_(std::make_unique<PlateProjectDocument>(document)),
      production_(std::make_unique<plPlateProduction>(*adapter_)), controls_(std::make_unique<uiFormControls>(*this))
{
    production_->Open();
}

// Defined here, where the classes held by the unique_ptr members are included in full, as deleting
// them needs complete types.
uiPlateProductionDialog::~uiPlateProductionDialog() = default;

QWidget* uiPlateProductionDialog::Control(int id) const
{
    return controls_->Find(id);
}

bool uiPlateProductionDialog::IsMetric() const
{
    return document_.IsMetric();
}

// Null means that no variable is chosen, and the callers test for it. The variable stays the
// property of production_.
txtVariable* uiPlateProductionDialog::Current() const
{
    return production_->Variables().Get(current_);
}

bool uiPlateProductionDialog::CheckTemplateAgainstSheets()
{
    return production_->CheckTemplateAgainstSheets();
}

// Rectangles are left, top, width and height within the panel. This has to run before anything
// else touches dataBox_, separators_, list_, assignment_ or type_, as they are created here.
void uiPlateProductionDialog::BuildControls()
{
    uiFormControls& c = *controls_;
    const QString units = ResourceString(IsMetric() ? kUnitsMM : kUnitsInch);
    // Left column: sizes, margins, spacing, counts, toolpaths.
    c.BoldLabel(kSheetHeading, QStringLiteral("Tamaño de la hoja"), {10, 8, 250, 18});
    c.Label(0, QStringLiteral("Ancho"), {18, 30, 60, 20});
    // The sheet and plate sizes cannot be typed over, yet ReadLayoutControls reads them back from
    // these fields, so the layout holds the numbers as the fields give them.
    c.Edit(kSheetWidth, {80, 28, 80, 22})->setReadOnly(true);
    c.Label(kSheetWidthUnits, units, {166, 30, 70, 20});
    c.Label(0, QStringLiteral("Alto"), {18, 56, 60, 20});
    c.Edit(kSheetHeight, {80, 54, 80, 22})->setReadOnly(true);
    c.Label(kSheetHeightUnits, units, {166, 56, 70, 20});
    c.BoldLabel(kPlateHeading, QStringLiteral("Tamaño de la placa"), {10, 84, 250, 18});
    c.Label(0, QStringLiteral("Ancho"), {18, 106, 60, 20});
    c.Edit(kPlateWidth, {80, 104, 80, 22})->setReadOnly(true);
    c.Label(kPlateWidthUnits, units, {166, 106, 70, 20});
    c.Label(0, QStringLiteral("Alto"), {18, 132, 60, 20});
    c.Edit(kPlateHeight, {80, 130, 80, 22})->setReadOnly(true);
    c.Label(kPlateHeightUnits, units, {166, 132, 70, 20});
    c.BoldLabel(kMarginsHeading, QStringLiteral("Márgenes de la hoja"), {10, 160, 250, 18});
    c.Label(0, QStringLiteral("Izquierdo"), {18, 182, 70, 20});
    c.Edit(kMarginLeft, {90, 180, 70, 22});
    c.Label(0, QStringLiteral("Derecho"), {18, 208, 70, 20});
    c.Edit(kMarginRight, {90, 206, 70, 22});
    c.Label(0, QStringLiteral("Superior"), {18, 234, 70, 20});
    c.Edit(kMarginTop, {90, 232, 70, 22});
    c.Label(0, QStringLiteral("Inferior"), {18, 260, 70, 20});
    c.Edit(kMarginBottom, {90, 258, 70, 22});
    c.Check(kLinkMargins, QStringLiteral("Márgenes iguales"), {166, 182, 120, 20});
    c.BoldLabel(kSpacingHeading, QStringLiteral("Espaciado"), {10, 288, 250, 18});
    c.Label(0, QStringLiteral("X"), {18, 310, 20, 20});
    c.Edit(kSpacingX, {40, 308, 70, 22});
    c.Label(0, QStringLiteral("Y"), {120, 310, 20, 20});
    c.Edit(kSpacingY, {142, 308, 70, 22});
    c.BoldLabel(kCountHeading, QStringLiteral("Número de placas"), {10, 338, 250, 18});
    c.Label(0, QStringLiteral("Número en X"), {18, 360, 90, 20});
    c.Edit(kPlatesX, {110, 358, 50, 22});
    c.Label(0, QStringLiteral("Número en Y"), {18, 386, 90, 20});
    c.Edit(kPlatesY, {110, 384, 50, 22});
    c.Check(kAutoCount, QStringLiteral("Cálculo automático"), {166, 360, 120, 20});
    c.BoldLabel(kToolpathHeading, QStringLiteral("Opciones de trayectoria de herramienta"), {10, 414, 280, 18});
    c.Check(kCreateToolpaths, QStringLiteral("Crear trayectorias"), {18, 436, 200, 20});

    // Right column: the data and the variables.
    c.BoldLabel(kDataHeading, QStringLiteral("Datos para grabar"), {300, 8, 400, 18});
    dataBox_ = new QPlainTextEdit(this);
    dataBox_->setGeometry(300, 28, 400, 110);
    dataBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
    SetControlId(dataBox_, kDataBox);
    c.Label(kSeparatorLabel, QStringLiteral("Separador"), {300, 144, 70, 20});
    separators_ = new QButtonGroup(this);
    c.Radio(kComma, QStringLiteral("Coma"), {372, 144, 60, 20}, separators_);
    c.Radio(kTab, QStringLiteral("Tabul"), {434, 144, 60, 20}, separators_);
    // The semicolon's button: "Dos puntos" named the colon.
    c.Radio(kSemicolon, QStringLiteral("Punto y coma"), {496, 144, 100, 20}, separators_);
    c.Radio(kSpace, QStringLiteral("Espacio"), {372, 166, 80, 20}, separators_);
    // With the control id as the button's id in the group, checkedId() minus kComma is the
    // separator kind. That needs the four ids to follow each other from kComma without a gap, in
    // the order of the kinds 0 to 3.
    for (int id : {kComma, kTab, kSemicolon, kSpace})
        separators_->setId(c.FindButton(id), id);
    c.Check(kHeadings, QStringLiteral("Primera fila: nombres de columnas"), {300, 190, 250, 20});
    c.Button(kImport, QStringLiteral("Importar de archivo..."), {300, 214, 160, 26});
    c.Label(kRowCountLabel, QStringLiteral("Número de placas:"), {540, 218, 110, 20});
    c.Edit(kRowCount, {652, 216, 48, 22})->setReadOnly(true);
    c.BoldLabel(kVariablesHeading, QStringLiteral("Asignación de variables"), {300, 248, 400, 18});
    list_ = new CListCtrlEx(this);
    list_->setGeometry(300, 268, 190, 150);
    SetControlId(list_, kVariableList);
    list_->InsertColumn(0, ResourceString(kNameColumn));
    list_->InsertColumn(1, ResourceString(kTypeColumn));
    c.Label(kVariableLabel, QStringLiteral("Variable"), {498, 270, 80, 20});
    c.BoldLabel(kVariableName, QString(), {580, 270, 120, 20});
    c.Label(kAssignmentLabel, QStringLiteral("Asignada a"), {498, 294, 80, 20});
    assignment_ = new QComboBox(this);
    assignment_->setGeometry(580, 292, 120, 22);
    // The combo is made by hand, so it gets its id here; UpdateControls enables it by that id like
    // the other controls.
    SetControlId(assignment_, kAssignment);
    c.Label(kTypeLabel, QStringLiteral("Tipo"), {498, 320, 80, 20});
    type_ = new QComboBox(this);
    type_->setGeometry(580, 318, 120, 22);
    SetControlId(type_, kType);
    c.BoldLabel(kFormatHeading, QStringLiteral("Formato del número"), {498, 346, 200, 18});
    c.Label(kDigitsLabel, QStringLiteral("Número de cifras"), {498, 366, 140, 20});
    c.Edit(kDigits, {640, 364, 60, 22});
    c.Label(kDecimalsLabel, QStringLiteral("Número de decimales"), {498, 390, 140, 20});
    c.Edit(kDecimals, {640, 388, 60, 22});
    c.Label(kStartLabel, QStringLiteral("Valor inicial"), {498, 414, 140, 20});
    c.Edit(kStart, {640, 412, 60, 22});
    c.Label(kIncrementLabel, QStringLiteral("Incremento"), {498, 438, 140, 20});
    c.Edit(kIncrement, {640, 436, 60, 22});

    c.Button(IDOK, QStringLiteral("Calcular"), {510, 474, 90, 28});
    c.Button(IDCANCEL, QStringLiteral("Cerrar"), {610, 474, 90, 28});
    // OpenPlateProductionDialog takes this size as the panel's smallest, so a control placed
    // further out needs a larger size here.
    resize(710, 512);
}

// Called once the controls have their first values, so that filling them sets off none of these
// handlers.
void uiPlateProductionDialog::Connect()
{
    uiFormControls& c = *controls_;
    connect(c.FindButton(IDOK), &QAbstractButton::clicked, this, [this] { OnCalculate(); });
    connect(c.FindButton(IDCANCEL), &QAbstractButton::clicked, this, [this] {
        // The panel is only the content; the dialog around it is its window, and that is what has
        // to be closed.
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->reject();
    });
    // AutoCalcPlates reads the margins again before it does anything else, so the link takes
    // effect in the layout even when the counts are not automatic.
    connect(c.FindButton(kLinkMargins), &QAbstractButton::clicked, this, [this] {
        AutoCalcPlates();
        UpdateControls();
    });
    connect(c.FindButton(kAutoCount), &QAbstractButton::clicked, this, [this] {
        DoDataExchange(true);
        UpdateControls();
    });
    // activated comes only from the user's own choice, so setCurrentIndex in ShowVariable does not
    // lead back into storing the variable.
    connect(type_, &QComboBox::activated, this, [this] {
        DoDataExchange(true);
        UpdateControls();
    });
    connect(separators_, &QButtonGroup::idClicked, this, [this] { DoDataExchange(true); });
    connect(c.FindButton(kHeadings), &QAbstractButton::clicked, this, [this] {
        DoDataExchange(true);
        RefreshAssignmentList();
    });
    // This also carries an imported file into the data: ImportDataFile only sets the box's text,
    // and the change it causes starts the parsing.
    connect(dataBox_, &QPlainTextEdit::textChanged, this, [this] { ParseDataText(); });
    for (int id : {kSheetWidth, kSheetHeight, kPlateWidth, kPlateHeight, kMarginLeft, kMarginRight, kMarginTop,
                   kMarginBottom, kSpacingX, kSpacingY})
        connect(static_cast<QLineEdit*>(c.Find(id)), &QLineEdit::textChanged, this, [this] {
            // Numbers the dialog writes itself are left alone while showing_ is set; otherwise a
            // half-filled form would be read back into the layout.
            if (!showing_)
                AutoCalcPlates();
        });
    connect(c.FindButton(kImport), &QAbstractButton::clicked, this, [this] { ImportDataFile(); });
    connect(assignment_, &QComboBox::activated, this, [this] { OnAssignmentChanged(); });
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) { OnRowSelected(now.isValid() ? now.row() : -1); });
}

// The order matters: controls before values, values before signals. AutoCalcPlates and
// UpdateControls come last because they read what the fields and boxes then show.
bool uiPlateProductionDialog::OnInitDialog()
{
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    showing_ = true;
    DoDataExchange(false);
    showing_ = false;
    list_->SetExtendedStyle(0, kListFullRowSelect | kListGridLines);
    ShowDataText(production_->data.GetText());
    // Called by hand, as textChanged is not connected yet and setting the box's text has started
    // nothing.
    ParseDataText();
    FillVariableList();
    RefreshAssignmentList();
    // The position in this combo is stored as the variable's kind by StoreVariable, so text has to
    // stay at 0 and number at 1, matching kText and kNumber.
    type_->addItem(ResourceString(kTextType));
    type_->addItem(ResourceString(kNumberType));
    Connect();
    AutoCalcPlates();
    UpdateControls();
    return true;
}

void uiPlateProductionDialog::FillVariableList()
{
    list_->DeleteAllItems();
    const txtVariableList& variables = production_->Variables();
    if (variables.IsEmpty())
        return;
    // The width comes from a string resource. Text that is not a number turns into 0 and is raised
    // to 5, so the column cannot vanish.
    const int typeWidth = std::max(ResourceString(kTypeColumnWidth).toInt(), kNarrowestTypeColumn);
    list_->SetColumnWidth(1, typeWidth);
    // The list's own width: its viewport has no size before it is shown.
    const int room = list_->width() - 2 * list_->frameWidth();
    // The name column gets 98 percent of the room less the type column. With 188 pixels of room
    // and a type column of 60 that is 184 - 60 = 124, which leaves 4 pixels free.
    list_->SetColumnWidth(0, room * 98 / 100 - typeWidth);
    for (int i = 0; i < variables.Count(); ++i) {
        const txtVariable& v = *variables.Get(i);
        // Rows go in by variable index and must stay in that order, since a row number is used
        // directly to find its variable.
        list_->InsertItem(i, v.GetName(), 0, static_cast<quintptr>(i));
        list_->SetItemText(i, 1, TypeText(v));
    }
}

void uiPlateProductionDialog::RefreshVariableRow(int row)
{
    if (const txtVariable* v = production_->Variables().Get(row))
        list_->SetItemText(row, 1, TypeText(*v));
}

// Rebuilds the choices from the data: unassigned, counter, then one entry for each column of the
// longest row. The choice is kept by position only; a caller that wants the variable's own
// assignment shown has to call ShowAssignment afterwards.
void uiPlateProductionDialog::RefreshAssignmentList()
{
    const int selected = assignment_->currentIndex();
    int largest = 0;
    int smallest = 0;
    production_->data.GetFieldCountRange(largest, smallest);
    const QSignalBlocker block(assignment_);
    assignment_->clear();
    assignment_->addItem(ResourceString(kUnassignedText));
    assignment_->addItem(ResourceString(kCounterText));
    for (int column = 0; column < largest; ++column)
        assignment_->addItem(production_->data.GetHeading(column, kFieldName));
    // With 3 columns and kFirstColumnEntry at 2, positions 0 to 4 are kept, while an old position
    // 5 goes back to unassigned. The constant has to equal the number of fixed entries added
    // above.
    assignment_->setCurrentIndex(selected >= 0 && selected < kFirstColumnEntry + largest ? selected : kUnassigned);
    controls_->SetInteger(kRowCount, production_->data.GetRowCount());
}

void uiPlateProductionDialog::ShowAssignment()
{
    const QSignalBlocker block(assignment_);
    txtVariable* v = Current();
    if (!v) {
        assignment_->setCurrentIndex(-1);
        return;
    }
    int entry = kUnassigned;
    if (v->GetKind() == txtVariable::kCounter)
        entry = kCounterEntry;
    else if (v->GetColumn() >= 0)
        entry = v->GetColumn() + kFirstColumnEntry;
    // Column 4 needs entry 6, but 3 columns give only 5 entries, so the column is taken away from
    // the variable. The combo then shows no choice, and ReadAssignment passes over an index of -1.
    if (entry >= assignment_->count()) {
        // The column went with a new data file.
        v->SetColumn(-1);
        RefreshVariableRow(current_);
        entry = -1;
    }
    assignment_->setCurrentIndex(entry);
}

// The reverse of ShowAssignment: entry 3 gives column 1 when columns start at entry 2. With no
// variable or no choice nothing is stored.
void uiPlateProductionDialog::ReadAssignment()
{
    txtVariable* v = Current();
    const int entry = assignment_->currentIndex();
    if (!v || entry < 0)
        return;
    if (entry == kCounterEntry) {
        v->SetKind(txtVariable::kCounter);
        v->SetColumn(-1);
        return;
    }
    v->SetColumn(entry == kUnassigned ? -1 : entry - kFirstColumnEntry);
    // Leaving the counter entry has to end the counter kind too, or ShowAssignment would show the
    // variable as a counter again. It starts over as text.
    if (v->GetKind() == txtVariable::kCounter)
        v->SetKind(txtVariable::kText);
}

void uiPlateProductionDialog::OnAssignmentChanged()
{
    ReadAssignment();
    RefreshVariableRow(current_);
    DoDataExchange(true);
    UpdateControls();
}

// Stores the fields into the variable being left before current_ moves on, as StoreVariable writes
// to whatever current_ names. Row -1, which comes when the list has no current row, leaves no
// variable chosen.
void uiPlateProductionDialog::OnRowSelected(int row)
{
    if (row == current_)
        return;
    if (Current() && !StoreVariable()) {
        // A refused number format keeps the row it was typed for.
        const QSignalBlocker block(list_->selectionModel());
        // The list has already moved to the new row by now. Its selection signals are blocked
        // while the old row is put back, so that this handler is not entered again.
        list_->SetItemSelected(row, false);
        list_->SetFocusItem(current_);
        list_->SetItemSelected(current_, true);
        return;
    }
    // current_ has to change before the two calls below, which find the variable through it.
    current_ = row;
    ShowVariable();
    UpdateControls();
}

void uiPlateProductionDialog::ShowVariable()
{
    showing_ = true;
    const txtVariable* v = Current();
    const bool metric = IsMetric();
    controls_->SetText(kVariableName, v ? v->GetName() : QString());
    ShowAssignment();
    const bool counter = v && v->GetKind() == txtVariable::kCounter;
    // Having no variable counts as text here, so the digit and decimal fields then show 0.
    const bool text = !v || v->GetKind() == txtVariable::kText;
    controls_->SetInteger(kDigits, text ? 0 : v->GetDigits());
    controls_->SetInteger(kDecimals, text ? 0 : v->GetDecimals());
    // Only a counter has values of its own to show. Other kinds show 1 for start and increment,
    // which is also what StoreVariable reads if the variable is turned into a counter, and without
    // a variable both show 0.
    controls_->SetNumber(kStart, counter ? v->GetStartValue() : (v ? 1.0 : 0.0), metric, kCounterDecimals);
    controls_->SetNumber(kIncrement, counter ? v->GetIncrement() : (v ? 1.0 : 0.0), metric, kCounterDecimals);
    {
        const QSignalBlocker block(type_);
        type_->setCurrentIndex(v && v->GetKind() == txtVariable::kNumber ? 1 : 0);
    }
    showing_ = false;
}

// Returns false only when the number format is refused, and true when there is nothing to store.
// The kind is written first, so a change of type remains even if the format is then refused.
bool uiPlateProductionDialog::StoreVariable()
{
    txtVariable* v = Current();
    if (!v)
        return true;
    const int kind = v->GetKind();
    // The type combo knows only text and number. A counter is left out, as its kind comes from the
    // assignment and would be overwritten by the combo's position.
    if (kind != txtVariable::kCounter && type_->currentIndex() >= 0 && type_->currentIndex() != kind) {
        v->SetKind(type_->currentIndex());
        RefreshVariableRow(current_);
    }
    if (v->GetKind() == txtVariable::kText)
        return true;
    const int digits = controls_->Integer(kDigits);
    const int decimals = controls_->Integer(kDecimals);
    // Both values are tested before either is stored, so a refusal leaves the variable's old
    // format whole.
    if (!txtVariable::DigitsInRange(digits) || !txtVariable::DecimalsInRange(decimals)) {
        MessageBoxText(FillPrintfFormat(ResourceString(kNumberFormatMessage),
                                        {QString::number(txtVariable::kMostDigits),
                                         QString::number(txtVariable::kMostDecimals)}),
                       kMessageType);
        return false;
    }
    v->SetDigits(digits);
    v->SetDecimals(decimals);
    if (v->GetKind() == txtVariable::kCounter)
        v->SetCounter(controls_->Number(kStart), controls_->Number(kIncrement));
    return true;
}

// Copies the typed sizes, margins and spacing into the layout. While the margins are linked the
// left one stands for all four; the other three fields are not rewritten here, so unlinking takes
// up their own numbers again.
void uiPlateProductionDialog::ReadLayoutControls()
{
    plPlateProduction& p = *production_;
    uiFormControls& c = *controls_;
    p.layout.sheetWidth = c.Number(kSheetWidth);
    p.layout.sheetHeight = c.Number(kSheetHeight);
    p.layout.plateWidth = c.Number(kPlateWidth);
    p.layout.plateHeight = c.Number(kPlateHeight);
    p.linkMargins = c.IsChecked(kLinkMargins);
    p.layout.margins.left = c.Number(kMarginLeft);
    p.layout.margins.right = p.linkMargins ? p.layout.margins.left : c.Number(kMarginRight);
    p.layout.margins.top = p.linkMargins ? p.layout.margins.left : c.Number(kMarginTop);
    p.layout.margins.bottom = p.linkMargins ? p.layout.margins.left : c.Number(kMarginBottom);
    p.layout.margins.xSpacing = c.Number(kSpacingX);
    p.layout.margins.ySpacing = c.Number(kSpacingY);
}

// With save false it shows the stored values and returns true. With save true it stores counts,
// options, separator and the chosen variable, and returns false if the number format is refused.
// It does not read the layout numbers in that direction; ReadLayoutControls does.
bool uiPlateProductionDialog::DoDataExchange(bool save)
{
    plPlateProduction& p = *production_;
    uiFormControls& c = *controls_;
    const bool metric = IsMetric();
    if (!save) {
        const plMargins& m = p.layout.margins;
        c.SetNumber(kSheetWidth, p.layout.sheetWidth, metric);
        c.SetNumber(kSheetHeight, p.layout.sheetHeight, metric);
        c.SetNumber(kPlateWidth, p.layout.plateWidth, metric);
        c.SetNumber(kPlateHeight, p.layout.plateHeight, metric);
        c.SetNumber(kMarginLeft, m.left, metric);
        c.SetNumber(kMarginRight, p.linkMargins ? m.left : m.right, metric);
        c.SetNumber(kMarginTop, p.linkMargins ? m.left : m.top, metric);
        c.SetNumber(kMarginBottom, p.linkMargins ? m.left : m.bottom, metric);
        c.SetNumber(kSpacingX, m.xSpacing, metric);
        c.SetNumber(kSpacingY, m.ySpacing, metric);
        c.SetInteger(kPlatesX, p.platesX);
        c.SetInteger(kPlatesY, p.platesY);
        c.SetChecked(kAutoCount, p.autoCount);
        c.SetChecked(kLinkMargins, p.linkMargins);
        c.SetChecked(kCreateToolpaths, p.createToolpaths);
        const int kind = p.data.GetSeparatorKind();
        // A kind outside 0 to 3 belongs to none of the buttons. The clamp only finds a valid id
        // for it, and that button is then set unchecked: kind 7 goes to kComma + 3 with false.
        c.SetChecked(kComma + std::clamp(kind, 0, 3), kind >= 0 && kind <= 3);
        c.SetChecked(kHeadings, p.data.GetHeadings());
        ShowVariable();
        return true;
    }
    p.platesX = c.Integer(kPlatesX);
    p.platesY = c.Integer(kPlatesY);
    p.autoCount = c.IsChecked(kAutoCount);
    p.createToolpaths = c.IsChecked(kCreateToolpaths);
    const int checked = separators_->checkedId();
    // With no button checked the group reports -1, and the kind stays as the data has it, so a
    // separator that has no button survives the exchange.
    const int kind = checked >= kComma ? checked - kComma : p.data.GetSeparatorKind();
    const bool headings = c.IsChecked(kHeadings);
    // The data is split anew only on a real change, and the column choices have to follow, as
    // another separator can give another number of columns.
    if (kind != p.data.GetSeparatorKind() || headings != p.data.GetHeadings()) {
        p.data.SetSeparator(kind, p.data.GetCustomSeparator());
        p.data.SetHeadings(headings);
        RefreshAssignmentList();
    }
    // Reads the combo after any rebuild above. If the new separator left too few columns, the
    // combo now stands at unassigned, and that is what the variable gets.
    ReadAssignment();
    return StoreVariable();
}

void uiPlateProductionDialog::ShowDataText(QString text)
{
    // The box holds lines, not line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // One closing line end is dropped, as the box would show it as an extra empty line:
    // "a\r\nb\r\n" becomes "a\nb", two lines.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    dataBox_->setPlainText(text);
}

// Builds the rows afresh from the box, so the data cannot keep a line the user has deleted. Empty
// lines give no row and thus no plate count.
void uiPlateProductionDialog::ParseDataText()
{
    plTextData& data = production_->data;
    data.Clear();
    for (QTextBlock line = dataBox_->document()->begin(); line.isValid(); line = line.next()) {
        // What a line holds beyond 998 characters does not reach the data, though the box still
        // shows it.
        const QString text = line.text().left(kDataLineLength);
        if (!text.isEmpty())
            data.AddLine(text);
    }
    RefreshAssignmentList();
    // Has to follow the rebuild of the choices: it compares the variable's column with the new
    // entry count and replaces the position kept by RefreshAssignmentList. The rows are refreshed
    // after it, as a column may have been taken away.
    ShowAssignment();
    for (int row = 0; row < production_->Variables().Count(); ++row)
        RefreshVariableRow(row);
}

// Reads the layout even when the counts are typed by hand, so callers can rely on it to bring the
// layout up to date. Only the counts depend on autoCount.
void uiPlateProductionDialog::AutoCalcPlates()
{
    ReadLayoutControls();
    if (!production_->autoCount)
        return;
    production_->AutoCalcPlates();
    showing_ = true;
    controls_->SetInteger(kPlatesX, production_->platesX);
    controls_->SetInteger(kPlatesY, production_->platesY);
    showing_ = false;
    UpdateControls();
}

// Derives every enabled and read-only state from the check boxes and the chosen variable, so it
// can be called after any change and in any number. It does nothing until the list exists.
bool uiPlateProductionDialog::UpdateControls()
{
    if (!list_)
        return true;
    uiFormControls& c = *controls_;
    const bool linked = c.IsChecked(kLinkMargins);
    for (int id : {kMarginRight, kMarginTop, kMarginBottom})
        c.Enable(id, !linked);
    const bool automatic = c.IsChecked(kAutoCount);
    // Read-only rather than disabled, so the computed counts are shown as normal text but cannot
    // be typed over.
    for (int id : {kPlatesX, kPlatesY})
        static_cast<QLineEdit*>(c.Find(id))->setReadOnly(automatic);
    c.Enable(kCreateToolpaths, !production_->Associations().empty());
    const txtVariable* v = Current();
    for (int id : {kVariableLabel, kVariableName, kAssignmentLabel, kAssignment, kTypeLabel})
        c.Enable(id, v != nullptr);
    const bool counter = v && v->GetKind() == txtVariable::kCounter;
    const bool number = v && v->GetKind() == txtVariable::kNumber;
    // The type can be chosen only for a variable that has a column; an unassigned one shows dashes
    // instead, and a counter has its type fixed.
    c.Enable(kType, v && !counter && v->GetColumn() >= 0);
    for (int id : {kFormatHeading, kDigitsLabel, kDigits, kDecimalsLabel, kDecimals})
        c.Enable(id, number || counter);
    for (int id : {kStartLabel, kStart, kIncrementLabel, kIncrement})
        c.Enable(id, counter);
    return true;
}

// A cancelled file dialog, a file that cannot be opened and one that is not text all return early
// and leave the data box as it was.
void uiPlateProductionDialog::ImportDataFile()
{
    uiFileDialogRequest request;
    request.title = ResourceString(kImportTitle);
    request.filter = ResourceString(kImportFilter);
    request.defaultSuffix = QStringLiteral("txt");
    const QString path = FileDialogs().OpenFileName(request);
    if (path.isEmpty())
        return;
    const plDataFileImport read = plDataFileImport::ReadFile(path);
    switch (read.status) {
    case plDataFileImport::Status::kCannotOpen:
        MessageBoxById(plDataFileImport::kCannotOpenMessage, kMessageType);
        return;
    case plDataFileImport::Status::kNotText:
        // The data box keeps what it held.
        MessageBoxText(ResourceString(plDataFileImport::kNoDataMessage) + QStringLiteral("\n") +
                           ResourceString(kNotTextLine),
                       kMessageType);
        return;
    case plDataFileImport::Status::kRead: break;
    }
    // An empty file is reported but not refused: its empty text still goes into the box and clears
    // the rows.
    if (read.text.isEmpty())
        MessageBoxById(plDataFileImport::kNoDataMessage, kMessageType);
    ShowDataText(read.text);
}

// Returns true when a field was refused, and stops at the first such field, so the user deals with
// one at a time.
bool uiPlateProductionDialog::RefuseTypedLayout()
{
    uiFormControls& c = *controls_;
    // A margin or a spacing below 0 would set plates off the sheet or over
    // each other. Linked margins take the left one's.
    for (int id : {kMarginLeft, kMarginRight, kMarginTop, kMarginBottom, kSpacingX, kSpacingY}) {
        QWidget& field = *c.Find(id);
        // UpdateControls disables the right, top and bottom margins while they are linked, so the
        // enabled test skips numbers that will not be used.
        if (field.isEnabled() && RefuseFieldBelow(field, 0.0))
            return true;
    }
    // Counted by the dialog, the counts are not the user's.
    const auto refuse = [&c](int id) { return RefuseFieldOutside(*c.Find(id), 1, plPlateProduction::kMostPlatesPerAxis); };
    return !c.IsChecked(kAutoCount) && (refuse(kPlatesX) || refuse(kPlatesY));
}

void uiPlateProductionDialog::OnCalculate()
{
    // Fields that cannot be read as numbers are refused first, because the range checks in
    // RefuseTypedLayout depend on readable values.
    if (dz::util::RefuseUnreadableField(*this) || RefuseTypedLayout())
        return;
    ReadLayoutControls();
    if (!DoDataExchange(true))
        return;
    // DoDataExchange has just taken the counts from their fields, so automatic counts are computed
    // again from the layout as it stands now, right before the run.
    if (production_->autoCount)
        AutoCalcPlates();
    // The progress bar's Cancel sits in the main window's status bar, which
    // this modal dialog keeps from the user's clicks: the dialog steps
    // aside while the sheets are made, and comes back when they are.
    QWidget* dialog = window();
    // Without a dialog around it the panel is its own window; it is then left in place. A window
    // that is already hidden is not brought up afterwards either.
    const bool stepAside = dialog != this && dialog->isVisible();
    if (stepAside)
        dialog->hide();
    std::unique_ptr<vdProgress> progress = vdProgress::Create(ResourceString(plPlateProduction::kRunDescription));
    production_->Calculate(progress.get());
    // Create may give no progress object; the run then gets a null pointer, and there is nothing
    // to close.
    if (progress)
        progress->Close();
    progress.reset();
    if (stepAside) {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
    document_.RedrawView();
    // The toolpath box depends on the associations in production_, which the run may have changed.
    UpdateControls();
}

// Checks the selection before anything is created. Returns null when nothing is selected or the
// form cannot start; otherwise the dialog is already open on return. The form keeps a reference to
// the document, which therefore has to outlive the dialog.
QDialog* dz::text::OpenPlateProductionDialog(KorvaneCadDoc& document, QWidget* parent)
{
    if (document.GetSelection().Count() == 0) {
        MessageBoxById(plPlateProduction::kNoSelectionMessage, kMessageType);
        return nullptr;
    }
    auto* dialog = new QDialog(parent);
    // The dialog deletes itself once closed, so the caller must not delete it then or use the
    // returned pointer afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(kTitle);
    auto* form = new uiPlateProductionDialog(document);
    if (!form->Create(dialog) || !form->CheckTemplateAgainstSheets()) {
        // The form goes first: if Create has made it a child of the dialog, deleting the dialog
        // first would delete the form too, and the second delete would hit it again.
        delete form;
        delete dialog;
        return nullptr;
    }
    form->setMinimumSize(form->size());
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    // open() shows the dialog as modal and returns at once, so code after this call runs while the
    // user is still at work in it.
    dialog->open();
    return dialog;
}
