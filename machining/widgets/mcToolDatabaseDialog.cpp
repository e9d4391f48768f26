/*
 * Runs the dialog that lists the stored tools, edits one at a time and hands back a copy of the
 * chosen one; given a tool to edit, it works on a copy of that tool alone and loads no list.
 * tools_ holds the tools in row order, selectedIndex_ the tool being edited (-1 for none or a new
 * one) and shownRow_ the row last dealt with. Typed values reach a tool through ApplyChanges,
 * which checks them, builds a new tool and stores it; OnOK then writes the file. OnInitDialog
 * builds the controls before anything fills them.
 */
#include "machining/widgets/mcToolDatabaseDialog.h"

#include "machining/mcMachineCatalogue.h"
#include "machining/mcTool.h"
#include "machining/widgets/mcDrawVectorButton.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/StringFormat.h"
#include "util/widgets/CListCtrlEx.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiResourceImages.h"
#include "util/widgets/uiNumberFields.h"
#include "util/LocaleNumberFormat.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <optional>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::machining;

namespace {

constexpr int kWrongKind = 260;
constexpr int kEditTitle = 259;
constexpr int kDescriptionColumn = 247;
// The name column at least fills the list.
constexpr int kNameColumnWidth = 190;
// The list is this much wider than the names' column of the dialog
// template, and the tool's data stand that much further right: the shipped
// tools' names ("Fresa de forma cuarto de caña R3") show whole.
constexpr int kListWidening = 64;
// Where the tool's data begin, left of the widening.
constexpr int kDataLeft = 212;
// Ids of message texts. kInvalidHeader opens the refusal boxes of ValidateValues and ApplyChanges,
// and the texts of the failed checks follow it, joined when several apply.
constexpr int kInvalidHeader = 230;
constexpr int kAngleMessage = 232;
constexpr int kFlatTooLarge = 252;
constexpr int kTipTooLarge = 413;
constexpr int kNameNotUnique = 248;
constexpr int kNoKind = 249;
constexpr int kPassTooDeep = 269;
constexpr int kSaveQuestion = 256;
// How far a pass may go past the cone before it is refused.
constexpr double kConeSlack = 0.001;
// Tries of MakeUniqueName before it gives the last name tried.
constexpr int kMostNameTries = 100;
// The widest tool the machining takes: its shape reaches at most 1000 mm
// from its axis.
constexpr double kWidestToolMM = 2000.0;

const QString kTitle = QStringLiteral("Base de datos de herramientas");

// Kind texts of the kind combo.
int KindText(int kind)
{
    switch (kind) {
    case 0: return 393;
    case 1: return 395;
    case 2: return 396;
    case 3: return 397;
    case 4: return 398;
    case 5: return 107;
    case 6: return 400;
    case 8: return 402;
    case 9: return 403;
    // Kind 7 has an icon in KindIcons but no text here, so it gets 0 like an unknown kind.
    default: return 0;
    }
}

// List icons by kind: resource icons 280 to 288 for kinds 0 to 8, 352 for 9.
// The list counts its images from 1 (0 is no image), so a tool of kind k
// shows image k + 1, and the list's image 0 is an empty place.
std::vector<QIcon> KindIcons()
{
    std::vector<QIcon> icons{QIcon()};
    // The position in this list is the kind number, so a new icon belongs at the end; one put in
    // the middle would shift the icons of the kinds after it.
    for (int id : {280, 281, 282, 283, 284, 285, 286, 287, 288, 352})
        icons.emplace_back(LoadResourceBitmap(id));
    return icons;
}

} // namespace

// Sets the starting values in the document's units and takes either a copy of the tool to edit or
// the whole database. No control exists yet: what needs one waits for OnInitDialog.
mcToolDatabaseDialog::mcToolDatabaseDialog(const mcTool* editTool, const std::vector<int>& allowedTypes,
                                           const mcTool* selectTool, const QString& wrongTypeMessage, int flags)
    : utTaskPanelDlg(nullptr, kTemplateId), controls_(*this)
{
    const bool metric = IsMetricUnits();
    toolData_.ToolInMM = metric;
    toolData_.ToolDia = metric ? 12.0 : 0.5;
    toolData_.Stepdown = metric ? 6.0 : 0.25;
    toolData_.Stepover = metric ? 4.0 : 0.2;
    toolData_.ClearStepover = metric ? 4.0 : 0.2;
    toolData_.FeedRate = metric ? 50.0 : 2.0;
    toolData_.PlungeRate = metric ? 25.0 : 1.0;
    toolData_.RateUnits = metric ? 0 : 3;
    toolData_.SpindleSpeed = 12000;
    toolData_.ToolNumber = 1;
    values_.rateUnits = toolData_.RateUnits;
    readOnly_ = !TheMachineCatalogue().CanEditToolDatabase();
    // Kept as a bare pointer and read in OnInitDialog, so the caller's tool must live until then.
    selectTool_ = selectTool;
    // Only the low byte of the flags counts: 0x100 leaves this false.
    selectFlag_ = (flags & 0xFF) != 0;
    for (int kind : allowedTypes) {
        // Entries of -1 are left out, so a list of nothing but -1 ends up empty, and an empty list
        // restricts no kind in the later checks.
        if (kind != -1)
            allowedTypes_.push_back(kind);
    }
    wrongTypeMessage_ = wrongTypeMessage.isEmpty() ? ResourceString(kWrongKind) : wrongTypeMessage;
    // Working on a copy leaves the caller's tool as it was; the edited one is fetched with
    // GetSelectedTool.
    if (editTool != nullptr)
        editTool_ = editTool->Clone(editTool->InMM());
    else
        LoadToolDatabase(TheMachineCatalogue().GetToolDatabasePath());
    setWindowTitle(kTitle);
}

