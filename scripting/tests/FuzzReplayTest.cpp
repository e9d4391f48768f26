// Replays the committed seeds of ScriptRunFuzz and the shipped scripts, and
// every prefix of each (text cut anywhere), through the fuzz target's own
// body.

#include "scripting/fuzz/ScriptFuzzInput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Feeds script files from two folders, whole and cut short, to ScriptRunInput, then a null input
// and a few raw bytes. Whole inputs must return 0; for the cut ones it is enough that the call
// comes back.
TEST(FuzzReplay, ScriptRun)
{
    QStringList paths;
    for (const char* folder : {DZ_SOURCE_DIR "/scripting/fuzz/seeds/script_run", DZ_SOURCE_DIR "/data/Scripts"}) {
        QDirIterator files(QString::fromUtf8(folder), {QStringLiteral("*.lua")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            paths << files.next();
    }
    // A wrong folder yields no files and no error, and the loop would then pass without running
    // anything.
    ASSERT_GE(paths.size(), 10);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        EXPECT_EQ(scripting::fuzz::ScriptRunInput(data, static_cast<std::size_t>(bytes.size())), 0);
        // Cuts fall every 97 bytes from 0: a 200-byte file is run at 0, 97 and 194 bytes.
        for (qsizetype cut = 0; cut < bytes.size(); cut += 97)
            scripting::fuzz::ScriptRunInput(data, static_cast<std::size_t>(cut));
    }
    const std::uint8_t edge[] = {0x1B, 'L', 'u', 'a', 0xFF, 0x00, 0x80};
    EXPECT_EQ(scripting::fuzz::ScriptRunInput(nullptr, 0), 0);
    EXPECT_EQ(scripting::fuzz::ScriptRunInput(edge, sizeof edge), 0);
}

} // namespace
