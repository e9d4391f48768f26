// The toolpath manager's commands that go beyond the list: editing through
// the form that made a toolpath, recalculation, simulation, the material
// check, copies, duplicates and unique names.

#include "machining/mcToolpathManager.h"

#include "cad/veEntityGroup.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathMonitor.h"
#include "machining/mcToolpathServices.h"
#include "scene/k3dDrawableList.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "resources/StringTable.h"
#include "resources/ToolpathKinds.h"
#include "util/GuidFunctions.h"
#include "util/MessageBoxes.h"
#include "util/MetricUnits.h"
#include "util/NumberFormat.h"
#include "util/StringFormat.h"
#include "voronoi/vdProgress.h"
#include "util/LocaleNumberFormat.h"

#include <algorithm>
#include <exception>
#include <optional>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::machining;

namespace {

// Name of the string record in which a toolpath stores the key of the form that made it. Editing
// and recalculation both choose their path by it.
const QString kEditingDialog = QStringLiteral("EditingDialog");
// Fallback when the record is missing. It goes through the same kind lookup as a stored key.
const QString kUnknownKey = QStringLiteral("?");
// Never looked up as a kind here: both users rewrite it to a pocket or profile key first and then
// start again.
const QString kOlderKey = QStringLiteral("Machine2dDialog");
const QString kImportedForm = QStringLiteral("uiImportedToolpathForm");

constexpr int kCalculatingString = 116;
// "Imported toolpaths are not recalculated."
constexpr int kImportedNotRecalculated = 44153;
constexpr int kUnitsMMString = 125;
constexpr int kUnitsInchString = 126;
constexpr int kRecalculateMaterialString = 237;
// Filled with the material thickness and the units word, in that order.
constexpr int kBelowMaterialHeadString = 238;
// Filled once for each toolpath listed, with its name, its depth below the material top and the
// units word, in that order.
constexpr int kBelowMaterialLineString = 239;
constexpr int kBelowMaterialFootString = 240;
// A toolpath lower than the material bottom by more than this is listed.
constexpr double kBelowBottom = 0.001;
// Names tried by MakeUniqueName.
constexpr int kUniqueNameTries = 100;

// The kind an "EditingDialog" key names; null for none.
const ToolpathKind* KindOfKey(const QString& key)
{
    return FindToolpathKind(key);
}

// Whether the kind's calculation can run again from a toolpath's records.
bool IsRecalculable(const QString& key)
{
    const ToolpathKind* kind = KindOfKey(key);
    return kind != nullptr && kind->recalculable;
}

// The older key names the pocket form for any operation but 0.
void RewriteOlderKey(mcToolpath& toolpath)
{
    // A missing operation reads as -1, so it counts as a pocket.
    const bool pocket = toolpath.GetInt(QStringLiteral("OperationType"), -1) != 0;
    toolpath.SetString(kEditingDialog, pocket ? QStringLiteral("uiPocketMachineForm")
                                              : QStringLiteral("uiProfileMachineForm"));
}

QString UnitsWord()
{
    return ResourceString(IsMetricUnits() ? kUnitsMMString : kUnitsInchString);
}

QString DepthText(double value)
{
    return ToUserNumber(FormatDouble(value, 1, 3, 1));
}

} // namespace

// Loads a new form from the toolpath and hands it to the host. The kind lookup and the form's
// creation come before the host is touched, so when either fails the forms already open stay as
// they are.
void mcToolpathManager::EditToolpath(int index)
{
    mcToolpath* toolpath = GetToolpath(index);
    if (!toolpath)
        return;
    // A toolpath with no stored form key does its own editing.
    if (!toolpath->Has(kEditingDialog, utp_String)) {
        toolpath->Edit();
        return;
    }
    mcToolpathHost& host = ToolpathHost();
    QString key = toolpath->GetString(kEditingDialog, kUnknownKey);
    // Holding Shift and Ctrl opens the imported-toolpath form whatever the stored key is. This is
    // tested before the older key, so the record is not rewritten on this path.
    if (host.ShiftAndCtrlDown()) {
        key = kImportedForm;
    } else if (key == kOlderKey) {
        RewriteOlderKey(*toolpath);
        // The second pass reads the rewritten key, which is no longer the older one, so the
        // recursion goes one level deep.
        EditToolpath(index);
        return;
    }
    const ToolpathKind* entry = KindOfKey(key);
    if (!entry) {
        MessageBoxText(QStringLiteral("Unknown toolpath type (Error:134)"));
        return;
    }
    std::unique_ptr<mcToolpathEditForm> form = ToolpathForms().CreateEditForm(key);
    if (!form)
        return;
    host.ClearToolpathForms();
    host.ShowToolpathToolbox();
    form->LoadFromToolpath(*toolpath);
    host.ShowToolpathForm(std::move(form), entry->formGroup, entry->formCaption, entry->reopenedImage);
}