mcToolDatabaseDialog::~mcToolDatabaseDialog() = default;

// Refusing the event and calling OnCancel gives the window's close button the same way out as
// Cancel, with IDCANCEL as the result.
void mcToolDatabaseDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    OnCancel();
}

void mcToolDatabaseDialog::keyPressEvent(QKeyEvent* event)
{
    // A normal modal dialog: Enter is OK, Esc Cancel.
    if (event->key() == Qt::Key_Escape) {
        OnCancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnOK();
        return;
    }
    utTaskPanelDlg::keyPressEvent(event);
}

// Hands the caller a copy of its own, so it outlives the dialog. A valid index picks from the
// list; -1 gives the edited tool when there is one; otherwise the result is null, as for a new
// tool not yet applied.
std::unique_ptr<mcTool> mcToolDatabaseDialog::GetSelectedTool() const
{
    if (selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(tools_.size())) {
        const mcTool& tool = *tools_[static_cast<std::size_t>(selectedIndex_)];
        return tool.Clone(tool.InMM());
    }
    if (selectedIndex_ == -1 && editTool_)
        return editTool_->Clone(editTool_->InMM());
    return nullptr;
}

// ---- Controls ----------------------------------------------------------------------

void mcToolDatabaseDialog::BuildControls()
{
    auto* group = new QGroupBox(QStringLiteral("Datos de la herramienta"), this);
    group->setGeometry(212, 4, 428, 412);
    SetControlId(group, kGroup);
    // The group box is a sibling of the fields it frames, not their parent, so it has to lie
    // beneath them.
    group->lower();

    controls_.BoldLabel(kListCaption, QStringLiteral("Lista de herramientas"), QRect(8, 8, 196, 18));
    list_ = new CListCtrlEx(this);
    list_->setGeometry(8, 28, 196 + kListWidening, 350);
    SetControlId(list_, kList);
    // The selection handler takes the first selected row alone, which relies on single selection.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHeaderHidden(true);
    list_->InsertColumn(0, ResourceString(kDescriptionColumn), Qt::AlignLeft, kNameColumnWidth);
    list_->SetImageList(KindIcons());
    const auto button = [this](int id, const QString& text, const QRect& rect, auto handler) {
        QPushButton* b = controls_.Button(id, text, rect);
        QObject::connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    button(kNew, QStringLiteral("Nueva..."), QRect(8, 384, 62, 26), [this] { OnNew(); });
    button(kCopy, QStringLiteral("Copiar..."), QRect(74, 384, 62, 26), [this] { OnCopy(); });
    button(kDelete, QStringLiteral("Eliminar"), QRect(140, 384, 64, 26), [this] { OnDelete(); });
    controls_.Spin(kMoveSpin, QRect(8, 414, 22, 30), [this](bool up) { OnMoveSpin(up); });

    const auto label = [this](int id, const QString& text, int y) { controls_.Label(id, text, QRect(222, y, 150, 20)); };
    const auto edit = [this](int id, int x, int y, int w, void (mcToolDatabaseDialog::*handler)()) {
        QLineEdit* e = controls_.Edit(id, QRect(x, y, w, 22));
        // textEdited comes from the user's typing and not from setText, so filling the fields from
        // a tool does not set off the change handlers.
        QObject::connect(e, &QLineEdit::textEdited, this, [this, handler] { (this->*handler)(); });
        return e;
    };
    const auto unit = [this](int id, int x, int y, const QString& text) { controls_.Label(id, text, QRect(x, y, 60, 20)); };

    label(kNameLabel, QStringLiteral("Nombre"), 26);
    edit(kName, 376, 24, 252, &mcToolDatabaseDialog::OnValueChanged);
    label(kKindLabel, QStringLiteral("Tipo de herramienta"), 52);
    kindCombo_ = new QComboBox(this);
    kindCombo_->setGeometry(376, 50, 200, 24);
    SetControlId(kindCombo_, kKind);
    // activated, too, comes from the user's choice alone; code that sets the combo's index has to
    // call the handler itself, as OnNew does for the length units.
    QObject::connect(kindCombo_, &QComboBox::activated, this, [this] { OnTypeChanged(); });

    controls_.BoldLabel(kGeometryCaption, QStringLiteral("Geometría"), QRect(222, 80, 200, 18));
    label(kDiameterLabel, QStringLiteral("Diámetro (D)"), 102);
    edit(kDiameter, 376, 100, 80, &mcToolDatabaseDialog::OnDiameterChanged);
    lengthUnits_ = new QComboBox(this);
    lengthUnits_->setGeometry(462, 100, 96, 24);
    lengthUnits_->addItems({QStringLiteral("mm"), QStringLiteral("pulgadas")});
    SetControlId(lengthUnits_, kLengthUnits);
    QObject::connect(lengthUnits_, &QComboBox::activated, this, [this] { OnUnitsChanged(); });
    label(kAngleLabel, QString(), 128);
    edit(kAngle, 376, 126, 80, &mcToolDatabaseDialog::OnAngleChanged);
    controls_.Spin(kAngleSpin, QRect(458, 126, 18, 22), [this](bool up) { OnAngleSpin(up); });
    unit(kAngleUnit, 480, 128, QStringLiteral("grados"));
    label(kSecondLabel, QStringLiteral("Diámetro plano (F)"), 154);
    edit(kSecond, 376, 152, 80, &mcToolDatabaseDialog::OnFlatChanged);
    unit(kSecondUnit, 462, 154, QString());
    label(kToolNumberLabel, QStringLiteral("Número de herramienta"), 180);
    edit(kToolNumber, 376, 178, 60, &mcToolDatabaseDialog::OnValueChanged);
    controls_.Spin(kToolNumberSpin, QRect(438, 178, 18, 22), [this](bool up) { OnToolNumberSpin(up); });

    controls_.BoldLabel(kCuttingCaption, QStringLiteral("Parámetros de corte"), QRect(222, 206, 200, 18));
    label(kStepdownLabel, QString(), 228);
    edit(kStepdown, 376, 226, 80, &mcToolDatabaseDialog::OnStepdownChanged);
    unit(kStepdownUnit, 462, 228, QString());
    label(kStepoverLabel, QString(), 254);
    edit(kStepover, 376, 252, 80, &mcToolDatabaseDialog::OnStepoverChanged);
    unit(kStepoverUnit, 462, 254, QString());
    edit(kStepoverPercent, 520, 252, 64, &mcToolDatabaseDialog::OnStepoverPercentChanged);
    controls_.Spin(kStepoverSpin, QRect(586, 252, 18, 22), [this](bool up) { OnStepoverPercentSpin(up); });
    unit(kStepoverPercentSign, 608, 254, QStringLiteral("%"));
    label(kClearLabel, QStringLiteral("Pasada de despegue"), 280);
    edit(kClear, 376, 278, 80, &mcToolDatabaseDialog::OnClearStepoverChanged);
    unit(kClearUnit, 462, 280, QString());
    edit(kClearPercent, 520, 278, 64, &mcToolDatabaseDialog::OnClearStepoverPercentChanged);
    controls_.Spin(kClearSpin, QRect(586, 278, 18, 22), [this](bool up) { OnClearStepoverPercentSpin(up); });
    unit(kClearPercentSign, 608, 280, QStringLiteral("%"));

    controls_.BoldLabel(kFeedsCaption, QStringLiteral("Avances y velocidades"), QRect(222, 306, 200, 18));
    label(kSpindleLabel, QStringLiteral("Velocidad del husillo"), 328);
    edit(kSpindle, 376, 326, 80, &mcToolDatabaseDialog::OnValueChanged);
    unit(kSpindleUnit, 462, 328, QStringLiteral("r.p.m."));
    label(kFeedLabel, QStringLiteral("Velocidad de avance"), 354);
    edit(kFeed, 376, 352, 80, &mcToolDatabaseDialog::OnValueChanged);
    label(kPlungeLabel, QStringLiteral("Velocidad de bajada"), 380);
    edit(kPlunge, 376, 378, 80, &mcToolDatabaseDialog::OnValueChanged);
    rateCombo_ = new QComboBox(this);
    rateCombo_->setGeometry(462, 364, 100, 24);
    rateCombo_->addItems({QStringLiteral("mm/seg"), QStringLiteral("mm/min"), QStringLiteral("m/min"),
                          QStringLiteral("pulg/seg"), QStringLiteral("pulg/min"), QStringLiteral("pies/min")});
    SetControlId(rateCombo_, kRateUnits);
    QObject::connect(rateCombo_, &QComboBox::activated, this, [this] { OnRateUnitsChanged(); });

    outline_ = new mcDrawVectorButton(this);
    outline_->setGeometry(560, 80, 70, 120);
    outline_->setToolTip(QStringLiteral("Dibujo de la herramienta Forma"));
    SetControlId(outline_, kOutline);
    for (int id : {299, 300, 301, 302, 334, 335, 353, 363, 364})
        controls_.Picture(id, 560, 80, false);

    button(kApply, QStringLiteral("Aplicar"), QRect(566, 390, 70, 26), [this] { OnApply(); });
    QPushButton* ok = button(IDOK, QStringLiteral("Aceptar"), QRect(464, 424, 84, 26), [this] { OnOK(); });
    ok->setDefault(true);
    button(IDCANCEL, QStringLiteral("Cancelar"), QRect(552, 424, 84, 26), [this] { OnCancel(); });
    // The tool's data move right by the widening of the list.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The group box at 212 is the leftmost to move; the list's caption and buttons start at
        // 140 or less and stay. Searching direct children alone keeps the inner widgets of combos
        // and fields in place within their parents.
        if (child != list_ && child->x() >= kDataLeft)
            child->move(child->x() + kListWidening, child->y());
    }
    resize(646 + kListWidening, 458);

    // Rebuilding the list or selecting a row from code also changes the selection. RefreshList and
    // SelectRow set refreshing_ meanwhile, so that OnSelectionChanged hears of the user's changes
    // and does not ask to save in the middle of a rebuild.
    QObject::connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (refreshing_)
            return;
        const std::vector<int> selected = list_->GetSelectedItems();
        OnSelectionChanged(selected.empty() ? -1 : selected.front());
    });
    QObject::connect(list_, &QAbstractItemView::doubleClicked, this, [this] {
        if (!list_->GetSelectedItems().empty())
            OnOK();
    });
}

