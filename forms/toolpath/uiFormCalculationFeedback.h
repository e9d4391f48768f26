#pragma once
// The toolpath forms' side of a calculation: every notice and question in a
// message box, in the order the calculation gives them, and the toolpath a
// failed calculation was to replace removed, as the user asked for a new
// one. Warnings and the simulation go the way of every run. The save forms
// show their post choice's notices the same way.

#include "forms/toolpath/core/uiCalculationFeedback.h"
#include "forms/toolpath/core/uiToolpathSaveCheck.h"
#include "platform/Export.h"

class DZ_EXPORT uiFormCalculationFeedback : public uiUnattendedFeedback {
public:
    // The project whose toolpath list a failed replacement is removed from
    // (null: the open project).
    explicit uiFormCalculationFeedback(KorvaneCadDoc* document) : document_(document) {}

    void Tell(const uiCalculationNotice& notice) override { Warn(notice); }
    bool Ask(const uiCalculationNotice& question) override { return Confirm(question); }
    void ReplacementFailed(const GUID& toolpathId) override;

    // The post choice's notices in order; the project's wrapping goes off
    // once the user has read that it is ignored.
    static void ShowPostChoice(KorvaneCadDoc* document, const uiMachinePostChoice& choice);

private:
    KorvaneCadDoc* document_;
};
