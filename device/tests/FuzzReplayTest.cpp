// Replays the committed seeds of the device library's fuzz targets, plus a
// few inputs at the edges, through the fuzz targets' own bodies.

#include "device/fuzz/DeviceFuzzInputs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace device::test {
namespace {

using Target = int (*)(const std::uint8_t*, std::size_t);

void Replay(const char* folder, Target target)
{
    const QDir seeds(QStringLiteral(DZ_SOURCE_DIR "/device/fuzz/seeds/") + folder);
    const QStringList names = seeds.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty()) << folder;
    for (const QString& name : names) {
        if (name.endsWith(".md"))
            continue;
        SCOPED_TRACE(name.toStdString());
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(target(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())), 0);
        // Every prefix too: answers and texts cut short anywhere.
        for (qsizetype cut = 0; cut < bytes.size(); cut += 7)
            target(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(cut));
    }
    const std::uint8_t edge[] = {0xFF, 0xFF, 0x00, 0x80, '%', 0xFF};
    EXPECT_EQ(target(nullptr, 0), 0);
    EXPECT_EQ(target(edge, sizeof edge), 0);
}

TEST(FuzzReplay, DeviceUri)
{
    Replay("device_uri", fuzz::DeviceUriInput);
}

TEST(FuzzReplay, DeviceId)
{
    Replay("device_id", fuzz::DeviceIdInput);
}

TEST(FuzzReplay, DeviceReplies)
{
    Replay("device_replies", fuzz::DeviceRepliesInput);
}

} // namespace
} // namespace device::test
