/*
 * Owns a document's toolpaths in order and keeps the index of the current one. Adding, reordering
 * or renaming changes the list first, then tells the monitors through Notify and marks the
 * document modified through the host. Monitors and manager point at each other without ownership,
 * so each side must unlink itself before it goes. Loading runs in two steps: ReadToolpathList
 * reads the stored list apart from the manager, then AdoptToolpaths adds it and restores the
 * current index.
 */
#include "machining/mcToolpathManager.h"

#include "cad/veEntityGroup.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathMonitor.h"
#include "machining/mcToolpathServices.h"
#include "scene/k3dDrawableList.h"
#include "platform/CArchive.h"
#include "util/GuidFunctions.h"

#include <algorithm>
#include <cstdint>

using namespace dz::machining;

namespace {

// Written ahead of the list. The reader accepts exactly this number, so raising it shuts out lists
// already stored unless the reader learns both.
constexpr std::int32_t kVersion = 1;

} // namespace

// ---- Monitors ----------------------------------------------------------------

mcToolpathMonitor::mcToolpathMonitor(mcToolpathManager* manager)
{
    if (manager) {
        manager_ = manager;
        manager->AddMonitor(this);
    }
}

mcToolpathMonitor::~mcToolpathMonitor()
{
    // Leaving the manager's list here is what stops Notify from calling a destroyed monitor, even
    // when the destruction happens during a notification.
    if (mcToolpathManager* manager = manager_) {
        manager_ = nullptr;
        manager->RemoveMonitor(this);
    }
}

bool mcToolpathMonitor::Attach(mcToolpathManager* manager)
{
    // The old manager would otherwise keep a pointer to this monitor. Attaching to the same
    // manager again adds nothing, as AddMonitor ignores duplicates, and attaching to null just
    // detaches.
    if (manager_ && manager_ != manager)
        Detach();
    manager_ = manager;
    if (manager)
        manager->AddMonitor(this);
    return true;
}

bool mcToolpathMonitor::Detach()
{
    // A second call finds null and does nothing.
    if (mcToolpathManager* manager = manager_) {
        manager_ = nullptr;
        manager->RemoveMonitor(this);
    }
    return true;
}

// ---- Manager -----------------------------------------------------------------

namespace {

const mcMaterialBlock& NoMaterial()
{
    // Built on first use and shared by managers that are created without a material.
    static const mcMaterialBlock none;
    return none;
}

} // namespace

mcToolpathManager::mcToolpathManager(k3dDrawableList* drawables) : mcToolpathManager(NoMaterial(), drawables) {}

mcToolpathManager::mcToolpathManager(const mcMaterialBlock& material, k3dDrawableList* drawables)
    : drawables_(drawables), material_(material)
{
}

mcToolpathManager::~mcToolpathManager()
{
    // At exit the services may be gone: detach and delete without them.
    while (!monitors_.empty())
        monitors_.back()->Detach();
    while (!toolpaths_.empty())
        toolpaths_.pop_back();
}

k3dDrawableList& mcToolpathManager::Drawables() const
{
    // Without a list of its own, the manager draws through the scene's shared one.
    return drawables_ ? *drawables_ : dz::scene::TheDrawableList();
}

void mcToolpathManager::AddMonitor(mcToolpathMonitor* monitor)
{
    // Keeping entries unique means a monitor hears each event once.
    if (monitor && std::find(monitors_.begin(), monitors_.end(), monitor) == monitors_.end())
        monitors_.push_back(monitor);
}

void mcToolpathManager::RemoveMonitor(mcToolpathMonitor* monitor)
{
    monitors_.erase(std::remove(monitors_.begin(), monitors_.end(), monitor), monitors_.end());
}

void mcToolpathManager::Notify(const std::function<void(mcToolpathMonitor&)>& tell)
{
    // A monitor may detach (itself or another) while it is told.
    const std::vector<mcToolpathMonitor*> monitors = monitors_;
    // Walks the copy but asks the live list before each call. If the first of three monitors
    // detaches the second, the second is skipped; one that is added meanwhile hears only the next
    // event.
    for (mcToolpathMonitor* monitor : monitors)
        if (std::find(monitors_.begin(), monitors_.end(), monitor) != monitors_.end())
            tell(*monitor);
}

void mcToolpathManager::NotifyListChanged()
{
    Notify([](mcToolpathMonitor& m) { m.OnToolpathListChanged(); });
}

void mcToolpathManager::MarkModified()
{
    ToolpathHost().SetDocumentModified();
}

void mcToolpathManager::ClampCurrent()
{
    // After the last of three toolpaths goes while it is current, the index drops from 2 to 1. An
    // empty list leaves the index alone; GetToolpath then returns null for it.
    if (!toolpaths_.empty() && current_ > GetCount() - 1)
        current_ = GetCount() - 1;
}

