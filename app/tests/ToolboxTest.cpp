// The tool box: groups from toolbars, merged additions, spacers, hosted
// forms and their ownership, labels, and the caption of a form's group.

#include "util/widgets/KorvaneAppToolbox.h"
#include "util/widgets/KorvaneTaskPanel.h"
#include "util/widgets/TaskPanelGroup.h"
#include "util/widgets/TaskPanelPainter.h"
#include "tests/support/TestShell.h"
#include "util/widgets/uiCommandEvent.h"
#include "util/widgets/utTaskPanelDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A missing group yields {99999} instead of a null dereference, so a test that expects an empty or
// filled list fails with a readable difference.
std::vector<int> Items(const KorvaneAppToolbox& toolbox, int groupId)
{
    const KorvaneAppToolboxGroup* group = toolbox.FindGroup(groupId);
    return group ? group->group->ItemCommands() : std::vector<int>{99999};
}

// The watch is set before ownership leaves this function. A QPointer turns null when its QObject
// is destroyed, so a caller that has moved the form away can still tell whether it was deleted.
std::unique_ptr<utTaskPanelDlg> Form(QPointer<utTaskPanelDlg>& watch)
{
    auto form = std::make_unique<utTaskPanelDlg>();
    form->resize(200, 150);
    watch = form.get();
    return form;
}

} // namespace

TEST(KorvaneAppToolbox, ListedCommandsWithoutIconsAreLeftOutAndZeroAndMinusOneAreSpacers)
{
    KorvaneAppToolbox toolbox;
    const std::vector<int> listed = {32795, 57600, 0, -1, 32800};
    ASSERT_TRUE(toolbox.AddGroup(140, 131, &listed, QSize(20, 20), 159));
    // Command 57600 vanishes without leaving a gap, and both 0 and -1 come back as 0, so five
    // listed entries become four items.
    EXPECT_EQ(Items(toolbox, 131), (std::vector<int>{32795, 0, 0, 32800}));
    EXPECT_EQ(toolbox.FindGroup(131)->group->Caption(), QStringLiteral("Control de vista 2D"));

    // Without a list: the toolbar's commands, last first.
    ASSERT_TRUE(toolbox.AddGroup(242, 135, nullptr, QSize(20, 20), 241));
    EXPECT_EQ(Items(toolbox, 135), (std::vector<int>{32974, 32977, 32978}));

    // Bitmap 0 loads no icons: only spacers remain.
    ASSERT_TRUE(toolbox.AddGroup(140, 130, &listed, QSize(20, 20), 0));
    EXPECT_EQ(Items(toolbox, 130), (std::vector<int>{0, 0}));
}

TEST(KorvaneAppToolbox, TwoAdditionsWithOneGroupIdMakeOneGroupInOrder)
{
    KorvaneAppToolbox toolbox;
    const std::vector<int> first = {32787, 32829};
    const std::vector<int> second = {33058};
    ASSERT_TRUE(toolbox.AddGroup(156, 132, &first, QSize(20, 20), 160));
    ASSERT_TRUE(toolbox.AddGroup(226, 132, &second, QSize(20, 20), 225));
    ASSERT_EQ(toolbox.Groups().size(), 1u);
    // The group keeps the toolbar id of its first addition, 156. The second addition, from toolbar
    // 226, only appends its commands and raises the count.
    EXPECT_EQ(toolbox.FindGroup(132)->toolbarId, 156);
    EXPECT_EQ(toolbox.FindGroup(132)->additions, 2);
    EXPECT_EQ(Items(toolbox, 132), (std::vector<int>{32787, 32829, 33058}));
}

TEST(KorvaneAppToolbox, AnUnknownToolbarOrBitmapAddsNothing)
{
    KorvaneAppToolbox toolbox;
    const std::vector<int> listed = {32795};
    EXPECT_FALSE(toolbox.AddGroup(999, 131, &listed, QSize(20, 20), -1));
    EXPECT_FALSE(toolbox.AddGroup(140, 131, &listed, QSize(20, 20), 12345));
    // Both refusals must happen without leaving an empty group 131 behind.
    EXPECT_TRUE(toolbox.IsEmpty());
    EXPECT_FALSE(toolbox.AddImage(12345, 1));
    EXPECT_TRUE(toolbox.AddImage(166, 236));
    EXPECT_TRUE(toolbox.Panel().HasImage(236));
}

