// Replays the committed seeds of the toolpath model's fuzz targets, which
// must be what our writers make, then a fixed-seed mutation loop over them:
// every mutant ends in a clean refusal or a valid result, never a crash or a
// hang (the sanitizers watch). DZ_WRITE_SEEDS=1 rewrites the seed files.

#include "machining/fuzz/MachiningFuzzInputs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using Target = int (*)(const std::uint8_t*, std::size_t);
using machining::fuzz::Seeds;

int Run(Target target, const QByteArray& bytes)
{
    return target(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
}

// One random change of the kinds that break stored records: a flipped bit,
// a byte, a 32-bit field set to a value that matters to a reader, a cut, a
// repeated piece.
QByteArray Mutate(QByteArray bytes, std::mt19937& random)
{
    if (bytes.isEmpty())
        return bytes;
    const auto at = [&](qsizetype n) {
        return static_cast<qsizetype>(random() % static_cast<std::uint32_t>(std::max<qsizetype>(n, 1)));
    };
    static const std::int32_t fields[] = {0, -1, 1, 2, 4, 5, 10, 32, 88, 263, 0x7FFFFFFF, INT32_MIN, 1000000};
    switch (random() % 5) {
    case 0: {
        const qsizetype i = at(bytes.size());
        bytes[i] = static_cast<char>(bytes[i] ^ (1 << (random() % 8)));
        break;
    }
    case 1:
        bytes[at(bytes.size())] = static_cast<char>(random());
        break;
    case 2: {
        if (bytes.size() < 4)
            break;
        const qsizetype i = at(bytes.size() / 4) * 4;
        const std::int32_t v = fields[random() % std::size(fields)];
        std::memcpy(bytes.data() + i, &v, 4);
        break;
    }
    case 3:
        bytes.truncate(at(bytes.size()));
        break;
    default: {
        const qsizetype i = at(bytes.size());
        const qsizetype n = std::min<qsizetype>(at(64) + 1, bytes.size() - i);
        bytes.insert(at(bytes.size()), bytes.mid(i, n));
        break;
    }
    }
    return bytes;
}

void Replay(const char* folder, Target target, const Seeds& seeds)
{
    const QString path = QStringLiteral(DZ_SOURCE_DIR "/machining/fuzz/seeds/") + QLatin1String(folder);
    if (std::getenv("DZ_WRITE_SEEDS")) {
        QDir().mkpath(path);
        for (const auto& [name, bytes] : seeds) {
            QFile file(path + QStringLiteral("/") + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
    }
    const QDir dir(path);
    ASSERT_EQ(dir.entryList({QStringLiteral("*.bin")}, QDir::Files).size(), static_cast<qsizetype>(seeds.size()))
        << folder;
    std::mt19937 random(20);
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes) << "the committed seed is not what the writers make";
        EXPECT_EQ(Run(target, bytes), 0);
        for (qsizetype cut = 0; cut < bytes.size(); cut += std::max<qsizetype>(bytes.size() / 40, 1))
            Run(target, bytes.left(cut));
        for (int i = 0; i < 150; ++i) {
            QByteArray mutant = bytes;
            for (int k = 0, n = 1 + static_cast<int>(random() % 3); k < n; ++k)
                mutant = Mutate(mutant, random);
            EXPECT_EQ(Run(target, mutant), 0);
        }
    }
    EXPECT_EQ(target(nullptr, 0), 0);
}

} // namespace

TEST(FuzzReplay, MoveList)
{
    Replay("move_list", machining::fuzz::MoveListInput, machining::fuzz::MoveListSeeds());
}

TEST(FuzzReplay, ToolpathRecord)
{
    Replay("toolpath_record", machining::fuzz::ToolpathRecordInput, machining::fuzz::ToolpathRecordSeeds());
}

TEST(FuzzReplay, ToolpathList)
{
    Replay("toolpath_list", machining::fuzz::ToolpathListInput, machining::fuzz::ToolpathListSeeds());
}

TEST(FuzzReplay, ToolDatabase)
{
    Replay("tool_database", machining::fuzz::ToolDatabaseInput, machining::fuzz::ToolDatabaseSeeds());
}
