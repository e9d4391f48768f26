#pragma once
// The PostScript header of a file to import: the bounding box, the line
// separator and the procedure sets (procsets) it names; and the copy of the
// file with those procsets written in after its first line, so that the
// converter finds the operators a drawing program's prolog would define.
//
// CONTRACT
// - ScanPostScriptHeader looks at no more than the first kScanBytes bytes
//   and fails (nullopt) for fewer than kLeastScanBytes, for a text that does
//   not begin with "%!PS-Adobe-3." or "%!PS-Adobe-2." (a DOS EPS file's
//   binary header is skipped up to its first "%"), and for a first line
//   without an end. Only lines followed by the separator within the window
//   are looked at.
// - WriteProcsetCopy takes the PostScript text (never a DOS EPS header:
//   the caller cuts its PostScript section out first) and writes the copy.
//   A procset is a file "<name>.ps_inc" of the include folder, the name
//   without a leading "Adobe_"; names hold only letters, digits and "_", so
//   a header can never name a file outside that folder. On failure the
//   result names the reason (a missing procset by name) and what was
//   written is to be thrown away.

#include "geometry/geBox2.h"
#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class QIODevice;

struct DZ_EXPORT PScriptHeaderScan {
    // The procsets in the order named, duplicates and empty names included.
    std::vector<QByteArray> procsets;
    // "\r\n", "\r" or "\n": the end of the first line.
    QByteArray separator;
    // Every bounding-box comment of the window merged; empty when none.
    geBox2 pageBox;
};

inline constexpr qsizetype kScanBytes = 32000;
inline constexpr qsizetype kLeastScanBytes = 20;

namespace dz::import {

DZ_EXPORT std::optional<PScriptHeaderScan> ScanPostScriptHeader(const QByteArray& start);

// The four bytes that open a DOS EPS file (a binary header in front of the
// PostScript section).
DZ_EXPORT bool IsDosEpsHeader(const QByteArray& start);

} // namespace dz::import

struct DZ_EXPORT PScriptCopyResult {
    enum Status { ok, notPostScript, noSeparator, badProcsetName, missingProcset, writeFailed };
    Status status = ok;
    // The procset at fault (as named in the header).
    QByteArray procset;
};

namespace dz::import {

// The procset file name for a header name ("Adobe_AGM_Core" gives
// "AGM_Core.ps_inc"); empty when the name is not allowed.
DZ_EXPORT QString ProcsetFileName(const QByteArray& name);

// Copies `source` (read from its current position) to `out` with the
// procsets of the include folder inserted after the first line.
DZ_EXPORT PScriptCopyResult WriteProcsetCopy(QIODevice& source, QIODevice& out, const PScriptHeaderScan& scan,
                                             const QString& includeFolder);

} // namespace dz::import
