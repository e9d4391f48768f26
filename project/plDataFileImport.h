#pragma once
// Reading a delimited data file (".txt", ".csv") into the text of the plate
// dialog's data box: UTF-8 (with or without a byte-order mark) when the
// bytes are valid UTF-8, Windows-1252 otherwise; lines come in pieces of at
// most kPieceLength characters (a longer line arrives as several pieces,
// each a line), each piece trimmed of trailing white space and, when not
// empty, followed by CR LF; reading stops after kMostPieces pieces, empty
// ones included.
//
// CONTRACT
// - A file holding a NUL byte is no text: nothing is read from it.
// - Only the bytes the pieces can take are read, so a huge file costs no
//   more than a small one.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

struct DZ_EXPORT plDataFileImport {
    enum class Status { kRead, kCannotOpen, kNotText };

    // A line buffer of 999 characters holds 998 and the terminator.
    static constexpr int kPieceLength = 998;
    static constexpr int kMostPieces = 1001;
    // Bytes read at most: every piece at four bytes a character, a line end
    // each and a byte-order mark.
    static constexpr qint64 kMostBytes = qint64{kMostPieces} * (kPieceLength * 4 + 2) + 3;
    // Messages: the file cannot be opened; no data was read.
    static constexpr int kCannotOpenMessage = 474;
    static constexpr int kNoDataMessage = 475;

    Status status = Status::kRead;
    // The data box's new text (empty when nothing was read).
    QString text;
    // Pieces read, empty ones included.
    int pieces = 0;

    static plDataFileImport ReadFile(const QString& path);
    // The same for bytes already read; `truncated` says that the file went
    // on beyond them.
    static plDataFileImport ReadBytes(const QByteArray& bytes, bool truncated = false);
};
