#pragma once
// The printers of this machine, each with its driver name, read from the
// print server when the object is made. It finds the queue that stands for
// the engraver by the driver the machine names.
//
// A CUPS queue's driver name is its make-and-model text (a raw queue reads
// "Local Raw Printer").

#include "platform/Export.h"

#include <QString>

#include <map>

class DZ_EXPORT utPrinterList {
public:
    // The printers of the default print server.
    utPrinterList();
    // The printers of a given server: a local socket path, "host" or
    // "host:port".
    explicit utPrinterList(const QString& server);
    virtual ~utPrinterList() = default;

    // The first printer (in name order) whose driver name equals the text
    // exactly, case included.
    bool FindPrinterByDriver(const QString& driver, QString& printerName) const;

    // A diagnostic box listing every printer with its driver.
    void ShowList() const;

    const std::map<QString, QString>& Printers() const { return printers_; }

private:
    void Enumerate(const QString& server);

    std::map<QString, QString> printers_;
};
