// The tool database form on a temporary tool database: the values by kind
// (defaults, spins, percentages, feed-rate units, the form tool drawn in the
// drawing), the list's icon for each kind, the checks of OK and Apply, and
// what reaches the file (nothing on Cancel, a temporary file on OK, the
// damaged file kept aside, a failed save that keeps the dialog open).

#include "project/KorvaneCadDoc.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "machining/mcEngravingTool.h"
#include "machining/mcMachineCatalogue.h"
#include "machining/mcToolDatabaseFile.h"
#include "machining/mcVBitTool.h"
#include "machining/tests/ToolTestSupport.h"
#include "machining/widgets/mcDrawVectorButton.h"
#include "machining/widgets/mcToolDatabaseDialog.h"
#include "tools/MakeToolDatabase/ShippedTools.h"
#include "resources/StringTable.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/ProfileSettings.h"
#include "util/StringFormat.h"
#include "util/widgets/CListCtrlEx.h"
#include "util/widgets/WindowText.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiResourceImages.h"

#include "util/widgets/uiNumberFields.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>

using namespace dz::util;
using namespace dz::machining;

namespace {

using D = mcToolDatabaseDialog;

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ToolDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(install.path() + QStringLiteral("/ToolDatabase"));
        mcToolList tools;
        tools.push_back(MakeVBit(60, 12, "V-Bit 60"));
        tools.push_back(MakeVBit(90, 8.66, "V-Bit 90"));
        ASSERT_TRUE(SaveToolDatabase(DatabasePath(), tools));
        ASSERT_TRUE(TheMachineCatalogue().Initialise(QStringLiteral("tools.tool_db"), mcMachineCatalogue::kShared,
                                                     install.path() + QStringLiteral("/")));
    }

    QString DatabasePath() const { return install.path() + QStringLiteral("/ToolDatabase/tools.tool_db"); }

    std::unique_ptr<D> Open(const std::vector<int>& kinds, const mcTool* edit = nullptr)
    {
        auto dialog = std::make_unique<D>(edit, kinds, nullptr, QString(), 1);
        dialog->SetDrawingSelection(&document.GetSelection());
        EXPECT_TRUE(dialog->Create(nullptr));
        return dialog;
    }
    static void Type(const D& dialog, int id, const QString& text) { SetWindowText(dialog.Controls().Find(id), text); }
    static void ChooseKind(D& dialog, int kind)
    {
        auto* combo = static_cast<QComboBox*>(dialog.Controls().Find(D::kKind));
        combo->setCurrentIndex(combo->findData(kind));
        dialog.OnTypeChanged();
    }
    static QString Text(const D& dialog, int id) { return dialog.Controls().Text(id); }

    ScopedTestProfile profile;
    utRecordingMessageSink messages;
    TempFolder install;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
};

} // namespace