// Runs the calculation registered under the toolpath's form key, with the job's position data.
// Failures found here are reported in a message box, except a null toolpath, which just gives
// false. The calculation may replace the toolpath, so a caller should keep its id rather than the
// pointer.
bool mcToolpathManager::RecalculateToolpath(mcToolpath* toolpath, vdProgress* progress)
{
    if (!toolpath)
        return false;
    // Validation against this list's material comes first, so that the position data read next is
    // what validation left.
    ValidateJobPositionData(material_);
    mcToolpathPosData posData;
    GetJobPositionData(posData);
    QString key = toolpath->GetString(kEditingDialog, kUnknownKey);
    if (key == kOlderKey) {
        RewriteOlderKey(*toolpath);
        return RecalculateToolpath(toolpath, progress);
    }
    // Tested ahead of the kind table so that the user gets the specific message instead of the
    // unknown type one.
    if (key == kImportedForm) {
        MessageBoxById(kImportedNotRecalculated);
        return false;
    }
    if (!IsRecalculable(key)) {
        MessageBoxText(QStringLiteral("Unknown toolpath type (Error:1035)"));
        return false;
    }
    return ToolpathForms().Recalculate(key, *toolpath, posData, progress);
}

// Calculates from a snapshot of ids and names taken before the first calculation. Names are
// appended to both texts, which are not cleared first. An empty list gives true. One failure makes
// the result false but does not stop the rest.
bool mcToolpathManager::RecalculateAllToolpaths(QString& done, QString& failed)
{
    // Collected by id: a calculation replaces toolpaths (and may remove
    // others), so pointers would not survive it.
    struct Entry {
        GUID id;
        QString name;
    };
    std::vector<Entry> entries;
    std::vector<GUID> groupsSeen;
    for (const auto& t : toolpaths_) {
        // Only the first listed member of a group is entered, so a group is calculated once and
        // that member's name stands for it in the texts.
        if (t->HasGroupId()) {
            if (std::find(groupsSeen.begin(), groupsSeen.end(), t->GetGroupId()) != groupsSeen.end())
                continue;
            groupsSeen.push_back(t->GetGroupId());
        }
        entries.push_back({t->GetId(), t->GetName()});
    }
    std::unique_ptr<vdProgress> progress = vdProgress::Create(ResourceString(kCalculatingString));
    bool result = true;
    for (const Entry& entry : entries) {
        // Looked up afresh each time; null means an earlier calculation removed it, and it is then
        // listed as failed.
        mcToolpath* toolpath = FindToolpath(entry.id);
        if (toolpath && RecalculateToolpath(toolpath, progress.get())) {
            done += entry.name + QStringLiteral("\n");
        } else {
            failed += entry.name + QStringLiteral("\n");
            result = false;
        }
    }
    if (progress)
        progress->Close();
    // The progress display is gone before the material check, which may open a message box.
    progress.reset();
    CheckMaterialDepth(false);
    return result;
}

bool mcToolpathManager::SimulateToolpath(int index, rlfRelief* relief, k3dGraphicsView* view)
{
    mcToolpath* toolpath = GetToolpath(index);
    if (!toolpath)
        return false;
    const QString key = QStringLiteral("_SimulationMinZ");
    // Without a stored lower limit the listed toolpath itself is simulated.
    if (!toolpath->Has(key, utp_Double))
        return toolpath->Simulate(relief, view, nullptr, material_);
    const double z = toolpath->GetDouble(key, 0.0);
    // Clamping changes the moves, so it is done on a temporary copy and the listed toolpath keeps
    // its full depth.
    std::unique_ptr<mcToolpath> copy = CopyToolpath(toolpath);
    if (!copy)
        return false;
    copy->ClampMinZ(z);
    return copy->Simulate(relief, view, nullptr, material_);
}

