/*
 * Shows rows of cells as a flat, multi-column list on top of a tree view, with check boxes,
 * images, a column chooser, sort marks and tips. Cell contents live in the item model and
 * per-column state in columns_, which must stay as long as the model has columns. At least one
 * column must exist before items can be inserted. sortColumn_ holds the sorted column plus one,
 * negative for descending and 0 for none; the header mark and the delegate's shading both follow
 * from it. A header click changes that value and calls the click handler, while SortItems is what
 * moves rows. hotItem_ is worked out from the mouse position and dropped when rows are inserted,
 * deleted or sorted.
 */
#include "util/widgets/CListCtrlEx.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <QStyle>

#include <algorithm>
#include <numeric>

namespace {

// Holds the caller's value for a row, stored on the cell in column 0. Sorting and FindItemByData
// work from this value, not from the text.
constexpr int kItemDataRole = Qt::UserRole + 1;
// Holds a cell's image number apart from the icon it shows, so that the icons can be rebuilt when
// the image list or the style changes.
constexpr int kImageRole = Qt::UserRole + 2;

// Extra room a cell's text needs beside its label: the first column's text
// is inset by 2 pixels on each side, the others by 6.
constexpr int kFirstColumnTextPadding = 4;
constexpr int kOtherColumnTextPadding = 12;

// Shading: parts at or above this stay light and get darker instead.
constexpr int kLightPart = 241;
// The lowest light part, 241, becomes 233, so darkening cannot go below zero.
constexpr int kDarkenStep = 8;
// The largest part that can grow by a tenth and stay below 255: 231 + 23 = 254. Anything above it
// is set to 255.
constexpr int kSaturatingPart = 231;

} // namespace

// Paints the sort-column shading and the hot row's underline, and exposes
// the style option so that the list can find a cell's check box.
class CListCtrlEx::Delegate : public QStyledItemDelegate {
public:
    // The list is also the delegate's Qt parent, so the reference cannot outlive the list in
    // normal use.
    explicit Delegate(CListCtrlEx& list) : QStyledItemDelegate(&list), list_(list) {}

    // The option the view paints the cell with: its decoration size, elide
    // mode and alignment as well as the cell's own data.
    QStyleOptionViewItem Option(const QModelIndex& index) const
    {
        QStyleOptionViewItem option;
        // The view's settings go in first and the cell's own data second, because initStyleOption
        // adds the text, icon and check state to what is already there.
        list_.initViewItemOption(&option);
        option.rect = list_.visualRect(index);
        initStyleOption(&option, index);
        return option;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shown(option);
        // With no sort column this gives -1, which the test below rejects. Ascending 3 and
        // descending -3 both give column 2.
        const int sorted = std::abs(list_.sortColumn_) - 1;
        if (list_.shading_ && sorted >= 0 && index.column() == sorted &&
            !(option.state & QStyle::State_Selected))
            painter->fillRect(option.rect, *list_.shading_);
        if (index.row() == list_.hotItem_)
            shown.font.setUnderline(true);
        // The base class paints last, so that text and icon lie over the shading. Selected cells
        // were left unshaded and keep their highlight.
        QStyledItemDelegate::paint(painter, shown, index);
    }

private:
    CListCtrlEx& list_;
};

// The first settings make the tree view behave as a flat list: no branches, no indentation, whole
// rows selected and no editing in place.
CListCtrlEx::CListCtrlEx(QWidget* parent)
    : QTreeView(parent), model_(new QStandardItemModel(this)), delegate_(new Delegate(*this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, move events arrive only while a button is held, and the hot item could not
    // follow a hovering mouse.
    setMouseTracking(true);
    // Qt's own sorting would reorder the model by cell data on a header click. Here a click goes
    // to OnHeaderClicked, and the order of rows is left to SortItems.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    // A stretched last section would override the widths set through SetColumnWidth.
    header()->setStretchLastSection(false);
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { OnHeaderClicked(column); });
    QObject::connect(header(), &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& pos) { ShowHeaderMenu(pos); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (contextMenu_)
            contextMenu_(viewport()->mapToGlobal(pos));
    });
}