mcToolpath* mcToolpathManager::GetToolpath(int index) const
{
    // Accepts any index, so the -1 of a failed search can be passed straight in and gives null.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return toolpaths_[static_cast<std::size_t>(index)].get();
}

mcToolpath* mcToolpathManager::FindToolpath(const GUID& id) const
{
    return GetToolpath(GetToolpathIndex(id));
}

int mcToolpathManager::GetToolpathIndex(const GUID& id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (toolpaths_[static_cast<std::size_t>(i)]->GetId() == id)
            return i;
    return -1;
}

int mcToolpathManager::IndexOf(const mcToolpath* toolpath) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (toolpaths_[static_cast<std::size_t>(i)].get() == toolpath)
            return i;
    return -1;
}

int mcToolpathManager::CountToolpathsInGroup(const GUID& group) const
{
    return static_cast<int>(std::count_if(toolpaths_.begin(), toolpaths_.end(),
                                          [&](const auto& t) { return t->IsInGroup(group); }));
}

mcToolpath* mcToolpathManager::GetToolpathInGroup(const GUID& group, int n) const
{
    // The count-down runs only for toolpaths of the group, thanks to the order of the && operands:
    // n = 1 gives the second member. Null is returned when the group has fewer members.
    for (const auto& t : toolpaths_)
        if (t->IsInGroup(group) && n-- == 0)
            return t.get();
    return nullptr;
}

int mcToolpathManager::GetNumVisibleToolpaths() const
{
    return static_cast<int>(
        std::count_if(toolpaths_.begin(), toolpaths_.end(), [](const auto& t) { return t->IsVisible(); }));
}

bool mcToolpathManager::IsToolpathNameUsed(const QString& name) const
{
    return std::any_of(toolpaths_.begin(), toolpaths_.end(),
                       [&](const auto& t) { return t->GetName().compare(name, Qt::CaseInsensitive) == 0; });
}

// Takes ownership only on success. For null, or an id already in the list, it returns false and
// the caller's pointer keeps its toolpath. The added toolpath becomes current before the monitors
// are told.
bool mcToolpathManager::AddToolpath(std::unique_ptr<mcToolpath>& toolpath)
{
    if (!toolpath || GetToolpathIndex(toolpath->GetId()) >= 0)
        return false;
    mcToolpath* added = toolpath.get();
    toolpaths_.push_back(std::move(toolpath));
    current_ = GetCount() - 1;
    Drawables().AddDrawable(added, k3dRedraw::none);
    Notify([&](mcToolpathMonitor& m) { m.OnToolpathAdded(added); });
    NotifyListChanged();
    MarkModified();
    return true;
}

bool mcToolpathManager::AddOrReplaceToolpath(std::unique_ptr<mcToolpath>& toolpath, bool removeGroupMates)
{
    if (!toolpath)
        return false;
    const int index = GetToolpathIndex(toolpath->GetId());
    if (index < 0) {
        // The raw pointer is taken first because AddToolpath empties the unique pointer.
        mcToolpath* added = toolpath.get();
        if (!AddToolpath(toolpath))
            return false;
        if (removeGroupMates && added->HasGroupId())
            RemoveGroupMates(added->GetGroupId(), added);
        return true;
    }
    mcToolpath* replacing = toolpath.get();
    // The old toolpath is destroyed here, before the monitors hear of the change. They receive the
    // new object, which has the same id and the same place in the list.
    toolpaths_[static_cast<std::size_t>(index)] = std::move(toolpath);
    current_ = index;
    Notify([&](mcToolpathMonitor& m) { m.OnToolpathChanged(replacing); });
    if (removeGroupMates && replacing->HasGroupId())
        RemoveGroupMates(replacing->GetGroupId(), replacing);
    Drawables().AddDrawable(replacing, k3dRedraw::none);
    NotifyListChanged();
    MarkModified();
    return true;
}

// Hands ownership to the caller, so the toolpath stays alive while monitors are told of its
// removal. The index must be valid, and current_ is left to the caller.
std::unique_ptr<mcToolpath> mcToolpathManager::Unlink(int index)
{
    std::unique_ptr<mcToolpath> taken = std::move(toolpaths_[static_cast<std::size_t>(index)]);
    toolpaths_.erase(toolpaths_.begin() + index);
    return taken;
}

