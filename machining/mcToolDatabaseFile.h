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
//   through a temporary file: a failed save leaves the old file.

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

// Appends the tools of the bytes to the list.
DZ_EXPORT mcToolDatabaseRead ReadToolDatabase(const QByteArray& bytes, mcToolList& tools);
// The archive of the tools; throws what a tool's writer throws.
DZ_EXPORT QByteArray WriteToolDatabase(const mcToolList& tools);

// Reads the file into the list, showing "ERROR: Tooldatabase written by
// later version of program" or string 255 with the path; a file that
// cannot be opened reads nothing and shows nothing. True when read whole.
DZ_EXPORT bool LoadToolDatabase(const QString& path, mcToolList& tools);
// Writes the list to the file; string 254 with the path on failure.
DZ_EXPORT bool SaveToolDatabase(const QString& path, const mcToolList& tools);