// Simulates in list order into the same relief and stops at the first failure, leaving the
// toolpaths before it already simulated. An empty list gives true.
bool mcToolpathManager::SimulateAllToolpaths(rlfRelief* relief, k3dGraphicsView* view)
{
    for (int i = 0; i < GetCount(); ++i)
        if (!SimulateToolpath(i, relief, view))
            return false;
    return true;
}

void mcToolpathManager::CheckMaterialDepth(bool materialChanged)
{
    if (toolpaths_.empty())
        return;
    // After a change of material only the general message is shown; the depths are not compared.
    if (materialChanged) {
        MessageBoxById(kRecalculateMaterialString);
        return;
    }
    const mcMaterialBlock& block = material_;
    const geBox3& box = block.GetBox();
    if (box.IsInvalid())
        return;
    const double top = block.GetTopZ();
    QString lines;
    for (const auto& t : toolpaths_) {
        const geBox3& toolpathBox = t->GetBoundingBox();
        // With a bottom at -10, a toolpath reaching -10.0005 is within the tolerance and one
        // reaching -10.5 is listed. With the top at 0 its line then gives a depth of 10.5.
        if (toolpathBox.IsInvalid() || !(toolpathBox.minZ < box.minZ - kBelowBottom))
            continue;
        // The name is the user's text inside a rich-text message.
        lines += FillResourceFormat(kBelowMaterialLineString,
                                    {t->GetName().toHtmlEscaped(), DepthText(top - toolpathBox.minZ), UnitsWord()});
        lines += QStringLiteral("\n");
    }
    if (lines.isEmpty())
        return;
    const double thickness = box.maxZ - box.minZ;
    MessageBoxText(FillResourceFormat(kBelowMaterialHeadString, {DepthText(thickness), UnitsWord()}) + lines
                   + ResourceString(kBelowMaterialFootString));
}

