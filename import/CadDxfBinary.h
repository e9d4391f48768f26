#pragma once
// Binary DXF: the same group-code pairs as a text file, each code in one
// byte (older files; 255 announces a two-byte code) or two bytes, each
// value in the binary form of its code's type. The reader turns such a
// file into the text form and reads that like any other.
//
// CONTRACT
// - A file is binary when it begins with the binary sentinel (22 bytes).
//   Code width: a file whose first code takes two bytes (its first code 0
//   followed by a zero byte) uses two-byte codes throughout.
// - Value types follow the group code: reals as 8-byte doubles, 16-, 32-
//   and 64-bit integers, one-byte flags (290 to 299), binary chunks (310 to
//   319, 1004: a length byte and the bytes, written as hexadecimal), and
//   every other code a text ending with a zero byte.
// - A value cut off by the end of the file, a real that is not finite, or
//   a text holding a line break makes the file unreadable: nothing comes
//   back. A text that grows beyond what the reader takes stops there (the
//   reader then refuses it as too big).

#include "platform/Export.h"

#include <QByteArray>

#include <optional>

namespace dz::import {

DZ_EXPORT bool IsBinaryDxf(const QByteArray& bytes);

// The file as DXF text; nothing when it is damaged (see the contract).
DZ_EXPORT std::optional<QByteArray> BinaryDxfToText(const QByteArray& bytes);

} // namespace dz::import
