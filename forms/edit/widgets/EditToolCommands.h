#pragma once
// The commands of the editing tools' forms and of the document's boolean
// operations: the offset, join, fillet and measuring forms in the drawing
// tool box, weld, subtract, intersect and exclusive-or, the hatch, and the
// snapping options (33151, also F4 in the drawing forms).

#include "util/widgets/CommandRouter.h"
#include "platform/Export.h"

#include <functional>
#include <vector>

class KorvaneCadDoc;

struct DZ_EXPORT EditToolCommand {
    static constexpr int kOffset = 32867;
    static constexpr int kJoin = 32994;
    static constexpr int kFillet = 33161;
    static constexpr int kMeasure = 33127;
    static constexpr int kWeld = 32861;
    static constexpr int kSubtract = 32862;
    static constexpr int kIntersect = 32863;
    static constexpr int kExclusiveOr = 32864;
    static constexpr int kHatch = 33054;
    static constexpr int kSnapping = 33151;
    // The hatch of the command: spacing and tolerance in document units,
    // whatever the units; the angle in degrees.
    static constexpr double kHatchSpacing = 1.0;
    static constexpr double kHatchAngle = 30.0;
    static constexpr double kHatchTolerance = 0.1;
};

namespace dz::forms {

// Runs one of these commands on the project; false without one (the caller
// beeps) or for another command.
DZ_EXPORT bool RunEditToolCommand(KorvaneCadDoc* document, int command);
// Adds the commands to the router (the registrations go to out); each runs
// on the project openDocument answers then, and beeps without one.
DZ_EXPORT void RegisterEditToolCommands(CommandRouter& router, std::vector<CommandRouter::Registration>& out,
                                        std::function<void()> beep, std::function<KorvaneCadDoc*()> openDocument);

} // namespace dz::forms