CListCtrlEx::~CListCtrlEx() = default;

bool CListCtrlEx::ValidColumn(int column) const
{
    return column >= 0 && column < GetColumnCount();
}

bool CListCtrlEx::ValidItem(int item) const
{
    return item >= 0 && item < GetItemCount();
}

QModelIndex CListCtrlEx::Index(int item, int column) const
{
    return model_->index(item, column);
}

int CListCtrlEx::GetColumnCount() const
{
    return static_cast<int>(columns_.size());
}

// A column equal to the present count appends. The order argument is a visual position; a negative
// one, or one past the last column, leaves the section where Qt put it. Returns the column's
// index, or -1 on failure.
int CListCtrlEx::InsertColumn(int column, const QString& title, Qt::Alignment format, int width, int order)
{
    if (column < 0 || column > GetColumnCount())
        return -1;
    // The model may hold no rows yet: give it the column count explicitly.
    if (!model_->insertColumns(column, 1))
        return -1;
    model_->setHeaderData(column, Qt::Horizontal, title);
    model_->setHeaderData(column, Qt::Horizontal, QVariant::fromValue(format | Qt::AlignVCenter),
                          Qt::TextAlignmentRole);
    // Done only once the model has accepted the column, so that columns_ and the model keep the
    // same length.
    columns_.insert(columns_.begin() + column, ColumnData{});
    header()->resizeSection(column, width);
    // Each cell carries its own alignment, so rows that already exist need it as well as the
    // header.
    for (int item = 0; item < GetItemCount(); ++item)
        model_->setData(Index(item, column), QVariant::fromValue(format | Qt::AlignVCenter), Qt::TextAlignmentRole);
    if (order >= 0 && order < GetColumnCount())
        header()->moveSection(header()->visualIndex(column), order);
    // The sorted column moves right when the new one lands at or before it, and its sign is kept:
    // sorted column 2 descending is -3, and inserting at 1 makes it -4.
    if (sortColumn_ != 0 && std::abs(sortColumn_) - 1 >= column)
        sortColumn_ += sortColumn_ > 0 ? 1 : -1;
    // Check boxes belong to whichever column is first, so a new first column needs its check
    // states.
    if (column == 0)
        ApplyCheckBoxes();
    UpdateSortMarks();
    return column;
}

bool CListCtrlEx::DeleteColumn(int column)
{
    if (!ValidColumn(column))
        return false;
    model_->removeColumns(column, 1);
    columns_.erase(columns_.begin() + column);
    // Deleting the sorted column clears the sort; deleting one before it shifts the number toward
    // zero. With -3 (column 2, descending), deleting column 0 gives -2, still descending.
    if (sortColumn_ != 0) {
        const int sorted = std::abs(sortColumn_) - 1;
        if (sorted == column)
            sortColumn_ = 0;
        else if (sorted > column)
            sortColumn_ += sortColumn_ > 0 ? -1 : 1;
    }
    UpdateSortMarks();
    return true;
}

std::optional<CListCtrlEx::ColumnInfo> CListCtrlEx::GetColumn(int column) const
{
    if (!ValidColumn(column))
        return std::nullopt;
    ColumnInfo info;
    info.title = model_->headerData(column, Qt::Horizontal).toString();
    // Vertical centring was added when the format was stored; the mask takes it off again so that
    // the caller gets back the horizontal part.
    info.format = model_->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask;
    // Reports the remembered width of a hidden column, whereas GetColumnWidth answers 0 for it.
    info.width = columns_[column].shown ? header()->sectionSize(column) : columns_[column].savedWidth;
    info.order = header()->visualIndex(column);
    info.subItem = column;
    return info;
}

bool CListCtrlEx::SetColumnTitle(int column, const QString& title)
{
    return ValidColumn(column) && model_->setHeaderData(column, Qt::Horizontal, title);
}

