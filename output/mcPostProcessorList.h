#pragma once
// The post-processors the program can write machine files with: one entry
// per ".pp" file of the installation's post-processor folder that reads
// without error, made once at start-up, with what the savers need to know
// without reading the file again (name, extension, capabilities, direct
// output command), and the index of the post-processor last used ("Toolpaths"
// / "DefaultPP_Index").
//
// CONTRACT
// - Entries are sorted by file name without regard to case; a file that
//   fails to read is reported by the reader and left out.
// - The selected index lies within the list whenever the list is not
//   empty (0 otherwise).

#include "platform/Export.h"

#include <QString>

#include <optional>
#include <vector>

struct DZ_EXPORT mcPostPInfo {
    QString name;
    QString extension;
    // The file name without its ".pp" ending.
    QString stem;
    QString path;
    bool toolChange = false;
    bool arcs = false;
    bool printDirect = false;
    bool wrapX = false;
    bool wrapY = false;
    bool directOutput = false;
    // The "DIRECT_OUTPUT" text (empty without one).
    QString directOutputText;

    // Output goes to the device (a raw print job or the direct output
    // hand-over) rather than to a file the user picks.
    bool GoesToDevice() const { return printDirect || directOutput; }
};

class DZ_EXPORT mcPostProcessorList {
public:
    // Builds the list from the folder's "*.pp" files once: a list that has
    // entries is kept. Reads "DefaultPP_Index". True.
    bool Load(const QString& folder);
    // Drops the entries (tests; the program builds the list once).
    void Clear();

    bool IsEmpty() const { return entries_.empty(); }
    int Count() const { return static_cast<int>(entries_.size()); }
    const std::vector<mcPostPInfo>& Entries() const { return entries_; }
    // Null for an index outside the list.
    const mcPostPInfo* At(int index) const;

    // The first entry whose stem plus ".pp" equals the name without regard
    // to case; the name gets ".pp" when it lacks it.
    const mcPostPInfo* FindByFileName(const QString& fileName) const;
    // The index of the first entry whose path equals the path without
    // regard to case, or -1.
    int IndexOfPath(const QString& path) const;

    int SelectedIndex() const { return selected_; }
    void SetSelectedIndex(int index) { selected_ = index; }
    const mcPostPInfo* Selected() const { return At(selected_); }
    // Writes "DefaultPP_Index".
    void SaveSelectedIndex() const;

private:
    std::vector<mcPostPInfo> entries_;
    int selected_ = 0;
};

namespace dz::output {

// The program's one list.
DZ_EXPORT mcPostProcessorList& ThePostProcessorList();

} // namespace dz::output