TEST(ToolDatabaseFeedRates, ConvertThroughMillimetresPerSecond)
{
    struct Case {
        double value;
        int from;
        int to;
        double expected;
    };
    const Case cases[] = {
        {1000, 1, 4, 39.37007874}, {39.37007874, 4, 1, 1000}, {60, 1, 0, 1},  {1, 2, 1, 1000},
        {1, 5, 4, 12},             {2, 3, 0, 50.8},           {7, 9, 1, 7},   {7, 1, 9, 7},
        {5, 3, 3, 5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ConvertFeedRate(c.value, c.from, c.to), c.expected, 1e-6) << c.from << " to " << c.to;
}

TEST_F(ToolDialogFixture, NewToolsStartFromTheRememberedValuesOfTheirKind)
{
    // A remembered side angle of 100 is halved for the engraving kinds, 200
    // ends at 45.
    for (const auto& [remembered, shown] : {std::pair{100.0, "50.0"}, std::pair{200.0, "45.0"}}) {
        WriteProfileDouble(QStringLiteral("ToolDbDialog"), QStringLiteral("EngravingToolAngle"), remembered);
        auto dialog = Open({3, 4});
        dialog->OnNew();
        ChooseKind(*dialog, 4);
        EXPECT_EQ(Text(*dialog, D::kAngle), QString::fromLatin1(shown)) << remembered;
    }
    // Apply of a 60 degree V-bit makes 60 the angle of the next new V-bit;
    // the drill's default stays.
    auto dialog = Open({3, 6, 9});
    dialog->OnNew();
    ChooseKind(*dialog, 3);
    Type(*dialog, D::kAngle, QStringLiteral("60"));
    Type(*dialog, D::kName, QStringLiteral("Nueva V"));
    Type(*dialog, D::kStepdown, QStringLiteral("1"));
    ASSERT_TRUE(dialog->OnApply()) << (messages.Messages().empty() ? QString() : messages.Messages().back().text).toStdString();
    dialog->OnNew();
    ChooseKind(*dialog, 3);
    EXPECT_EQ(Text(*dialog, D::kAngle), QStringLiteral("60.0"));
    dialog->OnNew();
    ChooseKind(*dialog, 6);
    EXPECT_EQ(Text(*dialog, D::kAngle), QStringLiteral("119.0"));
}

TEST_F(ToolDialogFixture, SpinsStepAndSnapByTheTable)
{
    auto dialog = Open({3, 4});
    struct Case {
        int kind;
        const char* angle;
        bool up;
        const char* result;
    };
    const Case angles[] = {{3, "47", false, "42.0"}, {3, "93", true, "100.0"}, {4, "0.5", false, "1.0"},
                           {3, "178", true, "179.0"}, {4, "88", true, "89.0"}};
    for (const Case& c : angles) {
        dialog->OnNew();
        ChooseKind(*dialog, c.kind);
        Type(*dialog, D::kAngle, QString::fromLatin1(c.angle));
        dialog->OnAngleSpin(c.up);
        EXPECT_EQ(Text(*dialog, D::kAngle), QString::fromLatin1(c.result)) << c.angle;
    }
    // The stepover percentage stops at 99; the clearance one goes on.
    ChooseKind(*dialog, 3);
    Type(*dialog, D::kDiameter, QStringLiteral("10"));
    Type(*dialog, D::kStepoverPercent, QStringLiteral("99"));
    dialog->OnStepoverPercentSpin(true);
    EXPECT_EQ(Text(*dialog, D::kStepoverPercent), QStringLiteral("99.0"));
    EXPECT_EQ(GetWindowTextDouble(dialog->Controls().Find(D::kStepover)), 9.9);
    Type(*dialog, D::kClearPercent, QStringLiteral("99"));
    dialog->OnClearStepoverPercentSpin(true);
    EXPECT_EQ(Text(*dialog, D::kClearPercent), QStringLiteral("101.0"));
    // Tool numbers do not go below 0.
    Type(*dialog, D::kToolNumber, QStringLiteral("0"));
    dialog->OnToolNumberSpin(false);
    EXPECT_EQ(Text(*dialog, D::kToolNumber), QStringLiteral("0"));
}

TEST_F(ToolDialogFixture, EngravingStepoversArePercentOfTheFlat)
{
    auto dialog = Open({4, 5});
    dialog->OnNew();
    ChooseKind(*dialog, 4);
    Type(*dialog, D::kDiameter, QStringLiteral("6"));
    Type(*dialog, D::kSecond, QStringLiteral("0.5"));
    Type(*dialog, D::kStepover, QStringLiteral("0.2"));
    dialog->OnStepoverChanged();
    EXPECT_EQ(Text(*dialog, D::kStepoverPercent), QStringLiteral("40.0"));
    Type(*dialog, D::kStepoverPercent, QStringLiteral("50"));
    dialog->OnStepoverPercentChanged();
    EXPECT_EQ(GetWindowTextDouble(dialog->Controls().Find(D::kStepover)), 0.25);
    // A radiused engraving tool measures from twice its tip radius.
    ChooseKind(*dialog, 5);
    Type(*dialog, D::kSecond, QStringLiteral("0.25"));
    Type(*dialog, D::kStepoverPercent, QStringLiteral("50"));
    dialog->OnStepoverPercentChanged();
    EXPECT_EQ(GetWindowTextDouble(dialog->Controls().Find(D::kStepover)), 0.25);
}

TEST_F(ToolDialogFixture, ChangingTheRateUnitsConvertsTheFeeds)
{
    WriteProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("RecalcFeedratesWhenChangeUnits"), true);
    auto dialog = Open({3});
    // The first V-bit: 1000 mm/min.
    ASSERT_EQ(Text(*dialog, D::kFeed), QStringLiteral("1000.0"));
    auto* rates = static_cast<QComboBox*>(dialog->Controls().Find(D::kRateUnits));
    rates->setCurrentIndex(4);
    dialog->OnRateUnitsChanged();
    EXPECT_EQ(Text(*dialog, D::kFeed), QStringLiteral("39.37"));
    EXPECT_TRUE(dialog->IsModified());
}

