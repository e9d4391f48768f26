// The form base: keys, accelerators, pictures that become images, the
// background colour of the hosting item; and the window hook chain.

#include "util/widgets/uiCommandEvent.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/utSubclassWnd.h"
#include "util/widgets/utTaskPanelDlg.h"
#include "util/widgets/utTaskPanelItem.h"
#include "tests/support/TestShell.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the commands posted to a window.
class CommandRecorder : public QObject {
public:
    // The window does not own the recorder. Qt drops the filter when the recorder is destroyed, so
    // either of them may go first.
    explicit CommandRecorder(QWidget* window) { window->installEventFilter(this); }
    std::vector<int> commands;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == uiCommandEvent::EventType()) {
            commands.push_back(static_cast<uiCommandEvent*>(event)->CommandId());
            // The command is consumed here, so the window under test does not act on it as well.
            return true;
        }
        return false;
    }
};

// A single plain colour, so one pixel read inside the picture's rectangle tells which picture was
// drawn there.
QPixmap Picture(const QColor& colour)
{
    QPixmap picture(8, 6);
    picture.fill(colour);
    return picture;
}

// A form with an edit, a button, a visible picture (id 500), a hidden one
// (id 501) and a picture without an id.
class SampleForm : public utTaskPanelDlg {
public:
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
    QLabel* plain = nullptr;
    int clicks = 0;

protected:
    bool OnInitDialog() override
    {
        resize(200, 120);
        edit = new QLineEdit(this);
        edit->setGeometry(10, 10, 100, 20);
        button = new QPushButton(QStringLiteral("Aplicar"), this);
        button->setGeometry(10, 40, 80, 24);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        auto* shown = new QLabel(this);
        shown->setPixmap(Picture(Qt::red));
        shown->setGeometry(150, 10, 8, 6);
        dz::util::SetControlId(shown, 500);
        auto* hidden = new QLabel(this);
        hidden->setPixmap(Picture(Qt::blue));
        hidden->setGeometry(150, 30, 8, 6);
        // The hidden state carries over to the image made from this label: it exists and counts,
        // but is not drawn until its state is set to 1.
        hidden->hide();
        dz::util::SetControlId(hidden, 501);
        plain = new QLabel(this);
        plain->setPixmap(Picture(Qt::green));
        plain->setGeometry(150, 50, 8, 6);
        // The base class runs last, when the labels, their pictures and their ids are all in place
        // for it to find.
        return utTaskPanelDlg::OnInitDialog();
    }
};

class Item : public utTaskPanelItem {
public:
    // Differs from white and from the picture colours, so a pixel of this colour can only be
    // background supplied by the item.
    QColor BackgroundColour() const override { return QColor(10, 20, 30); }
};

} // namespace

