#pragma once
// The surroundings of a document in a program without windows (tools that
// write project files, fuzz targets): nothing at all.
// Every window call does nothing; the save dialog accepts the proposed path.

#include "project/KorvaneDocumentHost.h"
#include "platform/Export.h"

class DZ_EXPORT HeadlessDocumentHost : public KorvaneDocumentHost {
public:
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
    void OnDocumentClosed(const KorvaneCadDoc& document) override;
};