TEST(KorvaneAppToolbox, ShowingAFormClosesAndDeletesTheOneHostedBefore)
{
    KorvaneAppToolbox toolbox;
    // Registered before the form is shown so that the caption icon checked below can be found
    // under 236. The second form uses 230, for which this test adds no image, and is still shown.
    toolbox.AddImage(166, 236);
    QPointer<utTaskPanelDlg> first;
    QPointer<utTaskPanelDlg> second;
    TaskPanelGroup* group = toolbox.ShowForm(Form(first), 236, 119, 236);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsSpecial());
    EXPECT_EQ(toolbox.HostedForm(), first.data());
    EXPECT_EQ(first->PanelItem(), group);
    EXPECT_EQ(first->GetPanelBackColour(), group->BackgroundColour());
    EXPECT_FALSE(group->CaptionIcon().isNull());

    ASSERT_NE(toolbox.ShowForm(Form(second), 230, 164, 230), nullptr);
    // No event loop runs between the call and this check, so the old form has to be deleted inside
    // ShowForm itself; a deferred deletion would still leave the pointer set.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(toolbox.Panel().FindGroup(236), nullptr);
    EXPECT_EQ(toolbox.HostedForm(), second.data());

    EXPECT_TRUE(toolbox.CloseForm());
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(toolbox.HasForm());
    EXPECT_TRUE(toolbox.CloseForm()) << "nothing hosted";
}

// A form that ShowForm refused was never freed.
TEST(KorvaneAppToolbox, AFormTheToolBoxRefusesIsDeleted)
{
    KorvaneAppToolbox toolbox;
    const std::vector<int> listed = {32795};
    ASSERT_TRUE(toolbox.AddGroup(140, 131, &listed, QSize(20, 20), 159));
    QPointer<utTaskPanelDlg> refused;
    // Id 131 already belongs to the tool group, so the call returns null. The form was moved into
    // the call, which leaves the caller nothing to free: the refusing side has to destroy it.
    EXPECT_EQ(toolbox.ShowForm(Form(refused), 131, 0, 0), nullptr);
    EXPECT_TRUE(refused.isNull());
    EXPECT_FALSE(toolbox.HasForm());
}

// Closing a form whose group had already gone from the panel leaked it.
TEST(KorvaneAppToolbox, ClosingAFormWhoseGroupIsGoneStillDeletesIt)
{
    KorvaneAppToolbox toolbox;
    QPointer<utTaskPanelDlg> form;
    TaskPanelGroup* group = toolbox.ShowForm(Form(form), 236, 119, 236);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(toolbox.Panel().RemoveGroup(group));
    EXPECT_FALSE(form.isNull()) << "the tool box owns its form, not the group";
    // False here reports that the group was no longer there to remove. The form is deleted and
    // forgotten all the same, so the result must not be read as "a form is still hosted". With
    // nothing hosted at all, the result is true.
    EXPECT_FALSE(toolbox.CloseForm());
    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(toolbox.HasForm());
}

TEST(KorvaneAppToolbox, ClearFormsRemovesTheFormAndEveryGroup)
{
    KorvaneAppToolbox toolbox;
    const std::vector<int> listed = {32795};
    toolbox.AddGroup(140, 131, &listed, QSize(20, 20), 159);
    QPointer<utTaskPanelDlg> form;
    toolbox.ShowForm(Form(form), 236, 119, 236);
    // Unlike CloseForm, this also drops the tool group 131. The tool box and its panel are both
    // checked, since each can be asked for its groups.
    toolbox.ClearForms();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(toolbox.IsEmpty());
    EXPECT_TRUE(toolbox.Panel().Groups().empty());
}

