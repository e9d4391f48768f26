#pragma once
// The body of the project file's fuzz target, shared with the test program
// that replays its seeds.
//
// An input is a list of streams of a project file: each a byte naming the
// stream (ProjectFuzzStream), a 32-bit little-endian length and that many
// bytes (cut to what is left). The streams are written into a compound
// file of the project's storages, which a new document then loads with all
// three owners of the "Toolpaths" streams registered.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

enum class ProjectFuzzStream : std::uint8_t {
    Version = 0,
    MaterialSize = 1,
    DocumentData = 2,
    CadData = 3,
    OldCadData = 4,
    ToolpathData = 5,
    ToolpathPosData = 6,
    Simulation = 7,
};

// An input of the given streams, in this order.
QByteArray ProjectFuzzInput(const std::vector<std::pair<ProjectFuzzStream, QByteArray>>& streams);
// The streams of a saved project, as such an input.
QByteArray ProjectFuzzInputOfFile(const QString& path);

// Always 0: a file that cannot be read is refused with a message, never a
// crash.
int LoadProjectFuzzInput(const std::uint8_t* data, std::size_t size);
