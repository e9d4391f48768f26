#pragma once

#include "platform/Export.h"
// The registered StartupHooks objects and the one way they are called: in
// registration order, each call guarded so that a hook's exception is
// reported through the message sink and never ends start-up.

#include "app/StartupHooks.h"

#include <functional>
#include <memory>
#include <vector>

class DZ_EXPORT StartupHookList {
public:
    void Add(std::unique_ptr<StartupHooks> hooks);
    bool IsEmpty() const { return hooks_.empty(); }

    // Runs the step on every object; `step` names it in a failure message.
    void Run(const char* step, const std::function<void(StartupHooks&)>& call) const;

    // The largest share any object reports.
    double MissingPostScriptFontPercent(const QString& installFolder) const;
    int ScriptCount() const;
    int MachineCount() const;
    // The first object that answers (true, non-null) wins.
    bool OpenFile(const QString& path) const;
    ShellDocument* Document() const;
    QWidget* CreateLayerPanel(QWidget* parent, const QColor& background) const;
    QWidget* CreateToolpathListPanel(QWidget* parent, KorvaneCadDoc* document) const;

private:
    template <class T>
    T Guarded(const char* step, T fallback, const std::function<T(StartupHooks&)>& call) const;

    std::vector<std::unique_ptr<StartupHooks>> hooks_;
};
