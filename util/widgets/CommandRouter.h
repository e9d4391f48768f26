#pragma once

#include "platform/Export.h"
// The command router: every menu item, tool-box button, keyboard shortcut
// and posted command id of the program reaches its handler through here, and
// every menu item and button asks here whether it is enabled, checked or
// retitled.
//
// HOW TO REGISTER
// A subsystem adds handlers for its ids at one of four layers and keeps the
// returned Registration for as long as the handlers may run:
//
//     registration_ = router.Add(CommandRouter::Layer::Document, 57603,
//         [this](int) { Save(); },
//         [this](int, CommandUpdate& u) { u.Enable(IsOpen()); });
//
// A range (first to last id, both included) serves menus made at run time,
// such as scripts and machines. Destroying the Registration removes the
// handlers.
//
// CONTRACT
// - Routing order: View, then Document, then Frame, then Application; within
//   a layer the newest registration first. The first registration that has
//   a handler for the id runs it.
// - The state of an id: enabled when some registration handles it, else
//   greyed; the first registration (in routing order) with an updater for the
//   id may then change that, set a check mark or a new text.
// - Handlers and updaters run on the user-interface thread; a handler may
//   add or remove registrations.
// - Updaters run whenever the program goes idle (for every menu item and
//   button): keep them cheap and free of side effects.

#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <optional>

// What an updater may change about a command's menu item or button.
class DZ_EXPORT CommandUpdate {
public:
    explicit CommandUpdate(bool enabled) : enabled_(enabled) {}

    void Enable(bool on) { enabled_ = on; }
    void SetCheck(bool on) { checked_ = on; }
    void SetText(const QString& text) { text_ = text; }

    bool Enabled() const { return enabled_; }
    // Set only when the updater gave a check state.
    std::optional<bool> Checked() const { return checked_; }
    std::optional<QString> Text() const { return text_; }

private:
    bool enabled_;
    std::optional<bool> checked_;
    std::optional<QString> text_;
};

class DZ_EXPORT CommandRouter {
public:
    enum class Layer { View = 0, Document = 1, Frame = 2, Application = 3 };
    using Handler = std::function<void(int id)>;
    using Updater = std::function<void(int id, CommandUpdate& update)>;

    class Registration;

    CommandRouter();
    ~CommandRouter();
    CommandRouter(const CommandRouter&) = delete;
    CommandRouter& operator=(const CommandRouter&) = delete;

    // One id, or the ids first to last. Either function may be empty.
    [[nodiscard]] Registration Add(Layer layer, int id, Handler handler, Updater updater = {});
    [[nodiscard]] Registration AddRange(Layer layer, int firstId, int lastId, Handler handler, Updater updater = {});

    // Runs the handler; false when none handles the id.
    bool Execute(int id);
    bool HasHandler(int id) const;
    // The enabled state, check mark and text of an id.
    CommandUpdate Query(int id) const;

    // Bumped by every Add and removal, so that views can tell when to refresh.
    unsigned Generation() const;

private:
    struct Entry;
    struct Table;
    std::shared_ptr<Table> table_;
};

// Removes its handlers when destroyed or reset. Movable; outliving the
// router is harmless.
class DZ_EXPORT CommandRouter::Registration {
public:
    Registration() = default;
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration();

    void Reset();
    bool IsActive() const;

private:
    friend class CommandRouter;
    Registration(std::weak_ptr<Table> table, std::list<Entry>::iterator entry);

    std::weak_ptr<Table> table_;
    std::list<Entry>::iterator entry_;
    bool active_ = false;
};
