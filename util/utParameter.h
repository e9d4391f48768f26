#pragma once
// One named, typed value of a parameter list.

#include "platform/CObject.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <QString>

#include <cstdint>
#include <memory>

// The type codes as stored in files.
enum utParameterType : std::int32_t {
    utp_None = -1,  // a fresh entry before it is read from an archive
    utp_Double = 0,
    utp_Int = 1,
    utp_Bool = 2,
    utp_String = 3,
    utp_UUID = 4,
};

class DZ_EXPORT utParameter : public CObject {
    DECLARE_SERIAL(utParameter)
public:
    utParameter() = default;
    utParameter(const QString& name, double value);
    utParameter(const QString& name, int value);
    utParameter(const QString& name, bool value);
    utParameter(const QString& name, const QString& value);
    utParameter(const QString& name, const GUID& value);
    // A narrow literal would otherwise silently become a bool.
    utParameter(const QString& name, const char* value) = delete;

    const QString& GetName() const { return name_; }
    // The stored code; files may hold codes outside the enumeration.
    std::int32_t GetType() const { return type_; }

    double GetDouble() const { return double_; }
    int GetInt() const { return int_; }
    bool GetBool() const { return bool_; }
    const QString& GetString() const { return text_; }
    const GUID& GetGuid() const { return guid_; }

    // Each setter sets the type together with the value.
    void SetDouble(double value);
    void SetInt(int value);
    void SetBool(bool value);
    void SetString(const QString& value);
    void SetGuid(const GUID& value);

    // Same name, type and value; nullptr for an entry of type utp_None.
    std::unique_ptr<utParameter> Clone() const;

    void Serialize(CArchive& ar) override;

private:
    QString name_;
    std::int32_t type_ = utp_None;
    double double_ = 0.0;
    int int_ = 0;
    bool bool_ = false;
    GUID guid_;
    QString text_;
};
