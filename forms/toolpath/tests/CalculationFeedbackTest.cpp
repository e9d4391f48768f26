// The calculations report to the feedback of whoever started them and show
// nothing themselves: a recording feedback hears the notices, questions and
// simulation steps in the order a form shows them, with the answers it
// gives, while the message sink, the 3D view and the widgets stay untouched.

#include "forms/toolpath/core/uiCalculationFeedback.h"
#include "forms/toolpath/core/uiCalculationSteps.h"
#include "forms/toolpath/core/uiDrillCalculation.h"
#include "forms/toolpath/core/uiKerfexCalculation.h"
#include "forms/toolpath/core/uiPocketCalculation.h"
#include "forms/toolpath/core/uiProfileCalculation.h"
#include "forms/toolpath/tests/FormTestSupport.h"
#include "machining/mcDrillingParameterData.h"
#include "machining/mcKerfexParameterData.h"
#include "machining/mcPocketParameterData.h"
#include "machining/mcProfileToolpathData.h"
#include "tests/support/TestProgress.h"
#include "util/GuidFunctions.h"

#include <QApplication>

#include <functional>

using namespace dz::util;

namespace {

class RecordingFeedback : public uiCalculationFeedback {
public:
    void Tell(const uiCalculationNotice& n) override { Record("tell", n); }
    bool Ask(const uiCalculationNotice& n) override { return Record("ask", n), answer; }
    void Warn(const uiCalculationNotice& n) override { Record("warn", n); }
    bool Confirm(const uiCalculationNotice& n) override { return Record("confirm", n), answer; }
    void ReplacementFailed(const GUID& id) override
    {
        events.push_back(QStringLiteral("replacement failed"));
        failedIds.push_back(id);
    }
    void ShowSimulation(KorvaneCadDoc&) override { events.push_back(QStringLiteral("show simulation")); }
    void PrepareSimulation(KorvaneCadDoc&) override { events.push_back(QStringLiteral("prepare simulation")); }

    bool answer = true;
    QStringList events;
    std::vector<GUID> failedIds;

private:
    void Record(const char* kind, const uiCalculationNotice& n)
    {
        EXPECT_FALSE(n.text.isEmpty()) << kind << " " << n.messageId;
        events.push_back(QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(n.messageId));
    }
};

class FeedbackFixture : public ProjectFixture {
public:
    // The cases of the table draw through these.
    using ProjectFixture::AddRectangle;
    void AddCircle(double x, double y, double r) { Add(vdContour::CreateCircle(x, y, r, 0.001, 0.0)); }
    void AddOpenLine()
    {
        auto line = std::make_unique<vdContour>(0.001);
        line->AddLine2D({0, 80}, {60, 80}, 1);
        Add(std::move(line));
    }
};

struct FeedbackCase {
    const char* name;
    std::function<void(FeedbackFixture&)> draw;
    std::function<void(mcPocketParameterData&)> adjust;
    double toolDiameter;
    bool answer;
    bool made;
    QStringList events;
};

} // namespace

