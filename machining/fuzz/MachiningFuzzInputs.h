#pragma once
// The bodies of the toolpath model's fuzz targets, one per reader of
// outside data: a move list (the bytes a toolpath record carries), a stored
// toolpath record of any kind, the project's "ToolpathData" stream and a
// tool database file. The fuzz_*.cpp files wrap them for libFuzzer; the
// test program replays the committed seeds and mutations of them through
// the same functions. Whatever a reader accepts is then used the way the
// program uses it (walks, output, edits, drawing, writing back).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace machining::fuzz {

int MoveListInput(const std::uint8_t* data, std::size_t size);
int ToolpathRecordInput(const std::uint8_t* data, std::size_t size);
int ToolpathListInput(const std::uint8_t* data, std::size_t size);
int ToolDatabaseInput(const std::uint8_t* data, std::size_t size);

// The seeds of each target as our own writers make them: (file name,
// bytes).
using Seeds = std::vector<std::pair<QString, QByteArray>>;
Seeds MoveListSeeds();
Seeds ToolpathRecordSeeds();
Seeds ToolpathListSeeds();
Seeds ToolDatabaseSeeds();

} // namespace machining::fuzz
