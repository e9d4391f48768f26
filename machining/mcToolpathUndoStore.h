#pragma once
// The toolpath manager as the undo states' toolpath store: a toolpath taken
// out by GUID leaves as its stored bytes and comes back from them. The
// program registers one over its manager at start-up (SetToolpathStore).

#include "cad/umToolpathStore.h"

class mcToolpathManager;

class DZ_EXPORT mcToolpathUndoStore : public umToolpathStore {
public:
    explicit mcToolpathUndoStore(mcToolpathManager& manager) : manager_(manager) {}

    std::optional<QByteArray> TakeToolpath(const GUID& id) override;
    // False when the bytes hold no toolpath or its id is listed already.
    bool RestoreToolpath(const QByteArray& stored) override;

private:
    mcToolpathManager& manager_;
};
