#pragma once
// The drawing forms on real widgets, offscreen: an open project (a project
// document with its test host and the 2D view), a drawing tool box of its
// own that hosts the forms, a private profile and a recording message
// sink. Events reach the view through QTest with explicit
// buttons and modifiers.

#include "util/widgets/KorvaneAppToolbox.h"
#include "project/KorvaneCadDoc.h"
#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/SnapGridSettingsGuard.h"
#include "cad/umUndoRedoState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcSelectionList.h"
#include "cad/vcSnapManager.h"
#include "cad/widgets/vcCadView.h"
#include "forms/edit/widgets/CCircleForm.h"
#include "util/LocaleNumberFormat.h"
#include "forms/edit/widgets/uiDrawingToolboxHost.h"
#include "forms/edit/widgets/uiEditForm.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"
#include "util/widgets/WindowText.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// The document host whose drawing tool box is the forms' tool box.
class FormsDocumentHost : public TestDocumentHost {
public:
    vcDrawingFormLink* HostedDrawingForm() override { return dz::forms::HostedDrawingFormLink(); }
    bool CloseDrawingToolboxForm() override { return dz::forms::CloseHostedForm(); }
};

// A tool box of the test's own; a refill adds a group back.
class TestToolbox : public uiDrawingToolboxHost {
public:
    TestToolbox() : previous_(dz::forms::SetDrawingToolboxHost(this)) { toolbox.resize(260, 700); }
    ~TestToolbox() override { dz::forms::SetDrawingToolboxHost(previous_); }
    KorvaneAppToolbox* Toolbox() override { return &toolbox; }
    void Refill() override { ++refills; }
    KorvaneCadDoc* Document() override { return document; }

    KorvaneAppToolbox toolbox;
    int refills = 0;
    KorvaneCadDoc* document = nullptr;

private:
    uiDrawingToolboxHost* previous_;
};

class InstalledSnapManager {
public:
    InstalledSnapManager() : previous_(dz::cad::SetSnapManager(&manager))
    {
        // Only what a test turns on snaps.
        manager.GetSettings().geometry = false;
        manager.GetSettings().constraints = false;
    }
    ~InstalledSnapManager() { dz::cad::SetSnapManager(previous_); }
    vcSnapManager manager;

private:
    vcSnapManager* previous_;
};

struct FormsFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    InstalledSnapManager snap;
    SnapGridSettingsGuard gridSettings;
    FormsDocumentHost host;
    TestToolbox box;
    KorvaneCadDoc document{host};
    vcCadView view;
    // The shell's commands these tests also run find the project the way
    // the program does.
    std::function<KorvaneCadDoc*()> previousSource;
    LocaleNumberFormat previousFormat;

    FormsFixture()
    {
        vcSnapGrid::SetShared({false, false, 5.0});
        previousFormat = LocaleNumberFormat::SetProgram(LocaleNumberFormat());
        box.document = &document;
        previousSource = dz::project::SetCadDocumentSource([this] { return &document; });
        CCircleForm::SetUsesDiameter(false);
        document.MaterialBlock().SetBlock(true, 100, 60, 10, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        view.AttachDocument(&document);
        view.resize(847, 647);
        view.show();
        box.toolbox.show();
        QCoreApplication::processEvents();
        // 8 pixels a unit, the world origin two units in from the bottom left.
        view.SetOriginAndScale(gePoint2(-2, -2), 8);
        Settle();
    }
    ~FormsFixture() override
    {
        box.toolbox.ClearForms();
        document.GetSelection().Clear();
        view.AttachDocument(nullptr);
        dz::project::SetCadDocumentSource(previousSource);
        LocaleNumberFormat::SetProgram(previousFormat);
    }

    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        view.UpdateNow();
    }
    // Hosts the form as its command does; the hosted form.
    template <class Form>
    Form* Open(std::unique_ptr<Form> form, int templateId, int titleId, int imageId)
    {
        Form* shown = form.get();
        if (dz::forms::ShowDrawingForm(std::move(form), templateId, titleId, imageId) == nullptr)
            return nullptr;
        Settle();
        return shown;
    }
    vcCadLayer& Layer() { return *document.GetLayerManager().GetActiveLayer(); }
    vcCadObject* Add(std::unique_ptr<vcCadObject> object)
    {
        vcCadObject* raw = object.get();
        Layer().AddObject(std::move(object));
        return raw;
    }
    void Select(vcCadObject* object)
    {
        document.GetSelection().Clear();
        document.GetSelection().Add(object);
    }
    int NewestUndoText() const
    {
        const auto& states = const_cast<KorvaneCadDoc&>(document).GetUndoManager().GetUndoStates();
        return states.empty() ? 0 : states.front()->GetDescriptionId();
    }
    int UndoCount() { return document.GetUndoManager().GetUndoCount(); }

    // Typing into a control: select all, then the keys.
    static void Type(QWidget* edit, const QString& text)
    {
        auto* line = qobject_cast<QLineEdit*>(edit);
        ASSERT_NE(line, nullptr);
        // Focus events need the window to be active.
        QApplication::setActiveWindow(line->window());
        line->setFocus();
        if (text.isEmpty()) {
            line->clear();
            return;
        }
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    static void Click(QWidget* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The view's input, with the buttons and modifiers given.
    QWidget* Area() { return view.viewport(); }
    QPoint At(const gePoint2& world) const
    {
        const vcPixel p = view.WorldToPixel(world);
        return QPoint(p.x, p.y);
    }
    void MoveHeld(const QPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(Area()->mapToGlobal(p)), Qt::NoButton,
                         Qt::LeftButton, mods);
        QApplication::sendEvent(Area(), &move);
    }
    void Move(const QPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(Area()->mapToGlobal(p)), Qt::NoButton,
                         Qt::NoButton, mods);
        QApplication::sendEvent(Area(), &move);
    }
    void Drag(const gePoint2& from, const gePoint2& to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(Area(), Qt::LeftButton, mods, At(from));
        MoveHeld((At(from) + At(to)) / 2, mods);
        MoveHeld(At(to), mods);
        QTest::mouseRelease(Area(), Qt::LeftButton, mods, At(to));
        Settle();
    }
    void ClickAt(const gePoint2& w, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Move(At(w), mods);
        QTest::mouseClick(Area(), Qt::LeftButton, mods, At(w));
        Settle();
    }
    void Key(Qt::Key key)
    {
        QTest::keyClick(&view, key);
        Settle();
    }
};
