#pragma once
// What the toolpath forms, the toolpath list and the save form need of the
// program around them: the installation folder, the job's material block,
// closing the hosted form (which rebuilds the toolpath tool box), posting a
// command to the main window and repainting the main window. The program
// registers its implementation at start-up; tests register a double.
//
// CONTRACT
// - CloseToolpathForm and ReplaceToolpathForm run after the calling handler has returned (the form
//   is never deleted inside its own handler).

#include "platform/Export.h"

#include <QString>

#include <memory>

class mcMaterialBlock;
class utTaskPanelDlg;

class DZ_EXPORT uiToolpathFormHost {
public:
    virtual ~uiToolpathFormHost() = default;
    // With a trailing "/".
    virtual QString InstallFolder() = 0;
    virtual mcMaterialBlock& MaterialBlock() = 0;
    virtual void CloseToolpathForm() = 0;
    // Once the calling handler has returned: the toolpath tool box's forms
    // cleared (the calling form among them) and the form hosted in its place
    // (group and template, caption string, image).
    virtual void ReplaceToolpathForm(std::unique_ptr<utTaskPanelDlg> form, int group, int caption, int image) = 0;
    virtual void PostCommand(int commandId) = 0;
    virtual void InvalidateMainFrame() = 0;
};

namespace dz::forms {

// The registered host; the default knows no installation, owns a material
// block of its own and does nothing else.
DZ_EXPORT uiToolpathFormHost& ToolpathFormHost();
// Returns the previous host (null for the default); null restores it.
DZ_EXPORT uiToolpathFormHost* SetToolpathFormHost(uiToolpathFormHost* host);

} // namespace dz::forms
