#pragma once

#include "platform/Export.h"
// What later subsystems add to the program's start, its menus, its tool boxes
// and its end. The application runs start-up in a fixed order; at each step
// that belongs to another subsystem it calls that step's hook on every
// registered StartupHooks object, in registration order.
//
// HOW TO REGISTER
// Derive from StartupHooks, override only the steps your subsystem needs
// (every hook does nothing by default) and register one object before
// start-up:
//
//     app.AddStartupHooks(std::make_unique<ScriptingHooks>(...));
//
// CONTRACT
// - No hook can end start-up: an exception thrown by a hook is reported to
//   the user through the message sink and start-up goes on with the next
//   step.
// - Hooks run on the user-interface thread, in the order of the step list
//   below. Folders are passed with a trailing "/".
// - The queries (counts, menus, panels, the document) are asked of every
//   object; counts add up, the first non-null answer wins.

#include <QColor>
#include <QString>

class CommandRouter;
class QMenu;
class QWidget;
class KorvaneCadDoc;
class ShellDocument;

class DZ_EXPORT StartupHooks {
public:
    virtual ~StartupHooks() = default;

    // ---- Start-up steps, in the order they run -------------------------
    // The 3D view's display settings.
    virtual void InitViewSettings() {}
    // The machine catalogue and tool database of the installation.
    virtual void InitMachineCatalogue(const QString& installFolder) {}
    // The "Scripts" folder tree.
    virtual void ScanScripts(const QString& installFolder) {}
    // The share (0 to 100) of the standard PostScript fonts that are missing;
    // above 50 they are converted during this start-up (asked only while the
    // profile's "SkipFontInit" is 0).
    virtual double MissingPostScriptFontPercent(const QString& installFolder) { return 0.0; }
    virtual void ConvertPostScriptFonts(const QString& installFolder) {}
    // The drawing engine that reads and writes other programs' drawings.
    virtual void StartDrawingEngine() {}
    // The shaded relief's light placement.
    virtual void InitReliefLighting() {}
    // The project document and the 3D view, and the subsystem's command
    // handlers (keep the registrations).
    virtual void RegisterDocumentTemplates() {}
    virtual void RegisterCommands(CommandRouter& router) {}
    // After the main window exists: post-processors, material textures and
    // snap settings.
    virtual void LoadPostProcessors(const QString& installFolder) {}
    virtual void LoadMaterialTextures(const QString& installFolder) {}
    virtual void LoadSnapSettings() {}
    // The program's own fonts in the installation's "Fonts" folder.
    virtual void ScanFonts(const QString& fontsFolder) {}

    // ---- Files -----------------------------------------------------------
    // Opens a project or drawing (command line, dropped files, recent
    // files); true when it is open.
    virtual bool OpenFile(const QString& path) { return false; }

    // ---- Menus and panels of the main window -----------------------------
    // The "Macro" menu is made when the script count is above 0, the
    // "&Máquinas" menu when more than one machine is listed; ids start at
    // the given first id.
    virtual int ScriptCount() const { return 0; }
    virtual void BuildScriptsMenu(QMenu& menu, int firstId) {}
    virtual int MachineCount() const { return 0; }
    virtual void BuildMachinesMenu(QMenu& menu, int firstId) {}
    // The layer panel at the foot of the drawing tool box and the toolpath
    // list at the top of the toolpath tool box; nullptr for none. The tool
    // box owns the widget.
    virtual QWidget* CreateLayerPanel(QWidget* parent, const QColor& background) { return nullptr; }
    virtual QWidget* CreateToolpathListPanel(QWidget* parent, KorvaneCadDoc* document) { return nullptr; }

    // ---- The open project ------------------------------------------------
    // The open project, or nullptr.
    virtual ShellDocument* Document() { return nullptr; }
    // The project was closed: drop what belongs to it (simulation,
    // toolpaths, the 3D view's frame).
    virtual void OnProjectClosed() {}

    // ---- End -------------------------------------------------------------
    // The program ends; the main window is already gone.
    virtual void Shutdown() {}
};
