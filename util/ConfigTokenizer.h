#pragma once
// Reads a text configuration file line by line and splits each line into
// tokens: the post-processor definitions and the PostScript converter's
// output are read with it.
//
// A token is a run of characters up to white space (double quotes inside it
// stay and protect white space), a double-quoted text (without its quotes;
// it may be empty or hold white space) or a bracketed text (with its
// brackets; the character after the closing bracket is its separator and is
// skipped). Lines that are empty or start with a comment character are
// skipped. Tokens are narrow (Windows-1252) text; the file may be UTF-8 or
// Windows-1252.
//
// Limits: a line is read in pieces of at most 4095 bytes (each piece counts
// as a line) and holds at most 98 tokens.

#include "platform/Export.h"
#include "util/utTextFileReader.h"

#include <QByteArray>
#include <QString>

#include <vector>

class DZ_EXPORT ConfigTokenizer {
public:
    enum Status {
        ok = 0,
        noFileName = 1,
        cannotOpen = 2,
        endOfFile = 3,
        unclosedQuote = 4,
        unclosedBracket = 5,
        tooManyTokens = 6,
    };

    static constexpr int kMostTokens = 98;
    static constexpr qsizetype kMostLineBytes = 4095;

    // Opens the file; the status tells whether that worked. Comment
    // characters may be empty (no comments).
    explicit ConfigTokenizer(const QString& path, const QByteArray& commentChars = QByteArray());
    ~ConfigTokenizer() = default;
    ConfigTokenizer(const ConfigTokenizer&) = delete;
    ConfigTokenizer& operator=(const ConfigTokenizer&) = delete;

    // Reads up to the next line that is neither empty nor a comment and
    // splits it. Returns ok, endOfFile, or the split error (the tokens found
    // before it stay readable). Without an open file: the opening status, or
    // endOfFile once the file was closed.
    int ReadNextLine();

    int GetStatus() const { return status_; }
    int GetLineNumber() const { return lineNumber_; }
    int GetTokenCount() const { return static_cast<int>(tokens_.size()); }
    // The token at index; an empty text outside the tokens of the line.
    QByteArray GetToken(int index) const;
    const QString& GetFileName() const { return fileName_; }
    // The text of the line last read, trimmed (for messages).
    const QByteArray& GetLineText() const { return lineText_; }

    void CloseFile();

private:
    // The next piece of at most kMostLineBytes bytes, line end included;
    // false at the end of the file.
    bool ReadPiece(QByteArray& piece);
    int Split(const QByteArray& line);

    QString fileName_;
    QByteArray commentChars_;
    utTextFileReader reader_;
    QByteArray pending_;  // the rest of a line longer than one piece
    int status_ = ok;
    int lineNumber_ = 0;
    std::vector<QByteArray> tokens_;
    QByteArray lineText_;
};
