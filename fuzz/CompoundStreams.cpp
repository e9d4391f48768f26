/*
 * Turns fuzz input into a compound file and a compound file back into fuzz input, with a list of
 * (place, bytes) pairs as the form in between. Parsing accepts arbitrary bytes, so a mutated input
 * still gives a list that can be written. Writing groups the list by storage path and walks the
 * storage tree once; reading looks up each place separately and yields pairs ready for encoding.
 */
#include "fuzz/CompoundStreams.h"

#include "platform/COleStreamFile.h"
#include "util/utSSFile.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr unsigned kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr unsigned kChild = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr unsigned kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

QStringList Parts(const char* place)
{
    return QString::fromLatin1(place).split(u'/');
}

} // namespace

CompoundStreams ParseCompoundStreams(const std::uint8_t* data, std::size_t size, std::size_t placeCount)
{
    CompoundStreams streams;
    std::size_t at = 0;
    // A tail shorter than the 5-byte header is dropped, and the test keeps size - at below from
    // wrapping. No places gives an empty list rather than a modulo by zero.
    while (placeCount > 0 && at + 5 <= size) {
        const auto place = static_cast<std::uint8_t>(data[at] % placeCount);
        std::uint32_t length;
        std::memcpy(&length, data + at + 1, 4);
        at += 5;
        // With a stated length of 100 and 2 bytes left, the stream gets those 2 and the loop ends.
        const std::size_t taken = std::min<std::size_t>(length, size - at);
        streams.emplace_back(place, QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(taken)));
        at += taken;
    }
    return streams;
}

QByteArray EncodeCompoundStreams(const CompoundStreams& streams)
{
    QByteArray bytes;
    for (const auto& [place, content] : streams) {
        bytes.append(static_cast<char>(place));
        const auto length = static_cast<std::uint32_t>(content.size());
        bytes.append(reinterpret_cast<const char*>(&length), 4);
        bytes.append(content);
    }
    return bytes;
}

bool WriteCompoundFile(const QString& path, const CompoundPlaces& places, const CompoundStreams& streams)
{
    // The streams of one storage are written together: storages can be made
    // only once.
    std::map<QStringList, std::vector<std::pair<QString, const QByteArray*>>> byStorage;
    // Each place must index into places, as it does when parsed with places.size(). The map points
    // into streams instead of copying the contents.
    for (const auto& [place, content] : streams) {
        QStringList parts = Parts(places[place]);
        const QString name = parts.takeLast();
        byStorage[parts].emplace_back(name, &content);
    }
    utSSFile file;
    if (!file.Create(path, kCreate))
        return false;
    // Mirrors the storages now open in the file, outermost first. The map's sorted keys keep
    // everything under one parent adjacent, so a closed storage is not needed again: from A/B to
    // A/C, common is 1, B is closed and C created inside A.
    QStringList open;
    for (const auto& [storage, members] : byStorage) {
        // Climb to the common parent, then descend.
        int common = 0;
        while (common < open.size() && common < storage.size() && open[common] == storage[common])
            ++common;
        while (open.size() > common) {
            file.CloseStorage();
            open.removeLast();
        }
        bool reached = true;
        for (qsizetype i = common; i < storage.size() && reached; ++i) {
            reached = file.CreateStorage(storage[i], true, kChild);
            if (reached)
                open.append(storage[i]);
        }
        if (!reached)
            continue;
        for (const auto& [name, content] : members) {
            COleStreamFile stream;
            if (!file.CreateStream(name, stream, kChild))
                continue;
            stream.Write(content->constData(), content->size());
            stream.Close();
        }
    }
    while (!open.isEmpty()) {
        file.CloseStorage();
        open.removeLast();
    }
    return file.Close();
}

CompoundStreams ReadCompoundStreams(const QString& path, const CompoundPlaces& places)
{
    CompoundStreams streams;
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Opened anew for each place, so every path starts at the root whatever the previous one
        // entered.
        utSSFile file;
        if (!file.Open(path, kRead))
            break;
        QStringList parts = Parts(places[i]);
        const QString name = parts.takeLast();
        bool reached = true;
        for (const QString& storage : parts)
            reached = reached && file.OpenStorage(storage, kRead);
        COleStreamFile stream;
        if (!reached || !file.OpenStream(name, stream, kRead))
            continue;
        QByteArray content(static_cast<qsizetype>(stream.GetLength()), '\0');
        stream.Read(content.data(), content.size());
        streams.emplace_back(static_cast<std::uint8_t>(i), content);
    }
    return streams;
}
