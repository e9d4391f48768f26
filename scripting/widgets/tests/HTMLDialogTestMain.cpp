// The HTML dialog's test program runs as the program does: OpenGL contexts
// shared before the QApplication is made (the web view needs it), on the X
// platform the caller chose. Mesa's driver stays loaded until the process
// ends, so that what it holds is not reported as lost when the platform
// unloads it.

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

void KeepGraphicsDriversLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash < 0 || !line.contains("/dri/"))
            continue;
        const QByteArray path = line.mid(slash);
        dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        KeepGraphicsDriversLoaded();
    }
    return result;
}
