/*
 * Calls the registered hook objects in the order they were added and turns their exceptions into
 * message boxes. Run visits every object, and the counts and the largest font share are collected
 * through it. Guarded serves the queries that need a single answer and stops at the first object
 * that gives one.
 */
#include "app/StartupHookList.h"

#include "resources/StringTable.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <exception>

namespace {

// Message when a hook failed; the program goes on without that step.
constexpr int kStepFailedString = 1603;

void ReportFailure(const char* step, const QString& what)
{
    // Step "OpenFile" with the error "disk full" becomes "OpenFile (disk full)". The detail is
    // escaped so that a character such as < in an exception's text is not read as markup.
    const QString detail = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(step), what);
    dz::util::MessageBoxText(dz::resources::ResourceString(kStepFailedString).arg(detail.toHtmlEscaped()), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void StartupHookList::Add(std::unique_ptr<StartupHooks> hooks)
{
    // Null is dropped here, which lets the loops below dereference each entry without a test.
    if (hooks)
        hooks_.push_back(std::move(hooks));
}

// An answer is a result that differs from the fallback. A hook that throws is reported and counts
// as having no answer: if the first throws, the second returns false and the third true, the user
// sees one message and the result is true. Hooks after the third are not called.
template <class T>
T StartupHookList::Guarded(const char* step, T fallback, const std::function<T(StartupHooks&)>& call) const
{
    T result = fallback;
    for (const auto& hooks : hooks_) {
        try {
            result = call(*hooks);
        } catch (const std::exception& e) {
            ReportFailure(step, QString::fromLocal8Bit(e.what()));
            continue;
        } catch (...) {
            ReportFailure(step, QStringLiteral("?"));
            continue;
        }
        if (result != fallback)
            return result;
    }
    return fallback;
}

void StartupHookList::Run(const char* step, const std::function<void(StartupHooks&)>& call) const
{
    for (const auto& hooks : hooks_) {
        // The try block sits inside the loop so that one failing hook does not keep the later ones
        // from running.
        try {
            call(*hooks);
        } catch (const std::exception& e) {
            ReportFailure(step, QString::fromLocal8Bit(e.what()));
        } catch (...) {
            ReportFailure(step, QStringLiteral("?"));
        }
    }
}

double StartupHookList::MissingPostScriptFontPercent(const QString& installFolder) const
{
    // Shares are not added: 20 and 60 give 60. Without hooks the result stays 0.
    double largest = 0.0;
    Run("MissingPostScriptFontPercent",
        [&](StartupHooks& h) { largest = std::max(largest, h.MissingPostScriptFontPercent(installFolder)); });
    return largest;
}

int StartupHookList::ScriptCount() const
{
    int count = 0;
    // A hook that throws adds nothing, so 3, an exception and 2 give 5.
    Run("ScriptCount", [&](StartupHooks& h) { count += h.ScriptCount(); });
    return count;
}

int StartupHookList::MachineCount() const
{
    int count = 0;
    Run("MachineCount", [&](StartupHooks& h) { count += h.MachineCount(); });
    return count;
}

bool StartupHookList::OpenFile(const QString& path) const
{
    return Guarded<bool>("OpenFile", false, [&](StartupHooks& h) { return h.OpenFile(path); });
}

ShellDocument* StartupHookList::Document() const
{
    return Guarded<ShellDocument*>("Document", nullptr, [](StartupHooks& h) { return h.Document(); });
}

QWidget* StartupHookList::CreateLayerPanel(QWidget* parent, const QColor& background) const
{
    // Asking stops at the first widget, so later hooks do not create a second panel under the same
    // parent.
    return Guarded<QWidget*>("CreateLayerPanel", nullptr,
                             [&](StartupHooks& h) { return h.CreateLayerPanel(parent, background); });
}

QWidget* StartupHookList::CreateToolpathListPanel(QWidget* parent, KorvaneCadDoc* document) const
{
    return Guarded<QWidget*>("CreateToolpathListPanel", nullptr,
                             [&](StartupHooks& h) { return h.CreateToolpathListPanel(parent, document); });
}
