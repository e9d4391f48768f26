#pragma once
// The base of the profile form's option pages: a page owns no values; it
// shows and edits the records of the profile form it belongs to, and is
// filled (loading) and read (saving) whenever the form asks.

#include "platform/Export.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <functional>

class QAbstractButton;
class uiProfileMachineForm;

class DZ_EXPORT uiProfilePage : public utTaskPanelDlg {
public:
    explicit uiProfilePage(uiProfileMachineForm& form) : form_(form), controls_(*this) {}

    // save: the controls into the records; else the records into the
    // controls.
    virtual void Exchange(bool save) = 0;
    // Names a typed value of the page that the calculation cannot take
    // (turning to the page) and returns true; the form then calculates
    // nothing. Only the fields the page's switches leave enabled count.
    virtual bool RefuseTypedValues() { return false; }
    const uiFormControls& Controls() const { return controls_; }

protected:
    // The shared handler of the leads and ramping pages: read, refresh.
    void ReadAndRefresh()
    {
        Exchange(true);
        UpdateControls();
    }
    void OnClick(QAbstractButton* button, std::function<void()> handler);
    // The units word into each label.
    void SetUnitsLabels(std::initializer_list<int> ids);
    // A number edit: 3 decimals in millimetres, 4 in inches.
    void SetLength(int id, double value) const;

    uiProfileMachineForm& form_;
    uiFormControls controls_;
};