bool CListCtrlEx::SetColumnFormat(int column, Qt::Alignment format)
{
    if (!ValidColumn(column))
        return false;
    const QVariant alignment = QVariant::fromValue(format | Qt::AlignVCenter);
    model_->setHeaderData(column, Qt::Horizontal, alignment, Qt::TextAlignmentRole);
    for (int item = 0; item < GetItemCount(); ++item)
        model_->setData(Index(item, column), alignment, Qt::TextAlignmentRole);
    return true;
}

int CListCtrlEx::GetColumnWidth(int column) const
{
    if (!ValidColumn(column) || !columns_[column].shown)
        return 0;
    return header()->sectionSize(column);
}

// Measures the cells but not the column title, and never goes below minimumWidth, which is also
// the result for an empty list.
void CListCtrlEx::FitColumnToTexts(int column, int minimumWidth)
{
    if (!ValidColumn(column))
        return;
    // The style's own measure of each cell (its check box, image and text
    // with the margins it paints them with), so that no text is elided.
    int widest = minimumWidth;
    for (int item = 0; item < GetItemCount(); ++item) {
        const QModelIndex index = Index(item, column);
        widest = std::max(widest, delegate_->sizeHint(delegate_->Option(index), index).width());
    }
    SetColumnWidth(column, widest);
}

bool CListCtrlEx::SetColumnWidth(int column, int width)
{
    if (!ValidColumn(column))
        return false;
    // A hidden column keeps the width for later; ChooseColumn applies it when the column is shown
    // again.
    if (!columns_[column].shown)
        columns_[column].savedWidth = width;
    else
        header()->resizeSection(column, width);
    return true;
}

// Entry i is the column displayed at position i, the same form that SetColumnOrderArray takes.
std::vector<int> CListCtrlEx::GetColumnOrderArray() const
{
    std::vector<int> order;
    for (int position = 0; position < GetColumnCount(); ++position)
        order.push_back(header()->logicalIndex(position));
    return order;
}

bool CListCtrlEx::SetColumnOrderArray(const std::vector<int>& order)
{
    if (static_cast<int>(order.size()) != GetColumnCount())
        return false;
    // The order must name each column exactly once: sorted, it has to read 0, 1, 2 and so on.
    // Duplicates and out-of-range numbers are refused before any section moves.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < GetColumnCount(); ++i)
        if (sorted[i] != i)
            return false;
    // Filling positions from the left keeps the finished ones in place, since each later section
    // comes from its own position or further right. For {2, 0, 1} from the natural order, moving
    // column 2 to the front already gives the result.
    for (int position = 0; position < GetColumnCount(); ++position)
        header()->moveSection(header()->visualIndex(order[position]), position);
    return true;
}

void CListCtrlEx::SetColumnHideable(int column, bool hideable)
{
    if (ValidColumn(column))
        columns_[column].hideable = hideable;
}

void CListCtrlEx::SetColumnListed(int column, bool listed)
{
    if (ValidColumn(column))
        columns_[column].listed = listed;
}

// Unlisted columns are left out. A listed column that may not be hidden still appears, but
// disabled.
std::vector<CListCtrlEx::ChooserEntry> CListCtrlEx::ColumnChooserEntries() const
{
    std::vector<ChooserEntry> entries;
    for (int column = 0; column < GetColumnCount(); ++column) {
        if (!columns_[column].listed)
            continue;
        entries.push_back({column, model_->headerData(column, Qt::Horizontal).toString(), columns_[column].shown,
                           columns_[column].hideable});
    }
    return entries;
}

// Toggles the column between shown and hidden. Refuses a column that is unlisted or not hideable,
// whatever its present state.
bool CListCtrlEx::ChooseColumn(int column)
{
    if (!ValidColumn(column) || !columns_[column].listed || !columns_[column].hideable)
        return false;
    ColumnData& data = columns_[column];
    if (data.shown) {
        // The width has to be read before hiding, because a hidden section reports a size of 0.
        data.savedWidth = header()->sectionSize(column);
        header()->hideSection(column);
        data.shown = false;
    } else {
        data.shown = true;
        header()->showSection(column);
        header()->resizeSection(column, data.savedWidth);
        // The sort mark is withheld while its column is hidden, so it must be worked out again
        // once the column is back.
        UpdateSortMarks();
    }
    return true;
}

