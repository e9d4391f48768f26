#pragma once
// What the text and tab tools need of forms and document commands that
// live above the drawing model: the text form hosted in the drawing tool
// box (its anchor point and layout box), the tab form of the profile
// toolpath, and the conversion of the selected text into curves. The
// program registers them at start-up; tests register doubles. A service
// left empty answers "not there".

#include "geometry/geBox2.h"
#include "geometry/gePoint2.h"
#include "platform/Export.h"

#include <functional>

class vcDrawingDocument;
class vcDrawingView;

// The text form as the text tools see it.
class DZ_EXPORT vcTextFormLink {
public:
    virtual ~vcTextFormLink() = default;
    // The form writes plain text at a point (not into a box).
    virtual bool IsPlainEntry() const = 0;
    virtual void SetAnchorPoint(const gePoint2& point) = 0;
    // The box the text is laid out in; empty when there is none.
    virtual geBox2 LayoutBox() const = 0;
    // Closes every form of the drawing tool box and fills it with its
    // command groups again.
    virtual void CloseAndRestoreToolbox() = 0;
};

struct DZ_EXPORT vcEditToolServices {
    // The text form hosted in the drawing tool box, or null.
    std::function<vcTextFormLink*()> textForm;
    // Cancels the tab form of the profile toolpath when it is hosted.
    std::function<void()> cancelTabForm;
    // Replaces the selected text blocks by their contours; false when
    // nothing changed.
    std::function<bool(vcDrawingDocument& document, vcDrawingView* view)> convertTextToCurves;
};

namespace dz::cad {

// Returns the services registered before.
DZ_EXPORT vcEditToolServices SetEditToolServices(vcEditToolServices services);
DZ_EXPORT const vcEditToolServices& EditToolServices();

} // namespace dz::cad
