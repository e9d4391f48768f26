/*
 * Holds the list by value and forwards typed reads and writes to it, so the list lives exactly as
 * long as the object. Code that needs more than the forwarded calls, such as GUID values or a
 * plain append, goes through Parameters().
 */
#pragma once
// A base that gives an object its own parameter list: documents, machines,
// tool data, toolpaths and form records carry one.

#include "platform/Export.h"
#include "util/utParameterList.h"

class CArchive;

class DZ_EXPORT utParameterObject {
public:
    utParameterObject() = default;
    virtual ~utParameterObject() = default;
    // The list cannot be copied, so neither can the object; CopyParameters transfers the values
    // instead.
    utParameterObject(const utParameterObject&) = delete;
    utParameterObject& operator=(const utParameterObject&) = delete;

    virtual void CopyParameters(const utParameterObject& other);

    void SetDouble(const QString& name, double value) { parameters_.SetDouble(name, value); }
    void SetInt(const QString& name, int value) { parameters_.SetInt(name, value); }
    void SetBool(const QString& name, bool value) { parameters_.SetBool(name, value); }
    void SetString(const QString& name, const QString& value) { parameters_.SetString(name, value); }
    bool Has(const QString& name, utParameterType type) const { return parameters_.Has(name, type); }
    // Not const, because with create set a read may append an entry. Even without create, the call
    // goes to the list's three-argument overload, which is itself not const.
    double GetDouble(const QString& name, double defaultValue, bool create = false)
    {
        return parameters_.GetDouble(name, defaultValue, create);
    }
    int GetInt(const QString& name, int defaultValue, bool create = false)
    {
        return parameters_.GetInt(name, defaultValue, create);
    }
    bool GetBool(const QString& name, bool defaultValue, bool create = false)
    {
        return parameters_.GetBool(name, defaultValue, create);
    }
    QString GetString(const QString& name, const QString& defaultValue, bool create = false)
    {
        return parameters_.GetString(name, defaultValue, create);
    }

    // int32 version 1, then the list.
    void ParametersSerialize(CArchive& ar);

    utParameterList& Parameters() { return parameters_; }
    const utParameterList& Parameters() const { return parameters_; }

private:
    utParameterList parameters_;
};
