#pragma once
// Points the default print server of this process (what the device library
// asks) at a private test server while it lives, and back afterwards.

#include "tests/support/PrivateCupsServer.h"

#include <QByteArray>
#include <QString>

#include <cups/cups.h>

namespace device::test {

class DefaultCupsServer {
public:
    explicit DefaultCupsServer(const QString& server)
        : saved_(qgetenv("CUPS_SERVER")), hadValue_(qEnvironmentVariableIsSet("CUPS_SERVER"))
    {
        Point(server.toUtf8());
    }
    ~DefaultCupsServer()
    {
        if (hadValue_)
            Point(saved_);
        else
            Point({});
    }
    DefaultCupsServer(const DefaultCupsServer&) = delete;
    DefaultCupsServer& operator=(const DefaultCupsServer&) = delete;

    // Another server (or none at all) from now on.
    static void Point(const QByteArray& server)
    {
        if (server.isEmpty())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", server);
        // Forget the server and connection libcups remembered.
        cupsSetServer(nullptr);
    }

private:
    QByteArray saved_;
    bool hadValue_;
};

// Starts the server or says why the test cannot run.
#define DZ_START_CUPS_OR_SKIP(server)                                                                            \
    do {                                                                                                         \
        QString reason_;                                                                                         \
        switch ((server).Start(&reason_)) {                                                                      \
        case PrivateCupsServer::StartResult::Started:                                                            \
            break;                                                                                               \
        case PrivateCupsServer::StartResult::Forbidden:                                                          \
            GTEST_SKIP() << "this machine does not let a private cupsd run: " << reason_.toStdString();          \
        case PrivateCupsServer::StartResult::Failed:                                                             \
            FAIL() << reason_.toStdString();                                                                     \
        }                                                                                                        \
    } while (false)

} // namespace device::test