TEST_F(ToolDialogFixture, AnOpenVectorBetweenOppositeCornersBecomesAFormTool)
{
    auto contour = std::make_unique<vcCadContour>(OpenContour({{10, 10}, {11, 15}, {13, 18}}));
    vcCadObject* drawn = contour.get();
    document.GetLayerManager().GetActiveLayer()->AddObject(std::move(contour));
    document.GetSelection().Add(drawn);

    auto dialog = Open({8});
    dialog->OnNew();
    ChooseKind(*dialog, 8);
    EXPECT_EQ(GetWindowTextDouble(dialog->Controls().Find(D::kDiameter)), 6.0);
    EXPECT_EQ(GetWindowTextDouble(dialog->Controls().Find(D::kStepdown)), 0.75);
    const std::vector<gePoint2>& outline = dialog->OutlineButton()->Points();
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(outline.front(), gePoint2(0, 0));
    EXPECT_EQ(outline.back(), gePoint2(3, 8));

    // A closed vector gives no profile: string 331, back to the bare kind.
    document.GetSelection().Clear();
    auto square = SquareObject(0, 0, 5);
    vcCadObject* closed = square.get();
    document.GetLayerManager().GetActiveLayer()->AddObject(std::move(square));
    document.GetSelection().Add(closed);
    messages.Clear();
    ChooseKind(*dialog, 8);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, dz::resources::ResourceString(331));
    EXPECT_FALSE(dialog->Controls().IsShown(D::kDiameter));
}

TEST_F(ToolDialogFixture, APassDeeperThanTheConeIsRefused)
{
    // The 90 degree V-bit of 8.66 mm has a cone of 4.33 mm.
    auto dialog = Open({3});
    dialog->List()->SetItemSelected(1, true);
    dialog->OnSelectionChanged(1);
    ASSERT_EQ(dialog->SelectedIndex(), 1);
    Type(*dialog, D::kStepdown, QStringLiteral("5"));
    EXPECT_FALSE(dialog->OnApply());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("(5.0 mm)"))) << messages.Messages()[0].text.toStdString();
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("es 4.33 mm")));
    Type(*dialog, D::kStepdown, QStringLiteral("4.331"));
    EXPECT_TRUE(dialog->OnApply());
}

TEST_F(ToolDialogFixture, ANegativeToolNumberTipOrFlatIsNamedAndNotApplied)
{
    // The V-bit of 60 degrees, shown as each kind with a flat or a tip.
    const struct {
        int kind;
        int field;
    } cases[] = {{3, D::kToolNumber}, {2, D::kSecond}, {4, D::kSecond}, {5, D::kSecond}};
    const QByteArray file = ReadFile(DatabasePath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto dialog = Open({2, 3, 4, 5});
        dialog->List()->SetItemSelected(0, true);
        dialog->OnSelectionChanged(0);
        ChooseKind(*dialog, c.kind);
        messages.Clear();
        Type(*dialog, c.field, QStringLiteral("-5"));
        EXPECT_FALSE(dialog->OnApply());
        ASSERT_EQ(messages.Messages().size(), 1u);
        const QString& said = messages.Messages()[0].text;
        const QString name = FieldName(dialog->Controls().Find(c.field));
        EXPECT_TRUE(said.contains(u'«' + name.toHtmlEscaped() + QStringLiteral("» tiene que ser como mínimo 0")))
            << said.toStdString();
        EXPECT_FALSE(name.isEmpty());
        EXPECT_TRUE(said.contains(QStringLiteral("«-5»"))) << said.toStdString();
        EXPECT_EQ(dialog->Tools()[0]->GetType(), mcToolType::VBit);
        Type(*dialog, c.field, QStringLiteral("0"));
        EXPECT_TRUE(dialog->OnApply()) << messages.Messages().back().text.toStdString();
        dialog->OnCancel();
        EXPECT_EQ(ReadFile(DatabasePath()), file);
    }
}

