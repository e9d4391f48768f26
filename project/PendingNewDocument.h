#pragma once
// The title and material of a project that a script asks for before asking
// the application for a new file: the new document takes both and shows no
// material form. One record at most is registered at a time, while it lives.

#include "platform/Export.h"

#include <QString>

#include <memory>

class mcMaterialBlock;

class DZ_EXPORT PendingNewDocument {
public:
    // An empty title and a new material block; registers the record.
    PendingNewDocument();
    // Clears the registration when it is this record.
    ~PendingNewDocument();
    PendingNewDocument(const PendingNewDocument&) = delete;
    PendingNewDocument& operator=(const PendingNewDocument&) = delete;

    // The registered record, or nullptr.
    static PendingNewDocument* Current();

    QString title;
    std::unique_ptr<mcMaterialBlock> material;
};