void mcToolpathManager::RemoveGroupMates(const GUID& group, const mcToolpath* except)
{
    // The index advances only past toolpaths that stay; after a removal the next one has slid into
    // the same place.
    for (int i = 0; i < GetCount();) {
        mcToolpath* t = toolpaths_[static_cast<std::size_t>(i)].get();
        if (t == except || !t->IsInGroup(group)) {
            ++i;
            continue;
        }
        std::unique_ptr<mcToolpath> removed = Unlink(i);
        // The current index keeps designating its toolpath.
        if (i < current_)
            --current_;
        Notify([&](mcToolpathMonitor& m) { m.OnToolpathRemoved(removed.get()); });
    }
    ClampCurrent();
    MarkModified();
    NotifyListChanged();
}

void mcToolpathManager::RemoveToolpath(const GUID& id)
{
    RemoveToolpathAt(GetToolpathIndex(id));
}

void mcToolpathManager::RemoveToolpathAt(int index)
{
    // An unknown id arrives as -1 and ends here without any notification.
    if (index < 0 || index >= GetCount())
        return;
    std::unique_ptr<mcToolpath> removed = Unlink(index);
    // Monitors see a list that no longer holds the toolpath, while the pointer they are given is
    // still valid for the length of the call.
    Notify([&](mcToolpathMonitor& m) { m.OnToolpathRemoved(removed.get()); });
    removed.reset();
    ClampCurrent();
    // Null once the last toolpath is gone, so monitors must accept null here.
    mcToolpath* now = GetCurrentToolpath();
    Notify([&](mcToolpathMonitor& m) { m.OnCurrentToolpathChanged(now); });
    MarkModified();
    NotifyListChanged();
}

void mcToolpathManager::RemoveAllToolpaths()
{
    current_ = 0;
    // Taking from the end keeps the remaining indexes unchanged, and the 0 set above stays valid
    // until the list is empty.
    while (!toolpaths_.empty()) {
        std::unique_ptr<mcToolpath> removed = Unlink(GetCount() - 1);
        Notify([&](mcToolpathMonitor& m) { m.OnToolpathRemoved(removed.get()); });
    }
    NotifyListChanged();
    mcToolpathHost& host = ToolpathHost();
    if (host.HasMainFrame())
        host.CloseToolpathForm();
}

// Both indexes must be valid; the callers check them first.
void mcToolpathManager::Swap(int a, int b)
{
    std::swap(toolpaths_[static_cast<std::size_t>(a)], toolpaths_[static_cast<std::size_t>(b)]);
}

bool mcToolpathManager::MoveCurrentUp()
{
    if (GetCount() < 2 || current_ <= 0 || current_ >= GetCount())
        return false;
    // The index moves with the swap so that the same toolpath stays current: from 2, places 2 and
    // 1 change over and the index becomes 1.
    Swap(current_, current_ - 1);
    --current_;
    MarkModified();
    NotifyListChanged();
    return true;
}

bool mcToolpathManager::MoveCurrentDown()
{
    if (GetCount() < 2 || current_ < 0 || current_ >= GetCount() - 1)
        return false;
    Swap(current_, current_ + 1);
    ++current_;
    MarkModified();
    NotifyListChanged();
    return true;
}

void mcToolpathManager::RenameToolpath(const GUID& id, const QString& name)
{
    mcToolpath* t = FindToolpath(id);
    // An equal name returns early, so the document isn't marked modified for nothing. Whether
    // another toolpath has the name isn't checked here.
    if (!t || t->GetName() == name)
        return;
    t->SetName(name);
    Notify([&](mcToolpathMonitor& m) { m.OnToolpathChanged(t); });
    MarkModified();
}

// For callers that have already changed the toolpath itself; this passes the news on.
void mcToolpathManager::ToolpathEdited(const GUID& id)
{
    mcToolpath* t = FindToolpath(id);
    if (!t)
        return;
    Notify([&](mcToolpathMonitor& m) { m.OnToolpathChanged(t); });
    MarkModified();
}

void mcToolpathManager::SetCurrentToolpath(int index, bool selectVectors)
{
    mcToolpath* t = GetToolpath(index);
    // An invalid index leaves the current toolpath as it was, which also covers a pointer that
    // isn't in the list.
    if (!t)
        return;
    current_ = index;
    Notify([&](mcToolpathMonitor& m) { m.OnCurrentToolpathChanged(t); });
    mcToolpathHost& host = ToolpathHost();
    if (selectVectors && t->GetEntityGroup()) {
        if (!host.HasDocument())
            return;
        host.SelectEntityGroup(*t->GetEntityGroup());
        host.SetSelectToolMode(0);
        host.RefreshDrawingToolbox();
    }
    host.RedrawToolpathToolbox();
}

void mcToolpathManager::SetCurrentToolpathByPointer(const mcToolpath* toolpath, bool selectVectors)
{
    SetCurrentToolpath(IndexOf(toolpath), selectVectors);
}

