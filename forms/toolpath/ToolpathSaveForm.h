#pragma once
// "Guardar trayectorias de herramientas": the saver panel with the
// post-processor fixed by the selected machine, a choice between the
// current toolpath and all visible toolpaths in one file, and a list of
// what will be written, or why nothing can be (toolpaths that need a tool
// change the post cannot make, a quick-engrave mix, none visible). It
// follows the toolpath list while it is open; rotary output is confirmed in
// the rotary dialog.
//
// CONTRACT
// - Refreshes choose the post silently; only Save asks interactively, so
//   only Save shows the post's messages or turns off the project's
//   wrapping.
// - The list's names are escaped.
// - A machine that names no post offers every post in the combo; the one
//   chosen is kept ("DefaultPP_Index").

#include "machining/mcToolpathMonitor.h"
#include "output/widgets/mcToolpathSaver.h"
#include "platform/Export.h"

class uiRichTextView;

class DZ_EXPORT ToolpathSaveForm : public mcToolpathSaver, public mcToolpathMonitor {
public:
    static constexpr int kTemplateId = 207;
    static constexpr int kTitleString = 142;
    enum Control : int { IDCANCEL = 2, kAllVisible = 1065, kListCaption = 1067, kList = 1066 };

    ToolpathSaveForm(std::function<KorvaneCadDoc*()> openDocument, mcToolpathManager& manager, const QString& installFolder);
    ~ToolpathSaveForm() override;

    bool UpdateControls() override;
    void OnPanelItemChanged() override;
    void OnOutputVisibleToolpaths();
    void OnClose();

    void OnToolpathChanged(mcToolpath* toolpath) override { UpdateControls(); }
    void OnCurrentToolpathChanged(mcToolpath* toolpath) override { UpdateControls(); }
    void OnToolpathListChanged() override { UpdateControls(); }

    bool GetOutputVisibleToolpaths() const override;
    bool CanOutput() override;
    bool SetUpRotaryOutput(bool wrapX, mcToolpathOutputData& data) override;
    // The cylinder of wrapped output, confirmed in the rotary dialog; the
    // quick engrave form sets it up the same way.
    static bool SetUpRotary(KorvaneCadDoc* document, bool wrapX, mcToolpathOutputData& data);
    const mcPostPInfo* GetSelectedPost(bool interactive) override;
    // The machine's post, when it names one; otherwise the user picks.
    bool IsPostFixed() const override;

    // The rich text of the list control, as given (the control shows it in
    // the form's font).
    QString ListText() const;
    uiRichTextView* ListView() const;

protected:
    bool OnInitDialog() override;

private:
    mcToolpathManager& manager_;
};