bool CListCtrlEx::IsColumnShown(int column) const
{
    return ValidColumn(column) && columns_[column].shown;
}

void CListCtrlEx::ShowHeaderMenu(const QPoint& pos)
{
    if (!chooserEnabled_)
        return;
    QMenu menu(this);
    for (const ChooserEntry& entry : ColumnChooserEntries()) {
        QAction* action = menu.addAction(entry.title);
        action->setCheckable(true);
        action->setChecked(entry.checked);
        action->setEnabled(entry.enabled);
        action->setData(entry.column);
    }
    // exec returns null when the menu is dismissed without a choice, and the columns then stay as
    // they are.
    if (QAction* chosen = menu.exec(header()->mapToGlobal(pos)))
        ChooseColumn(chosen->data().toInt());
}

int CListCtrlEx::GetItemCount() const
{
    return model_->rowCount();
}

int CListCtrlEx::InsertItem(int item, const QString& text, int image, quintptr data)
{
    if (item < 0 || GetColumnCount() == 0)
        return -1;
    // A position past the end appends: with 5 rows, item 100 becomes row 5, and that is the index
    // returned.
    item = std::min(item, GetItemCount());
    QList<QStandardItem*> row;
    for (int column = 0; column < GetColumnCount(); ++column) {
        auto* cell = new QStandardItem;
        // The cells are not user-checkable, so Qt's delegate does not toggle the box itself;
        // OnCheckBox and the space key do it, and can then change the whole selection.
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        cell->setData(model_->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole), Qt::TextAlignmentRole);
        row.append(cell);
    }
    row[0]->setText(text);
    row[0]->setData(QVariant::fromValue<qulonglong>(data), kItemDataRole);
    row[0]->setData(image, kImageRole);
    if (style_ & kListCheckBoxes)
        row[0]->setData(Qt::Unchecked, Qt::CheckStateRole);
    model_->insertRow(item, row);
    // RefreshImage reads the image number through the model, so the row must be inserted first.
    RefreshImage(item, 0);
    // The insertion may have shifted the row that hotItem_ names; the next mouse move finds it
    // again.
    SetHotItem(-1);
    return item;
}

bool CListCtrlEx::SetItemText(int item, int column, const QString& text)
{
    if (!ValidItem(item) || !ValidColumn(column))
        return false;
    return model_->setData(Index(item, column), text, Qt::DisplayRole);
}

QString CListCtrlEx::GetItemText(int item, int column) const
{
    if (!ValidItem(item) || !ValidColumn(column))
        return QString();
    return model_->data(Index(item, column), Qt::DisplayRole).toString();
}

bool CListCtrlEx::SetItemData(int item, quintptr data)
{
    if (!ValidItem(item))
        return false;
    return model_->setData(Index(item, 0), QVariant::fromValue<qulonglong>(data), kItemDataRole);
}

quintptr CListCtrlEx::GetItemData(int item) const
{
    if (!ValidItem(item))
        return 0;
    return static_cast<quintptr>(model_->data(Index(item, 0), kItemDataRole).toULongLong());
}

void CListCtrlEx::SetImageList(std::vector<QIcon> images)
{
    images_ = std::move(images);
    for (int item = 0; item < GetItemCount(); ++item)
        for (int column = 0; column < GetColumnCount(); ++column)
            RefreshImage(item, column);
}

bool CListCtrlEx::SetItemImage(int item, int column, int image)
{
    if (!ValidItem(item) || !ValidColumn(column))
        return false;
    model_->setData(Index(item, column), image, kImageRole);
    RefreshImage(item, column);
    return true;
}

// Returns 0 both for an invalid cell and for one that never had an image; RefreshImage treats 0 as
// no image.
int CListCtrlEx::GetItemImage(int item, int column) const
{
    if (!ValidItem(item) || !ValidColumn(column))
        return 0;
    return model_->data(Index(item, column), kImageRole).toInt();
}

