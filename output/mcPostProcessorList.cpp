/*
 * Builds an in-memory list of post-processors by reading each "*.pp" file of a folder, then
 * answers lookups by index, file name or path from that list. Load has to run before the lookups
 * can find anything; it also restores the selected index from the profile, which SaveSelectedIndex
 * writes back. The pointers handed out by At and FindByFileName point into the vector, so Clear
 * invalidates them.
 */
#include "output/mcPostProcessorList.h"

#include "output/mcConfigPostProcessor.h"
#include "util/ProfileSettings.h"
#include "util/TextConversion.h"
#include "util/utDirRead.h"

#include <QFileInfo>

using namespace dz::util;

namespace {

const QString kSection = QStringLiteral("Toolpaths");
const QString kSelectedKey = QStringLiteral("DefaultPP_Index");
const QString kSuffix = QStringLiteral(".pp");

} // namespace

bool mcPostProcessorList::Load(const QString& folder)
{
    // A load that found no usable file leaves the list empty, so the next call scans the folder
    // again.
    if (!entries_.empty())
        return true;
    selected_ = GetProfileIntValue(kSection, kSelectedKey, selected_);
    utDirRead listing;
    listing.AddFolder(folder, false);
    listing.FindFiles(QStringLiteral("*.pp"), {.files = true});
    listing.SortFiles(utdsPath, false);
    for (const utDirEntry& entry : listing.Entries()) {
        const mcConfigPostProcessor post(entry.path);
        if (post.ReadingFailed())
            continue;
        mcPostPInfo info;
        info.name = ToWide(post.GetPostName());
        info.extension = ToWide(post.GetFileExtension());
        // completeBaseName drops just the last ending: "a.b.pp" gives "a.b", and FindByFileName
        // can rebuild the file name by adding ".pp".
        info.stem = QFileInfo(entry.path).completeBaseName();
        info.path = entry.path;
        info.toolChange = post.Supports(mcToolpathOutput::kToolChanges);
        info.arcs = post.Supports(mcToolpathOutput::kArcs);
        info.printDirect = post.Supports(mcToolpathOutput::kPrintDirect);
        info.wrapX = post.Supports(mcToolpathOutput::kWrapX);
        info.wrapY = post.Supports(mcToolpathOutput::kWrapY);
        info.directOutput = post.Supports(mcToolpathOutput::kDirectOutputTarget);
        if (info.directOutput)
            info.directOutputText = post.GetDirectOutput();
        entries_.push_back(std::move(info));
    }
    // Runs after the scan because the bound is the number of entries kept: a saved 7 with five
    // entries becomes 0.
    if (selected_ < 0 || selected_ >= Count())
        selected_ = 0;
    return true;
}

void mcPostProcessorList::Clear()
{
    entries_.clear();
    selected_ = 0;
}

const mcPostPInfo* mcPostProcessorList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &entries_[static_cast<std::size_t>(index)];
}

const mcPostPInfo* mcPostProcessorList::FindByFileName(const QString& fileName) const
{
    // "Laser" becomes "laser.pp", which matches an entry whose stem is "LASER".
    QString wanted = fileName.toLower();
    if (!wanted.contains(kSuffix))
        wanted += kSuffix;
    for (const mcPostPInfo& entry : entries_) {
        if ((entry.stem + kSuffix).compare(wanted, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

int mcPostProcessorList::IndexOfPath(const QString& path) const
{
    for (int i = 0; i < Count(); ++i) {
        if (entries_[static_cast<std::size_t>(i)].path.compare(path, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void mcPostProcessorList::SaveSelectedIndex() const
{
    WriteProfileIntValue(kSection, kSelectedKey, selected_);
}

mcPostProcessorList& dz::output::ThePostProcessorList()
{
    static mcPostProcessorList list;
    return list;
}