TEST_F(ToolDialogFixture, ADiameterWiderThanAnyToolIsNamedAndNotApplied)
{
    auto dialog = Open({3});
    dialog->List()->SetItemSelected(0, true);
    dialog->OnSelectionChanged(0);
    const double kept = dialog->Tools()[0]->GetData().ToolDia;
    Type(*dialog, D::kDiameter, QStringLiteral("1000000000"));
    EXPECT_FALSE(dialog->OnApply());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].text.contains(QStringLiteral("tiene que ser como máximo 2000.0: «1000000000»")))
        << messages.Messages()[0].text.toStdString();
    EXPECT_EQ(dialog->Tools()[0]->GetData().ToolDia, kept);
    Type(*dialog, D::kDiameter, QStringLiteral("2000"));
    EXPECT_TRUE(dialog->OnApply()) << messages.Messages().back().text.toStdString();
}

TEST_F(ToolDialogFixture, AClearingStepBelowTheFinalPassIsNamedAndNotRaised)
{
    auto dialog = Open({3});
    dialog->List()->SetItemSelected(0, true);
    dialog->OnSelectionChanged(0);
    Type(*dialog, D::kStepover, QStringLiteral("2"));
    Type(*dialog, D::kClear, QStringLiteral("1.5"));
    EXPECT_FALSE(dialog->OnApply());
    ASSERT_EQ(messages.Messages().size(), 1u);
    const QString& said = messages.Messages()[0].text;
    EXPECT_TRUE(said.contains(u'«' + FieldName(dialog->Controls().Find(D::kClear)) + QStringLiteral("» tiene que ser como mínimo 2.0: «1.5»")))
        << said.toStdString();
    EXPECT_EQ(Text(*dialog, D::kClear), QStringLiteral("1.5"));
    Type(*dialog, D::kClear, QStringLiteral("-5"));
    EXPECT_FALSE(dialog->OnApply());
    EXPECT_EQ(messages.Messages().size(), 2u);
    // 0 steps as the final pass does.
    for (const char* taken : {"2", "0"}) {
        Type(*dialog, D::kClear, QString::fromLatin1(taken));
        EXPECT_TRUE(dialog->OnApply()) << taken;
        EXPECT_EQ(dialog->Tools()[0]->GetData().ClearStepover, 2.0) << taken;
    }
}

TEST_F(ToolDialogFixture, AKindTheCallerRefusesFailsOkButNotApply)
{
    mcToolList tools;
    LoadToolDatabase(DatabasePath(), tools);
    auto dialog = std::make_unique<D>(nullptr, std::vector<int>{0, 1}, nullptr, QString(), 1);
    ASSERT_TRUE(dialog->Create(nullptr));
    // No tool of the allowed kinds: the first tool is shown, not selected.
    dialog->List()->SetItemSelected(0, true);
    dialog->OnSelectionChanged(0);
    dialog->OnOK();
    EXPECT_EQ(dialog->Result(), 0);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_TRUE(messages.Messages().back().text.contains(dz::resources::ResourceString(260)));
    messages.Clear();
    EXPECT_TRUE(dialog->OnApply());
    EXPECT_TRUE(messages.Messages().empty());
}

