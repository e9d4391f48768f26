/*
 * Loads and stores an older carving toolpath and, on edit, hands it to the carving form. Edit
 * first writes the keys to the toolpath and only then lets the form load from it, so the form
 * finds them in place. The forms already shown are cleared before the new one appears.
 */
#include "machining/mcKerfexToolpath.h"

#include "machining/mcToolpathServices.h"
#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "resources/ToolpathKinds.h"

IMPLEMENT_SERIAL(mcKerfexToolpath, mcToolpath, 1)

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

mcKerfexToolpath::mcKerfexToolpath() = default;

void mcKerfexToolpath::Serialize(CArchive& ar)
{
    // The base record comes first in storing as in loading; another order would read existing
    // files out of step.
    mcToolpath::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version != kVersion)
        throw StringException("mcKerfexToolpath::Serialize - wrong version");
}

void mcKerfexToolpath::Edit()
{
    SetString(QStringLiteral("EditingDialog"), QStringLiteral("KerfexFlatToolpathDialog"));
    SetString(QStringLiteral("ToolpathType"), QStringLiteral("KerfexToolpath"));
    SetDouble(QStringLiteral("StartDepth"), 0.0);
    SetDouble(QStringLiteral("FlatDepth"), 0.0);
    SetBool(QStringLiteral("DoFlatBottom"), false);
    SetBool(QStringLiteral("UseAreaClearTool"), false);
    std::unique_ptr<mcToolpathEditForm> form =
        dz::machining::ToolpathForms().CreateEditForm(QStringLiteral("KerfexFlatToolpathDialog"));
    // The keys written above stay on the toolpath even when no form can be made.
    if (!form)
        return;
    form->LoadFromToolpath(*this);
    mcToolpathHost& host = dz::machining::ToolpathHost();
    host.ClearToolpathForms();
    host.ShowToolpathToolbox();
    // Hosted where the kind's own form is.
    const ToolpathKind* kind = dz::resources::FindToolpathKind(u"KerfexFlatToolpathDialog");
    if (kind != nullptr)
        host.ShowToolpathForm(std::move(form), kind->formGroup, kind->formCaption, kind->reopenedImage);
}
