/*
 * Runs a private cupsd on a temporary folder and plays the printer behind its queues. The
 * constructor opens a loopback TCP listener, and its port goes into the queues' device URIs.
 * Queues are only collected until Start, which writes them with the rest of the configuration,
 * launches the server and probes its local socket until a connection succeeds. ReceiveJob then
 * takes one backend connection from the listener. A queue added after Start is not in the
 * configuration the running server was given.
 */
#include "tests/support/PrivateCupsServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 5000;

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) >= 0;
}

// Tells whether a process is listening at the path. The socket file existing is not enough, since
// connect succeeds only once the server listens on it.
bool SocketAnswers(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    // The address is zeroed above and one byte is held back, so the copied path keeps its
    // terminating zero.
    std::strncpy(address.sun_path, bytes.constData(), sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// cupsd runs its backends as this user; when the tests do not run as root it
// cannot change users, so it keeps the caller's.
QString RunUser()
{
    if (::geteuid() == 0)
        return QStringLiteral("lp");
    const passwd* user = ::getpwuid(::geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("lp");
}

// Follows the same rule as the user: "lp" for root, otherwise the caller's effective group, and
// "lp" again when that id has no entry in the group database.
QString RunGroup()
{
    if (::geteuid() == 0)
        return QStringLiteral("lp");
    const group* g = ::getgrgid(::getegid());
    return g ? QString::fromLocal8Bit(g->gr_name) : QStringLiteral("lp");
}

} // namespace

// A port that stays 0 records that one of the socket calls failed. The constructor reports nothing
// itself; Start refuses to run in that case.
PrivateCupsServer::PrivateCupsServer()
{
    // The queues' device: a listening socket on the loopback address.
    deviceSocket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (deviceSocket_ >= 0) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The address asks for port 0, so the kernel picks a free one and tests running side by
        // side do not collide. getsockname writes the chosen port back into the same structure.
        if (::bind(deviceSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::listen(deviceSocket_, 4) == 0
            && ::getsockname(deviceSocket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            devicePort_ = ntohs(address.sin_port);
    }
}

PrivateCupsServer::~PrivateCupsServer()
{
    // The server goes first, while its folder and the device socket still exist; the members, the
    // temporary folder among them, are destroyed only after this body.
    Stop();
    if (deviceSocket_ >= 0)
        ::close(deviceSocket_);
}

void PrivateCupsServer::AddRawQueue(const QString& name)
{
    // The empty URI is a marker: WriteConfiguration replaces it with the loopback listener's URI.
    AddQueue(name, QString());
}

void PrivateCupsServer::AddQueue(const QString& name, const QString& deviceUri, const QString& ppdPath)
{
    queues_.push_back({name, deviceUri, ppdPath});
}

QString PrivateCupsServer::SocketDeviceUri() const
{
    return QStringLiteral("socket://127.0.0.1:%1").arg(devicePort_);
}

// Takes a single connection per call; further ones wait in the listener's backlog for the next
// call. The timeout applies twice, once to the wait for a connection and once to the transfer, so
// with 5000 ms a call can last nearly 10 seconds. When the transfer runs out of time, the bytes
// received so far are returned along with the error.
QByteArray PrivateCupsServer::ReceiveJob(int timeoutMs, QString* error)
{
    QByteArray bytes;
    pollfd wait{deviceSocket_, POLLIN, 0};
    if (deviceSocket_ < 0 || ::poll(&wait, 1, timeoutMs) != 1) {
        *error = QStringLiteral("no job reached the device socket within %1 ms\n%2").arg(timeoutMs).arg(LogTail());
        return bytes;
    }
    const int connection = ::accept4(deviceSocket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
        *error = QStringLiteral("accept failed");
        return bytes;
    }
    QElapsedTimer clock;
    clock.start();
    char buffer[65536];
    for (;;) {
        pollfd more{connection, POLLIN, 0};
        // Each wait gets only what remains of the limit, so a backend that sends a little at a
        // time cannot extend it: after 1200 of 5000 ms, poll waits 3800 at the longest.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || ::poll(&more, 1, static_cast<int>(left)) != 1) {
            *error = QStringLiteral("the backend did not finish its job within %1 ms").arg(timeoutMs);
            break;
        }
        const ssize_t got = ::read(connection, buffer, sizeof buffer);
        // Zero is the backend closing its side, which marks the end of the job.
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    ::close(connection);
    return bytes;
}

QString PrivateCupsServer::SocketPath() const
{
    return dir_.filePath(QStringLiteral("cups.sock"));
}

bool PrivateCupsServer::WriteConfiguration(QString* reason)
{
    const QString root = dir_.path();
    // The backends run as the server's user and must reach the spool.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                    | QFileDevice::ReadOther | QFileDevice::ExeOther);
    for (const char* sub : {"etc", "spool", "spool/tmp", "cache", "state", "log"}) {
        if (!QDir(root).mkpath(QString::fromLatin1(sub))) {
            *reason = QStringLiteral("cannot create the server's folders in ") + root;
            return false;
        }
    }

    // The three values go in through one arg call, which substitutes in a single pass, so a
    // percent sign in the folder's path is not taken for a placeholder.
    const QString files = QStringLiteral(
        "User %2\n"
        "Group %3\n"
        "SystemGroup root\n"
        "ServerRoot %1/etc\n"
        "RequestRoot %1/spool\n"
        "TempDir %1/spool/tmp\n"
        "CacheDir %1/cache\n"
        "StateDir %1/state\n"
        "AccessLog %1/log/access_log\n"
        "ErrorLog %1/log/error_log\n"
        "PageLog %1/log/page_log\n"
        "Printcap %1/state/printcap\n"
        "FileDevice No\n"
        "CreateSelfSignedCerts no\n").arg(root, RunUser(), RunGroup());

    // The only Listen line names a socket inside the temporary folder, so the server takes no TCP
    // port and cannot clash with a system cupsd or another test's server.
    const QString daemon = QStringLiteral(
        "LogLevel warn\n"
        "Listen %1\n"
        "Browsing Off\n"
        "BrowseLocalProtocols none\n"
        "DefaultAuthType None\n"
        "WebInterface No\n"
        "<Location />\n"
        "  Order allow,deny\n"
        "  Allow all\n"
        "</Location>\n"
        "<Policy default>\n"
        "  <Limit All>\n"
        "    Order deny,allow\n"
        "  </Limit>\n"
        "</Policy>\n").arg(SocketPath());

    QString printers;
    for (const Queue& queue : queues_) {
        const QString uri = queue.deviceUri.isEmpty() ? SocketDeviceUri() : queue.deviceUri;
        printers += QStringLiteral(
            "<Printer %1>\n"
            "Info %1\n"
            "DeviceURI %2\n"
            "State Idle\n"
            "Accepting Yes\n"
            "Shared No\n"
            "</Printer>\n").arg(queue.name, uri);
        if (!queue.ppdPath.isEmpty()) {
            // The server finds a queue's description by name, as etc/ppd/NAME.ppd. QFile::copy
            // does not overwrite, so a second description for the same queue name makes the start
            // fail here.
            if (!QDir(root).mkpath(QStringLiteral("etc/ppd"))
                || !QFile::copy(queue.ppdPath, root + "/etc/ppd/" + queue.name + ".ppd")) {
                *reason = QStringLiteral("cannot copy the queue description ") + queue.ppdPath;
                return false;
            }
        }
    }

    // A raw queue takes any document as it is.
    const QString rawTypes = QStringLiteral("application/octet-stream\n");
    // Cost 0 and the filter "-" let the document pass to the raw type without any program
    // converting it.
    const QString rawConvs = QStringLiteral("application/octet-stream\tapplication/vnd.cups-raw\t0\t-\n");

    if (!WriteText(root + "/etc/cups-files.conf", files) || !WriteText(root + "/etc/cupsd.conf", daemon)
        || !WriteText(root + "/etc/printers.conf", printers) || !WriteText(root + "/etc/raw.types", rawTypes)
        || !WriteText(root + "/etc/raw.convs", rawConvs)) {
        *reason = QStringLiteral("cannot write the server's configuration in ") + root;
        return false;
    }
    return true;
}

// Gives at most the last 2000 bytes of the error log, or an empty string when it cannot be opened,
// so callers can append the result to a message unconditionally.
QString PrivateCupsServer::LogTail() const
{
    QFile log(dir_.filePath(QStringLiteral("log/error_log")));
    QString text;
    if (log.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(log.readAll().right(2000));
    return text;
}

// The steps run from the cheapest check to the launch, and each failure sets the reason before
// returning. A null reason is redirected to a local string, so the code below writes to it without
// checking.
PrivateCupsServer::StartResult PrivateCupsServer::Start(QString* reason)
{
    QString ignored;
    if (!reason)
        reason = &ignored;
    if (!dir_.isValid() || devicePort_ == 0) {
        *reason = QStringLiteral("no temporary folder or loopback port for the test server");
        return StartResult::Failed;
    }
    // The system folders are named because cupsd usually lives in an sbin folder, which an
    // ordinary user's PATH may lack.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    if (program.isEmpty()) {
        *reason = QStringLiteral("cupsd is not installed (scripts/install-deps.sh installs it)");
        return StartResult::Failed;
    }
    if (!WriteConfiguration(reason))
        return StartResult::Failed;

    server_.setProgram(program);
    // With -f the server stays in the foreground, so the process held here is cupsd itself and
    // Stop can end it.
    server_.setArguments({"-f", "-c", dir_.filePath("etc/cupsd.conf"), "-s", dir_.filePath("etc/cups-files.conf")});
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start();
    if (!server_.waitForStarted(kStartTimeoutMs)) {
        *reason = QStringLiteral("cupsd did not start: ") + server_.errorString();
        // The executable was found above, so a failure to launch it is put down to the machine's
        // permissions. A timeout is a plain failure.
        return server_.error() == QProcess::FailedToStart ? StartResult::Forbidden : StartResult::Failed;
    }

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kStartTimeoutMs) {
        if (SocketAnswers(SocketPath()))
            return StartResult::Started;
        if (server_.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }

    // Gives a server that is going down a moment to exit and lets QProcess collect its remaining
    // output before it is read.
    server_.waitForFinished(100);
    const QString output = QString::fromLocal8Bit(server_.readAll());
    const QString log = LogTail();
    *reason = QStringLiteral("cupsd did not answer on %1\n%2\n%3").arg(SocketPath(), output, log);
    Stop();
    // The refusal may appear on the server's output or only in its log, so both are searched for
    // the system's texts for EPERM and EACCES.
    const bool forbidden = (output + log).contains(QStringLiteral("Operation not permitted"))
                           || (output + log).contains(QStringLiteral("Permission denied"));
    return forbidden ? StartResult::Forbidden : StartResult::Failed;
}

// Asks with SIGTERM, then kills after 5 seconds, so the call can take about 10 seconds at worst.
// With no server running it returns at once, which lets the destructor follow an explicit call.
void PrivateCupsServer::Stop()
{
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.terminate();
    if (!server_.waitForFinished(kStopTimeoutMs)) {
        server_.kill();
        server_.waitForFinished(kStopTimeoutMs);
    }
}