// The shipped database holds a tool of every kind: each row shows its kind's
// icon (the diamond drag's too).
TEST_F(ToolDialogFixture, EachToolShowsTheIconOfItsKind)
{
    ASSERT_TRUE(SaveToolDatabase(DatabasePath(), MakeShippedTools()));
    auto dialog = Open({0, 1, 2, 3, 4, 5, 6, 8, 9});
    CListCtrlEx* list = dialog->List();
    ASSERT_EQ(list->GetItemCount(), static_cast<int>(dialog->Tools().size()));
    std::set<int> kinds;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const int kind = dialog->Tools()[static_cast<std::size_t>(row)]->GetTypeCode();
        kinds.insert(kind);
        const int icon = kind == 9 ? 352 : 280 + kind;
        const QIcon shown = list->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(shown.isNull()) << "kind " << kind;
        EXPECT_EQ(shown.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                  LoadResourceBitmap(icon).toImage().convertToFormat(QImage::Format_ARGB32))
            << "kind " << kind;
    }
    EXPECT_EQ(kinds.size(), 9u);
}

// The shipped tools' names were cut in the list ("Grabador 30 grados punta
// 0", "Fresa de forma cuarto de ca"): the list is wide enough to show each
// whole without scrolling, and the tool's data stay inside the dialog.
TEST_F(ToolDialogFixture, TheShippedToolsNamesShowWhole)
{
    ASSERT_TRUE(SaveToolDatabase(DatabasePath(), MakeShippedTools()));
    auto dialog = Open({0, 1, 2, 3, 4, 5, 6, 8, 9});
    dialog->show();
    CListCtrlEx* list = dialog->List();
    ASSERT_GT(list->GetItemCount(), 0);
    EXPECT_LE(list->columnWidth(0), list->viewport()->width());
    for (QWidget* child : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            EXPECT_LE(child->geometry().right(), dialog->width()) << ControlId(child);
    }
}

TEST_F(ToolDialogFixture, CancelAfterApplyKeepsTheFile)
{
    const QByteArray before = ReadFile(DatabasePath());
    auto dialog = Open({3});
    Type(*dialog, D::kName, QStringLiteral("Otro nombre"));
    ASSERT_TRUE(dialog->OnApply());
    dialog->OnCopy();
    EXPECT_EQ(dialog->Tools().size(), 3u);
    dialog->OnCancel();
    EXPECT_EQ(dialog->Result(), IDCANCEL);
    EXPECT_EQ(ReadFile(DatabasePath()), before);
}

TEST_F(ToolDialogFixture, OkWritesTheListAndCopiesGetNumberedNames)
{
    auto dialog = Open({3});
    EXPECT_EQ(dialog->MakeUniqueName(QStringLiteral("V-Bit 60")), QStringLiteral("V-Bit 60 (1)"));
    dialog->OnCopy();
    EXPECT_EQ(dialog->Tools()[1]->GetName(), QStringLiteral("V-Bit 60 (1)"));
    EXPECT_EQ(dialog->MakeUniqueName(QStringLiteral("V-Bit 60 (1)")), QStringLiteral("V-Bit 60 (2)"));
    EXPECT_EQ(dialog->MakeUniqueName(QStringLiteral("Fresa (3)")), QStringLiteral("Fresa (4)"));
    EXPECT_FALSE(dialog->IsNameUnique(QStringLiteral("v-bit 90"), -1));
    dialog->OnOK();
    EXPECT_EQ(dialog->Result(), IDOK);
    mcToolList saved;
    ASSERT_TRUE(LoadToolDatabase(DatabasePath(), saved));
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[1]->GetName(), QStringLiteral("V-Bit 60 (1)"));
    EXPECT_EQ(dialog->GetSelectedTool()->GetName(), QStringLiteral("V-Bit 60 (1)"));
}

