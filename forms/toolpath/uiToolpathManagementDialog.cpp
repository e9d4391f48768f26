/*
 * Shows the manager's toolpaths in a floating window where they can be reordered, shown or hidden
 * together, and renamed. The manager holds the data: the controls change it, and its notifications
 * come back through the OnToolpath and OnCurrentToolpath methods, which refresh the rows and
 * buttons. OnInitDialog makes the list and rows, so refreshes that arrive earlier return at once.
 * While busy_ is set, a change of the name field counts as the dialog's own and not as typing. One
 * window exists at a time, and closing it only hides it.
 */
#include "forms/toolpath/uiToolpathManagementDialog.h"

#include "forms/toolpath/CToolListCtrlEx.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "resources/StringTable.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiTextRoom.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

using namespace dz::util;

namespace {

constexpr int kDescriptionColumn = 247;
// The layout's fixed distances to the window's edges.
constexpr int kMargin = 6;
// A minimum: LayoutControls widens the label when its text needs more.
constexpr int kNameLabelWidth = 44;
// The rows below the list, down to the bottom of the "Ocultar" button.
constexpr int kBottomBlock = 124;

uiToolpathManagementDialog*& TheInstance()
{
    static uiToolpathManagementDialog* instance = nullptr;
    return instance;
}

} // namespace

