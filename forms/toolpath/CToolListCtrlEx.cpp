/*
 * Shows the toolpaths as a checkable list and keeps it in step with the toolpath manager. Row
 * numbers double as manager indexes, so the rows must be filled again when toolpaths are added,
 * removed or reordered. User selections and check marks arrive as signals and are passed to the
 * manager, while Fill, SelectRow and RewriteRow carry changes the other way. The shared busy_ flag
 * keeps one direction from setting off the other, and lastSelected_ tells a newly selected row
 * from the previous one.
 */
#include "forms/toolpath/CToolListCtrlEx.h"

#include "forms/toolpath/uiToolpathFormHost.h"
#include "machining/mcTool.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "util/widgets/uiResourceImages.h"

#include <QApplication>
#include <QItemSelectionModel>

namespace {

// Kind icons: image k + 1 of a row shows the icon of kind k.
std::vector<QIcon> KindIcons()
{
    // The position in this list is the tool's type code, so the order must not change. Code 3
    // gives image 4 and the icon 283; codes 5 and 10 share the icon 285.
    std::vector<QIcon> icons;
    for (int id : {280, 281, 282, 283, 284, 285, 286, 287, 288, 352, 285})
        icons.emplace_back(dz::util::LoadResourceBitmap(id));
    return icons;
}

} // namespace

CToolListCtrlEx::CToolListCtrlEx(mcToolpathManager& manager, QWidget* parent) : CListCtrlEx(parent), manager_(manager)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    SetExtendedStyle(0, kListCheckBoxes | kListSubItemImages);
    SetImageList(KindIcons());
    SetSubItemTooltips(true);
    QAbstractItemModel* rows = model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(rows, signal, this, [this] { FitNames(); });
    // Connected apart from the two above because its signal has a different signature.
    QObject::connect(rows, &QAbstractItemModel::modelReset, this, [this] { FitNames(); });
    QObject::connect(rows, &QAbstractItemModel::dataChanged, this,
                     [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                         // An empty role list means that anything may have changed. A change of
                         // the check mark alone does not alter a name's width, so it needs no new
                         // fit.
                         if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::DecorationRole))
                             FitNames();
                     });
}

void CToolListCtrlEx::resizeEvent(QResizeEvent* event)
{
    CListCtrlEx::resizeEvent(event);
    // Also the viewport's resizes (a scroll bar shown or hidden) come here.
    FitNames();
}

void CToolListCtrlEx::FitNames()
{
    // Measured against the viewport as it is now: a list laid out while
    // hidden learns its size only when shown, and fits again then.
    FitColumnToTexts(0, viewport()->width());
}

QString CToolListCtrlEx::GetSubItemTip(int item, int column) const
{
    const mcToolpath* toolpath = manager_.GetToolpath(item);
    if (toolpath == nullptr || toolpath->GetTool() == nullptr)
        return QString();
    return toolpath->GetTool()->GetName();
}

uiToolpathRows::uiToolpathRows(CToolListCtrlEx& list, mcToolpathManager& manager) : list_(list), manager_(manager) {}

int uiToolpathRows::Fill()
{
    // Without the flag, setting the check marks below would come back through OnCheckChanged while
    // the list is half filled.
    busy_ = true;
    list_.DeleteAllItems();
    for (int i = 0; i < manager_.GetCount(); ++i) {
        const mcToolpath* toolpath = manager_.GetToolpath(i);
        // Image 0 stands for a toolpath without a tool.
        const int image = toolpath->GetTool() != nullptr ? toolpath->GetTool()->GetTypeCode() + 1 : 0;
        list_.InsertItem(i, toolpath->GetName(), image);
        list_.SetCheck(i, toolpath->IsVisible());
    }
    // Cleared before SelectRow, which returns at once while the flag is set.
    busy_ = false;
    lastSelected_ = -1;
    SelectRow(manager_.GetCurrentIndex());
    return manager_.GetCount();
}

