/*
 * Cuts the text out of a raw device ID reply and picks the maker, model and serial from it.
 * `DeviceIdText` returns a view into the reply buffer, which must outlive that view;
 * `ParseDeviceId` copies what it finds, so its result stands alone. The parser splits the text at
 * semicolons and offers each key to the three fields through `Take`, which keeps the first match.
 */
#include "device/core/DeviceId.h"

#include <algorithm>
#include <initializer_list>

namespace device {

namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool SameKey(std::string_view key, std::string_view name)
{
    return key.size() == name.size()
           && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
                  return upper(a) == upper(b);
              });
}

// `taken` is kept apart from the field because an empty value counts as well: "SN:;SN:123" leaves
// the serial empty.
void Take(std::string& field, bool& taken, std::string_view key, std::string_view value,
          std::initializer_list<std::string_view> names)
{
    if (taken)
        return;
    for (const std::string_view name : names) {
        if (SameKey(key, name)) {
            field.assign(value);
            taken = true;
            return;
        }
    }
}

} // namespace

std::string_view DeviceIdText(const std::uint8_t* reply, int received)
{
    if (!reply || received < kDeviceIdPrefixSize)
        return {};
    const int claimed = reply[0] << 8 | reply[1];
    // With a claimed length of 32 and 20 bytes received, the text is 18 characters long.
    const int length = std::min(claimed, received);
    if (length <= kDeviceIdPrefixSize)
        return {};
    return {reinterpret_cast<const char*>(reply) + kDeviceIdPrefixSize,
            static_cast<std::size_t>(length - kDeviceIdPrefixSize)};
}

DeviceIdFields ParseDeviceId(std::string_view text)
{
    DeviceIdFields fields;
    bool haveMake = false, haveModel = false, haveSerial = false;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view item = text.substr(0, end);
        // The text moves on before the colon check; otherwise an item without a colon would be
        // looked at forever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Only the first colon splits, so a value may hold colons itself.
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = Trim(item.substr(0, colon));
        const std::string_view value = Trim(item.substr(colon + 1));
        Take(fields.manufacturer, haveMake, key, value, {"MFG", "MANUFACTURER"});
        Take(fields.model, haveModel, key, value, {"MDL", "MODEL"});
        Take(fields.serial, haveSerial, key, value, {"SN", "SERN", "SERIALNUMBER"});
    }
    return fields;
}

} // namespace device
