#pragma once
// The one list of all toolpaths of the program, with the current toolpath
// and the monitors that observe it. The manager owns the toolpaths: adding
// hands a toolpath over, removing deletes it. Every toolpath in the list is
// also in the 3D view's drawable list. It carries the toolpath-level
// commands: make current, show and hide, reorder, remove, duplicate,
// rename, edit through the form that made a toolpath, recalculate one or
// all, simulate, check against the material, and save and load the list
// with the project (the "ToolpathData" stream).
//
// CONTRACT
// - Toolpath ids are unique in the list; the current index lies within
//   0..count-1 whenever the list is not empty.
// - Monitors hear the order given in mcToolpathMonitor.h. A monitor may
//   detach while it is being told; the ones after it are still told.
// - Loading reads the whole stream before anything is added, so a bad
//   stream leaves the list as it was.
// - Recalculating all works by GUID: a toolpath that a calculation before
//   it removed is listed as failed.
// - Every project document owns one manager; a manager and the drawable
//   list it fills may be destroyed in either order at exit.
// - The manager works against the material of the document that holds it,
//   which outlives it; a list no document holds works against an empty
//   block, whose top is Z 0. Likewise it reads the document's output
//   direction (mcOutputDirection.h): none for a list no document holds.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, int32 count, the toolpaths as
// objects in list order, int32 current.

#include "platform/Export.h"
#include "platform/Guid.h"
#include "scene/k3dRedraw.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CArchive;
class k3dDrawableList;
class k3dGraphicsView;
class mcMaterialBlock;
class mcToolpath;
class mcToolpathMonitor;
class rlfRelief;
class vdProgress;

// A "ToolpathData" stream read whole, before any list takes it.
struct DZ_EXPORT mcStoredToolpathList {
    std::vector<std::unique_ptr<mcToolpath>> toolpaths;
    int current = 0;
};

class DZ_EXPORT mcToolpathManager {
public:
    // The toolpaths enter this drawable list (the program's when null).
    explicit mcToolpathManager(k3dDrawableList* drawables = nullptr);
    // A document's list: its toolpaths are cut from the material (which
    // must outlive the list).
    explicit mcToolpathManager(const mcMaterialBlock& material, k3dDrawableList* drawables = nullptr);
    // Detaches every monitor, then removes every toolpath.
    virtual ~mcToolpathManager();
    mcToolpathManager(const mcToolpathManager&) = delete;
    mcToolpathManager& operator=(const mcToolpathManager&) = delete;

    // ---- Lookup ------------------------------------------------------------
    int GetCount() const { return static_cast<int>(toolpaths_.size()); }
    mcToolpath* GetToolpath(int index) const;
    mcToolpath* FindToolpath(const GUID& id) const;
    int GetToolpathIndex(const GUID& id) const;
    int IndexOf(const mcToolpath* toolpath) const;
    int CountToolpathsInGroup(const GUID& group) const;
    // The n-th toolpath of the group in list order, or null.
    mcToolpath* GetToolpathInGroup(const GUID& group, int n) const;
    int GetNumVisibleToolpaths() const;
    bool IsToolpathNameUsed(const QString& name) const;
    int GetCurrentIndex() const { return current_; }
    const mcMaterialBlock& Material() const { return material_; }
    // The turn of the toolpaths against the drawing, as the holding
    // document has it now; its document sets the source (empty: no turn).
    int OutputDirection() const { return outputDirection_ ? outputDirection_() : 0; }
    void SetOutputDirectionSource(std::function<int()> source) { outputDirection_ = std::move(source); }
    mcToolpath* GetCurrentToolpath() const { return GetToolpath(current_); }

