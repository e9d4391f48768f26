// The V-bit carving form and its calculation on an open project: the
// toolpath and its 2D preview, Calculate again replacing it, the flat-area
// part and its messages, the material warning, reading a pair back for
// editing, the manager's edit and recalculation through the registry, and
// the proposed names.

#include "cad/vcCadLayer.h"
#include "machining/vcCadToolpathPreview.h"
#include "forms/toolpath/core/uiDefaultToolFile.h"
#include "forms/toolpath/core/uiKerfexCalculation.h"
#include "forms/toolpath/core/uiToolpathFormRegistry.h"
#include "forms/toolpath/core/uiToolpathNames.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "forms/toolpath/uiKerfexForm.h"
#include "machining/mcKerfexParameterData.h"
#include "machining/mcToolpath.h"
#include "resources/StringTable.h"
#include "tests/support/TestProgress.h"
#include "util/GuidFunctions.h"
#include "util/StringFormat.h"
#include "util/widgets/WindowText.h"

using namespace dz::util;
using namespace dz::forms;

namespace {

// Drives the carving form through its handlers and compares what ends up in the document: the
// toolpath list, the preview layer, the default tools and the messages. OpenForm creates the form
// on the fixture's document, the test gives it tools, and OnCalculate adds one toolpath, or two
// when a flat area is cleared with its own tool. Some tests skip the form and call
// uiKerfexCalculation directly, or reach it through the manager and a registry. The document,
// messages and queued answers are shared within a test, so vectors and answers must be in place
// before the calculation.
class KerfexFixture : public ProjectFixture {
protected:
    std::unique_ptr<uiKerfexForm> OpenForm()
    {
        auto form = std::make_unique<uiKerfexForm>(OpenDocument());
        EXPECT_TRUE(form->Create(nullptr));
        return form;
    }
    // Collects the previews now on the layer, without owning them. The tests call it anew after
    // each calculation, since a replaced preview would leave an old pointer behind.
    std::vector<vcCadToolpathPreview*> Previews()
    {
        std::vector<vcCadToolpathPreview*> found;
        for (vcCadObject* object : document.GetLayerManager().GetToolpathPreviewLayer(false)->Objects())
            if (auto* preview = dynamic_cast<vcCadToolpathPreview*>(object))
                found.push_back(preview);
        return found;
    }
    // Sets up the flat area in the order a user would: flat bottom on, its depth, the separate
    // clearing tool on, then that tool. A second tool given without the OnUseAreaClearTool step is
    // dropped by Calculate.
    void SetFlat(uiKerfexForm& form, double depth, std::unique_ptr<mcTool> tool)
    {
        form.OnFlatBottom();
        SetWindowText(form.Controls().Find(uiKerfexForm::kFlatDepth), QString::number(depth));
        form.OnUseAreaClearTool();
        form.SetFlatTool(std::move(tool));
    }
};

} // namespace

TEST_F(KerfexFixture, CalculateMakesOneToolpathWithItsPreviewAndAgainReplacesIt)
{
    AddRectangle(10, 10, 20, 10);
    auto form = OpenForm();
    // The vectors alone are not enough: UpdateControls reports false until there is a V-bit.
    EXPECT_FALSE(form->UpdateControls());
    form->SetVBitTool(MakeVBit(90, 12));
    ASSERT_TRUE(form->UpdateControls());
    form->OnCalculate();
    mcToolpathManager& manager = document.ToolpathManager();
    ASSERT_EQ(manager.GetCount(), 1) << (messages.Messages().empty() ? "" : messages.Messages()[0].text.toStdString());
    mcToolpath* first = manager.GetToolpath(0);
    EXPECT_EQ(first->GetString(QStringLiteral("EditingDialog"), QString()), QStringLiteral("KerfexFlatToolpathDialog"));
    EXPECT_EQ(first->GetString(QStringLiteral("ToolpathType"), QString()), QStringLiteral("KerfexToolpath"));
    // The record takes the id of the toolpath just made, and the next Calculate keeps that id
    // instead of adding a second toolpath.
    EXPECT_EQ(form->Record().ToolpathId, first->GetId());
    ASSERT_EQ(Previews().size(), 1u);
    EXPECT_EQ(Previews()[0]->GetToolpathId(), first->GetId());
    EXPECT_EQ(Previews()[0]->GetKind(), vcCadToolpathPreview::kVBitBand);
    EXPECT_EQ(views.previewForms, 1);
    // Copied by value, because the second Calculate may replace the object that first points to.
    const GUID id = first->GetId();

    form->OnCalculate();
    ASSERT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.GetToolpath(0)->GetId(), id);
    ASSERT_EQ(Previews().size(), 1u);

    // The default tools went to the user's file: the V-bit and no second tool.
    const uiDefaultTools tools = LoadDefaultTools(QString(), QStringLiteral("Kerfex.default"), 2);
    ASSERT_TRUE(tools[0]);
    EXPECT_EQ(tools[0]->GetName(), QStringLiteral("V-Bit 60"));
    EXPECT_FALSE(tools[1]);
}