std::unique_ptr<mcToolpath> mcToolpathManager::CopyToolpath(const mcToolpath* toolpath) const
{
    if (!toolpath)
        return nullptr;
    try {
        // Writing and reading back through memory uses the toolpath's own serialization, so what
        // that does not store is not in the copy. The writing archive has a block of its own so
        // that it is finished before the file is rewound.
        CMemFile file;
        {
            CArchive out(file, CArchive::store);
            out.WriteObject(toolpath);
        }
        file.SeekToBegin();
        CArchive in(file, CArchive::load);
        std::unique_ptr<mcToolpath> copy;
        in >> copy;
        return copy;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Continues the number of a name that ends in digits in square brackets, or starts at 1. "Pocket
// [3]" gives base "Pocket" and n = 3, so "Pocket [4]" is tried first; "Pocket" gives "Pocket [1]".
// When all the tries are taken the name stays unchanged.
void mcToolpathManager::MakeUniqueName(mcToolpath* toolpath) const
{
    if (!toolpath)
        return;
    const QString name = toolpath->GetName();
    int n = 0;
    QString base = name;
    if (name.endsWith(u']')) {
        qsizetype k = name.size() - 2;
        while (k >= 0 && name[k] >= u'0' && name[k] <= u'9')
            --k;
        const bool hasDigits = k < name.size() - 2;
        // Something must stand before the bracket, so "[3]" is kept whole as the base and becomes
        // "[3] [1]".
        if (k > 0 && name[k] == u'[' && hasDigits) {
            bool ok = false;
            n = name.mid(k + 1, name.size() - 2 - k).toInt(&ok);
            // A number too large for an int restarts the count at 0.
            if (!ok)
                n = 0;
            base = name.left(k);
            while (!base.isEmpty() && base.back().isSpace())
                base.chop(1);
        }
    }
    for (int i = 1; i <= kUniqueNameTries; ++i) {
        const QString candidate = QStringLiteral("%1 [%2]").arg(base).arg(n + i);
        if (!IsToolpathNameUsed(candidate)) {
            toolpath->SetName(candidate);
            return;
        }
    }
}

mcToolpath* mcToolpathManager::DuplicateToolpathAt(int index)
{
    mcToolpath* toolpath = GetToolpath(index);
    if (!toolpath)
        return nullptr;
    return DuplicateToolpath(toolpath->GetId(), {.atEnd = false, .uniqueNames = true});
}

// Copies are made one by one, each listed and announced before the next, so a unique name also
// takes account of the copies before it. The first copy becomes current at the end.
mcToolpath* mcToolpathManager::DuplicateToolpath(const GUID& id, const DuplicateOptions& options)
{
    const bool atEnd = options.atEnd;
    const bool uniqueNames = options.uniqueNames;
    const int sourceIndex = GetToolpathIndex(id);
    mcToolpath* source = GetToolpath(sourceIndex);
    if (!source)
        return nullptr;
    int insertAt = atEnd ? GetCount() : sourceIndex + 1;
    std::vector<mcToolpath*> originals;
    GUID copyGroup;
    CreateNilUuid(copyGroup);
    if (!source->HasGroupId()) {
        originals.push_back(source);
    } else {
        for (const auto& t : toolpaths_)
            if (t->IsInGroup(source->GetGroupId()))
                originals.push_back(t.get());
        if (originals.empty())
            return nullptr;
        // The copies go after the last member of the group, even when other toolpaths lie between.
        // In A, B, C, D with B and D grouped, duplicating B gives A, B, C, D, B', D'.
        if (!atEnd)
            insertAt = IndexOf(originals.back()) + 1;
        // One new group id is shared by all the copies, keeping them apart from the source group.
        CreateUuid(copyGroup);
    }

    mcToolpathHost& host = ToolpathHost();
    std::optional<GUID> outline;
    const veEntityGroup* members = source->GetEntityGroup();
    // Done once before the loop: all the copies of an imported toolpath with a single outline
    // refer to the same new outline.
    if (source->Has(QStringLiteral("ImportedToolpath"), utp_String) && host.HasDocument() && members
        && members->GetCount() == 1)
        outline = host.DuplicateToolpathOutline(members->GetGuid(0));

    std::vector<mcToolpath*> inserted;
    int firstIndex = -1;
    for (mcToolpath* original : originals) {
        std::unique_ptr<mcToolpath> copy = CopyToolpath(original);
        if (!copy) {
            // Nothing of a failed duplicate stays in the list.
            for (mcToolpath* made : inserted) {
                // Searched again by pointer, as each removal shifts the indices; a copy no longer
                // listed is skipped.
                const int at = IndexOf(made);
                if (at < 0)
                    continue;
                // Holding the unlinked toolpath here keeps it alive while the monitors are told;
                // it is deleted at the end of the pass.
                std::unique_ptr<mcToolpath> removed = Unlink(at);
                Notify([&](mcToolpathMonitor& m) { m.OnToolpathRemoved(removed.get()); });
            }
            if (!inserted.empty()) {
                current_ = IndexOf(source);
                ClampCurrent();
            }
            return nullptr;
        }
        // The copy carries the source's id, which must be replaced before it is listed, and before
        // the outline records it below.
        copy->SetId(NewUuid());
        copy->SetGroupId(copyGroup);
        if (uniqueNames)
            MakeUniqueName(copy.get());
        if (outline) {
            host.AddToolpathIdToOutline(*outline, copy->GetId());
            auto group = std::make_unique<veEntityGroup>();
            group->AddGuid(*outline);
            copy->SetEntityGroup(std::move(group));
        }
        mcToolpath* added = copy.get();
        Drawables().AddDrawable(added, k3dRedraw::none);
        // Kept within the list, since a monitor told of the copy before may have changed its
        // length.
        const int at = std::min(insertAt, GetCount());
        toolpaths_.insert(toolpaths_.begin() + at, std::move(copy));
        insertAt = at + 1;
        inserted.push_back(added);
        Notify([&](mcToolpathMonitor& m) { m.OnToolpathAdded(added); });
        if (firstIndex < 0)
            firstIndex = at;
    }
    current_ = firstIndex;
    MarkModified();
    NotifyListChanged();
    return GetToolpath(firstIndex);
}