uiToolpathManagementDialog::uiToolpathManagementDialog(mcToolpathManager& manager, const QColor& background)
    : utTaskPanelDlg(nullptr, kTemplateId), mcToolpathMonitor(&manager), manager_(manager), controls_(*this)
{
    // A new window replaces the old one. Deleting the old one clears the instance pointer, which
    // is then set to this window, so pointers kept to the old one are no longer valid.
    if (uiToolpathManagementDialog* other = TheInstance(); other != nullptr && other != this)
        delete other;
    TheInstance() = this;
    SetOverrideColour(background);
    setWindowFlag(Qt::Tool);
    setWindowTitle(QStringLiteral("Control de trayectorias"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
}

uiToolpathManagementDialog::~uiToolpathManagementDialog()
{
    // Comes before the members are destroyed, because the notification methods use rows_ and the
    // controls.
    Detach();
    // Leaves the pointer alone when it already names another window.
    if (TheInstance() == this)
        TheInstance() = nullptr;
}

uiToolpathManagementDialog* uiToolpathManagementDialog::Instance()
{
    return TheInstance();
}

bool uiToolpathManagementDialog::OnInitDialog()
{
    controls_.BoldLabel(kCaption, QStringLiteral("Trayectorias de herramientas"), QRect(28, 6, 150, 18));
    QCheckBox* all = controls_.Check(kShowHideAll, QString(), QRect(6, 6, 20, 20));
    // The third state shows that only some toolpaths are visible.
    all->setTristate(true);
    // The clicked signal comes from the user only, so setCheckState in UpdateShowHideAllCheck does
    // not start another show or hide.
    QObject::connect(all, &QCheckBox::clicked, this, [this] { OnShowHideAll(); });
    list_ = new CToolListCtrlEx(manager_, this);
    SetControlId(list_, kList);
    list_->InsertColumn(0, dz::resources::ResourceString(kDescriptionColumn), Qt::AlignLeft, 180);
    rows_ = std::make_unique<uiToolpathRows>(*list_, manager_);
    rows_->Connect(this, [this] { return isVisible(); }, [this](int) { UpdateNameControls(); });
    for (const auto& [id, arrow] : {std::pair{kUp, Qt::UpArrow}, std::pair{kDown, Qt::DownArrow}}) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        SetControlId(button, id);
        const bool up = id == kUp;
        QObject::connect(button, &QToolButton::clicked, this, [this, up] {
            up ? manager_.MoveCurrentUp() : manager_.MoveCurrentDown();
        });
    }
    // Controls made with an empty rectangle from here on get their place in LayoutControls.
    controls_.Label(kPropertiesLabel, QStringLiteral("Propiedades de la trayectoria"), QRect());
    controls_.Label(kNameLabel, QStringLiteral("Nombre:"), QRect());
    QLineEdit* name = controls_.Edit(kName, QRect());
    // textChanged also fires when code sets the text, which is why busy_ is set around such calls.
    QObject::connect(name, &QLineEdit::textChanged, this, [this] { OnNameChanged(); });
    QObject::connect(controls_.Button(kApply, QStringLiteral("Aplicar"), QRect()), &QPushButton::clicked, this,
                     [this] { OnApplyName(); });
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    SetControlId(line, kSeparator);
    QObject::connect(controls_.Button(IDCANCEL, QStringLiteral("Ocultar"), QRect()), &QPushButton::clicked, this,
                     [this] { OnCancel(); });
    resize(220, 420);
    if (!utTaskPanelDlg::OnInitDialog())
        return false;
    // Runs once all controls exist, since it refreshes the name field, the move buttons and the
    // check box as well as the list.
    FillList();
    LayoutControls();
    return true;
}

void uiToolpathManagementDialog::LayoutControls()
{
    const int w = width();
    const int h = height();
    // At 220 by 420 the list is 178 wide and 266 high. It ends at x = 184, and the move buttons
    // start at 190.
    if (list_ != nullptr)
        list_->setGeometry(kMargin, 30, w - 2 * kMargin - 30, h - 30 - kBottomBlock);
    const auto place = [this](int id, int x, int y, int width, int height) {
        // A resize can arrive before OnInitDialog has made the controls, so ids that are not found
        // are skipped.
        if (QWidget* control = controls_.Find(id))
            control->setGeometry(x, y, width, height);
    };
    place(kUp, w - kMargin - 24, 30, 24, 24);
    place(kDown, w - kMargin - 24, 58, 24, 24);
    // At a height of 420 this is 304, which puts the bottom button at 394 to 418.
    const int top = h - kBottomBlock + 8;
    place(kPropertiesLabel, kMargin, top, w - 2 * kMargin, 18);
    const QWidget* nameLabel = controls_.Find(kNameLabel);
    // The name field takes what the label leaves: at a width of 220 and a label of 60 it starts at
    // 68 and is 146 wide.
    const int labelWidth = std::max(kNameLabelWidth, nameLabel != nullptr ? TextWidthNeeded(*nameLabel) : 0);
    place(kNameLabel, kMargin, top + 26, labelWidth, 20);
    place(kName, kMargin + labelWidth + 2, top + 24, w - 2 * kMargin - labelWidth - 2, 22);
    place(kApply, w - kMargin - 80, top + 52, 80, 24);
    place(kSeparator, kMargin, top + 82, w - 2 * kMargin, 4);
    place(IDCANCEL, kMargin, top + 90, w - 2 * kMargin, 24);
    update();
}

void uiToolpathManagementDialog::resizeEvent(QResizeEvent* event)
{
    utTaskPanelDlg::resizeEvent(event);
    LayoutControls();
}

void uiToolpathManagementDialog::closeEvent(QCloseEvent* event)
{
    // Ignoring the event stops Qt from closing the window, so it stays available through
    // Instance() with its list in place.
    event->ignore();
    OnCancel();
}

void uiToolpathManagementDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        OnCancel();
        return;
    }
    utTaskPanelDlg::keyPressEvent(event);
}

void uiToolpathManagementDialog::OnCancel()
{
    hide();
}

void uiToolpathManagementDialog::FillList()
{
    if (!rows_)
        return;
    // Changes to the name field during the fill must not count as typing.
    busy_ = true;
    if (rows_->Fill() == 0)
        list_->clearSelection();
    busy_ = false;
    // Called after the fill because UpdateNameControls clears busy_ at its end: the flag is a
    // plain bool and does not count nested use.
    UpdateNameControls();
    UpdateMoveButtons();
    UpdateShowHideAllCheck();
}

void uiToolpathManagementDialog::OnToolpathChanged(mcToolpath* toolpath)
{
    if (!rows_ || !rows_->RewriteRow(toolpath))
        return;
    UpdateShowHideAllCheck();
    UpdateNameControls();
}

