#pragma once
// The tool database file (".tool_db"): the list of tools the tool database
// form loads, edits and saves.
//
// IMPLEMENTATION DETAILS
// One archive: int32 version 2, int32 count, then count tool objects
// written polymorphically ("mcBallNoseTool", "mcEndMillTool", ...). A
// version of 3 or more is refused as a whole; versions below read alike.
//
// CONTRACT
// - The file is read whole into memory first (nothing on the system stops
//   another program writing it while we read), then every count and length
//   is checked against the bytes left; a failure keeps the tools read
//   before it.
// - Saving writes the whole archive into memory, then replaces the file
//   through a temporary file: a failed save leaves the old file, and its
//   message gives the system's reason.
// - Two programs may edit one database: a form saves with
//   SaveToolDatabaseMerging, under the database's lock (a NamedFileLock
//   named after the file), and what another program saved since the form
//   loaded the file is merged in (mcToolDatabaseMerge), or the save is
//   refused with a message naming the tool both changed.

#include "machining/mcTool.h"
#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

using mcToolList = std::vector<std::unique_ptr<mcTool>>;

enum class mcToolDatabaseRead {
    ok,
    laterVersion,  // version 3 or more: nothing read
    failed,        // a bad record: the tools before it were read
};

namespace dz::machining {

// Appends the tools of the bytes to the list.
DZ_EXPORT mcToolDatabaseRead ReadToolDatabase(const QByteArray& bytes, mcToolList& tools);
// The archive of the tools; throws what a tool's writer throws.
DZ_EXPORT QByteArray WriteToolDatabase(const mcToolList& tools);

// Reads the file into the list, showing "ERROR: Tooldatabase written by
// later version of program" or string 255 with the path; a file that
// cannot be opened reads nothing and shows nothing. True when read whole.
// `read`, when given, receives the file's bytes (empty when there was no
// file to read).
DZ_EXPORT bool LoadToolDatabase(const QString& path, mcToolList& tools, QByteArray* read = nullptr);
// Writes the list to the file; string 254 with the path and the system's
// reason on failure.
DZ_EXPORT bool SaveToolDatabase(const QString& path, const mcToolList& tools);
// How the bytes a form loaded were read.
enum class LoadedDatabase {
    whole,
    // Not read whole (a bad record, a later version): the tools before the
    // damage were read.
    damaged,
};

// Saves the list a form loaded from `loaded` (the bytes LoadToolDatabase
// read) and edited: under the database's lock, a file changed since then
// is merged with the list, which then becomes the merged list; a conflict
// writes nothing and shows string 43030 with the tool and the path (43031
// when no one tool is to blame, 43032 when the lock stays taken). On
// success `loaded` becomes the bytes written. A damaged file that is still
// in place is first kept beside it (".bak", or ".bak2" and on when that
// holds other bytes; never written over) and the user told where.
DZ_EXPORT bool SaveToolDatabaseMerging(const QString& path, QByteArray& loaded, mcToolList& tools,
                                       LoadedDatabase loadedAs = LoadedDatabase::whole);

} // namespace dz::machining
