#pragma once
// The owners of the three streams of the project file's "Toolpaths" storage
// (the toolpath list, the toolpath position data and the simulation
// settings) register here. Until all three owners are registered the
// storage is not written; a project that has one loads without reading what
// no owner takes.
//
// HOW TO REGISTER
//     previous = SetProjectStreamOwner(ToolpathStream::ToolpathData, &owner);
// and put the previous one back when the owner goes (tests do the same with
// doubles).
//
// CONTRACT
// - Store writes the owner's record of the project being saved into the
//   archive, in the stream of its kind; it may throw (the save then fails
//   with that stream's code).
// - Load reads a record into a staging copy and throws on bad data; the live
//   objects stay as they were. Once the whole project has been read the
//   loader calls CommitLoad with the project that was read on every owner
//   that loaded (in stream order), after a failure DiscardLoad. So nothing read survives a failed load.
// - The simulation owner keeps the user's "AnimateSimulation" and "DrawTool"
//   settings as they were before the load.

#include "platform/Export.h"

class CArchive;
class KorvaneCadDoc;

enum class ToolpathStream { ToolpathData = 0, ToolpathPosData = 1, Simulation = 2 };
inline constexpr int kToolpathStreamCount = 3;

class DZ_EXPORT ProjectStreamOwner {
public:
    virtual ~ProjectStreamOwner();

    virtual void Store(const KorvaneCadDoc& project, CArchive& ar) = 0;
    virtual void Load(CArchive& ar) = 0;
    virtual void CommitLoad(KorvaneCadDoc& project) = 0;
    virtual void DiscardLoad() = 0;
};

namespace dz::project {

// Returns the previous owner; nullptr unregisters.
DZ_EXPORT ProjectStreamOwner* SetProjectStreamOwner(ToolpathStream stream, ProjectStreamOwner* owner);
DZ_EXPORT ProjectStreamOwner* GetProjectStreamOwner(ToolpathStream stream);
DZ_EXPORT bool AllProjectStreamOwnersRegistered();

} // namespace dz::project
