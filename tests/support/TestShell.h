#pragma once
// A plain main window with a status bar (the message area and two indicator
// labels, as the program's), registered as the application shell while it
// lives and shown (offscreen in tests). Records what the widgets ask of it.

#include "util/widgets/uiApplicationShell.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <vector>

class TestShell : public uiApplicationShell {
public:
    // `statusBarShown` false: the status bar is hidden before the window
    // first shows, as the program's is while no project is open.
    explicit TestShell(int width = 900, bool statusBarShown = true)
    {
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        edit = new QLineEdit(central);
        button = new QPushButton(QStringLiteral("Nuevo"), central);
        layout->addWidget(edit);
        layout->addWidget(button);
        window.setCentralWidget(central);
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
        status = window.statusBar();
        status->addPermanentWidget(new QLabel(QStringLiteral("MAYÚS")));
        status->addPermanentWidget(new QLabel(QStringLiteral("NÚM")));
        window.resize(width, 400);
        status->setVisible(statusBarShown);
        previous_ = dz::util::SetApplicationShell(this);
        window.show();
        QCoreApplication::processEvents();
    }

    ~TestShell() override { dz::util::SetApplicationShell(previous_); }

    QWidget* MainWindow() override { return &window; }
    int EnableToolboxes(bool enable) override
    {
        enableCalls.push_back(enable);
        return 1;
    }
    void CloseSplashScreen() override { ++splashCloses; }

    QMainWindow window;
    QStatusBar* status = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
    int buttonClicks = 0;
    std::vector<bool> enableCalls;
    int splashCloses = 0;

private:
    uiApplicationShell* previous_ = nullptr;
};

// Posts a left click (press and release at its centre) to a widget through
// the event queue, as the window system would deliver it.
inline void PostClick(QWidget* widget)
{
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}