TEST_F(KerfexFixture, WithoutTheAreaToolTheSecondToolIsDroppedFromTheDefaults)
{
    AddRectangle(10, 10, 20, 10);
    auto form = OpenForm();
    form->SetVBitTool(MakeVBit(90, 12));
    // The tool is given but its use is not switched on, so Calculate must clear it both in the
    // form and in the stored defaults.
    form->SetFlatTool(MakeEndMill(3));
    form->OnCalculate();
    ASSERT_EQ(document.ToolpathManager().GetCount(), 1);
    EXPECT_FALSE(form->FlatTool());
    EXPECT_FALSE(LoadDefaultTools(QString(), QStringLiteral("Kerfex.default"), 2)[1]);
    // A new form starts with those tools.
    auto next = OpenForm();
    ASSERT_TRUE(next->VBitTool());
    EXPECT_FALSE(next->FlatTool());
}

TEST_F(KerfexFixture, AFlatDepthBeyondTheVBitsReachIsReported)
{
    // 9 mm wide: a 90 degree V-bit reaches 4.5 mm.
    AddRectangle(0, 0, 9, 30);
    auto form = OpenForm();
    form->SetVBitTool(MakeVBit(90, 12));
    // The depth of 6 lies below the 4.5 the carving reaches, so there is no flat area to clear and
    // only the V-bit toolpath is made.
    SetFlat(*form, 6, MakeEndMill(3));
    form->OnCalculate();
    ASSERT_EQ(document.ToolpathManager().GetCount(), 1);
    const QString expected =
        FillPrintfFormat(dz::resources::ResourceString(270), {QStringLiteral("6.0 mm"), QStringLiteral("4.5 mm")});
    bool found = false;
    // The whole list is searched, so the test does not depend on which other messages appear or in
    // what order.
    for (const auto& m : messages.Messages())
        found = found || m.text == expected;
    EXPECT_TRUE(found);
}

TEST_F(KerfexFixture, CancellingTheMaterialWarningKeepsTheListAsItWas)
{
    // The carving goes 4.5 deep, half the 9 mm width at 90 degrees, which is more than this
    // thickness of 2.
    document.MaterialBlock().SetThickness(2);
    AddRectangle(0, 0, 9, 30);
    auto form = OpenForm();
    form->SetVBitTool(MakeVBit(90, 12));
    messages.QueueAnswer(IDCANCEL);
    form->OnCalculate();
    ASSERT_FALSE(messages.Messages().empty());
    // Only the first 20 characters are compared, which leaves the rest of the warning's text out
    // of the test.
    EXPECT_TRUE(messages.Messages()[0].text.startsWith(dz::resources::ResourceString(127).left(20)));
    EXPECT_EQ(document.ToolpathManager().GetCount(), 0);
    EXPECT_TRUE(Previews().empty());
    // The same form calculates again after the cancel, and this time the answer lets the toolpath
    // through.
    messages.QueueAnswer(IDOK);
    form->OnCalculate();
    EXPECT_EQ(document.ToolpathManager().GetCount(), 1);
}

