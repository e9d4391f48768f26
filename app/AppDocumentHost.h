#pragma once
// The program around the project document and the material form, as the
// application gives it: the application's material block and machine
// properties, the main window's layouts, tool boxes and status bar, the save
// question and dialog, the recent files. AppSheetFormHost runs the steps that
// may close the form after the form's handler has returned.

#include "project/KorvaneDocumentHost.h"
#include "output/widgets/SheetForm.h"
#include "output/widgets/SheetFormHost.h"

#include <functional>
#include <memory>

class KorvaneApp;
class KorvaneAppToolbox;
class KorvaneMultiDocTemplate;

class AppDocumentHost : public KorvaneDocumentHost {
public:
    explicit AppDocumentHost(KorvaneApp& app) : app_(app) {}

    // The template whose document the material forms edit.
    void SetTemplate(KorvaneMultiDocTemplate* documentTemplate) { template_ = documentTemplate; }

    const mcMaterialBlock& StartingMaterial() override;
    mcMachineProperties* MachineProperties() override;
    void SetStartupMode(bool on) override;
    void ShowDrawingTab() override;
    void RefreshToolpathToolbox(KorvaneCadDoc& document) override;
    void RefreshDrawingToolbox() override;
    void UpdateSelectionStatus() override;
    void ShowCursorPosition(const gePoint2& world) override;
    void PostCommand(int commandId) override;
    void ShowNewProjectMaterialForm(KorvaneCadDoc& document) override;
    void ShowOpenedFileMaterialForm(KorvaneCadDoc& document) override;
    bool CloseProjectPrompt(bool close) override;
    QString AskProjectSavePath(const QString& proposed) override;
    void AddRecentFile(const QString& path) override;
    void OnProjectSaved(const QString& path) override;
    void OnDocumentClosed(const KorvaneCadDoc& document) override;
    bool IsDrawingEditable() override;
    void ShowToolpathTab() override;
    vcDrawingFormLink* HostedDrawingForm() override;
    bool CloseDrawingToolboxForm() override;
    Qt::KeyboardModifiers KeyboardModifiers() override;
    QString InstallFolder() override;

    // Hosts a material form editing `material` in the tool box (group 489,
    // caption 158, image 489).
    void ShowMaterialForm(KorvaneAppToolbox& toolbox, const SheetForm::Options& options, mcMaterialBlock& material);

private:
    KorvaneApp& app_;
    KorvaneMultiDocTemplate* template_ = nullptr;
};

class AppSheetFormHost : public SheetFormHost {
public:
    AppSheetFormHost(KorvaneApp& app, KorvaneMultiDocTemplate* documentTemplate, bool newProject)
        : app_(app), template_(documentTemplate), newProject_(newProject)
    {
    }

    KorvaneCadDoc* Document() override;
    QString InstallFolder() override;
    Qt::KeyboardModifiers KeyboardModifiers() override;
    void CloseForm() override;
    void SetStartupMode(bool on) override;
    void ShowDrawingTab() override;
    void ShowDrawingToolbox() override;
    void PostCommand(int commandId) override;
    void UpdateSelectionStatus() override;
    void SetStartupPanelDrawing(bool on) override;
    void FocusView() override;

private:
    // Runs the step once the current event is done.
    void Later(std::function<void()> step);

    KorvaneApp& app_;
    KorvaneMultiDocTemplate* template_;
    bool newProject_;
};