TEST(utTaskPanelDlg, EnterAndEscCloseNothingAndAcceleratorsPostTheirCommandWhateverTheModifiers)
{
    TestShell shell;
    // Listens on the top-level window, although the form sits inside its central widget: that is
    // where accelerator commands arrive.
    CommandRecorder recorder(&shell.window);
    SampleForm form;
    ASSERT_TRUE(form.Create(shell.window.centralWidget()));
    form.AddAccelerator(Qt::Key_F5, 32991);
    form.show();

    QTest::keyClick(form.edit, Qt::Key_Return);
    // A plain QDialog would close on Escape; the form must stay open whether the key goes to a
    // control or to the form itself.
    QTest::keyClick(form.edit, Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.button->isVisible(), true);

    // F5 counts with and without Ctrl, and from either control. F6 has no accelerator and posts
    // nothing, so exactly two commands are expected.
    QTest::keyClick(form.edit, Qt::Key_F5, Qt::ControlModifier);
    QTest::keyClick(form.button, Qt::Key_F5);
    QTest::keyClick(form.edit, Qt::Key_F6);
    // The commands are posted, not sent, so the recorder sees them only once the event loop has
    // run.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.commands, (std::vector<int>{32991, 32991}));
    // The key still reaches the control.
    QTest::keyClicks(form.edit, QStringLiteral("ab"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("ab"));
}

TEST(utTaskPanelDlg, PictureLabelsWithAnIdBecomeImagesThatTheFormDraws)
{
    SampleForm form;
    ASSERT_TRUE(form.Create(nullptr));
    EXPECT_EQ(form.ImageCount(), 2);
    // The form is not shown in this test, so isVisible() would be false for every child;
    // isVisibleTo() asks whether the label would appear along with the form.
    EXPECT_TRUE(form.plain->isVisibleTo(&form)) << "a picture without an id stays a control";
    EXPECT_EQ(form.ImageRect(500), QRect(150, 10, 8, 6));

    Item item;
    form.SetPanelItem(&item);
    // grab() paints the form without showing it. Point (152, 12) lies in picture 500, (152, 32) in
    // picture 501 and (190, 110) on bare form.
    const QImage drawn = form.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(152, 12), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(152, 32), QColor(10, 20, 30)) << "a hidden picture is not drawn";
    EXPECT_EQ(drawn.pixelColor(190, 110), QColor(10, 20, 30));

    // SetImageState returns the previous state: 0 for the hidden image, 1 for the shown one. An
    // unknown id gives 0 too, so the result alone does not tell it from a hidden image.
    EXPECT_EQ(form.SetImageState(501, 1, true), 0);
    EXPECT_EQ(form.SetImageState(500, 0, true), 1);
    EXPECT_EQ(form.SetImageState(999, 1, true), 0) << "no image has the id";
    const QImage switched = form.grab().toImage();
    EXPECT_EQ(switched.pixelColor(152, 32), QColor(Qt::blue));
    EXPECT_EQ(switched.pixelColor(152, 12), QColor(10, 20, 30));

    // The last two arguments are an offset, not a position: (150, 30) plus (5, 2) gives (155, 32).
    EXPECT_TRUE(form.MoveImage(501, 5, 2));
    EXPECT_EQ(form.ImageRect(501), QRect(155, 32, 8, 6));
    EXPECT_FALSE(form.MoveImage(999, 1, 1));
}

TEST(utTaskPanelDlg, AnAnchoredImageFollowsItsControl)
{
    SampleForm form;
    ASSERT_TRUE(form.Create(nullptr));
    // The button spans x 10..89, bottom 63; the image sits 60 right of its
    // right edge with its bottom 48 above the button's.
    ASSERT_TRUE(form.AnchorImage(500, form.button, utTaskPanelDlg::kAnchorRight));
    // The button's right edge moves from 90 to 110 and its bottom from 63 to 83. The image keeps
    // the distances it had when it was anchored: left 110 + 60 = 170, bottom 83 - 48 = 35, and so
    // top 30 for a height of 6.
    form.button->setGeometry(30, 60, 80, 24);
    form.UpdateImagePositions();
    EXPECT_EQ(form.ImageRect(500), QRect(170, 30, 8, 6));
    EXPECT_FALSE(form.AnchorImage(999, form.button, utTaskPanelDlg::kAnchorLeft));
}

TEST(utTaskPanelDlg, TheBackgroundIsTheOverrideColourElseTheItemsElseWhite)
{
    // Create is not called: the colour can be asked for before the form has a window.
    utTaskPanelDlg form;
    EXPECT_EQ(form.GetPanelBackColour(), QColor(Qt::white));
    Item item;
    form.SetPanelItem(&item);
    EXPECT_EQ(form.GetPanelBackColour(), QColor(10, 20, 30));
    form.SetOverrideColour(QColor(1, 2, 3));
    EXPECT_EQ(form.GetPanelBackColour(), QColor(1, 2, 3));
    // An empty optional removes the override, and the item's colour shows through again.
    form.SetOverrideColour(std::nullopt);
    EXPECT_EQ(form.GetPanelBackColour(), QColor(10, 20, 30));
}