TEST_F(KerfexFixture, ACancelledCalculationLeavesTheListAsItWasWithoutAMessage)
{
    AddRectangle(10, 10, 20, 10);
    mcKerfexParameterData record;
    // No form fills in the record here, so the test gives it a group id itself.
    record.GroupId = NewUuid();
    mcToolpathPosData posData;
    const auto vbit = MakeVBit(90, 12);
    TestProgress progress(1);
    // A cancel is told only by the null result: there is no toolpath, no preview and no message to
    // go with it.
    EXPECT_FALSE(uiKerfexCalculation::CalculateToolpath(&document, FormFeedback(), record, posData, vbit.get(), nullptr, &progress, true));
    EXPECT_EQ(document.ToolpathManager().GetCount(), 0);
    EXPECT_TRUE(Previews().empty());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(KerfexFixture, APairIsReadBackWithBothToolsAndAGroupOfThreeIsRefused)
{
    AddRectangle(0, 0, 40, 30);
    auto form = OpenForm();
    form->SetVBitTool(MakeVBit(90, 12));
    // A depth of 2 is well within reach of a rectangle 30 wide, so both parts are made: the flat
    // one first in the list, the V-bit one second, joined by their group id.
    SetFlat(*form, 2, MakeEndMill(3));
    form->OnCalculate();
    mcToolpathManager& manager = document.ToolpathManager();
    ASSERT_EQ(manager.GetCount(), 2);
    mcToolpath* flat = manager.GetToolpath(0);
    EXPECT_EQ(flat->GetString(QStringLiteral("ToolpathType"), QString()), QStringLiteral("AreaClearToolpath"));
    EXPECT_TRUE(flat->GetName().endsWith(QStringLiteral(" [Cajera]")));
    EXPECT_EQ(flat->GetGroupId(), manager.GetToolpath(1)->GetGroupId());

    mcKerfexParameterData record;
    std::unique_ptr<mcTool> vbit;
    std::unique_ptr<mcTool> clear;
    // Reading starts from the flat toolpath alone; the V-bit is found through the shared group.
    ASSERT_TRUE(uiKerfexCalculation::ReadToolpathParameters(&document, *flat, record, vbit, clear));
    ASSERT_TRUE(vbit);
    ASSERT_TRUE(clear);
    // The flat toolpath's own name ends in " [Cajera]", so equality here also shows that the
    // ending was taken off.
    EXPECT_EQ(record.ToolpathName, form->Record().ToolpathName.trimmed());
    EXPECT_TRUE(record.DoFlatBottom);
    EXPECT_EQ(record.FlatDepth, 2.0);

    // A third toolpath in the group: nothing can be edited.
    auto third = std::make_unique<mcToolpath>();
    // Sharing the group id is enough to make it a member, and with three members the read returns
    // false.
    third->SetGroupId(flat->GetGroupId());
    manager.AddToolpath(third);
    EXPECT_FALSE(uiKerfexCalculation::ReadToolpathParameters(&document, *flat, record, vbit, clear));
}

TEST(KerfexNames, TheFlatPartsEndingIsCutOnlyAtTheEnd)
{
    // Blanks around the name are trimmed before the ending is looked for, both endings are known,
    // and one in the middle of a name stays.
    const std::pair<const char*, const char*> cases[] = {
        {"Kerfex 1 [Cajera]", "Kerfex 1"}, {"  Kerfex 1 [Cajera]  ", "Kerfex 1"}, {"Kerfex [Cajera] 1", "Kerfex [Cajera] 1"},
        {"Letrero (Pocket)", "Letrero"},   {"Letrero", "Letrero"},
    };
    for (const auto& [name, base] : cases)
        EXPECT_EQ(uiKerfexCalculation::BaseName(QString::fromUtf8(name)), QString::fromUtf8(base)) << name;
}

TEST_F(KerfexFixture, TheManagerEditsAndRecalculatesThroughTheRegistry)
{
    uiToolpathFormRegistry registry;
    int made = 0;
    // The key has to equal the EditingDialog string that the calculation writes into the toolpath,
    // as that is how the manager finds the entry. The first function makes a form for editing, the
    // second recalculates without one.
    registry.Register(QStringLiteral("KerfexFlatToolpathDialog"),
                      {[this, &made] {
                           ++made;
                           return std::make_unique<uiKerfexForm>(OpenDocument());
                       },
                       [this](mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress* progress) {
                           return uiKerfexCalculation::Recalculate(&document, toolpath, posData, progress);
                       }});
    mcToolpathForms* previous = dz::machining::SetToolpathForms(&registry);
    AddRectangle(10, 10, 20, 10);
    auto form = OpenForm();
    form->SetVBitTool(MakeVBit(90, 12));
    form->OnCalculate();
    mcToolpathManager& manager = document.ToolpathManager();
    ASSERT_EQ(manager.GetCount(), 1);
    const GUID id = manager.GetToolpath(0)->GetId();
    manager.EditToolpath(0);
    EXPECT_EQ(made, 1);
    // With nothing selected, the recalculation can succeed only if it does not depend on the
    // current selection.
    document.GetSelection().Clear();
    EXPECT_TRUE(manager.RecalculateToolpath(manager.GetToolpath(0), nullptr));
    ASSERT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.GetToolpath(0)->GetId(), id);

    // A key no form has registered.
    manager.GetToolpath(0)->SetString(QStringLiteral("EditingDialog"), QStringLiteral("uiDrillForm"));
    // Emptied so that the two messages below are the ones from editing and recalculating, in that
    // order.
    messages.Clear();
    manager.EditToolpath(0);
    EXPECT_FALSE(manager.RecalculateToolpath(manager.GetToolpath(0), nullptr));
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("Unknown toolpath type (Error:134)"));
    EXPECT_EQ(messages.Messages()[1].text, QStringLiteral("Unknown toolpath type (Error:1035)"));
    // The registry is local to this test, so the earlier forms are put back before it goes away.
    dz::machining::SetToolpathForms(previous);
}

TEST(ToolpathNames, ProposedNamesSkipNamesInUseUpTo98)
{
    mcToolpathManager manager;
    int counter = 1;
    EXPECT_EQ(ProposeToolpathName(QStringLiteral("Kerfex %d"), counter, manager), QStringLiteral("Kerfex 1"));
    for (int i = 1; i <= 98; ++i) {
        auto toolpath = std::make_unique<mcToolpath>();
        // Written in capitals to show that names are compared without regard to case; otherwise
        // "Kerfex 1" would still count as free.
        toolpath->SetName(QStringLiteral("KERFEX %1").arg(i));
        manager.AddToolpath(toolpath);
    }
    // All of 1 to 98 are taken, so the search stops at its limit and returns the last name
    // although it is in use. Starting beyond the limit, at 99, gives an empty name.
    EXPECT_EQ(ProposeToolpathName(QStringLiteral("Kerfex %d"), counter, manager), QStringLiteral("Kerfex 98"));
    counter = 99;
    EXPECT_TRUE(ProposeToolpathName(QStringLiteral("Kerfex %d"), counter, manager).isEmpty());
}
