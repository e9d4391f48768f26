/*
 * Holds names paired with parameter lists that the container owns, in the order they were added.
 */
#pragma once
// Named parameter lists read from the 3D-machining product's files.

#include "platform/CObject.h"
#include "platform/Export.h"
#include "util/utParameterList.h"

#include <QString>

#include <memory>
#include <vector>

// The unique pointer makes a node movable but not copyable.
struct DZ_EXPORT utClassDataNode {
    QString name;
    std::unique_ptr<utParameterList> parameters;
};

class DZ_EXPORT utClassData : public CObject {
    DECLARE_SERIAL(utClassData)
public:
    utClassData() = default;

    // AddNode may reallocate the vector, which invalidates references to its nodes.
    const std::vector<utClassDataNode>& Nodes() const { return nodes_; }
    void AddNode(const QString& name, std::unique_ptr<utParameterList> parameters);

    void Serialize(CArchive& ar) override;

private:
    std::vector<utClassDataNode> nodes_;
};
