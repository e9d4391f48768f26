#pragma once
// The open project document as the toolpath model reaches it: the modified
// flag, selecting a toolpath's source vectors, the select tool's mode, the
// drawing tool box and redrawing the 2D view. The main frame's part goes to
// the host that was registered before this one (the shell's), or does
// nothing when there was none.
//
// CONTRACT
// - Registered over the shell's host by Register and taken off by
//   Unregister, which puts the previous one back only while this one is
//   still registered (a host registered over it, or the shell's host
//   already gone, is left alone).
// - Without an open project every document call does nothing and answers
//   "none".

#include "machining/mcToolpathServices.h"

class KorvaneDocumentHost;

class DocumentToolpathHost : public mcToolpathHost {
public:
    explicit DocumentToolpathHost(KorvaneDocumentHost& documents) : documents_(documents) {}
    ~DocumentToolpathHost() override;

    void Register();
    void Unregister();

    bool HasDocument() const override;
    void SetDocumentModified() override;
    void SelectEntityGroup(const veEntityGroup& group) override;
    void SetSelectToolMode(int mode) override;
    void RefreshDrawingToolbox() override;
    void RedrawView() override;
    bool HasToolpathPreview(const GUID& toolpathId) const override;
    std::optional<GUID> DuplicateToolpathOutline(const GUID& member) override;
    void AddToolpathIdToOutline(const GUID& outline, const GUID& toolpathId) override;

    bool HasMainFrame() const override { return Frame().HasMainFrame(); }
    void ClearToolpathForms() override { Frame().ClearToolpathForms(); }
    void ShowToolpathToolbox() override { Frame().ShowToolpathToolbox(); }
    void ShowToolpathForm(std::unique_ptr<mcToolpathEditForm> form, int group, int titleId, int imageId) override
    {
        Frame().ShowToolpathForm(std::move(form), group, titleId, imageId);
    }
    void CloseToolpathForm() override { Frame().CloseToolpathForm(); }
    void RedrawToolpathToolbox() override { Frame().RedrawToolpathToolbox(); }
    bool ShiftAndCtrlDown() const override { return Frame().ShiftAndCtrlDown(); }
    bool PumpPendingMessages() override { return Frame().PumpPendingMessages(); }

private:
    mcToolpathHost& Frame() const;

    KorvaneDocumentHost& documents_;
    mcToolpathHost* previous_ = nullptr;
    bool registered_ = false;
};