// Builds the controls before the base class initialises, then fills the kind combo, adapts the
// layout to the mode, fills the list and shows a starting tool. The list has to be filled before a
// row can be selected.
bool mcToolDatabaseDialog::OnInitDialog()
{
    BuildControls();
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    kindCombo_->clear();
    // The kind goes along as item data because a combo row is not a kind number: with kinds 3 and
    // 9 allowed, row 1 is kind 9.
    for (int kind : allowedTypes_)
        kindCombo_->addItem(ResourceString(KindText(kind)), kind);
    if (IsEditToolMode()) {
        LayoutForEditMode();
    } else if (readOnly_) {
        for (int id : {kCopy, kDelete, kNew, kMoveSpin})
            controls_.Show(id, false);
    }
    ShowControls(std::vector<bool>(23, false));
    UpdateApplyButton();
    RefreshList();
    UpdateListButtons();
    if (IsEditToolMode()) {
        ShowTool(*editTool_);
    } else if (!tools_.empty()) {
        // SelectTool finds the index and marks the row; SelectIndex then shows the tool's values.
        // Neither does the other's part.
        if (selectTool_ != nullptr) {
            SelectTool(*selectTool_);
            SelectIndex(selectedIndex_);
        } else {
            // Starts on the first tool of an allowed kind: with kinds {3} allowed and tools of
            // kinds 0, 3, 3 that is index 1. The test on first ends the loop at the first hit.
            int first = -1;
            for (std::size_t i = 0; i < tools_.size() && first < 0; ++i) {
                if (allowedTypes_.empty()
                    || std::find(allowedTypes_.begin(), allowedTypes_.end(), tools_[i]->GetTypeCode())
                           != allowedTypes_.end())
                    first = static_cast<int>(i);
            }
            if (first >= 0) {
                SelectRow(first);
                SelectIndex(first);
            } else {
                // Without a tool of an allowed kind the first tool's values are shown, but no row
                // is marked.
                SelectIndex(0);
            }
        }
    }
    QString title = IsEditToolMode() ? ResourceString(kEditTitle) : kTitle;
    const mcMachineCatalogue& catalogue = TheMachineCatalogue();
    if (!IsEditToolMode()) {
        // Mode 1 adds the machine's name, mode 2 the machine's and the material's. In mode 2 a
        // missing material name leaves the title bare rather than naming the machine alone.
        if (catalogue.GetMode() == 1 && catalogue.GetSelectedMachine() != nullptr)
            title += QStringLiteral(" - ") + catalogue.GetSelectedMachineName();
        else if (catalogue.GetMode() == 2 && catalogue.GetSelectedMachine() != nullptr
                 && !catalogue.GetSelectedMaterialName().isEmpty())
            title += QStringLiteral(" - ") + catalogue.GetSelectedMachineName() + QStringLiteral(" - ")
                     + catalogue.GetSelectedMaterialName();
    }
    setWindowTitle(title);
    return true;
}

