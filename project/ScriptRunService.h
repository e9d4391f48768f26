#pragma once
// The scripting engine as the application's commands use it: the scripts of
// the "Macro" menu and running a script file or script text. The scripting
// subsystem registers its implementation at start-up (before the commands
// are made); until then the script commands are disabled.
//
// CONTRACT
// - The n-th script of the list has command id 32000 + n; the menu takes at
//   most 100 scripts (ids up to 32099), since the machines' ids start at
//   32100.
// - A run returns the status text of the run (empty when it succeeded); the
//   engine reports a failure to the user itself.

#include "platform/Export.h"

#include <QString>

#include <optional>

class DZ_EXPORT ScriptRunService {
public:
    struct Script {
        QString name;
        QString path;
    };

    virtual ~ScriptRunService();

    virtual int ScriptCount() const = 0;
    // Nothing for an index outside the list.
    virtual std::optional<Script> ScriptAt(int index) const = 0;
    // Runs the file's global Main with the script's folder.
    virtual QString RunFile(const QString& path) = 0;
    // Runs the text's global Main with "CLIPBOARD_DATA".
    virtual QString RunText(const QString& text) = 0;
};

namespace dz::project {

// Returns the previous one; nullptr unregisters.
DZ_EXPORT ScriptRunService* SetScriptRunService(ScriptRunService* service);
DZ_EXPORT ScriptRunService* GetScriptRunService();

} // namespace dz::project
