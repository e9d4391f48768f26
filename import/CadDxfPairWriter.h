#pragma once
// Internal to the DXF writer: group-code pairs as text, the way the file
// format spells them (the code right-aligned in three places, the value on
// the next line), numbers with a decimal point whatever the user's locale,
// and handles handed out in order.

#include <QByteArray>
#include <QString>

#include <string_view>

namespace cad_detail {

class DxfPairWriter {
public:
    void Text(int code, std::string_view value);
    // Windows-1252, the code page a DXF 2000 file declares; characters
    // outside it as "\U+XXXX", which DXF readers decode.
    void Name(int code, const QString& value);
    // The shortest text that reads back as the same double.
    void Real(int code, double value);
    void Integer(int code, long long value);
    // A handle (or a reference to one) in upper-case hexadecimal.
    void Handle(int code, unsigned handle);

    // A new handle: 1, 2, 3, ...
    unsigned NewHandle() { return ++lastHandle_; }
    // The handle the file's $HANDSEED gives: above every handle used.
    unsigned NextHandle() const { return lastHandle_ + 1; }

    const QByteArray& Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    unsigned lastHandle_ = 0;
};

} // namespace cad_detail
