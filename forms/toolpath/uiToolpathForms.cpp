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

void RegisterToolpathForms(uiToolpathFormRegistry& registry, const QString& installFolder,
                           const std::function<KorvaneCadDoc*()>& openDocument)
{
    using Entry = uiToolpathFormRegistry::Entry;
    const auto add = [&registry](const char* key, Entry entry) {
        registry.Register(QString::fromLatin1(key), std::move(entry));
    };
    add(uiKerfexCalculation::kEditingKey,
        {[openDocument] { return std::make_unique<uiKerfexForm>(openDocument); },
         [openDocument](mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress* progress) {
             return uiKerfexCalculation::Recalculate(openDocument(), toolpath, posData, progress);
         }});
    add(uiPocketCalculation::kEditingKey,
        {[openDocument] { return std::make_unique<uiPocketMachineForm>(openDocument); },
         [openDocument](mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress* progress) {
             return uiPocketCalculation::Recalculate(openDocument(), toolpath, posData, progress);
         }});
    add(uiProfileCalculation::kEditingKey,
        {[openDocument] { return std::make_unique<uiProfileMachineForm>(openDocument); },
         [openDocument](mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress*) {
             return uiProfileCalculation::Recalculate(openDocument(), toolpath, posData);
         }});
    add(uiDrillCalculation::kEditingKey,
        {[openDocument] { return std::make_unique<uiDrillForm>(openDocument); },
         [openDocument](mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress*) {
             return uiDrillCalculation::Recalculate(openDocument(), toolpath, posData);
         }});
    add(uiTextureCalculation::kEditingKey,
        {[openDocument] { return std::make_unique<uiTextureForm>(openDocument); },
         [openDocument](mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress* progress) {
             return uiTextureCalculation::Recalculate(openDocument(), toolpath, posData, progress);
         }});
    add(uiQuickEngraveCalculation::kEditingKey,
        {[installFolder, openDocument] {
             return std::make_unique<uiQuickEngraveDialog>(openDocument, installFolder);
         },
         [openDocument](mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress* progress) {
             return uiQuickEngraveCalculation::Recalculate(openDocument(), toolpath, posData, progress);
         }});
    // The manager refuses to recalculate imported toolpaths.
    add(uiImportedToolpath::kEditingKey,
        {[openDocument] { return std::make_unique<uiImportedToolpathForm>(openDocument); }, {}});
}
