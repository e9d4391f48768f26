// The sample projects the Archivo menu opens (data/Sample Files, made by
// tools/MakeSampleProjects): each opens in the program without a message,
// every one but Engraving_Text holds toolpaths, and recalculating them all
// from their stored values gives the moves stored (imported toolpaths
// cannot be calculated again and are only checked to hold moves). The
// texture's random numbers start from the run-time library's first seed,
// as they did when the sample was made.

#include "app/InstalledFileCommands.h"
#include "app/tests/ToolpathProgramFixture.h"
#include "machining/mcToolpath.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpathManager.h"
#include "machining/tests/ToolpathTestSupport.h"
#include "util/utRandomValue.h"

#include <cmath>
#include <map>
#include <tuple>

using namespace dz::project;

namespace {

using Moves = std::vector<mcToolpathMove>;

Moves MovesOf(mcToolpath& toolpath)
{
    RecordingSink sink(true);
    toolpath.Output(&sink, true);
    Moves moves;
    for (const RecordingSink::Move& m : sink.moves)
        moves.push_back(m.move);
    return moves;
}

// Within the single precision the move lists keep.
constexpr double kSameMove = 1e-3;

void ExpectSameMoves(const Moves& stored, const Moves& again)
{
    ASSERT_EQ(stored.size(), again.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const mcToolpathMove& a = stored[i];
        const mcToolpathMove& b = again[i];
        ASSERT_EQ(a.kind, b.kind) << "move " << i;
        ASSERT_NEAR(a.endX, b.endX, kSameMove) << "move " << i;
        ASSERT_NEAR(a.endY, b.endY, kSameMove) << "move " << i;
        ASSERT_NEAR(a.endZ, b.endZ, kSameMove) << "move " << i;
    }
}

std::vector<std::string> SampleFiles()
{
    std::vector<std::string> files;
    for (const InstalledFileCommand& sample : dz::app::SampleFileCommands())
        files.emplace_back(sample.path);
    return files;
}

struct ShippedSample : ToolpathProgramFixture, ::testing::WithParamInterface<std::string> {};

// Recalculating every toolpath from its stored values gives the moves
// stored (imported toolpaths cannot be calculated again: only that they
// hold moves).
void ExpectRecalculatedAsStored(mcToolpathManager& manager, utRecordingMessageSink& sink)
{
    // By name: calculating a V-bit carving again gives its flat-area part a
    // new identity.
    std::map<QString, Moves> stored;
    bool imported = false;
    for (int i = 0; i < manager.GetCount(); ++i) {
        mcToolpath* toolpath = manager.GetToolpath(i);
        stored[toolpath->GetName()] = MovesOf(*toolpath);
        EXPECT_FALSE(stored[toolpath->GetName()].empty()) << toolpath->GetName().toStdString();
        imported |= toolpath->GetString(QStringLiteral("EditingDialog"), QString()) ==
                    QStringLiteral("uiImportedToolpathForm");
    }
    ASSERT_EQ(stored.size(), std::size_t(manager.GetCount())) << "two toolpaths of one name";
    if (imported)
        return;
    utRandomValue::Generator().Seed(1);
    QString done;
    QString failed;
    EXPECT_TRUE(manager.RecalculateAllToolpaths(done, failed)) << failed.toStdString();
    EXPECT_TRUE(sink.Messages().empty()) << sink.Messages().front().text.toStdString();
    ASSERT_EQ(std::size_t(manager.GetCount()), stored.size());
    for (int i = 0; i < manager.GetCount(); ++i) {
        mcToolpath* toolpath = manager.GetToolpath(i);
        SCOPED_TRACE(toolpath->GetName().toStdString());
        const auto found = stored.find(toolpath->GetName());
        ASSERT_NE(found, stored.end());
        ExpectSameMoves(found->second, MovesOf(*toolpath));
    }
}

// What the toolpath summary shows of each toolpath: its place heights and
// its machining time.
using Summary = std::vector<std::tuple<std::string, bool, double, double, float, float, float, int>>;

Summary SummaryOf(mcToolpathManager& manager)
{
    Summary summary;
    for (int i = 0; i < manager.GetCount(); ++i) {
        mcToolpath* toolpath = manager.GetToolpath(i);
        const mcToolpathPosData& p = toolpath->GetPosData();
        summary.emplace_back(toolpath->GetName().toStdString(), p.InMM, p.SafeZGap, p.StartZGap, p.HomeX, p.HomeY, p.HomeZ,
                             toolpath->GetMachiningTime(false));
    }
    return summary;
}

} // namespace

TEST_P(ShippedSample, OpensWithoutAMessageAndRecalculatesToTheStoredMoves)
{
    Start(true);
    const QString path = QStringLiteral(DZ_SOURCE_DIR "/data/") + QString::fromStdString(GetParam());
    ASSERT_TRUE(app->OpenDocumentFile(path)) << "run tools/MakeSampleProjects";
    Settle();
    EXPECT_TRUE(sink.Messages().empty()) << sink.Messages().front().text.toStdString();
    mcToolpathManager& manager = OpenToolpaths();
    if (GetParam().find("Engraving_Text") != std::string::npos) {
        EXPECT_EQ(manager.GetCount(), 0);
        return;
    }
    ASSERT_GT(manager.GetCount(), 0);
    ExpectRecalculatedAsStored(manager, sink);
}

// The program remembers the units of the last project closed; a project
// opened next is read in its own units all the same (it used to be read in
// the remembered ones: an mm project after an inch one showed its start
// point, safe height and time converted to inches).
TEST_P(ShippedSample, IsReadInItsOwnUnitsWhicheverTheProgramRemembers)
{
    Start(true);
    const QString path = QStringLiteral(DZ_SOURCE_DIR "/data/") + QString::fromStdString(GetParam());
    ASSERT_TRUE(app->OpenDocumentFile(path)) << "run tools/MakeSampleProjects";
    Settle();
    const bool inMM = GetCadDocument()->MaterialBlock().InMM();
    const Summary first = SummaryOf(OpenToolpaths());
    ASSERT_TRUE(app->CloseProjectPrompt(true));
    Settle();
    NewProject();
    GetCadDocument()->MaterialBlock().SetUnits(!inMM, false);
    ASSERT_TRUE(app->CloseProjectPrompt(true));
    Settle();
    ASSERT_EQ(app->IsMetricUnits(), !inMM);

    ASSERT_TRUE(app->OpenDocumentFile(path));
    Settle();
    EXPECT_TRUE(sink.Messages().empty()) << sink.Messages().front().text.toStdString();
    EXPECT_EQ(GetCadDocument()->MaterialBlock().InMM(), inMM);
    EXPECT_EQ(SummaryOf(OpenToolpaths()), first);
    ExpectRecalculatedAsStored(OpenToolpaths(), sink);
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, ShippedSample, ::testing::ValuesIn(SampleFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(info.param.rfind('/') + 1);
                             name = name.substr(0, name.find('.'));
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name;
                         });

// A sample that is not installed is named in a message; the open project
// is neither offered for saving nor closed.
TEST_F(ToolpathProgramFixture, AMissingSampleIsReportedAndTheOpenProjectStays)
{
    Start();
    NewProject();
    KorvaneCadDoc* document = GetCadDocument();
    ASSERT_NE(document, nullptr);
    document->SetModifiedFlag(true);
    sink.Clear();
    Run(33006);
    EXPECT_EQ(GetCadDocument(), document);
    EXPECT_TRUE(document->IsModified());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("Bulls_Head.kfx")));
    EXPECT_TRUE(sink.Messages()[0].text.contains(QStringLiteral("No se encuentra el proyecto de ejemplo")));
}