// Takes the list away and closes the gap. The positions it starts from include the shift made at
// the end of BuildControls, so that must have run: the group box then stands at 276 and, with dx =
// 212 + 64 - 5 = 271, lands at 5.
void mcToolDatabaseDialog::LayoutForEditMode()
{
    // The value side moves to the dialog's left edge.
    const int dx = kDataLeft + kListWidening - 5;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int id = ControlId(child);
        // These are hidden just below, so their place does not matter.
        if (id == kList || id == kListCaption || id == kNew || id == kCopy || id == kDelete || id == kMoveSpin)
            continue;
        child->move(child->x() - dx, child->y() - 5);
    }
    for (int id : {kListCaption, kList, kNew, kCopy, kDelete, kMoveSpin, kApply})
        controls_.Show(id, false);
    for (int id : {299, 300, 301, 302, 334, 335, 353, 363, 364})
        MoveImage(id, -dx, -5);
    // The window shrinks by what the controls moved, from 710 by 458 to 439 by 453.
    resize(width() - dx, height() - 5);
    // An edited tool keeps its kind.
    controls_.Enable(kKind, false);
}

// ---- The list ----------------------------------------------------------------------

void mcToolDatabaseDialog::RefreshList()
{
    // Rebuilds the rows in the order of tools_, which the other methods rely on when they use a
    // row as an index. The selection is lost and shownRow_ becomes -1, so a caller that wants a
    // row marked calls SelectRow afterwards.
    if (list_ == nullptr)
        return;
    refreshing_ = true;
    list_->DeleteAllItems();
    for (std::size_t i = 0; i < tools_.size(); ++i)
        list_->InsertItem(static_cast<int>(i), tools_[i]->GetName(), tools_[i]->GetTypeCode() + 1);
    // A long name widens its column, which then scrolls sideways, rather
    // than lose its end.
    list_->FitColumnToTexts(0, kNameColumnWidth);
    refreshing_ = false;
    shownRow_ = -1;
}

