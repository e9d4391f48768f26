/*
 * Parses a print queue's USB device URI strictly, giving nothing at the first part that does not
 * fit. Parse cuts the text at its separators first and only then has NonEmptyPart decode the make,
 * model and serial. An escaped separator therefore stays part of its value: a model written A%2FB
 * becomes A/B.
 */
#include "device/core/UsbDeviceUri.h"

#include <charconv>

namespace device {

namespace {

constexpr std::string_view kScheme = "usb://";
constexpr int kMaxInterface = 255;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes percent escapes in one pass, so %2541 gives %41 and is not decoded again.
std::optional<std::string> Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: %4 at the end is refused, %41 is accepted.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            c = static_cast<char>(high << 4 | low);
            i += 2;
        }
        // Tested after decoding, so a raw NUL and %00 are both refused.
        if (c == '\0')
            return std::nullopt;
        out += c;
    }
    return out;
}

std::optional<std::string> NonEmptyPart(std::string_view text)
{
    std::optional<std::string> part = Unescape(text);
    if (!part || part->empty())
        return std::nullopt;
    return part;
}

} // namespace

std::optional<UsbDeviceUri> UsbDeviceUri::Parse(std::string_view uri)
{
    if (uri.substr(0, kScheme.size()) != kScheme)
        return std::nullopt;
    uri.remove_prefix(kScheme.size());

    const std::size_t question = uri.find('?');
    if (question == std::string_view::npos)
        return std::nullopt;
    const std::string_view path = uri.substr(0, question);
    std::string_view query = uri.substr(question + 1);

    const std::size_t slash = path.find('/');
    // Exactly one slash may part make from model.
    if (slash == std::string_view::npos || path.find('/', slash + 1) != std::string_view::npos)
        return std::nullopt;
    UsbDeviceUri result;
    const std::optional<std::string> make = NonEmptyPart(path.substr(0, slash));
    const std::optional<std::string> model = NonEmptyPart(path.substr(slash + 1));
    if (!make || !model)
        return std::nullopt;
    result.make = *make;
    result.model = *model;

    bool haveSerial = false;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // An ampersand must be followed by another pair. A doubled one is refused further down, as
        // an empty pair has no equals sign.
        if (amp != std::string_view::npos && query.empty())
            return std::nullopt;

        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = pair.substr(0, equals);
        const std::string_view value = pair.substr(equals + 1);
        // A repeated key fails its condition here or below and falls to the last branch, which
        // refuses the URI.
        if (key == "serial" && !haveSerial) {
            const std::optional<std::string> serial = NonEmptyPart(value);
            if (!serial)
                return std::nullopt;
            result.serial = *serial;
            haveSerial = true;
        } else if (key == "interface" && !result.interfaceNumber) {
            int number = -1;
            // The number is read without unescaping, and from_chars takes no leading space or plus
            // sign. For 1x it stops before the x, so the end check refuses it; -1 and 256 parse
            // but fail the range check.
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (value.empty() || error != std::errc() || end != value.data() + value.size() || number < 0
                || number > kMaxInterface)
                return std::nullopt;
            result.interfaceNumber = number;
        } else {
            return std::nullopt;
        }
    }
    // An empty query skips the loop and is refused here.
    if (!haveSerial)
        return std::nullopt;
    return result;
}

} // namespace device
