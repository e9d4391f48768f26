#pragma once
// The toolpath forms by their "EditingDialog" key, as the toolpath manager
// reaches them to edit a toolpath in its form and to recalculate it without
// one. Each form registers its key once at start-up; a key no form has
// registered yet gets "Unknown toolpath type (Error:134)" when edited and
// "(Error:1035)" when recalculated.

#include "machining/mcToolpathServices.h"
#include "platform/Export.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

class DZ_EXPORT uiToolpathFormRegistry : public mcToolpathForms {
public:
    struct Entry {
        // Makes the form that edits a toolpath of the key (null when it
        // cannot be made now).
        std::function<std::unique_ptr<mcToolpathEditForm>()> createEditForm;
        // Reads the form's values back from the toolpath and calculates it
        // again in place.
        std::function<bool(mcToolpath& toolpath, const mcToolpathPosData& posData, vdProgress* progress)>
            recalculate;
    };

    // Replaces any entry of the key.
    void Register(const QString& key, Entry entry);
    void Unregister(const QString& key);
    bool IsRegistered(const QString& key) const { return entries_.count(key) > 0; }

    std::unique_ptr<mcToolpathEditForm> CreateEditForm(const QString& key) override;
    bool Recalculate(const QString& key, mcToolpath& toolpath, const mcToolpathPosData& posData,
                     vdProgress* progress) override;
    // The machining-time estimate (ToolpathMachiningTime.h).
    int MachiningTime(mcToolpath& toolpath) override;

private:
    std::map<QString, Entry> entries_;
};
