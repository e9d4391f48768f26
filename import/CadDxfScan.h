#pragma once
// The check every DXF file passes before the DXF library sees it. The
// library trusts what a file says: it sizes arrays from stored counts (an
// LWPOLYLINE of 110 bytes that claims two thousand million vertices ends
// the process), loops for ever on a line longer than its line buffer, and
// reads "nan" as a number. The scan walks the group-code pairs once and
// refuses the file with a line saying why unless:
// - the file is ASCII DXF text (not empty, not binary DXF, not DWG, no NUL
//   byte before its end marker), no bigger than kMaxFileBytes;
// - pairs are complete and the file ends with its "0 / EOF" pair;
// - every group code is a whole number from 0 to 1071, every value of a
//   numeric group code is a number (reals finite, integers in range);
// - every count the library sizes an array from (LWPOLYLINE 90, SPLINE 72,
//   73 and 74, LEADER 76) is not negative, fits in the bytes left, and is
//   not exceeded by the items that follow.
// It also records what the library does not pass on: each polyline's kind
// and the flags of an old-style polyline's vertices, and how many entities
// of each type the ENTITIES section holds.
//
// The text it hands on is the file's, but for three things the library
// would misread:
// - A line longer than the library's buffer is shortened (a text value cut
//   at a character's start, a number given without its blanks); the whole
//   value is kept in `longValues`, where our own record readers find it.
// - An entity's "101 Embedded Object" part (after MTEXT, written by newer
//   CAD programs) repeats group codes of the entity's own fields for
//   another purpose: it is left out, up to the entity's end.
// - An entity of the ENTITIES section that lies in paper space (67 = 1, or
//   owned by a paper-space block record) is left out and counted: a
//   layout's frames and title blocks are not the model.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One LWPOLYLINE or POLYLINE, in file order.
struct CadDxfPolylineFacts {
    bool lightweight = false;
    // The 70 flags of an old-style polyline's vertices, in order.
    std::vector<int> vertexFlags;
};

struct DZ_EXPORT CadDxfScanResult {
    bool ok = false;
    // Why the file was refused: one line for the user.
    QString reason;
    // The bytes up to and including the end marker (what the library reads).
    QByteArray text;
    std::vector<CadDxfPolylineFacts> polylines;
    // Entity type names of the ENTITIES section with their counts (those in
    // paper space not among them).
    std::map<std::string, int> entityTypes;
    // Whole values of shortened lines, by where the shortened value line
    // starts in `text`; and the bytes they hold together.
    std::map<qsizetype, QByteArray> longValues;
    qsizetype longValueBytes = 0;
    // The most pairs one record has (its "0" pair and those the scan
    // leaves out counted): room for any record's pairs is taken at once.
    std::int64_t mostRecordPairs = 0;
    // Drawing entities left out as paper space (viewports not counted).
    int paperSpace = 0;
    // The user cancelled.
    bool cancelled = false;
};

struct DZ_EXPORT CadDxfScanLimits {
    // The library's line buffer holds 1024 bytes with its terminator; a
    // longer line (carriage return included) makes it loop for ever, so it
    // is handed no longer line.
    static constexpr int kLibraryLineBytes = 1023;
    // A drawing file of this size is far beyond any job the program cuts.
    static constexpr qsizetype kMaxFileBytes = qsizetype(256) * 1024 * 1024;
    // The fewest bytes a group-code pair takes: a one-digit code, a
    // one-character value and two line ends.
    static constexpr int kMinPairBytes = 4;
};

namespace dz::import {

// `tick` (optional) is called every few thousand lines; false cancels.
DZ_EXPORT CadDxfScanResult ScanDxf(const QByteArray& bytes, const std::function<bool()>& tick = {});

// True for the first bytes of a DWG file.
DZ_EXPORT bool LooksLikeDwg(const QByteArray& bytes);

} // namespace dz::import
