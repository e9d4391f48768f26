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

using Recalculation = decltype(uiToolpathFormRegistry::Entry::recalculate);

// A kind's form is both what the tool box hosts and what edits a toolpath:
// one maker serves both.
struct KindForms {
    const char* editingKey;
    std::function<std::unique_ptr<utTaskPanelDlg>(const QString& installFolder)> makePanel;
    std::function<std::unique_ptr<mcToolpathEditForm>(const QString& installFolder)> makeEditor;
    Recalculation recalculate;  // empty: never recalculated
};

template <class Make>
KindForms Kind(const char* editingKey, Make make, Recalculation recalculate)
{
    return {editingKey, [make](const QString& folder) -> std::unique_ptr<utTaskPanelDlg> { return make(folder); },
            [make](const QString& folder) -> std::unique_ptr<mcToolpathEditForm> { return make(folder); },
            std::move(recalculate)};
}

template <class Form>
auto Plain()
{
    return [](const QString&) { return std::make_unique<Form>(); };
}

// The calculations that take no progress.
template <bool (*Recalculate)(mcToolpath&, const mcToolpathPosData&)>
Recalculation WithoutProgress()
{
    return [](mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress*) {
        return Recalculate(toolpath, posData);
    };
}

const std::vector<KindForms>& AllKindForms()
{
    static const std::vector<KindForms> kinds = {
        Kind(uiKerfexCalculation::kEditingKey, Plain<uiKerfexForm>(), &uiKerfexCalculation::Recalculate),
        Kind(uiPocketCalculation::kEditingKey, Plain<uiPocketMachineForm>(), &uiPocketCalculation::Recalculate),
        Kind(uiProfileCalculation::kEditingKey, Plain<uiProfileMachineForm>(),
             WithoutProgress<&uiProfileCalculation::Recalculate>()),
        Kind(uiDrillCalculation::kEditingKey, Plain<uiDrillForm>(),
             WithoutProgress<&uiDrillCalculation::Recalculate>()),
        Kind(uiTextureCalculation::kEditingKey, Plain<uiTextureForm>(), &uiTextureCalculation::Recalculate),
        Kind(uiQuickEngraveCalculation::kEditingKey,
             [](const QString& folder) { return std::make_unique<uiQuickEngraveDialog>(folder); },
             &uiQuickEngraveCalculation::Recalculate),
        // The manager refuses to recalculate imported toolpaths.
        Kind(uiImportedToolpath::kEditingKey, Plain<uiImportedToolpathForm>(), {}),
    };
    return kinds;
}

} // namespace

void RegisterToolpathForms(uiToolpathFormRegistry& registry, const QString& installFolder)
{
    for (const KindForms& kind : AllKindForms()) {
        auto make = kind.makeEditor;
        registry.Register(QString::fromLatin1(kind.editingKey),
                          {[make, installFolder] { return make(installFolder); }, kind.recalculate});
    }
}

std::unique_ptr<utTaskPanelDlg> CreateToolpathKindForm(const QString& editingKey, const QString& installFolder)
{
    for (const KindForms& kind : AllKindForms())
        if (editingKey == QLatin1StringView(kind.editingKey))
            return kind.makePanel(installFolder);
    return nullptr;
}
