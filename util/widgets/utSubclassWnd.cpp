/*
 * Lets several objects filter one window's events, using Qt event filters plus a map from each
 * window to its hooks. HookWindow keeps filter, map entry and destroyed connection in step, and
 * Unhook undoes all three. The map exists so that NotifyWindowDestroying can find a window's hooks
 * and release them in order.
 */
#include "util/widgets/utSubclassWnd.h"

#include <unordered_map>
#include <vector>

namespace {

// The hooks of each window, oldest first. Used only on the GUI thread.
std::unordered_map<const QWidget*, std::vector<utSubclassWnd*>>& Chains()
{
    static std::unordered_map<const QWidget*, std::vector<utSubclassWnd*>> chains;
    return chains;
}

void RemoveFromChain(const QWidget* window, utSubclassWnd* hook)
{
    auto it = Chains().find(window);
    if (it == Chains().end())
        return;
    std::erase(it->second, hook);
    if (it->second.empty())
        Chains().erase(it);
}

} // namespace

utSubclassWnd::utSubclassWnd(QObject* parent) : QObject(parent)
{
}

utSubclassWnd::~utSubclassWnd()
{
    // During destruction the virtual call in Unhook reaches this class's OnUnhooked, not an
    // override in a derived class.
    if (window_ != nullptr || destroyedConnection_)
        Unhook();
}

QEvent::Type utSubclassWnd::DestroyEventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool utSubclassWnd::HookWindow(QWidget* window)
{
    // Also runs when the same window is hooked again, which makes this hook the newest and calls
    // OnUnhooked on the way.
    if (window_ != nullptr || destroyedConnection_)
        Unhook();
    if (window == nullptr)
        return true;
    window_ = window;
    Chains()[window].push_back(this);
    window->installEventFilter(this);
    // A window deleted without announcing it: QObject's destruction reports
    // it, after which the window must not be touched.
    destroyedConnection_ = QObject::connect(window, &QObject::destroyed, this, [this, window] {
        // window_ is already null when destroyed is emitted, so the captured address is used, and
        // only as a map key.
        RemoveFromChain(window, this);
        window_ = nullptr;
        QObject::disconnect(destroyedConnection_);
        destroyedConnection_ = {};
        OnUnhooked();
    });
    return true;
}

void utSubclassWnd::Unhook()
{
    QWidget* window = window_;
    QObject::disconnect(destroyedConnection_);
    destroyedConnection_ = {};
    window_ = nullptr;
    if (window != nullptr) {
        window->removeEventFilter(this);
        RemoveFromChain(window, this);
    }
    OnUnhooked();
}

void utSubclassWnd::NotifyWindowDestroying(QWidget* window)
{
    auto it = Chains().find(window);
    if (it == Chains().end())
        return;
    // A copy, because each HookWindow(nullptr) below edits the chain and the last one erases its
    // map entry. It holds plain pointers, so hooks must outlive both loops.
    const std::vector<utSubclassWnd*> hooks = it->second;
    QEvent notice(DestroyEventType());
    // The results are ignored, so no hook can keep the notice from the others. Hooks added as A,
    // B, C get it as C, B, A, all still hooked.
    for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook)
        (*hook)->WindowProc(window, &notice);
    for (auto hook = hooks.rbegin(); hook != hooks.rend(); ++hook)
        (*hook)->HookWindow(nullptr);
}

bool utSubclassWnd::WindowProc(QWidget*, QEvent*)
{
    return false;
}

bool utSubclassWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && window_ != nullptr)
        return WindowProc(window_, event);
    return false;
}