TEST_F(ToolDialogFixture, ADamagedDatabaseIsKeptAsideBeforeItIsReplaced)
{
    // The second tool's record is cut off: one tool is read.
    QByteArray damaged = ReadFile(DatabasePath());
    damaged.chop(40);
    {
        QFile file(DatabasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    auto dialog = Open({3});
    ASSERT_EQ(dialog->Tools().size(), 1u);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, FillResourceFormat(255, {DatabasePath().toHtmlEscaped()}));
    dialog->OnOK();
    EXPECT_EQ(dialog->Result(), IDOK);
    EXPECT_EQ(ReadFile(DatabasePath() + QStringLiteral(".bak")), damaged);
    // The user is told where the damaged file went.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_TRUE(messages.Messages()[1].text.contains(DatabasePath().toHtmlEscaped() + QStringLiteral(".bak")));
    mcToolList saved;
    EXPECT_TRUE(LoadToolDatabase(DatabasePath(), saved));
}

// Two programs open one damaged database: the first copies a tool and
// saves, the second deletes one and saves. The second save replaced the
// first one's list and wrote that list over the backup of the damaged file.
// Now the damaged file is kept once, and the second save merges.
TEST_F(ToolDialogFixture, TwoProgramsOnADamagedDatabaseMergeAndTheDamagedFileIsKeptOnce)
{
    mcToolList three;
    three.push_back(MakeVBit(60, 12, "V-Bit 60"));
    three.push_back(MakeVBit(90, 8.66, "V-Bit 90"));
    three.push_back(MakeVBit(30, 6, "V-Bit 30"));
    ASSERT_TRUE(SaveToolDatabase(DatabasePath(), three));
    QByteArray damaged = ReadFile(DatabasePath());
    damaged.chop(40);
    const QByteArray olderBackup = "a backup of another day";
    for (const auto& [path, bytes] : {std::pair{DatabasePath(), damaged},
                                      std::pair{DatabasePath() + QStringLiteral(".bak"), olderBackup}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    auto first = Open({3});
    auto second = Open({3});
    ASSERT_EQ(first->Tools().size(), 2u);
    first->OnCopy();
    first->OnOK();
    ASSERT_EQ(first->Result(), IDOK);
    second->List()->SetItemSelected(0, true);
    second->OnSelectionChanged(0);
    second->OnDelete();
    second->OnOK();
    ASSERT_EQ(second->Result(), IDOK);

    mcToolList saved;
    ASSERT_TRUE(LoadToolDatabase(DatabasePath(), saved));
    std::vector<QString> names;
    for (const auto& tool : saved)
        names.push_back(tool->GetName());
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("V-Bit 90"), QStringLiteral("V-Bit 60 (1)")}));
    EXPECT_EQ(ReadFile(DatabasePath() + QStringLiteral(".bak")), olderBackup);
    EXPECT_EQ(ReadFile(DatabasePath() + QStringLiteral(".bak2")), damaged);
    EXPECT_FALSE(QFile::exists(DatabasePath() + QStringLiteral(".bak3")));
}

TEST_F(ToolDialogFixture, AFailedSaveKeepsTheDialogOpen)
{
    auto dialog = Open({3});
    Type(*dialog, D::kName, QStringLiteral("Cambiado"));
    // Something the database cannot be written over: a folder of its name.
    ASSERT_TRUE(QFile::remove(DatabasePath()));
    ASSERT_TRUE(QDir().mkpath(DatabasePath()));
    dialog->OnOK();
    EXPECT_NE(dialog->Result(), IDOK);
    ASSERT_FALSE(messages.Messages().empty());
    // The message gives the system's reason after the file's name.
    EXPECT_TRUE(messages.Messages().back().text.startsWith(FillResourceFormat(254, {DatabasePath().toHtmlEscaped()}) +
                                                           QStringLiteral("\n")));
    // The edits are still there to be saved once the cause is gone.
    ASSERT_TRUE(QDir(DatabasePath()).removeRecursively());
    dialog->OnOK();
    EXPECT_EQ(dialog->Result(), IDOK);
    mcToolList saved;
    ASSERT_TRUE(LoadToolDatabase(DatabasePath(), saved));
    EXPECT_EQ(saved[0]->GetName(), QStringLiteral("Cambiado"));
}