namespace {

// Records the events it sees and swallows one kind when told to.
class RecordingHook : public utSubclassWnd {
public:
    // The log is held by reference and shared with the window and the other hooks, so it must
    // outlive them and shows the order in which they ran.
    RecordingHook(std::vector<QString>& log, QString name) : log_(log), name_(std::move(name)) {}
    QEvent::Type swallow = QEvent::None;
    int unhooked = 0;

protected:
    bool WindowProc(QWidget* window, QEvent* event) override
    {
        // Other events pass unrecorded; otherwise whatever else Qt sends the window would upset
        // the exact lists the tests expect.
        if (event->type() == QEvent::User || event->type() == DestroyEventType())
            log_.push_back(name_ + (event->type() == DestroyEventType() ? QStringLiteral(":destroy")
                                                                         : QStringLiteral(":user")));
        // Returning without the base call ends the chain: neither the older hooks nor the window
        // get the event.
        if (event->type() == swallow)
            return true;
        return utSubclassWnd::WindowProc(window, event);
    }
    void OnUnhooked() override { ++unhooked; }

private:
    std::vector<QString>& log_;
    QString name_;
};

class LoggingWindow : public QWidget {
public:
    explicit LoggingWindow(std::vector<QString>& log) : log_(log) {}
    ~LoggingWindow() override
    {
        // Must come before the entry below: the hooks get their destroy event during this call,
        // while the window is still whole.
        utSubclassWnd::NotifyWindowDestroying(this);
        log_.push_back(QStringLiteral("window:destroyed"));
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            log_.push_back(QStringLiteral("window:user"));
        return QWidget::event(event);
    }

private:
    std::vector<QString>& log_;
};

} // namespace

TEST(utSubclassWnd, TheNewestHookSeesEveryEventFirstAndUnhookingKeepsTheRestWorking)
{
    std::vector<QString> log;
    LoggingWindow window(log);
    RecordingHook first(log, QStringLiteral("first"));
    RecordingHook second(log, QStringLiteral("second"));
    first.HookWindow(&window);
    second.HookWindow(&window);
    QEvent user(QEvent::User);
    QCoreApplication::sendEvent(&window, &user);
    // Newest first: the hook set last sees the event before the older one, and the window comes at
    // the end. sendEvent returns only after all of them have run, so the log can be read at once.
    EXPECT_EQ(log, (std::vector<QString>{"second:user", "first:user", "window:user"}));

    log.clear();
    second.swallow = QEvent::User;
    QCoreApplication::sendEvent(&window, &user);
    EXPECT_EQ(log, (std::vector<QString>{"second:user"}));

    log.clear();
    // The older hook leaves from between the newer one and the window. The newer one must then
    // reach the window directly and not call into the hook that has gone.
    first.HookWindow(nullptr);
    EXPECT_EQ(first.HookedWindow(), nullptr);
    second.swallow = QEvent::None;
    QCoreApplication::sendEvent(&window, &user);
    EXPECT_EQ(log, (std::vector<QString>{"second:user", "window:user"}));

    log.clear();
    second.HookWindow(nullptr);
    QCoreApplication::sendEvent(&window, &user);
    EXPECT_EQ(log, (std::vector<QString>{"window:user"}));
}

TEST(utSubclassWnd, AWindowsEndUnhooksEveryHookBeforeItsOwnDestruction)
{
    std::vector<QString> log;
    // The hooks are declared outside the window's block, so they outlive it and can be questioned
    // afterwards.
    RecordingHook first(log, QStringLiteral("first"));
    RecordingHook second(log, QStringLiteral("second"));
    {
        LoggingWindow window(log);
        first.HookWindow(&window);
        second.HookWindow(&window);
    }
    EXPECT_EQ(log, (std::vector<QString>{"second:destroy", "first:destroy", "window:destroyed"}));
    EXPECT_EQ(first.HookedWindow(), nullptr);
    EXPECT_EQ(second.HookedWindow(), nullptr);
    // The hook is told of the end exactly once, although the announcement is followed by the
    // window's real destruction.
    EXPECT_EQ(first.unhooked, 1);

    // A plain window that does not announce its end still frees its hooks.
    auto* plain = new QWidget;
    RecordingHook third(log, QStringLiteral("third"));
    third.HookWindow(plain);
    // Nothing calls NotifyWindowDestroying for this window, so the hook has to learn of the end
    // from the deletion itself, or it would keep a dangling pointer.
    delete plain;
    EXPECT_EQ(third.HookedWindow(), nullptr);
    EXPECT_EQ(third.unhooked, 1);
}
