#pragma once
// "Tiempo de mecanizado estimado": how long each toolpath takes on the
// machine and the total, from the toolpaths' move lengths, the tools' feed
// and plunge rates, a rapid rate given here and a scale factor. Every edit
// recomputes all times at once; Close stores the three values.
//
// CONTRACT
// - The times are those of the project's toolpaths (the document the form
//   was opened for).
// - The form edits the program-wide values directly, so the toolpath tool
//   box's summary follows them before Close stores them.
// - Close stays enabled: a field that is no number, a rapid rate of 0 or
//   less or a factor below 1 is named when it is pressed, with its text,
//   and the form stays open. While a field holds such a value the times and
//   the total show "--:--:--" and the program-wide values keep the last
//   value of that field Close would take.
// - The total is summed in 64 bits and shown no larger than INT_MAX
//   seconds.

#include "platform/Export.h"
#include "util/widgets/uiFormControls.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <functional>

class KorvaneCadDoc;

class DZ_EXPORT ToolpathSummaryForm : public utTaskPanelDlg {
public:
    enum Control : int {
        IDCANCEL = 2, kTotalCaption = 1105, kTotal = 1106, kListCaption = 1104, kList = 1448, kBasisCaption = 1103,
        kRapidRate = 1101, kRapidUnits = 1039, kScaleFactor = 1100,
    };
    static constexpr int kGroup = 231;
    static constexpr int kCaption = 182;

    explicit ToolpathSummaryForm(std::function<KorvaneCadDoc*()> openDocument);
    ~ToolpathSummaryForm() override;

    void FillSummary();
    void OnSettingsChanged();
    void OnClose();

    const uiFormControls& Controls() const { return controls_; }
    // The list of toolpaths as filled ("\r\n" line ends) and the total.
    QString ListText() const;
    QString TotalText() const;

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    void Exchange(bool save);

    std::function<KorvaneCadDoc*()> openDocument_;
    uiFormControls controls_;
    QString listText_;
};