void uiToolpathRows::SelectRow(int row)
{
    // An index outside the list, such as -1, leaves the selection as it is.
    if (busy_ || row < 0 || row >= list_.GetItemCount())
        return;
    busy_ = true;
    list_.clearSelection();
    list_.SetItemSelected(row, true);
    list_.SetFocusItem(row);
    list_.scrollTo(list_.model()->index(row, 0));
    lastSelected_ = row;
    busy_ = false;
}

bool uiToolpathRows::RewriteRow(const mcToolpath* toolpath)
{
    // Finds the row by the toolpath's id; a null toolpath or one not in the list gives false and
    // changes nothing.
    const int row = toolpath != nullptr ? manager_.GetToolpathIndex(toolpath->GetId()) : -1;
    if (row < 0 || row >= list_.GetItemCount())
        return false;
    busy_ = true;
    list_.SetItemText(row, 0, toolpath->GetName());
    list_.SetItemImage(row, 0, toolpath->GetTool() != nullptr ? toolpath->GetTool()->GetTypeCode() + 1 : 0);
    list_.SetCheck(row, toolpath->IsVisible());
    busy_ = false;
    return true;
}

void uiToolpathRows::Connect(QObject* owner, std::function<bool()> active, std::function<void(int)> selected)
{
    // An empty active function counts as active. The connections below use owner as their context,
    // so they end when it is destroyed.
    active_ = std::move(active);
    selected_ = std::move(selected);
    QObject::connect(list_.selectionModel(), &QItemSelectionModel::selectionChanged, owner,
                     [this] { OnSelectionChanged(); });
    QObject::connect(list_.model(), &QAbstractItemModel::dataChanged, owner,
                     [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                         if (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole))
                             return;
                         // One signal may cover a range of rows, so each is checked.
                         for (int row = from.row(); row <= to.row(); ++row)
                             OnCheckChanged(row);
                     });
    QObject::connect(&list_, &QAbstractItemView::doubleClicked, owner, [this] { OnDoubleClick(); });
}

void uiToolpathRows::OnSelectionChanged()
{
    if (busy_ || (active_ && !active_()))
        return;
    // The row that became selected (the list may still report the old one
    // beside it while its selection changes).
    int row = -1;
    // If row 2 was selected last and the list reports 2 and 5, row 5 is taken; if it reports only
    // 2, nothing new was selected and the manager is not called.
    for (int selected : list_.GetSelectedItems()) {
        if (selected != lastSelected_)
            row = selected;
    }
    if (row < 0)
        return;
    busy_ = true;
    lastSelected_ = row;
    // Lets the manager tell a selection made with the left mouse button from one made by keyboard.
    const bool click = (QApplication::mouseButtons() & Qt::LeftButton) != 0;
    manager_.SetCurrentToolpath(row, click);
    // Released before the callback, so that the callback may itself call SelectRow.
    busy_ = false;
    if (selected_)
        selected_(row);
}

void uiToolpathRows::OnCheckChanged(int row)
{
    if (busy_ || (active_ && !active_()))
        return;
    const mcToolpath* toolpath = manager_.GetToolpath(row);
    if (toolpath == nullptr)
        return;
    const bool checked = list_.GetCheck(row);
    // Nothing is sent when the manager already agrees with the box, which spares a needless 3D
    // redraw.
    if (checked == toolpath->IsVisible())
        return;
    busy_ = true;
    manager_.SetToolpathVisible(row, checked, k3dRedraw::now);
    busy_ = false;
}

void uiToolpathRows::OnDoubleClick()
{
    const std::vector<int> selected = list_.GetSelectedItems();
    if (selected.empty())
        return;
    // The row is made current before the edit command is posted.
    manager_.SetCurrentToolpath(selected.front(), false);
    dz::forms::ToolpathFormHost().PostCommand(kEditToolpathCommand);
}