// Marks a row without showing its values or touching selectedIndex_. A row outside the list, such
// as -1, just clears the selection. shownRow_ takes the row as well, so a later report of the same
// row is ignored by OnSelectionChanged.
void mcToolDatabaseDialog::SelectRow(int row)
{
    if (list_ == nullptr)
        return;
    refreshing_ = true;
    list_->clearSelection();
    if (row >= 0 && row < list_->GetItemCount()) {
        list_->SetItemSelected(row, true);
        list_->SetFocusItem(row);
        list_->scrollTo(list_->model()->index(row, 0));
    }
    shownRow_ = row;
    refreshing_ = false;
}

// Makes a tool the edited one and shows its values, leaving the list's marked row alone. -1
// empties the value side; any other index outside the list brings up an error box and leaves no
// tool selected.
void mcToolDatabaseDialog::SelectIndex(int index)
{
    if (index == -1) {
        ShowControls(std::vector<bool>(23, false));
        outline_->Clear();
        selectedIndex_ = -1;
        return;
    }
    if (index < 0 || index >= static_cast<int>(tools_.size())) {
        MessageBoxText(QStringLiteral("Internal Error"), MB_OK);
        selectedIndex_ = -1;
        return;
    }
    selectedIndex_ = index;
    ShowTool(*tools_[static_cast<std::size_t>(index)]);
}

// Both the name and IsSameTool must agree, and the first such tool wins. Without a match the first
// tool is taken, so the list must not be empty.
void mcToolDatabaseDialog::SelectTool(const mcTool& tool)
{
    selectedIndex_ = 0;
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        if (tools_[i]->GetName() == tool.GetName() && tools_[i]->IsSameTool(&tool)) {
            selectedIndex_ = static_cast<int>(i);
            break;
        }
    }
    SelectRow(selectedIndex_);
}

// Goes by the rows marked in the list, not by selectedIndex_: after OnNew no row is marked, so
// Copy, Delete and OK are disabled here.
void mcToolDatabaseDialog::UpdateListButtons()
{
    if (IsEditToolMode()) {
        for (int id : {kListCaption, kList, kNew, kCopy, kDelete, kMoveSpin, kApply})
            controls_.Show(id, false);
        return;
    }
    const bool selected = list_ != nullptr && !list_->GetSelectedItems().empty();
    controls_.Enable(kCopy, selected);
    controls_.Enable(kDelete, selected);
    controls_.Enable(IDOK, selected);
}

// Handles a row picked by the user. Unapplied edits of the shown tool are settled first: Yes
// applies them, No drops them, and Cancel or a refused apply goes back to the old row.
void mcToolDatabaseDialog::OnSelectionChanged(int row)
{
    if (row == shownRow_)
        return;
    // The two indices agree when the edits belong to the marked row.
    if (modified_ && shownRow_ >= 0 && selectedIndex_ == shownRow_) {
        const int answer = MessageBoxById(kSaveQuestion, MB_USERICON | MB_YESNOCANCEL);
        if (answer == IDCANCEL || (answer == IDYES && !ApplyChanges(false))) {
            // The shown tool stays selected.
            SelectRow(selectedIndex_);
            return;
        }
        modified_ = false;
        // Applying rebuilds the list with the old tool marked: with edits on row 2 and a click on
        // row 5, row 2 is marked again, so row 5 has to be marked anew.
        SelectRow(row);
    }
    shownRow_ = row;
    UpdateListButtons();
    // A cleared selection, row -1, leaves the shown values and selectedIndex_ as they are.
    if (row >= 0)
        SelectIndex(row);
}

// ---- New, copy, delete, move -------------------------------------------------------