TEST(KorvaneAppToolbox, LabelsSwitchTheLayoutOfEveryGroup)
{
    KorvaneAppToolbox toolbox;
    // Set while the tool box is empty, this still decides how groups added later look. The
    // SetLabelsShown call that follows is ignored for lack of groups, so group 131 starts with
    // icons only and the narrow margins.
    toolbox.SetIconsOnly(true);
    EXPECT_FALSE(toolbox.AreLabelsShown()) << "no groups";
    toolbox.SetLabelsShown(true);
    EXPECT_FALSE(toolbox.AreLabelsShown()) << "nothing happens without groups";

    const std::vector<int> listed = {32795, 32798};
    toolbox.AddGroup(140, 131, &listed, QSize(20, 20), 159);
    EXPECT_FALSE(toolbox.AreLabelsShown());
    EXPECT_EQ(toolbox.Panel().PanelMargins(), QMargins(4, 10, 4, 10));
    EXPECT_EQ(toolbox.Panel().GroupSpacing(), 10);
    toolbox.SetLabelsShown(true);
    EXPECT_TRUE(toolbox.AreLabelsShown());
    // The same pointer is read again after labels are switched off, so the test relies on the
    // button being restyled in place and not rebuilt.
    auto* pan = qobject_cast<QToolButton*>(toolbox.FindGroup(131)->group->ItemWidget(0));
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(pan->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(pan->text(), QStringLiteral("Panorámica"));
    EXPECT_EQ(toolbox.Panel().PanelMargins(), KorvaneTaskPanel::kDefaultMargins);
    toolbox.SetLabelsShown(false);
    EXPECT_EQ(pan->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST(KorvaneAppToolbox, AButtonPostsItsCommandToTheMainWindow)
{
    TestShell shell;
    std::vector<int> posted;
    // Stands in front of the main window and notes command ids. It keeps a reference to the
    // vector, which is declared earlier and therefore outlives it.
    class Recorder : public QObject {
    public:
        explicit Recorder(std::vector<int>& ids) : ids_(ids) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The cast below is valid only for this event type. Other events pass through to the
            // window, while a command is swallowed by returning true, so the window never carries
            // it out.
            if (event->type() != uiCommandEvent::EventType())
                return false;
            ids_.push_back(static_cast<uiCommandEvent*>(event)->CommandId());
            return true;
        }

    private:
        std::vector<int>& ids_;
    } recorder(posted);
    shell.window.installEventFilter(&recorder);

    KorvaneAppToolbox toolbox;
    const std::vector<int> listed = {32795, 32798};
    toolbox.AddGroup(140, 131, &listed, QSize(20, 20), 159);
    qobject_cast<QToolButton*>(toolbox.FindGroup(131)->group->ItemWidget(1))->click();
    // The click only queues the command; without this call the filter would have seen nothing yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, std::vector<int>{32798});
}

TEST(TaskPanelPainter, AFormCaptionNarrowerThan33PixelsHasNoIcon)
{
    const CaptionLayout narrow = TaskPanelPainter::FormCaptionLayout(QRect(0, 0, 32, 36), QSize(32, 32));
    EXPECT_FALSE(narrow.icon);
    // Worked through: the icon's left is 10 + 2 = 12, and its top is 100 + 36 - 2 - 16 = 118. The
    // text's left is 10 + 26 + 20 = 56. QRect's right and bottom are inclusive, 209 and 135 here,
    // which gives 209 - 13 = 196 and 135 - 1 = 134.
    const CaptionLayout wide = TaskPanelPainter::FormCaptionLayout(QRect(10, 100, 200, 36), QSize(32, 16));
    ASSERT_TRUE(wide.icon);
    // 2 from the left, 2 above the bottom, 32 wide with the height in proportion.
    EXPECT_EQ(*wide.icon, QRect(12, 118, 32, 16));
    // The text: 26 in (20 more beside the icon), 3 down, 13 in from the right, 1 up.
    EXPECT_EQ(wide.text, QRect(QPoint(56, 103), QPoint(196, 134)));
    const CaptionLayout noIcon = TaskPanelPainter::FormCaptionLayout(QRect(0, 0, 200, 36), QSize());
    EXPECT_FALSE(noIcon.icon);
    // Without an icon the extra 20 is not added, so the text starts at 26.
    EXPECT_EQ(noIcon.text.left(), 26);
}

// What a painter draws on the background may follow the groups (the
// toolpath summary stands below them): when a group grows, the whole
// background is painted again, not only the strip it uncovered.
TEST(KorvaneTaskPanel, AGroupThatChangesSizePaintsTheWholeBackgroundAgain)
{
    // Draws as the base painter does and notes the bounds of each region asked for. An empty
    // system clip means painting is not restricted, so the full area is recorded in that case.
    class Recording : public TaskPanelPainter {
    public:
        void PaintBackground(QPainter& painter, const QRect& area) const override
        {
            TaskPanelPainter::PaintBackground(painter, area);
            // The region the paint event asked for.
            const QRegion asked = painter.paintEngine()->systemClip();
            clips.push_back(asked.isEmpty() ? area : asked.boundingRect());
        }
        // Mutable because PaintBackground is const.
        mutable std::vector<QRect> clips;
    };
    KorvaneAppToolbox toolbox;
    toolbox.resize(250, 600);
    auto owned = std::make_unique<Recording>();
    // Taken before the move below, since the panel owns the painter afterwards; it is usable only
    // while the panel keeps that painter.
    Recording* recording = owned.get();
    toolbox.Panel().SetPainter(std::move(owned));
    QPointer<utTaskPanelDlg> form;
    toolbox.ShowForm(Form(form), 236, 119, 236);
    toolbox.show();
    // Several rounds let the first show, layout and paints settle. The clear that follows then
    // leaves only the paints caused by the form growing from 150 to 300.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    recording->clips.clear();
    form->setMinimumHeight(300);
    form->resize(200, 300);
    toolbox.Panel().Relayout();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_FALSE(recording->clips.empty());
    const QRect whole = toolbox.Panel().Content()->rect();
    // Uniting with the whole rectangle changes nothing only if the last clip already covers it.
    // For example, a clip that starts at y = 200 would grow upwards to 0 and compare unequal.
    EXPECT_EQ(recording->clips.back().united(whole), recording->clips.back()) << "only part was painted";
}
