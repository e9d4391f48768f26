/*
 * Asks a CUPS server for its destinations once, during construction, and keeps them as a map from
 * printer name to driver text. Lookups and the diagnostic box use only that map, so later changes
 * on the server do not show in an existing object.
 */
#include "util/utPrinterList.h"

#include "util/MessageBoxes.h"

#include <cups/cups.h>

#include <sys/socket.h>

namespace {

constexpr int kConnectTimeoutMs = 5000;

// A server text to host and port; a path is a local socket.
http_t* Connect(const QString& server)
{
    QString host = server;
    int port = ippPort();
    if (!server.startsWith(u'/')) {
        // "print1:8631" gives host "print1" and port 8631. In "print1:abc" or "print1:70000" the
        // port is not usable, so the whole text stays the host, with the default port.
        const qsizetype colon = server.lastIndexOf(u':');
        bool ok = false;
        const int parsed = colon > 0 ? server.mid(colon + 1).toInt(&ok) : 0;
        if (ok && parsed > 0 && parsed < 65536) {
            host = server.left(colon);
            port = parsed;
        }
    }
    return httpConnect2(host.toUtf8().constData(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED,
                        1, kConnectTimeoutMs, nullptr);
}

} // namespace

utPrinterList::utPrinterList()
{
    Enumerate(QString());
}

utPrinterList::utPrinterList(const QString& server)
{
    Enumerate(server);
}

void utPrinterList::Enumerate(const QString& server)
{
    http_t* http = CUPS_HTTP_DEFAULT;
    if (!server.isEmpty()) {
        http = Connect(server);
        // An unreachable server has no printers.
        if (http == nullptr)
            return;
    }

    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        // Instances are saved option sets of a printer, not printers.
        if (dest.name == nullptr || dest.instance != nullptr)
            continue;
        const char* model = cupsGetOption("printer-make-and-model", dest.num_options, dest.options);
        // A missing model is kept as an empty driver text. emplace keeps the first entry if a name
        // comes twice.
        printers_.emplace(QString::fromUtf8(dest.name), model ? QString::fromUtf8(model) : QString());
    }
    // The map holds its own copies of the strings, so the destinations can be freed here.
    cupsFreeDests(count, dests);
    // Only a connection opened by Connect is closed; the default one belongs to CUPS.
    if (http != CUPS_HTTP_DEFAULT)
        httpClose(http);
}

bool utPrinterList::FindPrinterByDriver(const QString& driver, QString& printerName) const
{
    for (const auto& [name, driverName] : printers_) {
        if (driverName == driver) {
            printerName = name;
            return true;
        }
    }
    // printerName is left as it was when nothing matches.
    return false;
}

void utPrinterList::ShowList() const
{
    // Names come from the print server's configuration: shown as text, not markup.
    QString text = QString::asprintf("Found %d Printers\n\n", static_cast<int>(printers_.size()));
    // The two-argument arg fills both places in one pass, so a "%2" inside a printer name is not
    // taken for a placeholder.
    for (const auto& [name, driverName] : printers_)
        text += QStringLiteral("\nPrinter Name:\t%1\nAssociated Driver:\t%2\n")
                    .arg(name.toHtmlEscaped(), driverName.toHtmlEscaped());
    dz::util::MessageBoxText(text, MB_OK);
}
