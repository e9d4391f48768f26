/*
 * Turns contours into the moves of a profile cut, stores them with the toolpath and opens the form
 * that edits it. The constructor does the work in a fixed order: reverse for the cut direction,
 * add leads, run WriteMoves once to settle starts and ramp ends, copy the preview, build the real
 * move list, then undo the reversal. Both runs of WriteMoves work on the same group, so the second
 * one sees the starts and split spans the first left behind.
 */
#include "machining/mcProfileToolpath.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "cad/veEntityGroup.h"
#include "machining/mcLeadData.h"
#include "machining/mcMoveListWriter.h"
#include "machining/mcProfileMoveWriter.h"
#include "machining/mcRampingData.h"
#include "machining/mcTool.h"
#include "machining/mcToolpathServices.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "resources/ToolpathKinds.h"
#include "util/UnitFactors.h"

#include <cmath>
#include <vector>

IMPLEMENT_SERIAL(mcProfileToolpath, mcToolpath, 1)

namespace {

constexpr std::int32_t kVersion = 2;

} // namespace

mcProfileToolpath::mcProfileToolpath() = default;

mcProfileToolpath::mcProfileToolpath(const QString& name, std::unique_ptr<mcTool> tool,
                                     const mcToolpathPosData* posData, const mcMaterialBlock& material,
                                     const mcProfileToolpathData& data,
                                     const mcRampingData& ramping, const mcLeadData& leads, vdContourGroup* contours,
                                     std::unique_ptr<veEntityGroup> entityGroup, bool moveStarts, double tolerance,
                                     bool* leadTrimmed, std::unique_ptr<vdContourGroup>* preview)
    : mcToolpath(name, std::move(tool), posData, std::move(entityGroup)), tolerance_(tolerance)
{
    data_.Copy(data);
    if (leadTrimmed)
        *leadTrimmed = false;
    if (preview)
        preview->reset();
    // The data is already copied and the caller's outputs are reset, so leaving here gives a valid
    // toolpath without moves. No contour has been reversed yet.
    if (!contours || contours->IsEmpty())
        return;

    // The cut direction: on an outside or inside profile, or when the starts
    // move, every contour runs the other way; on the line with the starts
    // kept, only the closed ones.
    const bool reverse = data_.NeedsReverse();
    // Remembers exactly which contours were turned, so the undo at the end needs no second test of
    // side or closedness.
    std::vector<vdContour*> reversed;
    if (reverse) {
        const bool all = data_.side != mcProfileToolpathData::kOnTheLine || moveStarts;
        for (vdContour* contour : *contours)
            if (contour && (all || contour->IsClosed())) {
                contour->Reverse();
                reversed.push_back(contour);
            }
    }

    std::unique_ptr<vdContourGroup> withLeads;
    if (leads.DoLeadIn || leads.DoLeadOut) {
        // For the three sides this comes out true for direction 0 and false for direction 1:
        // outside with 0 is reversed and passes true, inside with 0 is not reversed and passes
        // true as well.
        const bool side = data_.side == mcProfileToolpathData::kInside ? !reverse : reverse;
        bool trimmed = false;
        withLeads = leads.ApplyLeads(contours, side, &trimmed);
        if (leadTrimmed)
            *leadTrimmed = trimmed;
    }
    // When there are no leads the caller's own contours are cut, and the changes to starts and
    // spans are made in them.
    vdContourGroup& cut = withLeads ? *withLeads : *contours;

    // The first sizing pass settles the starts and splits spans where the
    // ramps end exactly; the later passes end their ramps on those span
    // ends.
    {
        // The moves collected here are dropped; what counts is the change made to the contours.
        mcMoveListWriter measuring;
        WriteMoves(cut, material, measuring, moveStarts, ramping, RampEnds::exact);
    }
    // Copied after the measuring pass and before the reversal is undone, so it shows the contours
    // as they are cut. Flattening the clone leaves the arcs of the group being cut untouched.
    if (preview) {
        *preview = cut.Clone();
        // A preview is stored with the document, whose formats hold tabs
        // as tab lines.
        if (*preview)
            for (vdContour* c : **preview)
                c->FlattenTabArcs();
    }
    // With ramping the spans were split to suit the starts chosen above, so those starts are kept.
    const bool starts = ramping.DoRamping ? false : moveStarts;
    std::optional<mcMoveBytes> moves = dz::machining::BuildMoveList(
        [&](mcMoveListWriter& out) { return WriteMoves(cut, material, out, starts, ramping, RampEnds::nearerSpanEnd); });
    if (moves)
        SetMoveList(std::move(*moves));

    // Reversing a second time restores the caller's direction; moved starts and split spans stay.
    for (vdContour* contour : reversed)
        contour->Reverse();
}

