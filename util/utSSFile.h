#pragma once
// A compound (structured-storage) file: named storages nested like folders,
// holding named streams, as project files, the program's font files and the
// 3D-machining product's files keep their data. The object keeps a stack of
// open storages so that a caller can descend into a child storage, work in
// it and climb back out; streams are opened or created in the current
// storage, and the caller builds an archive on them.
//
// CONTRACT
// - A file is either read (Open) or written (Create), never both: storages
//   and streams are opened in a file being read and created in a file being
//   written.
// - Names compare without regard to case; a name is 1 to 31 characters
//   without "/", "\", ":" or "!", and unique within its storage.
// - A file being written reaches the disk only when it is closed: it is
//   written into a temporary file in the same folder that then replaces the
//   target, so the previous file survives a failed save. Abandon() drops it, and so does
//   destruction while an exception raised after Create unwinds.
// - Every operation reports failure by returning false and leaves the stack
//   as it was; nothing is shown and nothing is thrown.

#include "platform/Export.h"

#include <QString>

#include <memory>

class COleStreamFile;

// Access and sharing flags of the system's structured-storage calls.
inline constexpr unsigned STGM_READ = 0x0000;
inline constexpr unsigned STGM_WRITE = 0x0001;
inline constexpr unsigned STGM_READWRITE = 0x0002;
inline constexpr unsigned STGM_SHARE_EXCLUSIVE = 0x0010;
inline constexpr unsigned STGM_CREATE = 0x1000;

class DZ_EXPORT utSSFile {
public:
    utSSFile();
    virtual ~utSSFile();
    utSSFile(const utSSFile&) = delete;
    utSSFile& operator=(const utSSFile&) = delete;

    // Opens a compound file for reading (the access bits of mode must ask
    // for reading only). Closes any open file first, even when this fails.
    bool Open(const QString& path, unsigned mode);
    // Starts a new compound file (mode must ask for write access; without
    // STGM_CREATE an existing file is not replaced). Closes any open file
    // first, even when this fails.
    bool Create(const QString& path, unsigned mode);

    // Makes the child storage of that name current (files being read).
    bool OpenStorage(const QString& name, unsigned mode);
    // Adds a child storage to the current one (files being written); it
    // becomes current with makeCurrent, else it stays empty.
    bool CreateStorage(const QString& name, bool makeCurrent, unsigned mode);
    // Returns to the parent storage; false at the root.
    bool CloseStorage();

    // Attaches the stream of that name in the current storage for reading.
    bool OpenStream(const QString& name, COleStreamFile& stream, unsigned mode);
    // Adds a stream to the current storage and attaches it for writing.
    bool CreateStream(const QString& name, COleStreamFile& stream, unsigned mode);

    // Closes the file. A file being written is completed (streams still open
    // are ended first) and put in place; false when that failed, and the
    // previous file is then untouched.
    bool Close();
    // Drops a file being written without touching the disk's file.
    void Abandon();

    bool IsOpen() const;
    const QString& GetPath() const { return path_; }
    // Why the last Create or Close of a written file, or a write into it,
    // failed, as the system says it ("Permission denied", "No space left on
    // device"); empty when no reason is known.
    QString LastError() const;
    // The number of storages on the stack, the root included; 0 when closed.
    int GetDepth() const;

    // True when the file starts with the compound-file signature.
    static bool IsStorageFile(const QString& path);
    // True when the file starts with at least half of the signature's
    // bytes in their places: a compound file whose first bytes were
    // damaged, which no reader of another format should be handed.
    static bool LooksLikeStorageFile(const QString& path);

private:
    struct State;
    std::unique_ptr<State> state_;
    QString path_;
    QString lastError_;
};
