// The material position form and the job's position data: the checks of
// Accept, the command sent again once the material is set, the repair of
// a bad gap, the safe height of a centred Z origin; the default tool files
// and the form registry.

#include "forms/toolpath/ToolpathPosForm.h"
#include "forms/toolpath/core/uiDefaultToolFile.h"
#include "forms/toolpath/core/uiToolpathFormRegistry.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "machining/mcJobPositionData.h"
#include "machining/mcMaterialBlock.h"
#include "machining/mcToolpathPosData.h"
#include "resources/StringTable.h"
#include "util/ProfileSettings.h"
#include "util/widgets/WindowText.h"

#include <QFile>

using namespace dz::resources;
using namespace dz::util;
using namespace dz::machining;
using namespace dz::forms;

namespace {

// Checks the material position form, the job's position data and the default tool files by what
// reaches the document, the profile settings and the form host. A form test opens a form, sets the
// text of controls and calls OnAccept directly; the host then shows whether the form closed or
// posted a command, and the message list shows what was said. JobPositionData hands out one shared
// record, which the form stores into and the validation repairs against the material block, so
// some tests write to it without a form.
class PositionFixture : public ProjectFixture {
protected:
    // The pending number is the command to post once the material is accepted; with 0 nothing is
    // posted.
    std::unique_ptr<ToolpathPosForm> OpenForm(int pending = 0)
    {
        auto form = std::make_unique<ToolpathPosForm>(OpenDocument(), pending);
        EXPECT_TRUE(form->Create(nullptr));
        return form;
    }
    // Replaces the whole text in one step and not key by key, so nothing of the old value is left.
    static void Type(const ToolpathPosForm& form, int id, const QString& text)
    {
        SetWindowText(form.Controls().Find(id), text);
    }
};

} // namespace

// With zero on the bed the top of the material is at 18, and the gap of 6 makes the safe height
// 24. The home is put 0.001 above that, and the new value has to reach the job data and the stored
// setting alike.
TEST_F(PositionFixture, AHomeBelowTheSafeHeightIsRaisedJustAboveIt)
{
    // Z zero on the bed, 18 thick, a gap of 6: home Z 20 is below 24.
    auto form = OpenForm();
    form->Controls().SetChecked(ToolpathPosForm::kOnBed, true);
    Type(*form, ToolpathPosForm::kThickness, QStringLiteral("18"));
    Type(*form, ToolpathPosForm::kGap, QStringLiteral("6"));
    Type(*form, ToolpathPosForm::kHomeZ, QStringLiteral("20"));
    form->OnAccept();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, ResourceString(149));
    // HomeZ is a float and 24.001 has no exact binary form, so the comparison allows rounding. The
    // stored double is narrowed to float below for the same reason.
    EXPECT_FLOAT_EQ(JobPositionData().HomeZ, 24.001f);
    EXPECT_FLOAT_EQ(static_cast<float>(GetProfileDouble(QStringLiteral("Material"), QStringLiteral("HomeZ"), 0.0)),
                    24.001f);
    EXPECT_EQ(document.MaterialBlock().GetZOrigin(), mcMaterialBlock::kBottom);
    EXPECT_EQ(document.MaterialBlock().GetThickness(), 18.0);
    // The message is a notice and not a refusal: the form still closes, once.
    EXPECT_EQ(formHost.closes, 1);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(PositionFixture, NothingIsStoredWithoutAThicknessOrAGap)
{
    const std::pair<const char*, int> cases[] = {{"0", 160}, {"-1", 160}};
    for (const auto& [thickness, message] : cases) {
        auto form = OpenForm();
        Type(*form, ToolpathPosForm::kThickness, QString::fromLatin1(thickness));
        // Cleared after the form is opened, so that the count covers what OnAccept says and
        // nothing from the opening.
        messages.Clear();
        form->OnAccept();
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, ResourceString(message));
        // The count is not reset between the cases, so 0 here means that none of the forms so far
        // has closed.
        EXPECT_EQ(formHost.closes, 0);
    }
    // A fresh form starts with a valid thickness again, which leaves the gap as the one wrong
    // value.
    auto form = OpenForm();
    Type(*form, ToolpathPosForm::kGap, QStringLiteral("0"));
    messages.Clear();
    form->OnAccept();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, ResourceString(159));
    // The block still has the thickness it started with, so none of the refused values got
    // through.
    EXPECT_EQ(document.MaterialBlock().GetThickness(), 20.0);
}

