#pragma once
// A print server of the test's own: cupsd with its configuration, spool and
// log folders in a temporary folder, listening on a local socket only, with
// raw queues whose device is a TCP port on 127.0.0.1 where this object
// listens. The server is stopped when the object goes.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PrivateCupsServer {
public:
    enum class StartResult {
        Started,
        // The machine does not let cupsd run (no permission to change user,
        // bind its socket, ...): the caller skips with the reason.
        Forbidden,
        Failed,
    };

    PrivateCupsServer();
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    // Queues are set up before the start.
    void AddRawQueue(const QString& name);

    // Starts cupsd and waits until it answers on its socket; on failure
    // `reason` tells why, with the end of the server's log.
    StartResult Start(QString* reason);

    // What a CUPS client connects to.
    QString SocketPath() const;
    // The port where the queues' device listens.
    int DevicePort() const { return devicePort_; }

private:
    bool WriteConfiguration(QString* reason);
    QString LogTail() const;
    void Stop();

    QTemporaryDir dir_;
    QStringList queues_;
    QProcess server_;
    int deviceSocket_ = -1;
    int devicePort_ = 0;
};