bool mcProfileToolpath::WriteMoves(vdContourGroup& contours, const mcMaterialBlock& material, mcMoveListWriter& out,
                                   bool moveStarts,
                                   const mcRampingData& ramping, RampEnds rampEnds) const
{
    mcProfile::WriterSettings settings;
    settings.tolerance = tolerance_;
    settings.exactRampEnds = rampEnds == RampEnds::exact;
    if (const mcTool* tool = GetTool()) {
        double radius = tool->GetMaxRadius();
        // The writer works in the units of the position data: a tool radius of 0.25 inch becomes
        // 6.35 for millimetre data. Without a tool the setting keeps its default.
        if (tool->InMM() != GetPosData().InMM) {
            const float factor = static_cast<float>(kMmPerInch);
            radius = tool->InMM() ? radius / factor : radius * factor;
        }
        settings.toolRadius = radius;
    }
    mcProfile::MoveWriter writer(GetPosData(), material, data_, ramping, settings, out);
    writer.Write(contours, moveStarts);
    return true;
}

void mcProfileToolpath::Serialize(CArchive& ar)
{
    mcToolpath::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kVersion;
        data_.Serialize(ar);
        ar << tolerance_;
        return;
    }
    const std::int32_t version = dz::platform::ReadVersion(ar, kAnyOlderVersion, kVersion, "mcProfileToolpath::Serialize");
    // Read into locals and taken over at the end, so a bad value throws before data_ or tolerance_
    // changes. A version 1 record has no tolerance and leaves the member as it was.
    mcProfileToolpathData data;
    data.Serialize(ar);
    double tolerance = tolerance_;
    if (version >= 2) {
        ar >> tolerance;
        if (!std::isfinite(tolerance))
            throw ArchiveException(ArchiveException::Cause::badValue,
                                   "mcProfileToolpath::Serialize - tolerance is not a number");
    }
    data_.Copy(data);
    tolerance_ = tolerance;
}

void mcProfileToolpath::Edit()
{
    SetString(QStringLiteral("EditingDialog"), QStringLiteral("uiProfileMachineForm"));
    SetString(QStringLiteral("ToolpathType"), QStringLiteral("Profile Outside"));
    SetDouble(QStringLiteral("StartDepth"), 0.0);
    // Depths are absolute with the deepest pass last, so passes at 2, 4 and 6 give a cut depth of
    // 6 from a start depth of 0.
    SetDouble(QStringLiteral("CutDepth"), data_.depths.empty() ? 0.0 : data_.depths.back());
    SetInt(QStringLiteral("CutDirection"), data_.direction);
    SetInt(QStringLiteral("OperationType"), 0);
    SetInt(QStringLiteral("ProfileType"), 0);
    std::unique_ptr<mcToolpathEditForm> form = dz::machining::ToolpathForms().CreateEditForm(QStringLiteral("uiProfileMachineForm"));
    if (!form)
        return;
    mcToolpathHost& host = dz::machining::ToolpathHost();
    host.ClearToolpathForms();
    host.ShowToolpathToolbox();
    // Has to happen before the form is moved into the host below.
    form->LoadFromToolpath(*this);
    // Hosted where the kind's own form is.
    const ToolpathKind* kind = dz::resources::FindToolpathKind(u"uiProfileMachineForm");
    if (kind != nullptr)
        host.ShowToolpathForm(std::move(form), kind->formGroup, kind->formCaption, kind->reopenedImage);
}
