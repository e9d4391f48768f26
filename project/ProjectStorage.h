#pragma once
// The compound file a project is written to and read from, as the project
// file code uses it: storages entered and left one level at a time, streams
// that archives read and write. The program's implementation is a compound
// file on disk (utSSFile); tests wrap it to make a step fail.
//
// CONTRACT
// - A storage is either written (Create) or read (Open).
// - A written file reaches the disk only at Close, replacing the old file
//   in one step; Abandon drops it and leaves the old file as it was.
// - Streams end with Close; a written stream whose Close fails has not
//   been stored.

#include "platform/CFile.h"
#include "platform/Export.h"

#include <QString>

#include <memory>

class DZ_EXPORT ProjectStream : public CFile {
public:
    // False when the bytes of a written stream could not be kept.
    virtual bool Close() = 0;
};

class DZ_EXPORT ProjectStorage {
public:
    virtual ~ProjectStorage();

    virtual bool Create(const QString& path) = 0;
    virtual bool Open(const QString& path) = 0;
    // Creates (writing) or opens (reading) a child storage of the current
    // one and makes it current.
    virtual bool CreateStorage(const QString& name) = 0;
    virtual bool OpenStorage(const QString& name) = 0;
    virtual bool CloseStorage() = 0;
    // Null when the stream cannot be made or found.
    virtual std::unique_ptr<ProjectStream> CreateStream(const QString& name) = 0;
    virtual std::unique_ptr<ProjectStream> OpenStream(const QString& name) = 0;
    // Completes a written file (false when it could not be put in place) or
    // releases a read one.
    virtual bool Close() = 0;
    virtual void Abandon() = 0;
    // Why the file could not be created or completed, as the system says
    // it; empty when no reason is known.
    virtual QString ErrorText() const { return {}; }
};

namespace dz::project {

// A compound file on disk, opened and created share-exclusive as project
// files are.
DZ_EXPORT std::unique_ptr<ProjectStorage> MakeCompoundProjectStorage();

} // namespace dz::project