TEST_F(FeedbackFixture, APocketReportsInTheOrderAFormShowsAndTouchesNoWidget)
{
    const GUID replaced = NewUuid();
    const std::vector<FeedbackCase> cases = {
        {"nothing selected", [](FeedbackFixture&) {}, [](mcPocketParameterData&) {}, 3, true, false,
         {QStringLiteral("tell 102")}},
        {"open vectors dropped",
         [](FeedbackFixture& f) {
             f.AddRectangle(10, 10, 30, 20);
             f.AddOpenLine();
         },
         [](mcPocketParameterData&) {}, 3, true, true, {QStringLiteral("tell 229")}},
        {"tool too large for the vectors, replacing a toolpath",
         [](FeedbackFixture& f) { f.AddCircle(20, 20, 1); },
         [&replaced](mcPocketParameterData& r) { r.ToolpathId = replaced; }, 6, true, false,
         {QStringLiteral("replacement failed"), QStringLiteral("tell 285")}},
        {"cut through declined", [](FeedbackFixture& f) { f.AddRectangle(10, 10, 30, 20); },
         [](mcPocketParameterData& r) { r.CutDepth = 25.0; }, 3, false, false,
         {QStringLiteral("ask 127"), QStringLiteral("tell 285")}},
        {"cut through accepted", [](FeedbackFixture& f) { f.AddRectangle(10, 10, 30, 20); },
         [](mcPocketParameterData& r) { r.CutDepth = 25.0; }, 3, true, true, {QStringLiteral("ask 127")}},
    };
    const int widgets = QApplication::allWidgets().size();
    for (const FeedbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        document.GetSelection().Clear();
        c.draw(*this);
        mcPocketParameterData record;
        record.CutDepth = 1.0;
        c.adjust(record);
        const auto tool = MakeEndMill(c.toolDiameter);
        RecordingFeedback feedback;
        feedback.answer = c.answer;
        mcToolpath* made =
            uiPocketCalculation::CalculateToolpath(&document, feedback, record, mcToolpathPosData(), tool.get(), nullptr, true);
        EXPECT_EQ(made != nullptr, c.made);
        EXPECT_EQ(feedback.events, c.events);
        if (!feedback.failedIds.empty())
            EXPECT_EQ(feedback.failedIds.front(), replaced);
        document.ToolpathManager().RemoveAllToolpaths();
    }
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(views.shown3d, 0);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
}

// A profile whose stored allowance takes the cutter beyond the drawing's
// reach (a recalculation does not pass through the form's fields): the
// project could not store the toolpath, so it is not handed over; a
// recalculation keeps the toolpath it was replacing, listed as failed.
TEST_F(FeedbackFixture, AProfileBeyondTheDrawingsReachIsNotHandedOver)
{
    AddRectangle(10, 10, 30, 20);
    const GUID replaced = NewUuid();
    uiProfileRecords records;
    records.profile.CutDepth = 1.0;
    records.profile.ProfileType = mcProfileToolpathData::kOutside;
    records.profile.Allowance = 2000000.0;
    records.profile.ToolpathId = replaced;
    const auto tool = MakeEndMill(3);
    RecordingFeedback feedback;
    EXPECT_EQ(uiProfileCalculation::CalculateToolpath(&document, feedback, records, mcToolpathPosData(), tool.get(), true),
              nullptr);
    EXPECT_EQ(feedback.events, (QStringList{QStringLiteral("replacement failed"), QStringLiteral("tell 3467")}));
    EXPECT_EQ(document.ToolpathManager().GetCount(), 0);

    // Within the reach the same profile is made.
    records.profile.Allowance = 5.0;
    records.profile.ToolpathId = GUID{};
    feedback.events.clear();
    EXPECT_NE(uiProfileCalculation::CalculateToolpath(&document, feedback, records, mcToolpathPosData(), tool.get(), true),
              nullptr);
    EXPECT_TRUE(feedback.events.isEmpty()) << feedback.events.join(u',').toStdString();
}

