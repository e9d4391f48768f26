// The reader of the 3D-machining product's project files: what it keeps of
// a good file, and the code and detail of each failure (files laid out by
// tools/MakeToolpathFixtures).

#include "geometry/vdContourGroup.h"
#include "project/ioK3dDataReader.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpath.h"
#include "output/rlfDrawableRelief.h"
#include "resources/StringTable.h"
#include "tests/support/TempFolder.h"
#include "tools/MakeToolpathFixtures/ToolpathFixtures.h"
#include "util/MessageBoxes.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using toolpathfixtures::K3d;

// Each test writes a project file into its own folder, has a reader walk it, and then compares
// what was kept, or the messages that reached the sink. Write hands back the path, and the same
// path goes to the reader and into Failure, because the expected text contains it. The sink is a
// member, so it is in place before a test body runs, and it gathers the messages of every reader
// in that test.
struct K3dReaderFixture : ::testing::Test {
    utRecordingMessageSink sink;
    TempFolder folder;

    QString Write(const K3d& options)
    {
        const QString path = folder.file(QStringLiteral("model.k3d"));
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning QString cannot do.
        EXPECT_TRUE(toolpathfixtures::WriteK3d(path, options));
        return path;
    }
    // The message of a failure with that code and detail.
    QString Failure(int code, int detail, const QString& path) const
    {
        // Code 5 with detail 1200 gives string 505, an empty line, the path and then [1200] on the
        // last line. arg binds to the last literal alone, so a percent sign in the path is left as
        // it is.
        return dz::resources::ResourceString(500 + code) + QStringLiteral("\r\n\r\n") + path + QStringLiteral("\r\n[%1]").arg(detail);
    }
};

TEST_F(K3dReaderFixture, KeepsTheMaterialReliefBoundaryAndToolpathsOfTheFirstSet)
{
    mcMaterialBlock block;
    // The constructor does the whole reading; there is no separate call to open. The block must
    // outlive the checks below, as the thickness is read from it and not from the reader.
    ioK3dDataReader reader(Write({}), &block);
    ASSERT_FALSE(reader.ReadFailed());
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_EQ(block.GetThickness(), 10.0);
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(reader.Toolpaths().size(), 2u);
    EXPECT_EQ(reader.Toolpaths()[0]->GetName(), QStringLiteral("Roughing"));
    ASSERT_TRUE(reader.Relief());
    EXPECT_EQ(reader.Relief()->GetCols(), 20);
    ASSERT_TRUE(reader.Boundary());
    EXPECT_EQ(reader.Boundary()->Count(), 1);
    EXPECT_EQ(reader.SideValue(), 1);
}

TEST_F(K3dReaderFixture, TheEdgeCasesOfTheWalk)
{
    // For a failing case messages holds only what comes before the failure text, which the loop
    // adds from code and detail. The toolpath count is looked at only when the reading succeeds.
    struct Case {
        const char* name;
        K3d options;
        bool fails;
        std::vector<QString> messages;  // empty entries: a failure text
        int code = 0;
        int detail = 0;
        std::size_t toolpaths = 0;
    };
    K3d noApplication;
    noApplication.applicationData = false;
    K3d noSets;
    noSets.machiningCount = 0;
    K3d three;
    // A count of 3 gives the same two toolpaths as the default file, so the further sets add
    // nothing. A count of 5 is a failure.
    three.machiningCount = 3;
    K3d five;
    five.machiningCount = 5;
    K3d later;
    later.roughingVersion = 2;
    K3d product7;
    product7.productId = 7;
    K3d major2;
    major2.majorVersion = 2;
    K3d lastNotZero;
    lastNotZero.sideLast = 1;
    K3d noSide;
    noSide.sideInfo = false;
    const Case cases[] = {
        {"no ApplicationData", noApplication, true, {}, 5, 1800},
        {"a machining count of 0", noSets, false, {}, 0, 0, 0},
        {"a count of 3 reads the first set", three, false, {}, 0, 0, 2},
        {"a count of 5", five, true, {}, 5, 1200},
        {"a later stream version", later, true, {dz::resources::ResourceString(506)}, 5, 1200},
        {"ProductId 7", product7, true, {}, 3, 200},
        {"MajorVersion 2", major2, true, {}, 3, 200},
        {"side info ending in 1", lastNotZero, true, {}, 5, 1200},
        {"no side info", noSide, true, {}, 5, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink is shared by all cases; without this the messages of the case before would be
        // counted again.
        sink.Clear();
        const QString path = Write(c.options);
        // No material block is given here, so the good cases also show that a file can be read
        // without one.
        ioK3dDataReader reader(path, nullptr);
        EXPECT_EQ(reader.ReadFailed(), c.fails);
        std::vector<QString> expected = c.messages;
        // The failure text comes last: the later stream version expects string 506 first and then
        // the text for code 5, detail 1200.
        if (c.fails)
            expected.push_back(Failure(c.code, c.detail, path));
        ASSERT_EQ(sink.Messages().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(sink.Messages()[i].text, expected[i]);
        if (!c.fails) {
            EXPECT_EQ(reader.Toolpaths().size(), c.toolpaths);
        }
    }
}

TEST_F(K3dReaderFixture, AFileThatIsNoCompoundFileFailsWithCode1AndStaysAsItWas)
{
    const QString path = folder.file(QStringLiteral("text.k3d"));
    {
        // The inner scope closes the file, so its bytes are on disk before the reader opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a compound file");
    }
    ioK3dDataReader reader(path, nullptr);
    EXPECT_TRUE(reader.ReadFailed());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, Failure(1, 100, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are read back after the failure to show that the reader wrote nothing into a file
    // it could not open.
    EXPECT_EQ(file.readAll(), QByteArray("not a compound file"));
}

// A missing "Version" stream was reported as code 4, an error writing
// data, while the file was being read: it is code 5.
TEST_F(K3dReaderFixture, AMissingVersionStreamIsAReadingFailure)
{
    K3d options;
    options.versionStream = false;
    const QString path = Write(options);
    ioK3dDataReader reader(path, nullptr);
    EXPECT_TRUE(reader.ReadFailed());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, Failure(5, 300, path));
}

// A failed relief handler was reported as code 4 as well.
TEST_F(K3dReaderFixture, AFailedReliefHandlerIsAReadingFailure)
{
    class FailingRelief : public ioK3dFile {
    public:
        // Succeeds without reporting anything, so the failure the test sees can come only from the
        // relief handler.
        bool DoSerialize(int, const utParameterList&, bool& reported) override
        {
            reported = false;
            return true;
        }
        bool ReadReliefData(utSSFile&, int columns, int rows, bool) override
        {
            // Packs both sizes into one number: 20 columns and 10 rows give 2010. This stays
            // unambiguous while there are fewer than 100 rows.
            seen = columns * 100 + rows;
            return false;
        }
        int seen = 0;
    };
    K3d options;
    options.modelData = true;
    const QString path = Write(options);
    FailingRelief reader;
    EXPECT_FALSE(reader.Open(path, nullptr));
    // Also proves that the handler was called at all, since seen starts at 0.
    EXPECT_EQ(reader.seen, 2010);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, Failure(5, 801, path));
}

} // namespace
