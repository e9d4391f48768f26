#pragma once

#include "platform/Export.h"
// The toolpath forms' part of the program: the toolpath kinds' forms for
// their commands (resources/ToolpathKinds.h), the tabs form (33063), the
// machining-time summary (32957), the save form for 32902 (not shown after
// a failed device check), the material position form for the toolpath
// commands that find no material, the "EditingDialog" registry the
// toolpath manager edits and recalculates through, the tool database
// command (33031), the toolpath list panel of the toolpath tool box, the
// post-processor list (made at start-up from "DravonPostP"), the project
// file's owners of the toolpath list and the position data, and the host
// through which the forms reach the shell.

#include "util/widgets/CommandRouter.h"
#include "app/StartupHooks.h"

#include <memory>

class KorvaneApp;
class ToolpathStreamOwners;
class uiToolpathFormRegistry;
class uiToolpathFormHost;
class mcToolpathForms;

class DZ_EXPORT ToolpathFormHooks : public StartupHooks {
public:
    static constexpr int kToolDatabaseCommand = 33031;
    static constexpr int kSaveCommand = 32902;
    static constexpr int kTabsCommand = 33063;
    static constexpr int kMachiningTimeCommand = 32957;

    explicit ToolpathFormHooks(KorvaneApp& app);
    ~ToolpathFormHooks() override;

    void RegisterCommands(CommandRouter& router) override;
    void LoadPostProcessors(const QString& installFolder) override;
    QWidget* CreateToolpathListPanel(QWidget* parent, KorvaneCadDoc* document) override;
    // The management dialog works on the closing project's toolpath list:
    // it goes with it.
    void OnProjectClosed() override;
    void Shutdown() override;

    // The tool database command: every kind, nothing preselected.
    static void ShowToolDatabase();

private:
    class ShellHost;

    void Unregister();

    KorvaneApp& app_;
    std::unique_ptr<ShellHost> host_;
    std::unique_ptr<uiToolpathFormRegistry> registry_;
    std::unique_ptr<ToolpathStreamOwners> owners_;
    uiToolpathFormHost* previousHost_ = nullptr;
    mcToolpathForms* previousForms_ = nullptr;
    bool registered_ = false;
    CommandRouter::Registration toolDatabase_;
};
