// The command router: routing order, states of ids with and without
// handlers, ranges, and registrations that come and go.

#include "util/widgets/CommandActions.h"
#include "util/widgets/CommandRouter.h"

#include <QAction>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Layer = CommandRouter::Layer;

} // namespace

TEST(CommandRouter, TheViewAnswersBeforeTheDocumentTheFrameAndTheApplicationAndTheNewestFirst)
{
    CommandRouter router;
    std::vector<std::string> calls;
    // The returned lambda outlives this call, so it holds its own copy of the name; only the
    // shared call list is captured by reference.
    auto record = [&](std::string name) { return [&calls, name](int) { calls.push_back(name); }; };
    auto app = router.Add(Layer::Application, 100, record("application"));
    auto frame = router.Add(Layer::Frame, 100, record("frame"));
    auto document = router.Add(Layer::Document, 100, record("document"));
    auto olderView = router.Add(Layer::View, 100, record("older view"));
    auto view = router.Add(Layer::View, 100, record("view"));

    // Each pass runs the handler now in front and then removes it, so the next pass reaches the
    // one behind it. Five passes therefore write the whole routing order into the call list.
    for (auto* reg : {&view, &olderView, &document, &frame, &app}) {
        EXPECT_TRUE(router.Execute(100));
        reg->Reset();
    }
    // With every registration reset, Execute returns false and adds nothing to the list compared
    // below.
    EXPECT_FALSE(router.Execute(100));
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "older view", "document", "frame", "application"}));
}

TEST(CommandRouter, AnIdWithoutHandlerIsGreyedAndTheFirstUpdaterDecides)
{
    CommandRouter router;
    EXPECT_FALSE(router.Query(57600).Enabled());
    auto handler = router.Add(Layer::Application, 57600, [](int) {});
    EXPECT_TRUE(router.Query(57600).Enabled());
    // Checked() can hold no value at all, and that is what this expects: a command without an
    // updater has no check state, which differs from being unchecked.
    EXPECT_FALSE(router.Query(57600).Checked());

    // An updater in a layer before the handler's decides, even without a
    // handler of its own.
    bool modified = false;
    // The empty handler makes this registration an updater only. It reads the flag by reference,
    // so changing the flag later alters the next Query without registering again.
    auto update = router.Add(Layer::Document, 57600, {}, [&](int, CommandUpdate& u) {
        u.Enable(modified);
        u.SetCheck(true);
        u.SetText(QStringLiteral("Deshacer Mover"));
    });
    EXPECT_FALSE(router.Query(57600).Enabled());
    modified = true;
    const CommandUpdate state = router.Query(57600);
    EXPECT_TRUE(state.Enabled());
    // Compared with true rather than tested for truth, since a state that merely holds a value,
    // even false, would pass the plain test.
    EXPECT_EQ(state.Checked(), true);
    EXPECT_EQ(state.Text(), QStringLiteral("Deshacer Mover"));
    EXPECT_TRUE(router.Execute(57600)) << "the handler of a later layer still runs";
}

TEST(CommandRouter, RangesHandTheirHandlerTheIdAndRegistrationsCanGoAnyTime)
{
    CommandRouter router;
    std::vector<int> ids;
    // Both ends belong to the range: 32000 and 32003 reach the handler, 32004 does not.
    CommandRouter::Registration scripts = router.AddRange(Layer::Application, 32000, 32003, [&](int id) {
        ids.push_back(id);
    });
    EXPECT_TRUE(router.Execute(32000));
    EXPECT_TRUE(router.Execute(32003));
    EXPECT_FALSE(router.Execute(32004));
    EXPECT_EQ(ids, (std::vector<int>{32000, 32003}));

    // Moving hands over the registration without removing it; the source is left inactive and only
    // the new holder can end it.
    CommandRouter::Registration moved = std::move(scripts);
    EXPECT_FALSE(scripts.IsActive());
    EXPECT_TRUE(moved.IsActive());
    // Only a difference is checked after the reset, so nothing here depends on how far the number
    // moves.
    const unsigned generation = router.Generation();
    moved.Reset();
    EXPECT_NE(router.Generation(), generation);
    EXPECT_FALSE(router.HasHandler(32001));

    // A handler may remove its own registration while it runs.
    CommandRouter::Registration once;
    // The variable is declared first so that the lambda can refer to it. Execute still returns
    // true for the call that removes the handler; the second call finds none.
    once = router.Add(Layer::Frame, 5, [&](int) { once.Reset(); });
    EXPECT_TRUE(router.Execute(5));
    EXPECT_FALSE(router.Execute(5));

    // A registration may outlive its router.
    CommandRouter::Registration orphan;
    {
        // The inner scope destroys the router while the registration lives on, so the Reset after
        // it has no router left to change.
        CommandRouter shortLived;
        orphan = shortLived.Add(Layer::Frame, 1, [](int) {});
    }
    orphan.Reset();
}

TEST(CommandActions, MenuTextsGiveTextAndShortcutAndTheStringTableTheShortName)
{
    struct Case {
        const char* menuText;
        QKeySequence shortcut;
    };
    // The shortcut is the part after the tab, with Spanish key names understood: "Supr" gives
    // Delete. Without a tab, the last case, the sequence is empty.
    const Case cases[] = {
        {"&Guardar\tCtrl+S", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"Eliminar\tSupr", QKeySequence(Qt::Key_Delete)},
        {"Opciones de pinzamiento\tF4", QKeySequence(Qt::Key_F4)},
        {"Guardar c&omo...", QKeySequence()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandActions::ShortcutOf(QString::fromUtf8(c.menuText)), c.shortcut) << c.menuText;
    EXPECT_EQ(CommandActions::ShortName(57600), QStringLiteral("Nuevo"));
    EXPECT_EQ(CommandActions::StatusText(57600), QStringLiteral("Crear un documento nuevo"));

    CommandRouter router;
    QObject owner;
    CommandActions actions(router, &owner);
    QAction* save = actions.MenuAction(57603, QStringLiteral("&Guardar\tCtrl+S"));
    EXPECT_EQ(save->text(), QStringLiteral("&Guardar"));
    // No handler for 57603 exists yet, so the action starts greyed.
    EXPECT_FALSE(save->isEnabled());
    bool saved = false;
    auto handler = router.Add(Layer::Document, 57603, [&](int) { saved = true; });
    // Brings the existing action in line with the handler just added.
    actions.Refresh();
    EXPECT_TRUE(save->isEnabled());
    save->trigger();
    EXPECT_TRUE(saved);
}
