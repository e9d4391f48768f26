// The tool database file: a hand-built file of two V-bits (the second by
// class index), a diamond drag and a tool with extra parameters read and
// written back byte for byte; later versions, bad records and a failed save.

#include "machining/mcDiamondDragTool.h"
#include "machining/mcEndMillTool.h"
#include "machining/mcToolDatabaseFile.h"
#include "machining/mcVBitTool.h"
#include "tests/support/TempFolder.h"
#include "ToolpathTestSupport.h"
#include "util/MessageBoxes.h"
#include "util/utParameterList.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace dz::machining;

namespace {

// The object record of a tool without its class record.
QByteArray Body(const mcTool& tool)
{
    const QByteArray stored = StoreObject(tool);
    const int nameLength = static_cast<unsigned char>(stored[4]) | (static_cast<unsigned char>(stored[5]) << 8);
    return stored.mid(6 + nameLength);
}

struct Fixture {
    CountingGuids guids{0x700};
    std::unique_ptr<mcToolData> data = MakeData(6, true, "V-Bit 60");
    mcVBitTool first{60, *data};
    mcVBitTool second{90, *data};
    mcDiamondDragTool drag{0.25, 90, *data};
    mcEndMillTool mill{*data, 20, false};

    // The end mill's record with an extra parameter list of one bool in
    // place of its null list (the slot before its int32 kind version).
    QByteArray MillWithParameters() const
    {
        QByteArray body = Body(mill);
        const qsizetype slot = body.size() - 4 - 2;
        EXPECT_EQ(body.mid(slot, 2), QByteArray(2, '\0'));
        ByteBuilder list;
        list.newClass("utParameterList").i32(1).i32(1);
        list.newClass("utParameter").i32(2).shortString("Acabado").i32(2).u8(1);
        return body.left(slot) + list.bytes() + body.mid(slot + 2);
    }

    QByteArray File(std::int32_t version) const
    {
        ByteBuilder b;
        b.i32(version).i32(4);
        b.newClass("mcVBitTool").raw(Body(first));
        b.u16(0x8001).raw(Body(second));
        b.newClass("mcDiamondDragTool").raw(Body(drag));
        b.newClass("mcEndMillTool").raw(MillWithParameters());
        return b;
    }
};

} // namespace

TEST(ToolDatabaseFile, HandBuiltFileReadsAndWritesBackByteForByte)
{
    Fixture f;
    mcToolList tools;
    ASSERT_EQ(ReadToolDatabase(f.File(2), tools), mcToolDatabaseRead::ok);
    ASSERT_EQ(tools.size(), 4u);
    EXPECT_EQ(tools[1]->GetAngle(), 90.0);
    EXPECT_EQ(tools[2]->GetType(), mcToolType::DiamondDrag);
    ASSERT_TRUE(tools[3]->GetExtraParameters());
    EXPECT_TRUE(tools[3]->GetExtraParameters()->GetBool(QStringLiteral("Acabado"), false));
    EXPECT_EQ(HexDump(WriteToolDatabase(tools)), HexDump(f.File(2)));

    // Version 1 reads like version 2.
    mcToolList older;
    EXPECT_EQ(ReadToolDatabase(f.File(1), older), mcToolDatabaseRead::ok);
    EXPECT_EQ(older.size(), 4u);

    // An empty list: version 2, count 0.
    EXPECT_EQ(WriteToolDatabase({}), ByteBuilder().i32(2).i32(0).bytes());
}

TEST(ToolDatabaseFile, RefusedFilesKeepTheToolsReadBeforeTheFault)
{
    Fixture f;
    {
        mcToolList tools;
        EXPECT_EQ(ReadToolDatabase(f.File(3), tools), mcToolDatabaseRead::laterVersion);
        EXPECT_TRUE(tools.empty());
    }
    {
        // The third object is no tool.
        ByteBuilder b;
        b.i32(2).i32(3).newClass("mcVBitTool").raw(Body(f.first)).u16(0x8001).raw(Body(f.second));
        b.newClass("utParameterList").i32(1).i32(0);
        mcToolList tools;
        EXPECT_EQ(ReadToolDatabase(b, tools), mcToolDatabaseRead::failed);
        EXPECT_EQ(tools.size(), 2u);
    }
    {
        // A count larger than the bytes can hold.
        mcToolList tools;
        EXPECT_EQ(ReadToolDatabase(ByteBuilder().i32(2).i32(1000000).bytes(), tools), mcToolDatabaseRead::failed);
    }
    {
        // A truncated last tool.
        const QByteArray file = f.File(2);
        mcToolList tools;
        EXPECT_EQ(ReadToolDatabase(file.left(file.size() - 30), tools), mcToolDatabaseRead::failed);
        EXPECT_EQ(tools.size(), 3u);
    }
}

TEST(ToolDatabaseFile, LoadingAndSavingFilesWithTheirMessages)
{
    TempFolder folder;
    utRecordingMessageSink messages;
    Fixture f;
    const QString path = folder.file(QStringLiteral("tools.tool_db"));
    mcToolList tools;
    EXPECT_FALSE(LoadToolDatabase(path, tools));  // missing: nothing shown
    EXPECT_TRUE(messages.Messages().empty());

    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.File(3));
    }
    EXPECT_FALSE(LoadToolDatabase(path, tools));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("ERROR: Tooldatabase written by later version of program"));

    messages.Clear();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ByteBuilder().i32(2).i32(2).newClass("mcVBitTool").raw(Body(f.first)).u16(7).bytes());
    }
    EXPECT_FALSE(LoadToolDatabase(path, tools));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.startsWith(QStringLiteral("No se ha podido cargar")));
    EXPECT_TRUE(messages.Messages()[0].text.endsWith(path));
    EXPECT_EQ(tools.size(), 1u);

    messages.Clear();
    mcToolList saved;
    ASSERT_EQ(ReadToolDatabase(f.File(2), saved), mcToolDatabaseRead::ok);
    ASSERT_TRUE(SaveToolDatabase(path, saved));
    mcToolList reread;
    ASSERT_TRUE(LoadToolDatabase(path, reread));
    EXPECT_EQ(reread.size(), 4u);
    EXPECT_TRUE(messages.Messages().empty());
}

namespace {

// A tool whose record breaks off while it is written.
class BreakingTool : public mcEndMillTool {
public:
    using mcEndMillTool::mcEndMillTool;
    void Serialize(CArchive& ar) override
    {
        mcTool::Serialize(ar);
        throw StringException("broken");
    }
};

} // namespace

TEST(ToolDatabaseFile, FailedSaveKeepsTheOldFile)
{
    TempFolder folder;
    utRecordingMessageSink messages;
    Fixture f;
    const QString path = folder.file(QStringLiteral("tools.tool_db"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.File(2));
    }
    mcToolList tools;
    tools.push_back(std::make_unique<mcVBitTool>(60, *f.data));
    tools.push_back(std::make_unique<BreakingTool>(*f.data, 20, false));
    EXPECT_FALSE(SaveToolDatabase(path, tools));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.startsWith(QStringLiteral("No se ha podido guardar")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), f.File(2));

    // A folder that is not there: nothing written, the message shown.
    messages.Clear();
    EXPECT_FALSE(SaveToolDatabase(folder.file(QStringLiteral("none/tools.tool_db")), tools));
    EXPECT_EQ(messages.Messages().size(), 1u);
}