void CListCtrlEx::RefreshImage(int item, int column)
{
    // Number 0 shows nothing, so the first entry of images_ is never drawn. With three entries, 1
    // and 2 give an icon, while 0, -1 and 3 clear it. The stored number stays, and may become
    // valid with a later image list.
    const int image = GetItemImage(item, column);
    // Other columns show images only with sub-item images.
    const bool shown = image >= 1 && image < static_cast<int>(images_.size()) &&
                       (column == 0 || (style_ & kListSubItemImages));
    model_->setData(Index(item, column), shown ? QVariant(images_[image]) : QVariant(), Qt::DecorationRole);
}

bool CListCtrlEx::DeleteItem(int item)
{
    if (!ValidItem(item))
        return false;
    model_->removeRow(item);
    SetHotItem(-1);
    return true;
}

void CListCtrlEx::DeleteAllItems()
{
    model_->removeRows(0, model_->rowCount());
    SetHotItem(-1);
}

int CListCtrlEx::FindItemByData(quintptr data, int start, bool wrap) const
{
    // The search begins after start, so a start of -1 covers every row.
    for (int item = std::max(start + 1, 0); item < GetItemCount(); ++item)
        if (GetItemData(item) == data)
            return item;
    // Wrapping goes on from the top up to and including start. With 5 rows and start 2, the rows
    // are tried in the order 3, 4, 0, 1, 2.
    if (wrap && start >= 0)
        for (int item = 0; item <= std::min(start, GetItemCount() - 1); ++item)
            if (GetItemData(item) == data)
                return item;
    return -1;
}

// Sorts a list of row numbers by the rows' data and then rebuilds the model in that order. The
// comparison gets two item data values and sortData, and answers below zero when the first goes
// before the second; ties keep their present order.
bool CListCtrlEx::SortItems(const CompareFunction& compare, quintptr sortData)
{
    if (!compare)
        return false;
    const int count = GetItemCount();
    std::vector<QList<QStandardItem*>> rows;
    std::vector<bool> selected;
    const int focused = GetFocusItem();
    quintptr focusedData = focused >= 0 ? GetItemData(focused) : 0;
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(GetItemData(a), GetItemData(b), sortData) < 0;
    });
    // Selection must be read before the rows are taken out, since removing a row also removes it
    // from the selection.
    for (int item = 0; item < count; ++item)
        selected.push_back(IsItemSelected(item));
    // order[i] is the old row that ends up at i. With order {2, 0, 1} and old row 0 selected, the
    // flag moves to new row 1.
    std::vector<bool> selectedAfter(count);
    for (int i = 0; i < count; ++i)
        selectedAfter[i] = selected[order[i]];
    // Taking row 0 each time empties the model while rows keeps the old numbering, which order
    // refers to. Taken rows are no longer owned by the model until appendRow hands them back.
    for (int item = 0; item < count; ++item)
        rows.push_back(model_->takeRow(0));
    for (int i = 0; i < count; ++i)
        model_->appendRow(rows[order[i]]);
    for (int item = 0; item < count; ++item)
        SetItemSelected(item, selectedAfter[item]);
    // The focus is found again by item data and not by row, so among rows with equal data it goes
    // to the one the search meets first.
    if (focused >= 0)
        SetFocusItem(FindItemByData(focusedData));
    SetHotItem(-1);
    return true;
}

void CListCtrlEx::SetSortColumn(int signedColumn)
{
    // A column beyond the last one counts as no sorting. This sets the mark and shading and does
    // not move any rows.
    sortColumn_ = std::abs(signedColumn) <= GetColumnCount() ? signedColumn : 0;
    UpdateSortMarks();
}