void uiToolpathManagementDialog::OnCurrentToolpathChanged(mcToolpath* toolpath)
{
    if (!rows_)
        return;
    // The manager's index is also the list row. For null the row is -1, and just the move buttons
    // are refreshed.
    const int row = toolpath != nullptr ? manager_.GetToolpathIndex(toolpath->GetId()) : -1;
    if (row >= 0) {
        rows_->SelectRow(row);
        UpdateNameControls();
    }
    UpdateMoveButtons();
}

void uiToolpathManagementDialog::OnToolpathListChanged()
{
    FillList();
}

void uiToolpathManagementDialog::UpdateMoveButtons()
{
    const int count = manager_.GetCount();
    const int current = manager_.GetCurrentIndex();
    // With three toolpaths, the first can only move down, the middle one both ways and the last
    // only up.
    controls_.Enable(kUp, count > 1 && current > 0);
    controls_.Enable(kDown, count > 1 && current < count - 1);
}

void uiToolpathManagementDialog::UpdateNameControls()
{
    const mcToolpath* current = manager_.GetCurrentToolpath();
    busy_ = true;
    controls_.Enable(kNameLabel, current != nullptr);
    controls_.Enable(kName, current != nullptr);
    controls_.SetText(kName, current != nullptr ? current->GetName() : QString());
    // The field now shows the toolpath's own name, so there is nothing to apply.
    controls_.Enable(kApply, false);
    busy_ = false;
}

void uiToolpathManagementDialog::UpdateShowHideAllCheck()
{
    auto* box = static_cast<QCheckBox*>(controls_.Find(kShowHideAll));
    if (box == nullptr)
        return;
    const int count = manager_.GetCount();
    const int visible = manager_.GetNumVisibleToolpaths();
    // Zero is tested first so that an empty list shows as unchecked, although visible equals count
    // there too. Two visible out of three give the partial state.
    box->setCheckState(visible == 0 ? Qt::Unchecked : visible == count ? Qt::Checked : Qt::PartiallyChecked);
}

void uiToolpathManagementDialog::OnShowHideAll()
{
    const int count = manager_.GetCount();
    const int visible = manager_.GetNumVisibleToolpaths();
    // Shows all when fewer than half are visible, else hides all: of five, one visible shows them
    // and two hide them, as 5 / 2 is 2. A single toolpath needs its own rule, because 1 / 2 is 0
    // and it could never be shown again.
    const bool show = count == 1 ? visible == 0 : visible < count / 2;
    if (count > 0)
        manager_.SetAllVisible(show, k3dRedraw::now);
    // The click has already moved the box to its next state, so it is set back to what the manager
    // reports, even when the list is empty.
    UpdateShowHideAllCheck();
}

void uiToolpathManagementDialog::OnNameChanged()
{
    if (busy_) {
        controls_.Enable(kApply, false);
        return;
    }
    // Trimmed as in OnApplyName, so both judge the same text. A name of blanks alone counts as
    // empty.
    const QString name = controls_.Text(kName).trimmed();
    controls_.Enable(kApply, !name.isEmpty() && !manager_.IsToolpathNameUsed(name));
}

void uiToolpathManagementDialog::OnApplyName()
{
    const QString text = controls_.Text(kName).trimmed();
    mcToolpath* current = manager_.GetCurrentToolpath();
    if (current == nullptr)
        return;
    // Trimmed too, so a change in the outer blanks alone is not a rename: " Corte 1 " typed over
    // "Corte 1" does nothing.
    const QString old = current->GetName().trimmed();
    busy_ = true;
    if (text.isEmpty()) {
        controls_.SetText(kName, old);
    } else if (text != old) {
        // Tested again because the state of Apply dates from the last text change, and the
        // manager's names may have changed since. A name in use puts the old one back.
        if (manager_.IsToolpathNameUsed(text))
            controls_.SetText(kName, old);
        else
            manager_.RenameToolpath(current->GetId(), text);
    }
    busy_ = false;
    controls_.Enable(kApply, false);
}
