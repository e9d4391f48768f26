#pragma once
// Inputs of the fuzz targets whose readers take compound files: a list of
// streams, each a byte naming its place (a storage path and the stream's
// name, taken modulo the number of places), a 32-bit little-endian length
// and that many bytes (cut to what is left). The target writes them into a
// compound file for the reader; the seeds are the streams of files laid out
// by the fixture writers, read back place by place.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// "Storage/Child/Stream", or "Stream" in the root.
using CompoundPlaces = std::vector<const char*>;
using CompoundStreams = std::vector<std::pair<std::uint8_t, QByteArray>>;

CompoundStreams ParseCompoundStreams(const std::uint8_t* data, std::size_t size, std::size_t placeCount);
QByteArray EncodeCompoundStreams(const CompoundStreams& streams);
// A stream named twice keeps its first bytes.
bool WriteCompoundFile(const QString& path, const CompoundPlaces& places, const CompoundStreams& streams);
// The streams of the file at the places it has.
CompoundStreams ReadCompoundStreams(const QString& path, const CompoundPlaces& places);
