#pragma once
// Reads a text file line by line as the program's text readers expect it:
// UTF-8 (with or without a byte-order mark) when the whole file is valid
// UTF-8, Windows-1252 otherwise. Line ends are read as in text mode: "\r\n"
// becomes "\n".

#include "platform/Export.h"

#include <QFile>
#include <QString>

#include <optional>

class DZ_EXPORT utTextFileReader {
public:
    utTextFileReader() = default;
    utTextFileReader(const utTextFileReader&) = delete;
    utTextFileReader& operator=(const utTextFileReader&) = delete;

    // Opens the file and settles its encoding. False when it cannot be read.
    bool Open(const QString& path);
    bool IsOpen() const { return file_.isOpen(); }
    void Close() { file_.close(); }

    // The next line with its "\n" when it has one; nothing at the end of the
    // file or when no file is open.
    std::optional<QString> ReadLine();

    bool IsUtf8() const { return utf8_; }

private:
    QFile file_;
    bool utf8_ = false;
};
