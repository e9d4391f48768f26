#pragma once

#include "platform/ArchiveException.h"
#include "platform/Export.h"

#include <string>
#include <vector>

// A stored coordinate or length beyond the drawing's reach (or a size no
// drawing can have), refused by `className`. Each object being read when
// the failure passes out of CArchive::ReadOwnedObject adds its class, so
// the failure names the object that holds the value, from the outermost
// object read down to the one that refused it.
class DZ_EXPORT OutOfReachException : public ArchiveException {
public:
    explicit OutOfReachException(const std::string& className)
        : ArchiveException(Cause::badValue, className + ": a value lies beyond the drawing's reach"),
          className_(className)
    {
    }

    void AddHolder(const char* className) { holders_.insert(holders_.begin(), className); }
    // The classes of the objects being read, outermost first; empty when
    // the value was not read inside an object record.
    const std::vector<std::string>& Holders() const { return holders_; }
    const std::string& ClassName() const { return className_; }

private:
    std::string className_;
    std::vector<std::string> holders_;
};