void CListCtrlEx::OnHeaderClicked(int column)
{
    if (!ValidColumn(column))
        return;
    // A click on the sorted column reverses it, and any other column starts ascending: two clicks
    // on column 2 give 3, then -3. With no sort column the left side is -1, which matches no valid
    // column.
    if (std::abs(sortColumn_) - 1 == column)
        sortColumn_ = -sortColumn_;
    else
        sortColumn_ = column + 1;
    UpdateSortMarks();
    // The handler runs after sortColumn_ has changed, so it already sees the new direction.
    if (columnClick_)
        columnClick_(column);
}

void CListCtrlEx::EnableSortMarks(bool on)
{
    sortMarks_ = on;
    UpdateSortMarks();
}

void CListCtrlEx::EnableSortShading(bool on)
{
    sortShading_ = on;
    shading_ = on ? ShadingColourFor(background_, QPixmap::defaultDepth()) : std::nullopt;
    viewport()->update();
}

void CListCtrlEx::SetBackgroundColour(const QColor& colour)
{
    background_ = colour;
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
    // The shading is derived from background_, so it has to be computed again for the new colour.
    EnableSortShading(sortShading_);
}

// Gives no colour on screens of 8 bits or fewer, where shading is left out.
std::optional<QColor> CListCtrlEx::ShadingColourFor(const QColor& background, int screenDepth)
{
    if (screenDepth <= 8)
        return std::nullopt;
    const int parts[3] = {background.red(), background.green(), background.blue()};
    // All three parts must be light for darkening: white becomes 247, 247, 247. One darker part
    // sends the whole colour the other way, so 255, 255, 200 becomes 255, 255, 220.
    const bool light = std::all_of(std::begin(parts), std::end(parts), [](int p) { return p >= kLightPart; });
    int shaded[3];
    for (int i = 0; i < 3; ++i) {
        if (light)
            shaded[i] = parts[i] - kDarkenStep;
        else
            shaded[i] = parts[i] > kSaturatingPart ? 255 : parts[i] + parts[i] / 10;
    }
    return QColor(shaded[0], shaded[1], shaded[2]);
}

