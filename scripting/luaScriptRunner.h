#pragma once
// The way the program runs scripts: a script file from the "Macro" menu
// (luaScriptOrigin::kMenuScript: the standard libraries), or script text
// from the clipboard after the user has confirmed it
// (luaScriptOrigin::kClipboardText: confined).
//
// Each run makes the script interface and a fresh engine, binds the API,
// runs, and closes the engine, inside the document's run scope
// (luaRunScope) and under a busy bar with Cancel ("Ejecutando script",
// shared with the geometry computations the script starts, so one Cancel
// stops both). While the bar is up, user input other than its Cancel is
// discarded. No run starts while another runs.

#include "platform/Export.h"
#include "scripting/luaRunLimits.h"

#include <QByteArrayView>
#include <QString>

class DZ_EXPORT luaScriptRunner {
public:
    // The engine's status string, or "ERROR: a script is already running".
    static QString RunFile(const QString& path, const luaRunLimits& limits = {});
    // Runs the text as it was copied (header line included); its Main
    // receives "CLIPBOARD_DATA". Does not ask: see ConfirmClipboardScript.
    static QString RunClipboardText(QByteArrayView text, const luaRunLimits& limits = {});
    static bool IsRunning();

    // Whether clipboard text is a script: it begins with the header line
    // "-- KORVANE LUA SCRIPT".
    static bool IsClipboardScript(const QString& text);
    // Asks whether to run the script found on the clipboard (string 3302,
    // Yes or No); true for Yes.
    static bool ConfirmClipboardScript();
    // Asks, and runs the text when the user says yes; false when not run.
    static bool ConfirmAndRunClipboardText(QByteArrayView text, const luaRunLimits& limits = {});

    // The busy bar's text (string 3301).
    static constexpr int kRunningScriptString = 3301;
    static constexpr int kConfirmClipboardString = 3302;
};
