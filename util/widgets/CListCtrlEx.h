#pragma once

#include "platform/Export.h"
// The report list of the forms (the tool list and the layer list derive from
// it): a QTreeView of rows and columns behind the owners' index API. Columns
// are addressed by their logical index whatever their displayed place; a
// column can be hidden and shown again through the header's column chooser
// without losing its title, width or cell texts. The list keeps the owner's
// item data, reports which column is sorted and in which direction (the
// owner sorts, with SortItems), shades the sorted column, toggles the check
// boxes of a whole selection at once, shows cut-off cell texts as tips over
// the cell, and underlines the hot row of hot-tracking lists.
//
// CONTRACT
// - Indices outside the stored range are refused (false, -1 or an empty
//   value) without touching anything.
// - The sort column is a signed number: 0 none, k > 0 logical column k - 1
//   ascending, -k the same column descending. It follows columns inserted or
//   deleted before it and is cleared when its own column goes.
// - Item images count from 1: image 0 is no image.

#include <QIcon>
#include <QTreeView>

#include <functional>
#include <optional>
#include <vector>

class QStandardItemModel;

// The owner's style bits (SetExtendedStyle).
inline constexpr unsigned kListGridLines = 0x1;
inline constexpr unsigned kListSubItemImages = 0x2;
inline constexpr unsigned kListCheckBoxes = 0x4;
inline constexpr unsigned kListFullRowSelect = 0x20;
inline constexpr unsigned kListOneClickActivate = 0x40;
inline constexpr unsigned kListTwoClickActivate = 0x80;
inline constexpr unsigned kListUnderlineHot = 0x800;
inline constexpr unsigned kListLabelTip = 0x4000;

class DZ_EXPORT CListCtrlEx : public QTreeView {
public:
    struct ColumnInfo {
        QString title;
        Qt::Alignment format = Qt::AlignLeft;
        int width = 0;     // the saved width for a hidden column
        int order = 0;     // the logical position
        int subItem = 0;   // the logical index
    };
    struct ChooserEntry {
        int column = 0;
        QString title;
        bool checked = false;  // shown
        bool enabled = false;  // hideable
    };
    using CompareFunction = std::function<int(quintptr first, quintptr second, quintptr sortData)>;

    explicit CListCtrlEx(QWidget* parent = nullptr);
    ~CListCtrlEx() override;

    // Columns.
    int InsertColumn(int column, const QString& title, Qt::Alignment format = Qt::AlignLeft, int width = 80,
                     int order = -1);
    bool DeleteColumn(int column);
    int GetColumnCount() const;
    std::optional<ColumnInfo> GetColumn(int column) const;
    bool SetColumnTitle(int column, const QString& title);
    bool SetColumnFormat(int column, Qt::Alignment format);
    // 0 for a hidden column.
    int GetColumnWidth(int column) const;
    // A hidden column keeps the width for when it is shown again.
    bool SetColumnWidth(int column, int width);
    // Sets the column to the width its widest cell needs to show its text
    // whole (with its check box, icon and margins), at least the given
    // width; the list then scrolls sideways. Every row counts, shown or not.
    void FitColumnToTexts(int column, int minimumWidth);
    // For each logical position, the logical column there.
    std::vector<int> GetColumnOrderArray() const;
    bool SetColumnOrderArray(const std::vector<int>& order);

    // The column chooser: the header's context menu lists the listed columns;
    // only hideable ones can be hidden and shown.
    void EnableColumnChooser(bool on) { chooserEnabled_ = on; }
    void SetColumnHideable(int column, bool hideable);
    void SetColumnListed(int column, bool listed);
    std::vector<ChooserEntry> ColumnChooserEntries() const;
    // The chooser's command for a column: hides a shown column or shows a
    // hidden one; false for a column that is not listed and hideable.
    bool ChooseColumn(int column);
    bool IsColumnShown(int column) const;