void CListCtrlEx::UpdateSortMarks()
{
    const int sorted = std::abs(sortColumn_) - 1;
    const bool show = sortMarks_ && sorted >= 0 && IsColumnShown(sorted);
    header()->setSortIndicatorShown(show);
    if (show)
        header()->setSortIndicator(sorted, sortColumn_ > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The shaded column may have changed even when the header mark has not, so the cells are
    // repainted as well.
    viewport()->update();
}

void CListCtrlEx::SetItemSelected(int item, bool selected)
{
    if (!ValidItem(item))
        return;
    selectionModel()->select(Index(item, 0), (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                 QItemSelectionModel::Rows);
}

bool CListCtrlEx::IsItemSelected(int item) const
{
    return ValidItem(item) && selectionModel()->isRowSelected(item, QModelIndex());
}

std::vector<int> CListCtrlEx::GetSelectedItems() const
{
    std::vector<int> items;
    for (int item = 0; item < GetItemCount(); ++item)
        if (IsItemSelected(item))
            items.push_back(item);
    return items;
}

void CListCtrlEx::SetFocusItem(int item)
{
    // NoUpdate moves the focus without touching the selection. An invalid item leaves the focus
    // where it was.
    if (ValidItem(item))
        selectionModel()->setCurrentIndex(Index(item, 0), QItemSelectionModel::NoUpdate);
}

int CListCtrlEx::GetFocusItem() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool CListCtrlEx::GetCheck(int item) const
{
    return ValidItem(item) && model_->data(Index(item, 0), Qt::CheckStateRole).toInt() == Qt::Checked;
}

bool CListCtrlEx::SetCheck(int item, bool checked)
{
    if (!ValidItem(item) || !(style_ & kListCheckBoxes))
        return false;
    return model_->setData(Index(item, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// Rows that already have a check state keep it when boxes are switched on. Switching them off
// removes the states, so switching them on again starts with every box unchecked.
void CListCtrlEx::ApplyCheckBoxes()
{
    const bool on = (style_ & kListCheckBoxes) != 0;
    for (int item = 0; item < GetItemCount(); ++item) {
        const QModelIndex index = Index(item, 0);
        if (on && !model_->data(index, Qt::CheckStateRole).isValid())
            model_->setData(index, Qt::Unchecked, Qt::CheckStateRole);
        else if (!on)
            model_->setData(index, QVariant(), Qt::CheckStateRole);
    }
}

unsigned CListCtrlEx::SetExtendedStyle(unsigned mask, unsigned style)
{
    const unsigned previous = style_;
    // A mask of 0 means that all bits are replaced.
    if (mask == 0)
        mask = ~0u;
    // Bits outside the mask keep their value, whatever style says: 5 with mask 4 and style 2
    // becomes 1.
    style_ = (style_ & ~mask) | (style & mask);
    if ((previous ^ style_) & kListCheckBoxes)
        ApplyCheckBoxes();
    // The image list itself is unchanged; passing it through again redraws each cell's icon under
    // the new style.
    if ((previous ^ style_) & kListSubItemImages)
        SetImageList(images_);
    setAllColumnsShowFocus((style_ & kListFullRowSelect) != 0);
    constexpr unsigned kHotBits = kListOneClickActivate | kListTwoClickActivate | kListUnderlineHot;
    if (!(style_ & kHotBits))
        SetHotItem(-1);
    return previous;
}

QRect CListCtrlEx::LabelRect(int item, int column) const
{
    if (!ValidItem(item) || !ValidColumn(column))
        return QRect();
    const QModelIndex index = Index(item, column);
    const QStyleOptionViewItem option = delegate_->Option(index);
    // Starts from the whole cell, and each part that is present pushes the left edge to just past
    // itself. The larger value is kept, so a later part cannot move the edge back.
    QRect label = option.rect;
    // The label is what the cell leaves beside its check box and image.
    if (option.features & QStyleOptionViewItem::HasCheckIndicator)
        label.setLeft(std::max(label.left(),
                               style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this).right() + 1));
    if (option.features & QStyleOptionViewItem::HasDecoration)
        label.setLeft(std::max(label.left(),
                               style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this).right() + 1));
    return label;
}

bool CListCtrlEx::LabelTipNeeded(int textWidth, int column, int labelWidth)
{
    // In column 0 a text of 96 fits a label of 100 and one of 97 needs a tip; in the other columns
    // the limits are 88 and 89.
    const int padding = column == 0 ? kFirstColumnTextPadding : kOtherColumnTextPadding;
    return textWidth + padding > labelWidth;
}

QString CListCtrlEx::GetSubItemTip(int, int) const
{
    return QString();
}

QString CListCtrlEx::GetItemTip(int) const
{
    return QString();
}

// A tip from the overridable functions comes first. Otherwise the cell's own text is returned,
// provided label tips are on, the point lies on the label and the text does not fit. inPlace is
// set for that second kind alone.
QString CListCtrlEx::TipAt(const QPoint& viewportPoint, bool* inPlace) const
{
    if (inPlace != nullptr)
        *inPlace = false;
    const QModelIndex index = indexAt(viewportPoint);
    if (!index.isValid())
        return QString();
    const int item = index.row();
    const int column = index.column();
    QString tip = subItemTips_ ? GetSubItemTip(item, column) : GetItemTip(item);
    if (!tip.isEmpty() || !(style_ & kListLabelTip))
        return tip;
    const QRect label = LabelRect(item, column);
    if (!label.contains(viewportPoint))
        return QString();
    const QString text = GetItemText(item, column);
    if (text.isEmpty() || !LabelTipNeeded(fontMetrics().horizontalAdvance(text), column, label.width()))
        return QString();
    if (inPlace != nullptr)
        *inPlace = true;
    return text;
}

bool CListCtrlEx::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        bool inPlace = false;
        const QString tip = TipAt(help->pos(), &inPlace);
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else if (inPlace) {
            const QModelIndex index = indexAt(help->pos());
            const QRect label = LabelRect(index.row(), index.column());
            // The tip is placed at the label's corner, and given the label's rectangle so that Qt
            // hides it when the mouse leaves that area.
            QToolTip::showText(viewport()->mapToGlobal(label.topLeft()), tip, viewport(), label);
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport());
        }
        return true;
    }
    return QTreeView::viewportEvent(event);
}

