#pragma once
// The document's interactive tools by name, with the current tool. The
// document registers one instance of each tool when it is made; the first
// registered is current (without being activated).
//
// CONTRACT
// - The manager owns its tools and deletes them with itself.
// - Names are compared without regard to case; the first tool of a name wins.
// - Switching tools deactivates the old one before activating the new one,
//   also when the new one is the current one.

#include "platform/Export.h"

#include <QString>

#include <list>
#include <memory>

class vcCadTool;
class vcDrawingView;

class DZ_EXPORT vcToolManager {
public:
    vcToolManager();
    ~vcToolManager();
    vcToolManager(const vcToolManager&) = delete;
    vcToolManager& operator=(const vcToolManager&) = delete;

    // Appends the tool; the first becomes current. Null is refused.
    bool AddTool(std::unique_ptr<vcCadTool> tool);
    // Null when no tool has the name.
    vcCadTool* FindTool(const QString& name) const;
    // False, changing nothing, when no tool has the name.
    bool SetCurrentTool(const QString& name, vcDrawingView* view);
    vcCadTool* GetCurrentTool() const { return current_; }
    // Deletes every tool; no tool is current afterwards.
    void RemoveAll();

    int Count() const { return static_cast<int>(tools_.size()); }
    const std::list<std::unique_ptr<vcCadTool>>& Tools() const { return tools_; }

private:
    std::list<std::unique_ptr<vcCadTool>> tools_;
    vcCadTool* current_ = nullptr;
};
