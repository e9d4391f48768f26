#pragma once
// The default tool file of a toolpath form ("Kerfex.default", ...): the
// tools a new form starts with, written after each successful calculation.
// Written to the user's own data folder ("Defaults" under it); read from
// there, or, before the user has one, from the installation's "Defaults".
//
// CONTRACT
// - The file: int32 version 1, int32 tool count, then that many tools as
//   objects (a missing tool as the null object). Another version leaves the
//   tools unset; the count is read but only as many tools as the form keeps
//   are read, each of which must be a tool.
// - A file that cannot be opened leaves the tools unset without a message;
//   one that fails while read or written shows string 44147 (loading) or
//   44148 (saving) with its path. Writing goes through a temporary file: a
//   failed save keeps the old file.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class mcTool;

using uiDefaultTools = std::vector<std::unique_ptr<mcTool>>;

namespace dz::forms {

// The user's copy of a default file and the installation's.
DZ_EXPORT QString UserDefaultToolPath(const QString& fileName);
DZ_EXPORT QString InstalledDefaultToolPath(const QString& installFolder, const QString& fileName);

// The stored form. Reading throws on a bad record; `count` tools (nulls
// where the file has fewer or null ones).
DZ_EXPORT QByteArray WriteDefaultTools(const std::vector<const mcTool*>& tools);
DZ_EXPORT uiDefaultTools ReadDefaultTools(const QByteArray& bytes, int count);

// `count` slots, null where unset.
DZ_EXPORT uiDefaultTools LoadDefaultTools(const QString& installFolder, const QString& fileName, int count);
DZ_EXPORT bool SaveDefaultTools(const QString& fileName, const std::vector<const mcTool*>& tools);

} // namespace dz::forms
