// What the toolpath forms propose is the same physical length in a
// millimetre job and an inch job: the profile, pocket and drilling forms,
// opened on the shipped default tools with nothing remembered, calculate
// toolpaths whose G-code (each job through the shipped post of its units)
// cuts equally deep, within the material and without a warning; and an
// inch job in between leaves the millimetre job's proposals as they were.

#include "forms/toolpath/tests/FormTestSupport.h"
#include "forms/toolpath/uiDrillForm.h"
#include "forms/toolpath/uiPocketMachineForm.h"
#include "forms/toolpath/uiProfileMachineForm.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathOutputData.h"
#include "output/mcPostProcessorList.h"
#include "output/mcToolpathFileWriter.h"
#include "util/ProfileSettings.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

const QString kData = QStringLiteral(DZ_SOURCE_DIR "/data/");
constexpr double kMmPerInchExactly = 25.4;

QByteArray ReadData(const QString& relative)
{
    QFile file(kData + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The deepest Z word of a G-code file, as written.
double DeepestZ(const QByteArray& gcode)
{
    static const QRegularExpression z(QStringLiteral("Z(-?[0-9]+\\.[0-9]+)"));
    double deepest = 0.0;
    for (auto it = z.globalMatch(QString::fromLatin1(gcode)); it.hasNext();)
        deepest = std::min(deepest, it.next().captured(1).toDouble());
    return deepest;
}

enum class Kind { Profile, Pocket, Drill };

struct Job {
    bool metric;
    const char* post;
    // Millimetres in the job's units.
    double Length(double mm) const { return metric ? mm : mm / kMmPerInchExactly; }
};

const Job kMillimetres{true, "GCode_mm.pp"};
const Job kInches{false, "GCode_inch.pp"};

class JobUnitsFixture : public ProjectFixture {
protected:
    JobUnitsFixture()
    {
        dz::util::WriteProfileBool(QStringLiteral("AppDefaults"), QStringLiteral("SwapTo3dWhenCalcToolpath"), false);
        for (const char* file : {"ProfileMachine.default", "PocketMachine.default", "Drilling.default"})
            WriteFile(install.path() + QStringLiteral("/Defaults/") + QLatin1String(file),
                      ReadData(QStringLiteral("Defaults/") + QLatin1String(file)));
        const QString posts = install.path() + QStringLiteral("/DravonPostP/");
        for (const Job& job : {kMillimetres, kInches})
            WriteFile(posts + QLatin1String(job.post), ReadData(QStringLiteral("DravonPostP/") + QLatin1String(job.post)));
        dz::output::ThePostProcessorList().Clear();
        dz::output::ThePostProcessorList().Load(posts);
    }
    ~JobUnitsFixture() override { dz::output::ThePostProcessorList().Clear(); }

    // A 100 x 100 x 10 mm job in the units given, emptied, with a 40 x 30 mm
    // rectangle and a circle of 5 mm radius selected.
    void StartJob(const Job& job)
    {
        document.ToolpathManager().RemoveAllToolpaths();
        document.ClearSelection();
        const double side = job.Length(100.0);
        ASSERT_TRUE(document.MaterialBlock().SetBlock(job.metric, side, side, job.Length(10.0), 0, gePoint2(0, 0), 0));
        ASSERT_EQ(dz::util::IsMetricUnits(), job.metric);
        AddRectangle(job.Length(20), job.Length(20), job.Length(40), job.Length(30));
        Add(vdContour::CreateCircle(job.Length(80), job.Length(80), job.Length(5), 0.0001, 0.0));
    }

    // The form of the kind, opened with its proposals and calculated as
    // proposed; the toolpath made (the only one), or null.
    mcToolpath* CalculateAsProposed(Kind kind)
    {
        document.ToolpathManager().RemoveAllToolpaths();
        const std::function<std::unique_ptr<uiToolpathFormBase>()> open[] = {
            [this] { return std::make_unique<uiProfileMachineForm>(OpenDocument()); },
            [this] { return std::make_unique<uiPocketMachineForm>(OpenDocument()); },
            [this] { return std::make_unique<uiDrillForm>(OpenDocument()); },
        };
        std::unique_ptr<uiToolpathFormBase> form = open[static_cast<int>(kind)]();
        EXPECT_TRUE(form->Create(nullptr));
        EXPECT_NE(form->Tool(), nullptr);
        // Each form's Calculate, through its own handler.
        if (auto* profile = dynamic_cast<uiProfileMachineForm*>(form.get()))
            profile->OnCalculate();
        else if (auto* pocket = dynamic_cast<uiPocketMachineForm*>(form.get()))
            pocket->OnCalculate();
        else if (auto* drill = dynamic_cast<uiDrillForm*>(form.get()))
            drill->OnCalculate();
        const mcToolpathManager& manager = document.ToolpathManager();
        return manager.GetCount() == 1 ? manager.GetToolpath(0) : nullptr;
    }

    // The deepest cut the job's G-code makes, in millimetres.
    double DeepestCutMM(Kind kind, const Job& job)
    {
        StartJob(job);
        mcToolpath* toolpath = CalculateAsProposed(kind);
        EXPECT_NE(toolpath, nullptr);
        if (toolpath == nullptr)
            return 0.0;
        const QString path = install.file(QStringLiteral("job.nc"));
        mcToolpathOutputData data;
        const mcPostPInfo* post = dz::output::ThePostProcessorList().FindByFileName(QLatin1String(job.post));
        EXPECT_NE(post, nullptr);
        if (post == nullptr)
            return 0.0;
        EXPECT_TRUE(dz::output::WriteToolpathsFile(path, *post, {toolpath}, document.MaterialBlock(), data));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const double z = -DeepestZ(file.readAll());
        return job.metric ? z : z * kMmPerInchExactly;
    }
};

} // namespace

TEST_F(JobUnitsFixture, AnInchJobCutsAsDeepAsTheMillimetreJobWithTheSameProposals)
{
    // The inch post writes four decimals: 0.00005 in is 0.00127 mm.
    constexpr double kInchWriting = 0.0013;
    const std::pair<Kind, const char*> kinds[] = {
        {Kind::Profile, "profile"}, {Kind::Pocket, "pocket"}, {Kind::Drill, "drill"}};
    for (const auto& [kind, name] : kinds) {
        messages.Clear();
        const double metric = DeepestCutMM(kind, kMillimetres);
        const double inches = DeepestCutMM(kind, kInches);
        // 1 mm proposed, well within the 10 mm of material.
        EXPECT_DOUBLE_EQ(metric, 1.0) << name;
        EXPECT_NEAR(inches, metric, kInchWriting) << name;
        // No warning that the tool cuts through the material.
        EXPECT_TRUE(messages.Messages().empty())
            << name << ": " << (messages.Messages().empty() ? "" : messages.Messages()[0].text.toStdString());
    }
}

TEST_F(JobUnitsFixture, AnInchJobInBetweenLeavesTheMillimetreProposalsAsTheyWere)
{
    // Every length the profile form proposes, in the job's units.
    const auto proposals = [this] {
        auto form = std::make_unique<uiProfileMachineForm>(OpenDocument());
        EXPECT_TRUE(form->Create(nullptr));
        const uiProfileRecords& r = form->Records();
        return std::vector<double>{r.profile.CutDepth,     r.profile.TabLength,      r.profile.TabThickness,
                                   r.leads.LeadLength,     r.leads.CircularRadius,   r.ramping.RampingDistance,
                                   r.ramping.RampingAngleMaxDistance, r.tabs.TabDistance};
    };
    StartJob(kMillimetres);
    const std::vector<double> before = proposals();
    EXPECT_EQ(before, (std::vector<double>{1.0, 12.0, 3.0, 25.0, 50.0, 100.0, 100.0, 200.0}));

    // The inch job proposes the same lengths in inches, exactly, and its
    // Calculate remembers them.
    StartJob(kInches);
    const std::vector<double> inInches = proposals();
    ASSERT_EQ(inInches.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_DOUBLE_EQ(inInches[i], before[i] / kMmPerInchExactly) << i;
    ASSERT_NE(CalculateAsProposed(Kind::Profile), nullptr);
    ASSERT_NE(CalculateAsProposed(Kind::Pocket), nullptr);

    StartJob(kMillimetres);
    const std::vector<double> after = proposals();
    ASSERT_EQ(after.size(), before.size());
    // The profile keeps ten decimals: an inch length comes back within
    // 25.4e-10 mm.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i], before[i], 1e-8) << i;
    auto pocket = std::make_unique<uiPocketMachineForm>(OpenDocument());
    ASSERT_TRUE(pocket->Create(nullptr));
    EXPECT_NEAR(pocket->Record().CutDepth, 1.0, 1e-8);
    EXPECT_NEAR(pocket->Record().RampDistance, 25.0, 1e-8);
}
