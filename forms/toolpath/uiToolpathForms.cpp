/*
 * Keeps one table of toolpath kinds and serves both the registry and the command forms from it, so
 * the two cannot differ in the form they make for a key. Each row pairs an editing key with two
 * form makers and, where the kind has one, a recalculation maker. Registering makes no form: it
 * binds the folder and the project function into closures that the registry can call later. A new
 * kind needs one more row in AllKindForms.
 */
#include "forms/toolpath/uiToolpathForms.h"

#include "forms/toolpath/core/uiDrillCalculation.h"
#include "forms/toolpath/core/uiImportedToolpathEdit.h"
#include "forms/toolpath/core/uiKerfexCalculation.h"
#include "forms/toolpath/core/uiPocketCalculation.h"
#include "forms/toolpath/core/uiProfileCalculation.h"
#include "forms/toolpath/core/uiQuickEngraveCalculation.h"
#include "forms/toolpath/core/uiTextureCalculation.h"
#include "forms/toolpath/core/uiToolpathFormRegistry.h"
#include "forms/toolpath/uiDrillForm.h"
#include "forms/toolpath/uiImportedToolpathForm.h"
#include "forms/toolpath/uiKerfexForm.h"
#include "forms/toolpath/uiPocketMachineForm.h"
#include "forms/toolpath/uiProfileMachineForm.h"
#include "forms/toolpath/uiQuickEngraveDialog.h"
#include "forms/toolpath/uiTextureForm.h"
#include "voronoi/vdProgress.h"

#include <functional>
#include <vector>

namespace {

using OpenDocument = std::function<KorvaneCadDoc*()>;
using Recalculation = decltype(uiToolpathFormRegistry::Entry::recalculate);
// Makes a kind's recalculation over the project openDocument answers.
using RecalculationMaker = std::function<Recalculation(const OpenDocument&)>;

// A kind's form is both what the tool box hosts and what edits a toolpath:
// one maker serves both.
struct KindForms {
    // Not owned, so the text must outlive the static table. The rows use constants of the
    // calculation classes.
    const char* editingKey;
    std::function<std::unique_ptr<utTaskPanelDlg>(const QString& installFolder, const OpenDocument&)> makePanel;
    std::function<std::unique_ptr<mcToolpathEditForm>(const QString& installFolder, const OpenDocument&)> makeEditor;
    RecalculationMaker recalculation;  // empty: never recalculated
};

// Wraps one maker twice because its unique_ptr has to be converted to a different base for each
// use. A form type that lacks either base does not compile here. Every call makes a new form.
template <class Make>
KindForms Kind(const char* editingKey, Make make, RecalculationMaker recalculation)
{
    return {editingKey,
            [make](const QString& folder, const OpenDocument& openDocument) -> std::unique_ptr<utTaskPanelDlg> {
                return make(folder, openDocument);
            },
            [make](const QString& folder, const OpenDocument& openDocument) -> std::unique_ptr<mcToolpathEditForm> {
                return make(folder, openDocument);
            },
            std::move(recalculation)};
}

// For forms whose constructor takes only the project function; the folder is dropped.
template <class Form>
auto Plain()
{
    return [](const QString&, const OpenDocument& openDocument) { return std::make_unique<Form>(openDocument); };
}

template <class Calculation>
RecalculationMaker WithProgress()
{
    // The outer function runs once at registration, the inner one at each recalculation. The inner
    // one holds a copy of openDocument, as the reference ends with the outer call, and calls it
    // anew each time to work on the project open at that moment.
    return [](const OpenDocument& openDocument) -> Recalculation {
        return [openDocument](mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress* progress) {
            return Calculation::Recalculate(openDocument(), toolpath, posData, progress);
        };
    };
}

// The calculations that take no progress.
template <class Calculation>
RecalculationMaker WithoutProgress()
{
    return [](const OpenDocument& openDocument) -> Recalculation {
        // Takes the progress pointer only to match the registry's signature, and reports nothing
        // to it.
        return [openDocument](mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress*) {
            return Calculation::Recalculate(openDocument(), toolpath, posData);
        };
    };
}

const std::vector<KindForms>& AllKindForms()
{
    // Built on the first call and shared from then on. The rows hold no folder or project, so the
    // same table serves any caller.
    static const std::vector<KindForms> kinds = {
        Kind(uiKerfexCalculation::kEditingKey, Plain<uiKerfexForm>(), WithProgress<uiKerfexCalculation>()),
        Kind(uiPocketCalculation::kEditingKey, Plain<uiPocketMachineForm>(), WithProgress<uiPocketCalculation>()),
        Kind(uiProfileCalculation::kEditingKey, Plain<uiProfileMachineForm>(),
             WithoutProgress<uiProfileCalculation>()),
        Kind(uiDrillCalculation::kEditingKey, Plain<uiDrillForm>(), WithoutProgress<uiDrillCalculation>()),
        Kind(uiTextureCalculation::kEditingKey, Plain<uiTextureForm>(), WithProgress<uiTextureCalculation>()),
        Kind(uiQuickEngraveCalculation::kEditingKey,
             [](const QString& folder, const OpenDocument& openDocument) {
                 // Written out because this form also needs the folder, which Plain drops, and
                 // takes it as the second argument.
                 return std::make_unique<uiQuickEngraveDialog>(openDocument, folder);
             },
             WithProgress<uiQuickEngraveCalculation>()),
        // The manager refuses to recalculate imported toolpaths.
        Kind(uiImportedToolpath::kEditingKey, Plain<uiImportedToolpathForm>(), {}),
    };
    return kinds;
}

} // namespace

void dz::forms::RegisterToolpathForms(uiToolpathFormRegistry& registry, const QString& installFolder,
                           const std::function<KorvaneCadDoc*()>& openDocument)
{
    for (const KindForms& kind : AllKindForms()) {
        // The maker, folder and project function are copied into the closure, so the registry's
        // entry does not depend on the caller's arguments staying alive.
        auto make = kind.makeEditor;
        // The maker is tested because calling an empty std::function throws. For the imported kind
        // the registry gets an empty recalculation.
        registry.Register(QString::fromLatin1(kind.editingKey),
                          {[make, installFolder, openDocument] { return make(installFolder, openDocument); },
                           kind.recalculation ? kind.recalculation(openDocument) : Recalculation{}});
    }
}

std::unique_ptr<utTaskPanelDlg> dz::forms::CreateToolpathKindForm(const QString& editingKey, const QString& installFolder,
                                                       const std::function<KorvaneCadDoc*()>& openDocument)
{
    // The key has to match exactly, case included, and the first matching row wins. The new form
    // belongs to the caller.
    for (const KindForms& kind : AllKindForms())
        if (editingKey == QLatin1StringView(kind.editingKey))
            return kind.makePanel(installFolder, openDocument);
    return nullptr;
}