TEST_F(FeedbackFixture, ACancelledPocketSaysNothing)
{
    AddLetterB(10, 10, 40);
    mcPocketParameterData record;
    record.CutDepth = 1.0;
    record.ToolpathId = NewUuid();
    const auto tool = MakeEndMill(1);
    TestProgress cancelling(1);
    RecordingFeedback feedback;
    EXPECT_EQ(uiPocketCalculation::CalculateToolpath(&document, feedback, record, mcToolpathPosData(), tool.get(), &cancelling, true),
              nullptr);
    ASSERT_TRUE(cancelling.IsCancelled());
    // The form still drops the toolpath it was replacing, but tells nothing.
    EXPECT_EQ(feedback.events, QStringList{QStringLiteral("replacement failed")});
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(FeedbackFixture, ADrillingWithoutAPreviewLeavesTheSimulationToTheFeedback)
{
    AddCircle(20, 20, 5);
    AddCircle(60, 20, 5);
    mcDrillingParameterData record;
    record.CutDepth = 3.0;
    const auto tool = MakeEndMill(3);
    RecordingFeedback feedback;
    ASSERT_TRUE(uiDrillCalculation::CalculateToolpath(&document, feedback, record, mcToolpathPosData(), tool.get(), false));
    EXPECT_EQ(feedback.events, QStringList{QStringLiteral("show simulation")});
    EXPECT_EQ(views.shown3d, 0);

    // Drilled through the 20 of material: asked on every run, and declined
    // nothing is made.
    record.CutDepth = 30.0;
    feedback.events.clear();
    feedback.answer = false;
    EXPECT_FALSE(uiDrillCalculation::CalculateToolpath(&document, feedback, record, mcToolpathPosData(), tool.get(), true));
    EXPECT_EQ(feedback.events, (QStringList{QStringLiteral("confirm 127"), QStringLiteral("tell 285")}));
    EXPECT_TRUE(messages.Messages().empty());
}

// Clipart was carved 14.7 deep with a 12 mm 90-degree V-bit, whose cone is
// 6 mm high: below it the straight side cuts and widens every stroke. The
// carving asks first, as a cut through the material does; a flat depth
// within the cone, or a narrow enough shape, asks nothing.
TEST_F(FeedbackFixture, AVCarvingDeeperThanTheBitsConeAsksFirst)
{
    struct Case {
        const char* name;
        double height;     // of a 60 wide rectangle: a 90-degree V cuts half of it deep
        double flatDepth;  // 0: none
        bool answer;
        bool made;
        QStringList events;
    };
    const Case cases[] = {
        {"within the cone", 10, 0, true, true, {}},
        {"deeper, declined", 20, 0, false, false, {QStringLiteral("confirm 44170"), QStringLiteral("tell 285")}},
        {"deeper, accepted", 20, 0, true, true, {QStringLiteral("confirm 44170")}},
        {"deeper but flat within the cone", 20, 5, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.GetSelection().Clear();
        AddRectangle(10, 10, 60, c.height);
        mcKerfexParameterData record;
        record.ToolpathName = QStringLiteral("Talla");
        record.GroupId = NewUuid();
        record.DoFlatBottom = c.flatDepth > 0.0;
        record.FlatDepth = c.flatDepth;
        const auto vbit = MakeVBit(90, 12);
        RecordingFeedback feedback;
        feedback.answer = c.answer;
        mcToolpath* made =
            uiKerfexCalculation::CalculateToolpath(&document, feedback, record, mcToolpathPosData(), vbit.get(), nullptr, nullptr, true);
        EXPECT_EQ(made != nullptr, c.made);
        feedback.events.removeAll(QStringLiteral("prepare simulation"));
        EXPECT_EQ(feedback.events, c.events);
        document.ToolpathManager().RemoveAllToolpaths();
    }
}

TEST_F(FeedbackFixture, AnUnattendedRunDropsTheFormsNoticesAndGoesOn)
{
    AddRectangle(10, 10, 30, 20);
    AddOpenLine();
    mcPocketParameterData record;
    record.CutDepth = 25.0;
    record.ToolpathId = NewUuid();
    const auto tool = MakeEndMill(3);
    uiUnattendedFeedback unattended;
    EXPECT_NE(uiPocketCalculation::CalculateToolpath(&document, unattended, record, mcToolpathPosData(), tool.get(), nullptr, true),
              nullptr);
    EXPECT_TRUE(messages.Messages().empty());
    // A form shows the same run's notice and question as message boxes, in order.
    document.ToolpathManager().RemoveAllToolpaths();
    record.ToolpathId = GUID{};
    messages.QueueAnswer(IDOK);  // the notice
    messages.QueueAnswer(IDOK);  // going through the material
    uiFormCalculationFeedback form(&document);
    EXPECT_NE(uiPocketCalculation::CalculateToolpath(&document, form, record, mcToolpathPosData(), tool.get(), nullptr, true),
              nullptr);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].text, uiCalculation::DroppedVectorsNotice(1, 0, 1).text);
    EXPECT_EQ(messages.Messages()[1].text, uiCalculation::CutThroughQuestion(20.0, 25.0).text);
    EXPECT_EQ(messages.Messages()[1].type, 0x181u);
}
