#pragma once
// How undo states reach the program's one toolpath manager, which lives
// above the drawing model: take a toolpath out by GUID as its stored bytes,
// and put such bytes back as a toolpath. The toolpath model registers its
// implementation at start-up; without one, toolpath states change nothing.

#include "platform/Export.h"
#include "platform/Guid.h"

#include <QByteArray>

#include <optional>

class DZ_EXPORT umToolpathStore {
public:
    virtual ~umToolpathStore() = default;

    // Removes and deletes the toolpath, giving its stored bytes; nothing
    // when there is no toolpath with that GUID.
    virtual std::optional<QByteArray> TakeToolpath(const GUID& id) = 0;
    // Adds the toolpath stored in the bytes; false when they cannot be read.
    virtual bool RestoreToolpath(const QByteArray& stored) = 0;
};

namespace dz::cad {

// The registered store or null.
DZ_EXPORT umToolpathStore* ToolpathStore();
// Registers a store (null removes it); returns the previous one so that
// tests can put it back.
DZ_EXPORT umToolpathStore* SetToolpathStore(umToolpathStore* store);

} // namespace dz::cad
