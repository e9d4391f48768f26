#pragma once
// The custom types' commands on the engine's command line (CadEngine):
// the rectangle's two corners and its rubber band, the "Command" type's
// loop that runs engine commands typed by name, and the "CUSTOM_DRAW"
// type's loop that reads points. The engine runs them in its own window;
// each returns when its command ends.
//
// CONTRACT
// - Prompts go out with an empty default text.
// - An input of kind none (the engine cancelled, or has no command line)
//   ends every loop: a loop never waits on an engine that gives nothing.
// - A text that is empty after trimming, or begins with "Q" or "q", ends
//   the "Command" and "CUSTOM_DRAW" loops.

#include "import/CadEngineBinding.h"
#include "platform/Export.h"

#include <QString>

#include <array>

namespace dz::import {

// One engine command that the "Command" loop runs by name.
struct CadCommandKeyword {
    const char* keyword;
    int code;
};

inline constexpr int kCommandKeywordCount = 180;

// In the order they are compared; some codes stand for two keywords.
DZ_EXPORT const std::array<CadCommandKeyword, kCommandKeywordCount>& CommandKeywords();
// The code of the first keyword equal to the text, ignoring case; 0 for
// none.
DZ_EXPORT int FindCommandKeyword(const QString& text);

// Two corners (points or texts that name points) make a closed engine
// polyline of four vertices at the first corner's z.
DZ_EXPORT int RectangleCommand(CadHandle context);
// At step 1 the rubber band from the base point to the cursor.
DZ_EXPORT int RectangleDragProc(CadHandle context, int step, double x, double y, double z);
// Reads engine command names until one is run or the user quits.
DZ_EXPORT int CommandLoop(CadHandle context);
// Reads points until the user quits; then the end handler runs.
DZ_EXPORT int DrawEntityCommand(CadHandle context);
// The command and rubber band of a type that cannot be drawn this way.
DZ_EXPORT int IgnoreCommand(CadHandle context);
DZ_EXPORT int IgnoreDrag(CadHandle context, int step, double x, double y, double z);

// Run when DrawEntityCommand ends (the program closes the drawing tool
// box's form); null for none. The previous handler comes back.
using DrawEntityEndHandler = void (*)();
DZ_EXPORT DrawEntityEndHandler SetDrawEntityEndHandler(DrawEntityEndHandler handler);

} // namespace dz::import
