/*
 * Keeps the one pointer to the current host and falls back to a do-nothing host, so callers get a
 * reference without testing for null. The pointer is not owned: whoever registers a host must
 * restore the previous one before destroying it.
 */
#include "forms/toolpath/uiToolpathFormHost.h"

#include "machining/mcMaterialBlock.h"
#include "util/widgets/utTaskPanelDlg.h"

namespace {

class NoHost : public uiToolpathFormHost {
public:
    QString InstallFolder() override { return QString(); }
    mcMaterialBlock& MaterialBlock() override { return block_; }
    void CloseToolpathForm() override {}
    void ReplaceToolpathForm(std::unique_ptr<utTaskPanelDlg>, int, int, int) override {}
    void PostCommand(int) override {}
    void InvalidateMainFrame() override {}

private:
    mcMaterialBlock block_;
};

uiToolpathFormHost*& Registered()
{
    static uiToolpathFormHost* host = nullptr;
    return host;
}

} // namespace

uiToolpathFormHost& dz::forms::ToolpathFormHost()
{
    // Lives until the program ends, so changes made to its material block are seen by later
    // callers.
    static NoHost none;
    return Registered() != nullptr ? *Registered() : none;
}

uiToolpathFormHost* dz::forms::SetToolpathFormHost(uiToolpathFormHost* host)
{
    uiToolpathFormHost* previous = Registered();
    Registered() = host;
    return previous;
}
