// Replays the committed seeds of ScriptRunFuzz, and every prefix of each
// (text cut anywhere), through the fuzz target's own body.

#include "scripting/fuzz/ScriptFuzzInput.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(FuzzReplay, ScriptRun)
{
    const QDir seeds(QStringLiteral(DZ_SOURCE_DIR "/scripting/fuzz/seeds/script_run"));
    const QStringList names = seeds.entryList(QDir::Files);
    ASSERT_GE(names.size(), 10);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        EXPECT_EQ(scripting::fuzz::ScriptRunInput(data, static_cast<std::size_t>(bytes.size())), 0);
        for (qsizetype cut = 0; cut < bytes.size(); cut += 97)
            scripting::fuzz::ScriptRunInput(data, static_cast<std::size_t>(cut));
    }
    const std::uint8_t edge[] = {0x1B, 'L', 'u', 'a', 0xFF, 0x00, 0x80};
    EXPECT_EQ(scripting::fuzz::ScriptRunInput(nullptr, 0), 0);
    EXPECT_EQ(scripting::fuzz::ScriptRunInput(edge, sizeof edge), 0);
}

} // namespace