    // ---- Changing the list ---------------------------------------------------
    // Takes the toolpath (moved from) and appends it as the current one;
    // false, leaving it with the caller, for null or an id already listed.
    bool AddToolpath(std::unique_ptr<mcToolpath>& toolpath);
    // Adds the toolpath, or puts it in the place of the listed one of its
    // id (deleted without a removal notification); with removeGroupMates
    // the other toolpaths of its group go. False for null.
    bool AddOrReplaceToolpath(std::unique_ptr<mcToolpath>& toolpath, bool removeGroupMates);
    void RemoveGroupMates(const GUID& group, const mcToolpath* except);
    void RemoveToolpath(const GUID& id);
    void RemoveToolpathAt(int index);
    // Empties the list from the tail (the project is not marked modified)
    // and closes the form of the toolpath tool box.
    void RemoveAllToolpaths();
    bool MoveCurrentUp();
    bool MoveCurrentDown();
    // Where copies go (after the source, or at the end of the list) and
    // whether they get names of their own rather than the source's.
    struct DuplicateOptions {
        bool atEnd = false;
        bool uniqueNames = true;
    };
    // Copies the toolpath (or its whole group) after it or at the end; the
    // first copy, or null (and no copy left behind) when copying failed.
    mcToolpath* DuplicateToolpath(const GUID& id, const DuplicateOptions& options);
    mcToolpath* DuplicateToolpathAt(int index);
    // A new name changes the job (monitors told, project marked modified);
    // the same name changes nothing.
    void RenameToolpath(const GUID& id, const QString& name);
    // A listed toolpath was changed in place (its tool, moves or position
    // data): monitors are told and the project is marked modified.
    void ToolpathEdited(const GUID& id);
    void NotifyListChanged();

    // ---- Current and visibility ----------------------------------------------
    void SetCurrentToolpath(int index, bool selectVectors);
    void SetCurrentToolpathByPointer(const mcToolpath* toolpath, bool selectVectors);
    void SetToolpathVisible(int index, bool visible, k3dRedraw redraw);
    void SetToolpathVisibleById(const GUID& id, bool visible, k3dRedraw redraw);
    void SetAllVisible(bool visible, k3dRedraw redraw);
    void HideAllToolpaths();

    // ---- Forms, recalculation, simulation, checks ----------------------------
    void EditToolpath(int index);
    bool RecalculateToolpath(mcToolpath* toolpath, vdProgress* progress);
    // The names recalculated and failed, one a line.
    bool RecalculateAllToolpaths(QString& done, QString& failed);
    bool SimulateToolpath(int index, rlfRelief* relief, k3dGraphicsView* view);
    bool SimulateAllToolpaths(rlfRelief* relief, k3dGraphicsView* view);
    void CheckMaterialDepth(bool materialChanged);
    // A deep copy through the stored form, with the same ids; null on any
    // failure.
    std::unique_ptr<mcToolpath> CopyToolpath(const mcToolpath* toolpath) const;
    void MakeUniqueName(mcToolpath* toolpath) const;

    virtual void Serialize(CArchive& ar);
    // Appends the read toolpaths (those whose ids are listed already stay
    // out) and takes the stored current index, kept within the list.
    void AdoptToolpaths(mcStoredToolpathList list);

    // ---- Monitors (through mcToolpathMonitor::Attach and Detach) -------------
    void AddMonitor(mcToolpathMonitor* monitor);
    void RemoveMonitor(mcToolpathMonitor* monitor);
    int GetMonitorCount() const { return static_cast<int>(monitors_.size()); }

private:
    void Notify(const std::function<void(mcToolpathMonitor&)>& tell);
    // Takes the toolpath at the index out of the list.
    std::unique_ptr<mcToolpath> Unlink(int index);
    void ClampCurrent();
    void MarkModified();
    k3dDrawableList& Drawables() const;
    void Swap(int a, int b);

    std::vector<std::unique_ptr<mcToolpath>> toolpaths_;
    int current_ = -1;
    std::vector<mcToolpathMonitor*> monitors_;
    k3dDrawableList* drawables_;
    const mcMaterialBlock& material_;
    std::function<int()> outputDirection_;
};

namespace dz::machining {

// The project file's "ToolpathData" stream: the manager stored or loaded.
DZ_EXPORT void SerializeToolpathData(mcToolpathManager& manager, CArchive& ar);
// Reads a "ToolpathData" stream without touching any list; throws on bad
// data as loading does.
DZ_EXPORT mcStoredToolpathList ReadToolpathList(CArchive& ar);

} // namespace dz::machining