void mcToolpathManager::SetToolpathVisible(int index, bool visible, k3dRedraw redraw)
{
    mcToolpath* t = GetToolpath(index);
    if (!t || t->GetVisibleFlag() == visible)
        return;
    t->SetVisible(visible, redraw);
    mcToolpathHost& host = ToolpathHost();
    // Previews belong to the host's view, so they need their own redraw, and only when the caller
    // wants one now.
    if (redraw == k3dRedraw::now && host.HasDocument() && host.HasToolpathPreview(t->GetId()))
        host.RedrawView();
    Notify([&](mcToolpathMonitor& m) { m.OnToolpathChanged(t); });
}

void mcToolpathManager::SetToolpathVisibleById(const GUID& id, bool visible, k3dRedraw redraw)
{
    SetToolpathVisible(GetToolpathIndex(id), visible, redraw);
}

void mcToolpathManager::SetAllVisible(bool visible, k3dRedraw redraw)
{
    // Each toolpath is switched without drawing, so the scene is drawn once at most, and the
    // monitors get one list change instead of one event per toolpath.
    for (const auto& t : toolpaths_)
        t->SetVisible(visible, k3dRedraw::none);
    if (redraw == k3dRedraw::now) {
        Drawables().Redraw();
        mcToolpathHost& host = ToolpathHost();
        const bool anyPreview = host.HasDocument()
                                && std::any_of(toolpaths_.begin(), toolpaths_.end(), [&](const auto& t) {
                                       return host.HasToolpathPreview(t->GetId());
                                   });
        if (anyPreview)
            host.RedrawView();
    }
    NotifyListChanged();
}

void mcToolpathManager::HideAllToolpaths()
{
    bool anyVisible = false;
    for (const auto& t : toolpaths_) {
        if (t->GetVisibleFlag()) {
            anyVisible = true;
            t->SetVisible(false, k3dRedraw::none);
        }
    }
    // With nothing visible, the redraw, the notification and the message pump are all skipped.
    if (!anyVisible)
        return;
    Drawables().Redraw();
    NotifyListChanged();
    mcToolpathHost& host = ToolpathHost();
    // The host pumps under the busy rule; a quit request met there ends
    // the command at once (it is posted again for the main loop).
    if (!host.PumpPendingMessages())
        return;
    if (host.HasDocument())
        host.RedrawView();
}

void mcToolpathManager::Serialize(CArchive& ar)
{
    // The order of writing is version, count, toolpaths, current index; ReadToolpathList must read
    // in the same order.
    if (ar.IsStoring()) {
        ar << kVersion << static_cast<std::int32_t>(toolpaths_.size());
        for (const auto& t : toolpaths_)
            ar.WriteObject(t.get());
        ar << static_cast<std::int32_t>(current_);
        return;
    }
    // The whole list is read before the manager changes, so a throw while reading leaves its
    // toolpaths untouched.
    AdoptToolpaths(ReadToolpathList(ar));
}

void mcToolpathManager::AdoptToolpaths(mcStoredToolpathList list)
{
    // A toolpath whose id is already in the list is refused by AddToolpath, stays in the passed
    // list and is deleted with it.
    for (auto& t : list.toolpaths)
        AddToolpath(t);
    const int lastAdded = current_;
    current_ = list.current;
    if (toolpaths_.empty())
        return;
    // A stored index may lie beyond the list when toolpaths were skipped. With three toolpaths, a
    // stored 7 becomes 2, which equals lastAdded, so no event follows; a stored 0 does send one.
    current_ = std::clamp(current_, 0, GetCount() - 1);
    // Adding made the last toolpath current, and that is what a list panel
    // filled meanwhile shows: it hears of the stored one.
    if (current_ != lastAdded) {
        mcToolpath* now = GetCurrentToolpath();
        Notify([&](mcToolpathMonitor& m) { m.OnCurrentToolpathChanged(now); });
    }
}

mcStoredToolpathList dz::machining::ReadToolpathList(CArchive& ar)
{
    std::int32_t version = 0;
    std::int32_t count = 0;
    ar >> version;
    if (version != kVersion)
        throw StringException("mcToolpathManager::Serialize - wrong version");
    ar >> count;
    // The count comes from the archive, so it is checked before the loop relies on it.
    ar.CheckCount(count, 2);
    mcStoredToolpathList read;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<mcToolpath> t;
        ar >> t;
        // Empty entries are dropped, so the result can be shorter than the stored count.
        if (t)
            read.toolpaths.push_back(std::move(t));
    }
    std::int32_t current = 0;
    ar >> current;
    read.current = current;
    return read;
}

void dz::machining::SerializeToolpathData(mcToolpathManager& manager, CArchive& ar)
{
    manager.Serialize(ar);
}
