#pragma once
// The variables of the template texts of one plate production, in the
// order they were found: each marker of each text gives one variable, so a
// name can appear more than once and the first of a name is the one that
// fills every marker of that name.
//
// CONTRACT
// - The list owns its variables; a list read from an archive owns them
//   whatever the stored flag said, and writes the flag as 1.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, byte owns, int32 count, the
// variables through the archive's object writer. Null entries read are
// dropped.

#include "platform/CObject.h"
#include "platform/Export.h"

#include <QString>

#include <memory>
#include <vector>

class txtVariable;

class DZ_EXPORT txtVariableList : public CObject {
    DECLARE_SERIAL(txtVariableList)
public:
    using Variables = std::vector<std::unique_ptr<txtVariable>>;

    txtVariableList();
    ~txtVariableList() override;
    txtVariableList(const txtVariableList&) = delete;
    txtVariableList& operator=(const txtVariableList&) = delete;

    void Serialize(CArchive& ar) override;

    // Appends at the tail; false for null.
    bool Add(std::unique_ptr<txtVariable> variable);
    // The first variable of exactly that name (case counts); null for an
    // empty name or none.
    txtVariable* FindByName(const QString& name) const;
    int Count() const { return static_cast<int>(variables_.size()); }
    bool IsEmpty() const { return variables_.empty(); }
    txtVariable* Get(int index) const;
    const Variables& GetVariables() const { return variables_; }
    void Clear();

private:
    Variables variables_;
};
