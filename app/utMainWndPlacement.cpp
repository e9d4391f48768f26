/*
 * Carries a window's rectangle and state from one run to the next through a single profile entry.
 * The entry is applied either by Restore() or, if that has not happened, at the first paint;
 * loaded_ makes sure only one of the two does it. Both go through Apply(), which only sets
 * geometry, so the state is set separately afterwards. The destroy event writes the entry back.
 */
#include "app/utMainWndPlacement.h"

#include "util/ProfileSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

bool CanPlaceWindows()
{
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

void Show(QWidget& window, int showCommand)
{
    // 0 does not touch the window at all, and a number without a case shows it normally.
    switch (showCommand) {
    case 0: return;
    case 2:
    case 6:
    case 7: window.showMinimized(); return;
    case 3: window.showMaximized(); return;
    default: window.showNormal(); return;
    }
}

} // namespace

utMainWndPlacement::utMainWndPlacement(QWidget* window, const QString& section, const QString& key)
    : utSubclassWnd(window), section_(section), key_(key)
{
    HookWindow(window);
}

std::optional<WindowPlacement> utMainWndPlacement::Stored() const
{
    return WindowPlacement::Parse(dz::util::GetProfileStringValue(section_, key_, QString()));
}

WindowPlacement utMainWndPlacement::CurrentPlacement(const QWidget& window)
{
    WindowPlacement placement;
    const Qt::WindowStates state = window.windowState();
    const bool maximised = state & Qt::WindowMaximized;
    placement.flags = maximised ? WindowPlacement::kRestoreToMaximized : 0;
    // Minimised wins over maximised here, but the flag remembers both: a maximised window that was
    // then minimised gives flags 2 and show command 2.
    placement.showCommand = (state & Qt::WindowMinimized) ? WindowPlacement::kShowMinimized
                            : maximised                    ? WindowPlacement::kShowMaximized
                                                           : WindowPlacement::kShowNormal;
    const QRect normal = window.normalGeometry();
    placement.normal = normal.isValid() ? normal : window.geometry();
    return placement;
}

void utMainWndPlacement::Apply(QWidget& window, const WindowPlacement& placement)
{
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->availableGeometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect rect = dz::app::OntoScreens(placement.normal, screens, primary ? primary->availableGeometry() : QRect());
    if (CanPlaceWindows())
        window.setGeometry(rect);
    else
        window.resize(rect.size());
}

void utMainWndPlacement::Restore(int showCommand)
{
    QWidget* window = HookedWindow();
    if (window == nullptr)
        return;
    // loaded_ stays false on this path, so the first paint still applies the stored placement.
    if (showCommand == -1) {
        window->show();
        return;
    }
    // Set before the window is shown, since showing it brings the first paint.
    loaded_ = true;
    int used = showCommand;
    if (std::optional<WindowPlacement> stored = Stored()) {
        // An ordinary start leaves the stored state in force: start 1 with stored 3 opens
        // maximised. Another command overrides it: start 3 with stored 1 also opens maximised.
        if (showCommand != static_cast<int>(WindowPlacement::kShowNormal) &&
            showCommand != static_cast<int>(WindowPlacement::kShow))
            stored->showCommand = static_cast<unsigned>(showCommand);
        Apply(*window, *stored);
        if (stored->showCommand != WindowPlacement::kShowMinimized)
            used = static_cast<int>(stored->showCommand);
    }
    Show(*window, used);
}

void utMainWndPlacement::Save(const QWidget& window) const
{
    dz::util::WriteProfileStringValue(section_, key_, CurrentPlacement(window).Format());
}

bool utMainWndPlacement::WindowProc(QWidget* window, QEvent* event)
{
    if (event->type() == QEvent::Paint && !loaded_) {
        // Set first, because Apply() can cause further paints.
        loaded_ = true;
        if (std::optional<WindowPlacement> stored = Stored()) {
            Apply(*window, *stored);
            if (stored->showCommand == WindowPlacement::kShowMaximized)
                window->setWindowState(window->windowState() | Qt::WindowMaximized);
        }
    } else if (event->type() == DestroyEventType()) {
        Save(*window);
    }
    return utSubclassWnd::WindowProc(window, event);
}
