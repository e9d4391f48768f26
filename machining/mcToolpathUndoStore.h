#pragma once
// The toolpath manager as the undo states' toolpath store: a toolpath taken
// out by GUID leaves as its stored bytes and comes back from them. The
// program registers one at start-up (SetToolpathStore) over the manager of
// whichever project is open when an undo state runs.

#include "cad/umToolpathStore.h"

#include <functional>

class mcToolpathManager;

class DZ_EXPORT mcToolpathUndoStore : public umToolpathStore {
public:
    using ManagerSource = std::function<mcToolpathManager&()>;

    explicit mcToolpathUndoStore(mcToolpathManager& manager);
    // Asks for the manager at each call.
    explicit mcToolpathUndoStore(ManagerSource manager) : manager_(std::move(manager)) {}

    std::optional<QByteArray> TakeToolpath(const GUID& id) override;
    // False when the bytes hold no toolpath or its id is listed already.
    bool RestoreToolpath(const QByteArray& stored) override;

private:
    ManagerSource manager_;
};
