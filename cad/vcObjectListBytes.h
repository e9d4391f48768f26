#pragma once
// Drawing objects as the program's vector data: one archive that holds one
// object list, written by the list's own stored form with the list marked
// as not owning its objects (a copy: the objects stay where they are). The
// clipboard carries these bytes, and commands that place copies of objects
// (plates, copies along vectors) paste them through the document without
// the clipboard.
//
// CONTRACT
// - Reading trusts nothing: the archive must hold exactly one object list
//   of the registered schema and nothing after it; the list's count, its
//   objects' kinds and every object's own record are checked as the
//   archive checks them (groups no deeper than their nesting bound).
//   Anything else gives no list at all.

#include "platform/Export.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <string>

class vcCadObjectList;

namespace dz::cad {

// Nothing for a null or empty list or when the archive fails.
DZ_EXPORT std::optional<QByteArray> WriteObjectListBytes(const vcCadObjectList* list);
// A new owning list of the objects, or null for any damage. When a record
// was refused for a value beyond the drawing's reach, `farObjectClass`
// (when given) gets the class of the list's object that held it.
DZ_EXPORT std::unique_ptr<vcCadObjectList> ReadObjectListBytes(const QByteArray& bytes,
                                                               std::string* farObjectClass = nullptr);

} // namespace dz::cad
