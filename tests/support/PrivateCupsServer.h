#pragma once
// A print server of the test's own: cupsd with its configuration, spool and
// log folders in a temporary folder, listening on a local socket only, with
// raw queues whose device is a TCP port on 127.0.0.1 where this object
// listens, and queues of a given device URI and queue description (PPD).
// The server is stopped when the object goes.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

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
    // A queue with its own device URI (empty: the test's socket, as for a raw
    // queue) and, when a path is given, that queue description.
    void AddQueue(const QString& name, const QString& deviceUri, const QString& ppdPath = QString());
    // The test's socket as a device URI.
    QString SocketDeviceUri() const;

    // Waits up to `timeoutMs` for a queue's backend to connect to the test's
    // socket and returns everything it sends until it closes. Sets `error`
    // when no job came.
    QByteArray ReceiveJob(int timeoutMs, QString* error);

    // Starts cupsd and waits until it answers on its socket; on failure
    // `reason` tells why, with the end of the server's log.
    StartResult Start(QString* reason);

    // What a CUPS client connects to.
    QString SocketPath() const;
    // The port where the queues' device listens.
    int DevicePort() const { return devicePort_; }

    // Stops the server (a test that needs it gone before the end).
    void Stop();

private:
    bool WriteConfiguration(QString* reason);
    QString LogTail() const;

    struct Queue {
        QString name;
        QString deviceUri;
        QString ppdPath;
    };

    QTemporaryDir dir_;
    std::vector<Queue> queues_;
    QProcess server_;
    int deviceSocket_ = -1;
    int devicePort_ = 0;
};