TEST_F(PositionFixture, TheCommandThatFoundNoMaterialIsSentAgain)
{
    auto form = OpenForm(32894);
    form->OnAccept();
    EXPECT_EQ(formHost.posted, std::vector<int>{32894});
    EXPECT_EQ(formHost.closes, 1);
    auto plain = OpenForm();
    plain->OnAccept();
    // The host keeps what both forms posted. A size that stays at 1 shows that the form without a
    // pending command added nothing.
    EXPECT_EQ(formHost.posted.size(), 1u);
}

TEST_F(PositionFixture, AGapOfZeroIsRepairedOnceByTheFirstForm)
{
    WriteProfileDouble(QStringLiteral("Material"), QStringLiteral("SafeZGap"), 0.0);
    // Loads the zero just written into the shared job data, which is what the validation looks at.
    GetJobPositionData(JobPositionData());
    messages.Clear();
    ValidateJobPositionData(document.MaterialBlock());
    // The second call finds the gap already repaired to 5 and stays silent, hence one message for
    // two calls.
    ValidateJobPositionData(document.MaterialBlock());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, ResourceString(159));
    EXPECT_EQ(GetProfileDouble(QStringLiteral("Material"), QStringLiteral("SafeZGap"), 0.0), 5.0);
}

// A block 20 thick with its zero in the middle has its top at 10, so a gap of 6 gives a safe
// height of 16. The home of 8 is chosen to lie between 6, the height if zero were on top, and 16,
// so the two ways of reckoning give different results.
TEST_F(PositionFixture, ACentredZeroPutsTheTopHalfTheThicknessUp)
{
    // Regression: a centred Z origin was checked as if zero were on top.
    document.MaterialBlock().SetZOrigin(mcMaterialBlock::kMiddle);
    mcToolpathPosData& job = JobPositionData();
    job.SafeZGap = job.StartZGap = 6.0;
    job.HomeZ = 8.0f;
    ValidateJobPositionData(document.MaterialBlock());
    // The validation puts the home exactly on the safe height, without the 0.001 that accepting
    // the form adds.
    EXPECT_EQ(job.HomeZ, 16.0f);
    EXPECT_EQ(document.MaterialBlock().GetTopZ(), 10.0);
    document.MaterialBlock().SetZOrigin(mcMaterialBlock::kTopSurface);
    EXPECT_EQ(document.MaterialBlock().GetTopZ(), 0.0);
}

TEST_F(ProjectFixture, DefaultToolFilesComeFromTheUserOrElseTheInstallation)
{
    const auto vbit = MakeVBit(60, 12);
    const auto mill = MakeEndMill(6);
    // The installation's file serves until the user has one.
    QDir().mkpath(install.path() + QStringLiteral("/Defaults"));
    {
        // The inner scope destroys the QFile, which flushes and closes it before the tools are
        // loaded from it.
        QFile file(InstalledDefaultToolPath(install.path() + QStringLiteral("/"), QStringLiteral("Kerfex.default")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WriteDefaultTools({mill.get()}));
    }
    // Two slots are asked for and the file holds one tool, so the second stays empty.
    uiDefaultTools tools = LoadDefaultTools(install.path() + QStringLiteral("/"), QStringLiteral("Kerfex.default"), 2);
    ASSERT_TRUE(tools[0]);
    EXPECT_EQ(tools[0]->GetName(), QStringLiteral("Fresa plana"));
    EXPECT_FALSE(tools[1]);
    // A null entry saves an empty slot. The installed file is still there, so the next load shows
    // that the user's file goes first.
    ASSERT_TRUE(SaveDefaultTools(QStringLiteral("Kerfex.default"), {vbit.get(), nullptr}));
    tools = LoadDefaultTools(install.path() + QStringLiteral("/"), QStringLiteral("Kerfex.default"), 2);
    ASSERT_TRUE(tools[0]);
    EXPECT_EQ(tools[0]->GetName(), QStringLiteral("V-Bit 60"));

    // A file of version 2 leaves the tools unset, without a message.
    QByteArray other = WriteDefaultTools({vbit.get()});
    // The version is the first byte, so changing it alone makes an otherwise good file one of
    // another version.
    other[0] = 2;
    EXPECT_FALSE(ReadDefaultTools(other, 2)[0]);
    // A damaged one is reported with its path.
    {
        QFile file(UserDefaultToolPath(QStringLiteral("Kerfex.default")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Keeps the first 30 bytes, the version among them, so the file is taken for damaged and
        // not for another version.
        file.write(WriteDefaultTools({vbit.get()}).left(30));
    }
    messages.Clear();
    tools = LoadDefaultTools(install.path() + QStringLiteral("/"), QStringLiteral("Kerfex.default"), 2);
    // The installation's file is still good but does not stand in for a damaged user file: the
    // slot stays empty.
    EXPECT_FALSE(tools[0]);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              ResourceString(44147, UserDefaultToolPath(QStringLiteral("Kerfex.default"))));
}