// Returns true when the click was used up by a check box; the mouse handlers then skip the tree
// view, which leaves the selection as it was.
bool CListCtrlEx::OnCheckBox(const QPoint& pos)
{
    if (!(style_ & kListCheckBoxes))
        return false;
    QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return false;
    // The box is in column 0, whichever column the point was found in.
    index = Index(index.row(), 0);
    const QStyleOptionViewItem option = delegate_->Option(index);
    const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    if (!box.contains(pos))
        return false;
    const int item = index.row();
    const bool checked = !GetCheck(item);
    // On a selected row, the clicked row's new state goes to the whole selection instead of
    // toggling each row: with one checked and one unchecked, clicking the checked one unchecks
    // both.
    if (IsItemSelected(item)) {
        for (int selected : GetSelectedItems())
            SetCheck(selected, checked);
    } else {
        SetCheck(item, checked);
    }
    return true;
}

void CListCtrlEx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && (style_ & kListCheckBoxes)) {
        const int focused = GetFocusItem();
        if (focused >= 0) {
            // The new state is taken from the focused row before anything changes and is then
            // given to the selected rows too. The focused row need not be selected itself.
            const bool checked = !GetCheck(focused);
            SetCheck(focused, checked);
            for (int item : GetSelectedItems())
                SetCheck(item, checked);
        }
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CListCtrlEx::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnCheckBox(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
    // The press may have changed the selection, on which two-click activation depends, so the hot
    // item is worked out again without waiting for the mouse to move.
    mouseMoveEvent(event);
}

void CListCtrlEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press, so without this a quick second click
    // on a box would not toggle it.
    if (event->button() == Qt::LeftButton && OnCheckBox(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CListCtrlEx::SetHotItem(int item)
{
    // Leaving early spares a repaint on each mouse move within the same row.
    if (item == hotItem_)
        return;
    hotItem_ = item;
    viewport()->setCursor(item >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
}

void CListCtrlEx::mouseMoveEvent(QMouseEvent* event)
{
    // mousePressEvent also calls this with its press event, which the tree view must not handle as
    // a move.
    if (event->type() == QEvent::MouseMove)
        QTreeView::mouseMoveEvent(event);
    constexpr unsigned kHotBits = kListOneClickActivate | kListTwoClickActivate | kListUnderlineHot;
    if (!ownerDrawn_ || !(style_ & kHotBits))
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    int hot = -1;
    if (index.isValid() && (index.column() == 0 || (style_ & kListFullRowSelect))) {
        const int item = index.row();
        const QRect label = LabelRect(item, index.column());
        const QRect cell = visualRect(index);
        // Inside the cell, everything left of the label counts as well, which takes in the check
        // box and the icon.
        const bool onLabelOrIcon = label.contains(pos) || (cell.contains(pos) && pos.x() < label.left());
        if (onLabelOrIcon &&
            ((style_ & kListOneClickActivate) || ((style_ & kListTwoClickActivate) && IsItemSelected(item))))
            hot = item;
    }
    SetHotItem(hot);
}

void CListCtrlEx::leaveEvent(QEvent* event)
{
    // No more move events come once the mouse is outside, so the underline and hand cursor would
    // otherwise remain.
    SetHotItem(-1);
    QTreeView::leaveEvent(event);
}

void CListCtrlEx::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    // Runs after the base class, so its choice of current item is replaced by the first selected
    // row. With no selection, the base class's choice stands.
    const std::vector<int> selected = GetSelectedItems();
    if (!selected.empty())
        SetFocusItem(selected.front());
}

void CListCtrlEx::SetContextMenuHandler(std::function<void(const QPoint&)> handler)
{
    // The handler receives a global position, ready for showing a menu. An empty function switches
    // the menu off, since it is tested before each call.
    contextMenu_ = std::move(handler);
}
