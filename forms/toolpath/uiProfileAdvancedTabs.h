#pragma once
// The profile form's option pages in a tab control below its main
// controls: "Lengüetas" (holding tabs), "Esquinas" (corners), "Rampa L."
// (leads) and "RampaV." (ramps). The pages own no values: the page that
// becomes current is filled from the form's records, and all pages are
// read whenever the form reads its controls.

#include "platform/Export.h"

#include <QTabWidget>

#include <vector>

class uiProfileMachineForm;
class uiProfilePage;
class utTaskPanelItem;

class DZ_EXPORT uiProfileAdvancedTabs : public QTabWidget {
public:
    explicit uiProfileAdvancedTabs(QWidget* parent);
    ~uiProfileAdvancedTabs() override;

    // Makes the four pages; once, after the form's own controls exist.
    void Build(uiProfileMachineForm& form);
    void ShowCurrentPage();
    void UpdateData(bool save);
    bool UpdateControls();
    // The first page that refuses a typed value (uiProfilePage).
    bool RefuseTypedValues();
    void SetPanelItem(utTaskPanelItem* item);

    uiProfilePage* Page(int index) const;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The dialog template of each page, by tab index.
    const std::vector<int>& Templates() const { return templates_; }

private:
    std::vector<int> templates_;
    std::vector<uiProfilePage*> pages_;
    // The page last filled and shown (-1 before the first).
    int shownIndex_ = -1;
};
