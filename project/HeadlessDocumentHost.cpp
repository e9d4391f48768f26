/*
 * Lets a document run without windows: notices and requests to show something do nothing, and
 * questions are answered at once with a fixed reply.
 */
#include "project/HeadlessDocumentHost.h"

// Callers must be ready for null here.
mcMachineProperties* HeadlessDocumentHost::MachineProperties() { return nullptr; }
void HeadlessDocumentHost::SetStartupMode(bool) {}
void HeadlessDocumentHost::ShowDrawingTab() {}
void HeadlessDocumentHost::RefreshToolpathToolbox(KorvaneCadDoc&) {}
void HeadlessDocumentHost::RefreshDrawingToolbox() {}
void HeadlessDocumentHost::UpdateSelectionStatus() {}
void HeadlessDocumentHost::ShowCursorPosition(const gePoint2&) {}
void HeadlessDocumentHost::PostCommand(int) {}
void HeadlessDocumentHost::ShowNewProjectMaterialForm(KorvaneCadDoc&) {}
void HeadlessDocumentHost::ShowOpenedFileMaterialForm(KorvaneCadDoc&) {}
// Closing is always agreed to, whatever the argument.
bool HeadlessDocumentHost::CloseProjectPrompt(bool) { return true; }
// The proposed path comes back unchanged, as if the user had accepted it.
QString HeadlessDocumentHost::AskProjectSavePath(const QString& proposed) { return proposed; }
void HeadlessDocumentHost::AddRecentFile(const QString&) {}
void HeadlessDocumentHost::OnDocumentClosed(const KorvaneCadDoc&) {}
