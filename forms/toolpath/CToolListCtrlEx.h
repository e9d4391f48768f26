#pragma once
// The list of toolpaths of the toolpath list panel and the management
// dialog: one row per toolpath of the toolpath manager, in its order, with
// the toolpath's name, an icon of its tool's kind and a check box for its
// visibility; a row's tip names its tool. uiToolpathRows fills it and turns
// the user's changes into the manager's operations.
//
// CONTRACT
// - A name is never cut short: the names' column fills the list, or is as
//   wide as the longest name needs and the list scrolls sideways to its
//   end, whenever rows or names change and whenever the list is resized.

#include "platform/Export.h"
#include "util/widgets/CListCtrlEx.h"

#include <functional>

class mcToolpath;
class mcToolpathManager;

class DZ_EXPORT CToolListCtrlEx : public CListCtrlEx {
public:
    explicit CToolListCtrlEx(mcToolpathManager& manager, QWidget* parent = nullptr);

    // The name of the row's toolpath's tool.
    QString GetSubItemTip(int item, int column) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitNames();

    mcToolpathManager& manager_;
};

// The rows of a toolpath list and what the user does with them.
class DZ_EXPORT uiToolpathRows {
public:
    uiToolpathRows(CToolListCtrlEx& list, mcToolpathManager& manager);

    // Rewrites every row (notifications caused by it are ignored) and selects
    // the current toolpath's row. The number of rows.
    int Fill();
    // Selects and shows the row (not while busy, not for a negative row).
    void SelectRow(int row);
    // Rewrites the row of the toolpath; false when it has none.
    bool RewriteRow(const mcToolpath* toolpath);
    bool IsBusy() const { return busy_; }

    // The list's notifications: a row that became selected makes its
    // toolpath current (selecting its vectors only on a left click); a check
    // box that changed shows or hides the toolpath. `active` says whether
    // the owner takes notifications now; `selected` hears each row the
    // user selected.
    void Connect(QObject* owner, std::function<bool()> active, std::function<void(int row)> selected);
    // The selected row's toolpath is made current without selecting its
    // vectors and the edit command is sent.
    void OnDoubleClick();

    static constexpr int kEditToolpathCommand = 32900;

private:
    void OnSelectionChanged();
    void OnCheckChanged(int row);

    CToolListCtrlEx& list_;
    mcToolpathManager& manager_;
    bool busy_ = false;
    std::function<bool()> active_;
    std::function<void(int)> selected_;
    int lastSelected_ = -1;
};
