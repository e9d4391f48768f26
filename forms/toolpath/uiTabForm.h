#pragma once
// The tab placement form ("Lengüetas en trayectorias"): places holding tabs
// on the selected vectors, a constant number per vector or one every given
// distance within a minimum and maximum count, or removes them; while it is
// open the interactive tab tool is the document's current tool, so that
// clicks add, remove or move single tabs. Opened by command 33063, or by the
// profile form with the profile form's whole state, which it hands back to
// a new profile form when it closes.

#include "machining/mcTabsData.h"
#include "platform/Export.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <functional>
#include <memory>

class KorvaneCadDoc;
class uiToolpathDialogData;

class DZ_EXPORT uiTabForm : public utTaskPanelDlg {
public:
    enum Control : int {
        IDCANCEL = 2,
        kAutoCaption = 1229, kByNumber = 1001, kByDistance = 1004, kNumTabs = 1231, kNumSpin = 1221,
        kDistance = 1005, kDistanceUnit = 1232, kMinTabs = 1006, kMinSpin = 1222, kMaxTabs = 1007, kMaxSpin = 1225,
        kFirstAtStart = 1000, kAddTabs = 1223, kInteractiveCaption = 1230, kAddHelp = 1224, kRemoveHelp = 1226,
        kMoveHelp = 1227, kSelectHelp = 1228, kRemoveAll = 1220,
    };
    static constexpr int kGroup = 275;
    static constexpr int kCaption = 347;
    static constexpr const char* kSection = "uiTabForm";
    static constexpr const char* kTabToolName = "vcToolpathTabTool";

    // openDocument: answers the project whose selected vectors get the tabs
    // (null: none open).
    explicit uiTabForm(std::function<KorvaneCadDoc*()> openDocument);
    // With the profile form's state, handed back when the form closes.
    uiTabForm(std::function<KorvaneCadDoc*()> openDocument, std::unique_ptr<uiToolpathDialogData> data);
    ~uiTabForm() override;

    bool UpdateControls() override;

    void OnAddTabs();
    void OnRemoveAllTabs();
    // The spins: up for a change of 0 or less, down otherwise.
    void OnNumSpin(bool up);
    void OnMinSpin(bool up);
    void OnMaxSpin(bool up);
    void OnClose();

    const uiFormControls& Controls() const { return controls_; }
    const mcTabsData& Record() const { return record_; }
    const uiToolpathDialogData* Data() const { return data_.get(); }

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    // Names a typed value the placing cannot take; no tab is placed.
    bool RefuseTypedValues();
    void Exchange(bool save);

    KorvaneCadDoc* Document() const;

    uiFormControls controls_;
    std::function<KorvaneCadDoc*()> openDocument_;
    std::unique_ptr<uiToolpathDialogData> data_;
    mcTabsData record_;
};
