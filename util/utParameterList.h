#pragma once
// An open-ended set of named, typed values that an object can set, read
// with a default, copy and store without a change of its own layout.
//
// An entry's key is its name, compared without regard to ASCII case,
// together with its type: one name may carry an int and a double. Entries
// keep their insertion order and every lookup scans from the head, so the
// first entry of a key wins.

#include "platform/CObject.h"
#include "platform/Export.h"
#include "util/utParameter.h"

#include <memory>
#include <vector>

class DZ_EXPORT utParameterList : public CObject {
    DECLARE_SERIAL(utParameterList)
public:
    utParameterList() = default;
    utParameterList(const utParameterList&) = delete;
    utParameterList& operator=(const utParameterList&) = delete;

    // The first entry of the key; nothing for an empty name.
    const utParameter* Find(const QString& name, utParameterType type) const;
    utParameter* Find(const QString& name, utParameterType type);
    bool Has(const QString& name, utParameterType type) const { return Find(name, type) != nullptr; }

    // Overwrite the entry of the key in place, or append a new one.
    void SetDouble(const QString& name, double value);
    void SetInt(const QString& name, int value);
    void SetBool(const QString& name, bool value);
    void SetString(const QString& name, const QString& value);
    void SetGuid(const QString& name, const GUID& value);
    // Appends at the tail without a lookup (directive files do so).
    void AppendEntry(std::unique_ptr<utParameter> entry);

    // The entry's value, or the default. With create, a missing entry is
    // added holding the default.
    double GetDouble(const QString& name, double defaultValue) const;
    int GetInt(const QString& name, int defaultValue) const;
    bool GetBool(const QString& name, bool defaultValue) const;
    QString GetString(const QString& name, const QString& defaultValue) const;
    GUID GetGuid(const QString& name, const GUID& defaultValue) const;
    double GetDouble(const QString& name, double defaultValue, bool create);
    int GetInt(const QString& name, int defaultValue, bool create);
    bool GetBool(const QString& name, bool defaultValue, bool create);
    QString GetString(const QString& name, const QString& defaultValue, bool create);
    GUID GetGuid(const QString& name, const GUID& defaultValue, bool create);

    // Replaces the entries by copies of the other list's (an entry of no
    // type is not copied); nullptr just empties the list.
    void CopyFrom(const utParameterList* other);
    void RemoveAll();

    int GetCount() const { return static_cast<int>(entries_.size()); }
    const std::vector<std::unique_ptr<utParameter>>& Entries() const { return entries_; }

    // Loading reads the stored entries into the list: a stored entry takes
    // the place of an entry of the same key that was there before the read,
    // so defaults set beforehand never hide stored values.
    void Serialize(CArchive& ar) override;

private:
    utParameter& Append(std::unique_ptr<utParameter> entry);
    void Load(CArchive& ar);

    std::vector<std::unique_ptr<utParameter>> entries_;
};
