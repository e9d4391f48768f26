#pragma once
// The mouse on a real drawing view, in world coordinates, for the view
// tests: a fixture derives from ViewInput and passes its view (a member may
// be passed before it is built; nothing here touches it until a test runs).

#include "cad/widgets/vcCadView.h"
#include "geometry/gePoint2.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

class ViewInput {
public:
    explicit ViewInput(vcCadView& view) : view_(view) {}

    // Pending events handled and the view painted.
    void Settle()
    {
        QCoreApplication::processEvents();
        view_.UpdateNow();
    }
    QWidget* Area() { return view_.viewport(); }
    QPoint At(const gePoint2& world) const
    {
        const vcPixel p = view_.WorldToPixel(world);
        return QPoint(p.x, p.y);
    }
    void Click(const gePoint2& w, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(Area(), Qt::LeftButton, mods, At(w));
        Settle();
    }
    // A move with the left button held and the modifiers.
    void MoveHeld(const QPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(Area()->mapToGlobal(p)), Qt::NoButton,
                         Qt::LeftButton, mods);
        QApplication::sendEvent(Area(), &move);
    }
    // Press, two held moves (halfway, then the end) and release.
    void Drag(const gePoint2& from, const gePoint2& to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(Area(), Qt::LeftButton, mods, At(from));
        MoveHeld((At(from) + At(to)) / 2, mods);
        MoveHeld(At(to), mods);
        QTest::mouseRelease(Area(), Qt::LeftButton, mods, At(to));
        Settle();
    }

private:
    vcCadView& view_;
};
