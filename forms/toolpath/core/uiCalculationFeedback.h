#pragma once
// What a toolpath calculation says and asks on its way, handed to whoever
// started it. The calculation only reports: a form shows the notices and
// asks the questions in message boxes (uiFormCalculationFeedback), a
// recalculation or a script run answers without a user
// (uiUnattendedFeedback), and tests record them.
//
// CONTRACT
// - Notices and questions arrive in the order the user sees them.
// - Tell and Ask concern the input a form's user just chose (nothing
//   selected, vectors dropped, nothing made, the cut-through check before a
//   new toolpath); an unattended run drops the notices and goes on.
// - Warn and Confirm concern every run, a recalculation's included.
// - Ask and Confirm return true to go on.

#include "platform/Export.h"
#include "platform/Guid.h"
#include "platform/MessageBoxFlags.h"

#include <QString>

#include <vector>

class KorvaneCadDoc;

// One message: its string id (0 for a text of its own), the text as shown
// (placeholders filled) and the message box type it is shown with.
struct DZ_EXPORT uiCalculationNotice {
    int messageId = 0;
    QString text;
    unsigned type = MB_USERICON;

    // The string-table text of the id, placeholders filled in order.
    static uiCalculationNotice FromString(int messageId, unsigned type = MB_USERICON,
                                          const std::vector<QString>& arguments = {});
    bool operator==(const uiCalculationNotice&) const = default;
};

class DZ_EXPORT uiCalculationFeedback {
public:
    virtual ~uiCalculationFeedback() = default;

    virtual void Tell(const uiCalculationNotice& notice) = 0;
    virtual bool Ask(const uiCalculationNotice& question) = 0;
    virtual void Warn(const uiCalculationNotice& notice) = 0;
    virtual bool Confirm(const uiCalculationNotice& question) = 0;

    // Nothing was made for the toolpath with this id, which the calculation
    // was to replace: a form removes it, a recalculation keeps it so that the
    // manager lists it as failed.
    virtual void ReplacementFailed(const GUID& toolpathId) = 0;

    // A toolpath without a 2D preview is on its way: the simulation is made
    // when it is missing, and the 3D view comes forward.
    virtual void ShowSimulation(KorvaneCadDoc& document) = 0;
    // The simulation is made when it is missing (a part with a 2D preview).
    virtual void PrepareSimulation(KorvaneCadDoc& document) = 0;
};

// A run nobody watches: Tell drops, Ask goes on, ReplacementFailed keeps the
// toolpath; warnings and their questions go to the message sink, and the
// simulation to the registered toolpath views, as every caller without a
// form always had them.
class DZ_EXPORT uiUnattendedFeedback : public uiCalculationFeedback {
public:
    void Tell(const uiCalculationNotice&) override {}
    bool Ask(const uiCalculationNotice&) override { return true; }
    void Warn(const uiCalculationNotice& notice) override;
    bool Confirm(const uiCalculationNotice& question) override;
    void ReplacementFailed(const GUID&) override {}
    void ShowSimulation(KorvaneCadDoc& document) override;
    void PrepareSimulation(KorvaneCadDoc& document) override;
};