void mcToolDatabaseDialog::OnNew()
{
    // The index of -1 makes ApplyChanges append a tool instead of replacing one, and a kind of -1
    // is refused there, so the user has to choose one first.
    selectedIndex_ = -1;
    values_.toolType = -1;
    values_.toolName.clear();
    autoName_.clear();
    SelectRow(-1);
    std::vector<bool> switches(23, false);
    switches[0] = switches[1] = true;
    ShowControls(switches);
    controls_.SetText(kName, QString());
    kindCombo_->setCurrentIndex(-1);
    outline_->Clear();
    lengthUnits_->setCurrentIndex(IsMetricUnits() ? 0 : 1);
    // Setting the combo's index from code does not emit activated, so the handler is called by
    // hand.
    OnUnitsChanged();
    controls_.Show(kNameLabel, false);
    controls_.Show(kName, false);
    SetEditable(true);
    controls_.Enable(kKind, true);
    UpdateListButtons();
}

// Puts a copy right below its source and selects it. With the maintenance chord held, the button
// deletes the selected tool instead, by the same path as Delete.
void mcToolDatabaseDialog::OnCopy()
{
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(tools_.size()))
        return;
    if (MaintenanceChordDown()) {
        DeleteToolAt(selectedIndex_);
        return;
    }
    const mcTool& source = *tools_[static_cast<std::size_t>(selectedIndex_)];
    std::unique_ptr<mcTool> copy = source.Clone(source.InMM());
    if (!copy)
        return;
    // Saving finds the selected tool again by its id, and an apply keeps the id, so two tools in
    // the list must not share one.
    copy->NewId();
    // The copy of a locked tool starts unlocked.
    copy->SetLocked(false);
    copy->SetName(MakeUniqueName(source.GetName()));
    const int at = selectedIndex_ + 1;
    tools_.insert(tools_.begin() + at, std::move(copy));
    RefreshList();
    SelectRow(at);
    SelectIndex(at);
    UpdateListButtons();
}

void mcToolDatabaseDialog::OnDelete()
{
    if (selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(tools_.size()))
        DeleteToolAt(selectedIndex_);
}

void mcToolDatabaseDialog::DeleteToolAt(int index)
{
    if (index < 0 || index >= static_cast<int>(tools_.size()))
        return;
    tools_.erase(tools_.begin() + index);
    RefreshList();
    // The tool that moves up into the gap is selected, or the new last one: of five tools,
    // deleting index 4 selects 3. Deleting the only tool gives -1, which empties the value side.
    const int next = std::min(index, static_cast<int>(tools_.size()) - 1);
    // Edits typed for the erased tool must not raise the save question at the next change of row.
    modified_ = false;
    SelectRow(next);
    SelectIndex(next);
    UpdateListButtons();
}

// Swaps the tool with its neighbour and does nothing at either end of the list. The shown values
// are not reloaded, since the same tool stays selected, so edits not yet applied survive the move.
void mcToolDatabaseDialog::OnMoveSpin(bool up)
{
    const int from = selectedIndex_;
    const int to = up ? from - 1 : from + 1;
    if (from < 0 || to < 0 || to >= static_cast<int>(tools_.size()))
        return;
    std::swap(tools_[static_cast<std::size_t>(from)], tools_[static_cast<std::size_t>(to)]);
    RefreshList();
    selectedIndex_ = to;
    SelectRow(to);
    UpdateListButtons();
}

// Counts on from a number in brackets at the end of the name: "Fresa (3)" tries "Fresa (4)", then
// "Fresa (5)", while "Fresa" starts at "Fresa (1)". After kMostNameTries tries the last candidate
// is returned even if it is taken.
QString mcToolDatabaseDialog::MakeUniqueName(const QString& name) const
{
    QString base = name.trimmed();
    int n = 1;
    if (base.endsWith(u')')) {
        const qsizetype open = base.lastIndexOf(u'(');
        // An opening bracket at position 0 does not count, as it would leave an empty base: "(3)"
        // becomes "(3) (1)".
        const QString digits = open > 0 ? base.mid(open + 1, base.size() - open - 2) : QString();
        bool allDigits = !digits.isEmpty();
        for (QChar c : digits)
            allDigits = allDigits && c.isDigit();
        if (allDigits) {
            // toInt gives 0 for a number too large for an int, and counting then starts at 1.
            n = digits.toInt() + 1;
            base = base.left(open).trimmed();
        }
    }
    QString candidate;
    for (int i = 0; i < kMostNameTries; ++i, ++n) {
        // arg applies to the suffix alone, so a "%1" within the tool's name stays as typed.
        candidate = base + QStringLiteral(" (%1)").arg(n);
        if (IsNameUnique(candidate, -1))
            break;
    }
    return candidate;
}

