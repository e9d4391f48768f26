#pragma once
// The drawing tool box as the drawing and editing forms see it: the tool
// box that hosts one form at a time, and the refill that brings back its
// groups of command buttons. The program registers the main frame's tool
// box at start-up; tests register a tool box of their own. On top of it
// the forms' hosting and their two close handlers.
//
// CONTRACT
// - A form that takes the whole tool box (utTaskPanelDlg::WantsEmptyToolbox)
//   is shown in an emptied box, and closing it fills the box again.
// - CloseDrawingForm and CloseEditingForm run at once; a form's own Close
//   button posts them (PostCloseDrawingForm), since they destroy the form.

#include "platform/Export.h"

#include <memory>

class KorvaneAppToolbox;
class KorvaneCadDoc;
class utTaskPanelDlg;
class vcDrawingFormLink;

class DZ_EXPORT uiDrawingToolboxHost {
public:
    virtual ~uiDrawingToolboxHost();
    // The drawing tool box; null when there is none.
    virtual KorvaneAppToolbox* Toolbox() = 0;
    // Fills the tool box with its command groups (and the layer panel)
    // when it holds none.
    virtual void Refill() = 0;
    // The project the hosted forms work on; null when none is open.
    virtual KorvaneCadDoc* Document() = 0;
};

namespace dz::forms {

// Not owned; null removes it. The previous host comes back.
DZ_EXPORT uiDrawingToolboxHost* SetDrawingToolboxHost(uiDrawingToolboxHost* host);
DZ_EXPORT uiDrawingToolboxHost* DrawingToolboxHost();

// Hosts the form: an emptied tool box for a form that takes it whole, then
// the form in its group (template id), titled by the string, with the
// image. The hosted form, or null when it could not be shown.
DZ_EXPORT utTaskPanelDlg* ShowDrawingForm(std::unique_ptr<utTaskPanelDlg> form, int templateId, int titleId,
                                          int imageId);
DZ_EXPORT utTaskPanelDlg* HostedDrawingForm();
// The hosted form as the drawing tools see it (null for other forms).
DZ_EXPORT vcDrawingFormLink* HostedDrawingFormLink();
// Closes the hosted form and refills the tool box when the form took it
// whole; false when no form was hosted.
DZ_EXPORT bool CloseHostedForm();
// The drawing forms' close handler: closes the form and, when the host has
// a project open, makes the select tool current in selection mode.
DZ_EXPORT void CloseDrawingForm();
// The editing forms' close handler: the current tool stays.
DZ_EXPORT void CloseEditingForm();
// The same for the form, after the current event (for a form's own
// button); nothing when the form is no longer hosted by then.
DZ_EXPORT void PostCloseDrawingForm(utTaskPanelDlg* form);
DZ_EXPORT void PostCloseEditingForm(utTaskPanelDlg* form);

} // namespace dz::forms
