#pragma once
// The material textures the simulation form offers: entry 0 is the inlay
// colour (string 138, no file); then the pictures of the installation's
// "Textures" folder and of every folder below it, each sub-folder under a
// header entry of its name (leading "_" and digits stripped, so that digits
// order the groups) with its pictures indented. Headers have no file.
// Built once per program run.

#include "platform/Export.h"

#include <QString>

#include <vector>

class DZ_EXPORT SimulationTextureList {
public:
    static constexpr int kInlayEntryString = 138;
    // The entry chosen when a stored choice does not fit.
    static constexpr int kDefaultIndex = 2;

    // Fills the list from "<installFolder>Textures" when it is empty.
    void Load(const QString& installFolder);
    void Clear();

    int Count() const { return static_cast<int>(names_.size()); }
    const QString& Name(int index) const { return names_.at(static_cast<std::size_t>(index)); }
    const QString& Path(int index) const { return paths_.at(static_cast<std::size_t>(index)); }
    bool IsHeader(int index) const { return index > 0 && index < Count() && Path(index).isEmpty(); }

    // The index made valid: an index outside the list becomes 2, or 0 when
    // the list has fewer than 2 entries (an index of 2 in a list of 2
    // entries also becomes 0).
    int ValidIndex(int index) const;
    // The selected entry's file; empty for entry 0, a header and an index
    // that had to be reset (which is reset).
    QString SelectedPath(int& index) const;
    // The selected entry's name; empty for entry 0 and a reset index.
    QString SelectedName(int& index) const;
    // The first entry whose name equals the text, both trimmed, without
    // regard to case; -1 when none.
    int FindName(const QString& name) const;

private:
    std::vector<QString> names_;
    std::vector<QString> paths_;
};

namespace dz::output {

DZ_EXPORT SimulationTextureList& TheTextureList();

} // namespace dz::output