    // Items.
    int InsertItem(int item, const QString& text, int image = 0, quintptr data = 0);
    bool SetItemText(int item, int column, const QString& text);
    QString GetItemText(int item, int column) const;
    bool SetItemData(int item, quintptr data);
    quintptr GetItemData(int item) const;
    bool SetItemImage(int item, int column, int image);
    int GetItemImage(int item, int column) const;
    bool DeleteItem(int item);
    void DeleteAllItems();
    int GetItemCount() const;
    // Searches the items after `start` to the last, then with `wrap` (and a
    // start of 0 or more) from the first up to `start`; -1 when none holds it.
    int FindItemByData(quintptr data, int start = -1, bool wrap = false) const;
    // Orders the items by the owner's comparison of their item data.
    bool SortItems(const CompareFunction& compare, quintptr sortData);
    void SetImageList(std::vector<QIcon> images);

    // Sorting marks and shading.
    int GetSortColumn() const { return sortColumn_; }
    void SetSortColumn(int signedColumn);
    void EnableSortMarks(bool on);
    void EnableSortShading(bool on);
    // The shading of the sorted column, if shading is on and the screen can show it.
    std::optional<QColor> SortShadingColour() const { return shading_; }
    void SetBackgroundColour(const QColor& colour);
    // From the background: parts below 241 grow by a tenth (above 231 they
    // become 255); a background with all parts at 241 or more loses 8 in
    // each. Nothing on screens of 8 bits per pixel or fewer.
    static std::optional<QColor> ShadingColourFor(const QColor& background, int screenDepth);
    // Called after a header click updated the sort column; the owner sorts.
    void SetColumnClickHandler(std::function<void(int column)> handler) { columnClick_ = std::move(handler); }

    // Selection, focus and check boxes.
    void SetItemSelected(int item, bool selected);
    bool IsItemSelected(int item) const;
    std::vector<int> GetSelectedItems() const;
    void SetFocusItem(int item);
    int GetFocusItem() const;
    bool GetCheck(int item) const;
    bool SetCheck(int item, bool checked);

    // The owner's style bits: with a mask of 0 the whole style is replaced,
    // otherwise only the masked bits. Returns the previous style.
    unsigned SetExtendedStyle(unsigned mask, unsigned style);
    unsigned GetExtendedStyle() const { return style_; }
    // Lists drawn by the control itself track the hot row.
    void SetOwnerDrawn(bool on) { ownerDrawn_ = on; }
    int GetHotItem() const { return hotItem_; }

    // Tips: the owner's per-cell or per-row texts, else (with label tips)
    // the full text of a cell that is cut off, shown over the cell.
    void SetSubItemTooltips(bool on) { subItemTips_ = on; }
    virtual QString GetSubItemTip(int item, int column) const;
    virtual QString GetItemTip(int item) const;
    QString TipAt(const QPoint& viewportPoint, bool* inPlace = nullptr) const;
    // Whether a text of that width is cut off in a label of that width.
    static bool LabelTipNeeded(int textWidth, int column, int labelWidth);
    // The cell's label: its rectangle less the check box and the image.
    QRect LabelRect(int item, int column) const;

    // A context menu over the items (not the header) goes to the owner.
    void SetContextMenuHandler(std::function<void(const QPoint& globalPos)> handler);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class Delegate;
    struct ColumnData {
        bool listed = true;
        bool hideable = false;
        bool shown = true;
        int savedWidth = 0;
    };

    bool ValidColumn(int column) const;
    bool ValidItem(int item) const;
    QModelIndex Index(int item, int column) const;
    void ApplyCheckBoxes();
    void OnHeaderClicked(int column);
    void UpdateSortMarks();
    bool OnCheckBox(const QPoint& pos);
    void SetHotItem(int item);
    void ShowHeaderMenu(const QPoint& pos);
    void RefreshImage(int item, int column);

    QStandardItemModel* model_;
    Delegate* delegate_;
    std::vector<ColumnData> columns_;
    std::vector<QIcon> images_;
    int sortColumn_ = 0;
    bool sortMarks_ = false;
    bool sortShading_ = false;
    std::optional<QColor> shading_;
    QColor background_{Qt::white};
    bool chooserEnabled_ = false;
    unsigned style_ = 0;
    bool ownerDrawn_ = false;
    int hotItem_ = -1;
    bool subItemTips_ = false;
    std::function<void(int)> columnClick_;
    std::function<void(const QPoint&)> contextMenu_;
};