// Compares without regard to case. excludedIndex lets a tool keep its own name; -1 excludes none.
// A single edited tool has no list to clash with.
bool mcToolDatabaseDialog::IsNameUnique(const QString& name, int excludedIndex) const
{
    if (IsEditToolMode())
        return true;
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        if (static_cast<int>(i) != excludedIndex && tools_[i]->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

// Ctrl and Shift together, read at the moment of the call, or chordForced_ in their place. OnCopy
// then deletes, and ApplyChanges locks the tool it stores.
bool mcToolDatabaseDialog::MaintenanceChordDown() const
{
    const Qt::KeyboardModifiers keys = QApplication::queryKeyboardModifiers();
    return chordForced_ || ((keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier));
}

// ---- Validation and applying ---------------------------------------------------------

bool mcToolDatabaseDialog::ValidateValues(bool checkKind)
{
    // The checks below work on toolData_ and values_, so the fields are read into them first.
    Exchange(true);
    if (toolData_.Stepover > toolData_.ClearStepover)
        toolData_.ClearStepover = toolData_.Stepover;
    // Messages pile up so that one box can name all the failed checks.
    QString messages;
    bool ok = toolData_.Validate({}, &messages);
    const int kind = values_.toolType;
    const double angle = values_.angle;
    // Kind 4 needs an angle between 0 and 90, kinds 3 and 9 one between 0 and 180, limits
    // excluded; other kinds are not tested. An angle of 90 fails for kind 4 and passes for kind 3.
    const bool angleOk = kind == 4 ? angle > 0.0 && angle < 90.0
                                   : (kind == 3 || kind == 9) ? angle > 0.0 && angle < 180.0 : true;
    if (!angleOk) {
        messages += ResourceString(kAngleMessage);
        ok = false;
    }
    if (kind == 4 && toolData_.ToolDia <= values_.secondValue) {
        messages += ResourceString(kFlatTooLarge) + QStringLiteral("\r\n");
        ok = false;
    }
    // The second value is a radius here, so it is held against half the diameter: at a diameter of
    // 12, 5.9 passes and 6 is refused. For kind 4 above it is compared with the full diameter.
    if ((kind == 2 || kind == 5) && toolData_.ToolDia / 2.0 <= values_.secondValue) {
        messages += ResourceString(kTipTooLarge) + QStringLiteral("\r\n");
        ok = false;
    }
    // OK asks for this check, while Apply and a change of row do not: a tool of another kind can
    // be edited and stored here, but not chosen.
    if (checkKind && !allowedTypes_.empty()
        && std::find(allowedTypes_.begin(), allowedTypes_.end(), kind) == allowedTypes_.end()) {
        messages += wrongTypeMessage_;
        ok = false;
    }
    if (!ok)
        MessageBoxText(ResourceString(kInvalidHeader) + messages, MB_USERICON);
    return ok;
}

// Returns true when a field was refused. It looks at the fields themselves, before ValidateValues
// reads them, and stops at the first refusal. Fields that are hidden or disabled are passed over
// in the range checks.
bool mcToolDatabaseDialog::RefuseTypedValues()
{
    if (dz::util::RefuseUnreadableField(*this))
        return true;
    // The machine's tool changer counts its places from 0; a tip radius or
    // a flat of 0 is none, below 0 no shape. Rows the kind hides count not.
    const auto shown = [this](QWidget& field) { return field.isEnabled() && field.isVisibleTo(this); };
    QWidget& diameter = *controls_.Find(kDiameter);
    // The limit follows the tool's own units: 2000 in millimetres, about 78.74 in inches.
    if (shown(diameter)
        && dz::util::RefuseFieldAbove(diameter, UnitMillimetres() ? kWidestToolMM : kWidestToolMM / kMmPerInch))
        return true;
    for (int id : {kToolNumber, kSecond}) {
        QWidget& field = *controls_.Find(id);
        if (shown(field) && dz::util::RefuseFieldBelow(field, 0))
            return true;
    }
    // Clearing steps at least as far over as the final pass; 0 steps as
    // the final pass does (and so does a hidden clearing step raised to it).
    QWidget& clear = *controls_.Find(kClear);
    // With a final stepover of 4, a clearing step of 3 is refused, while 4 or 0 passes.
    return shown(clear) && dz::util::FieldNumber(&clear) != 0.0
           && dz::util::RefuseFieldBelow(clear, dz::util::FieldNumber(controls_.Find(kStepover)));
}

// Turns the typed values into a tool and stores it. The refusals all come before the store, so a
// false result leaves tools_ and editTool_ untouched and the edits still marked as modified.
bool mcToolDatabaseDialog::ApplyChanges(bool checkKind)
{
    if (RefuseTypedValues())
        return false;
    if (!ValidateValues(checkKind))
        return false;
    if (toolData_.Stepover > toolData_.ClearStepover)
        toolData_.ClearStepover = toolData_.Stepover;
    values_.toolName = values_.toolName.trimmed();
    // An empty name is replaced by the automatic one, which is read back from the name field.
    if (values_.toolName.isEmpty()) {
        RefreshAutoName();
        values_.toolName = controls_.Text(kName).trimmed();
    }
    QString messages;
    // The tool being edited is left out of the comparison; a new one, at index -1, is compared
    // with the whole list.
    if (values_.toolName.isEmpty() || !IsNameUnique(values_.toolName, selectedIndex_))
        messages += ResourceString(kNameNotUnique) + QStringLiteral("\r\n");
    if (values_.toolType < 0)
        messages += ResourceString(kNoKind) + QStringLiteral("\r\n");
    if (!messages.isEmpty()) {
        MessageBoxText(ResourceString(kInvalidHeader) + messages, MB_USERICON);
        return false;
    }
    std::unique_ptr<mcTool> tool = MakeToolFromValues();
    if (!tool)
        return false;
    const bool inMM = tool->InMM();
    const double cone = tool->GetConeHeight(inMM);
    const double pass = tool->GetStepdown(inMM);
    // A cone height of 0 sets no limit on the pass. With a cone of 6, a pass of 6.0005 is within
    // the slack and 6.01 is refused.
    if (cone > 0.0 && pass - cone > kConeSlack) {
        const QString units = ResourceString(inMM ? 125 : 126);
        MessageBoxText(ResourceString(kInvalidHeader)
                           + FillResourceFormat(kPassTooDeep, {ToUserNumber(FormatDouble(pass, 0, inMM ? 3 : 4, 1)), units,
                                                               ToUserNumber(FormatDouble(cone, 0, inMM ? 3 : 4, 1)), units}),
                       MB_USERICON);
        return false;
    }
    if (MaintenanceChordDown())
        tool->SetLocked(true);
    // Placed after the last refusal, so that rejected values do not become the kind's defaults.
    SaveKindDefaults(values_.toolType);
    if (IsEditToolMode()) {
        editTool_ = std::move(tool);
    } else {
        if (selectedIndex_ < 0) {
            tools_.push_back(std::move(tool));
            selectedIndex_ = static_cast<int>(tools_.size()) - 1;
        } else {
            // An edit, a rename too, keeps the tool's identity: a save that
            // merges another program's changes tells the same tool changed
            // there apart from a tool added there.
            auto& replaced = tools_[static_cast<std::size_t>(selectedIndex_)];
            tool->SetId(replaced->GetId());
            replaced = std::move(tool);
        }
        // The rebuild shows a changed name or kind but drops the selection, so the row is marked
        // again.
        RefreshList();
        SelectRow(selectedIndex_);
    }
    modified_ = false;
    UpdateApplyButton();
    UpdateListButtons();
    return true;
}

void mcToolDatabaseDialog::UpdateApplyButton()
{
    // Applying needs both a chosen kind and a change to apply.
    controls_.Enable(kApply, kindCombo_ != nullptr && kindCombo_->currentIndex() >= 0 && modified_);
}

bool mcToolDatabaseDialog::OnApply()
{
    return ApplyChanges(false);
}

// Applies the shown values, kind check included, then saves the list and closes. When editing a
// single tool, or when the database may not be edited, nothing is written and the result is what
// GetSelectedTool returns.
void mcToolDatabaseDialog::OnOK()
{
    // With an empty list and no new tool begun there is nothing to accept, and the dialog stays
    // open.
    if (!IsEditToolMode() && selectedIndex_ < 0 && values_.toolType < 0 && tools_.empty())
        return;
    if (!ApplyChanges(true))
        return;
    if (!IsEditToolMode() && !readOnly_) {
        // A failed save keeps the dialog, and the user's edits, open.
        if (!SaveToolDatabase(TheMachineCatalogue().GetToolDatabasePath()))
            return;
    }
    EndDialog(IDOK);
}

void mcToolDatabaseDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// ---- The database file ---------------------------------------------------------------

bool mcToolDatabaseDialog::LoadToolDatabase(const QString& path)
{
    // The qualified name reaches the free function, which this member hides. The bytes read are
    // kept because the merging save is given them later.
    const bool whole = dz::machining::LoadToolDatabase(path, tools_, &loadedBytes_);
    // Anything short of a whole read (a damaged file, a newer one) is kept
    // aside before our list replaces it.
    damagedFile_ = !whole && QFile::exists(path);
    return whole;
}

bool mcToolDatabaseDialog::SaveToolDatabase(const QString& path)
{
    // What another program saved meanwhile is merged in: the list shows it,
    // and the selection stays on its tool.
    const std::optional<GUID> selected =
        selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(tools_.size())
            ? std::optional<GUID>(tools_[static_cast<std::size_t>(selectedIndex_)]->GetId())
            : std::nullopt;
    const std::size_t countBefore = tools_.size();
    // The merge works on tools_ itself, so an index taken before it may point elsewhere
    // afterwards; that is why the selected tool's id was noted above.
    if (!SaveToolDatabaseMerging(path, loadedBytes_, tools_,
                                 damagedFile_ ? LoadedDatabase::damaged : LoadedDatabase::whole))
        return false;
    // The list now stands in the file, so later saves go ahead as for a whole one.
    damagedFile_ = false;
    if (selected) {
        const auto found = std::find_if(tools_.begin(), tools_.end(),
                                        [&selected](const auto& tool) { return tool->GetId() == *selected; });
        // The merge may have removed the tool; then none is selected.
        selectedIndex_ = found == tools_.end() ? -1 : static_cast<int>(found - tools_.begin());
    }
    if (tools_.size() != countBefore || !selected)
        RefreshList();
    return true;
}