// Two programs on one database each load it when their form opens and
// save the whole list on OK: the second save dropped the first one's new
// tool. What another program saved meanwhile is now merged in.
TEST_F(ToolDialogFixture, TwoProgramsSavingTheDatabaseKeepEachOthersChanges)
{
    auto first = Open({3});
    auto second = Open({3});
    first->OnCopy();
    first->OnOK();
    ASSERT_EQ(first->Result(), IDOK);
    second->List()->SetItemSelected(1, true);
    second->OnSelectionChanged(1);
    Type(*second, D::kName, QStringLiteral("V-Bit 90 largo"));
    ASSERT_TRUE(second->OnApply());
    second->OnOK();
    ASSERT_EQ(second->Result(), IDOK);
    EXPECT_TRUE(messages.Messages().empty());
    mcToolList saved;
    ASSERT_TRUE(LoadToolDatabase(DatabasePath(), saved));
    std::vector<QString> names;
    for (const auto& tool : saved)
        names.push_back(tool->GetName());
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("V-Bit 60"), QStringLiteral("V-Bit 90 largo"),
                                           QStringLiteral("V-Bit 60 (1)")}));
    EXPECT_EQ(second->GetSelectedTool()->GetName(), QStringLiteral("V-Bit 90 largo"));
}

// A rename gave the tool a new identity, so two programs renaming one tool
// differently both saved "their" tool beside the other's, silently.
TEST_F(ToolDialogFixture, TwoProgramsRenamingOneToolDifferentlyRefuseTheSecondSave)
{
    auto first = Open({3});
    auto second = Open({3});
    Type(*first, D::kName, QStringLiteral("V-Bit 60 corto"));
    first->OnOK();
    ASSERT_EQ(first->Result(), IDOK);
    const QByteArray afterFirst = ReadFile(DatabasePath());
    Type(*second, D::kName, QStringLiteral("V-Bit 60 fino"));
    second->OnOK();
    EXPECT_NE(second->Result(), IDOK);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              FillResourceFormat(43030, {QStringLiteral("V-Bit 60 fino"), DatabasePath().toHtmlEscaped()}));
    EXPECT_EQ(ReadFile(DatabasePath()), afterFirst);
}

TEST_F(ToolDialogFixture, AChangedToolAsksBeforeAnotherIsShown)
{
    auto dialog = Open({3});
    Type(*dialog, D::kName, QStringLiteral("Cambiada"));
    dialog->OnValueChanged();
    // Cancel: the changed tool stays shown and selected.
    messages.QueueAnswer(IDCANCEL);
    dialog->List()->SetItemSelected(1, true);
    dialog->OnSelectionChanged(1);
    EXPECT_EQ(dialog->SelectedIndex(), 0);
    EXPECT_EQ(dialog->List()->GetSelectedItems(), std::vector<int>{0});
    // Yes: the change is applied, then the other tool is shown.
    messages.QueueAnswer(IDYES);
    dialog->OnSelectionChanged(1);
    EXPECT_EQ(dialog->SelectedIndex(), 1);
    EXPECT_EQ(dialog->Tools()[0]->GetName(), QStringLiteral("Cambiada"));
}

TEST(DrawVectorButton, DrawsTheOutlineMirroredAboutTheMiddle)
{
    const auto previous = SetMetricUnitsSource([] { return true; });
    mcDrawVectorButton button;
    auto outline = OpenContour({{0, 0}, {4, 8}});
    button.SetContour(outline.get());
    ASSERT_EQ(button.Points().size(), 2u);
    QImage image(42, 42, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        button.DrawItem(painter, QRect(0, 0, 42, 42));
    }
    // 40 x 40 inside from (1, 1); the box 8 wide mirrored, 8 high: scale 5;
    // the tip at the middle column of the bottom row.
    const QRgb line = qRgb(20, 20, 20);
    EXPECT_EQ(image.pixel(20, 40), line);
    EXPECT_EQ(image.pixel(40, 0), line);
    EXPECT_EQ(image.pixel(0, 0), line);
    // The points of an inch document come from a finer flattening.
    SetMetricUnitsSource([] { return false; });
    auto arc = std::make_unique<vdContour>(0.0);
    arc->AddArc2D({0, 0}, {1, 1}, 0.41421356, 0);
    button.SetContour(arc.get());
    const std::size_t inchPoints = button.Points().size();
    SetMetricUnitsSource([] { return true; });
    button.SetContour(arc.get());
    EXPECT_GT(inchPoints, button.Points().size());
    SetMetricUnitsSource(previous);
}
