/*
 * Holds a name and one value, with a type code that says which value field is current. The
 * constructors go through the setters, so code and value change together, while the fields of the
 * other types keep what they held. Clone and both halves of Serialize switch on the code, so a new
 * type needs a case in each of them.
 */
#include "util/utParameter.h"

#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

IMPLEMENT_SERIAL(utParameter, CObject, 1)

namespace {
constexpr std::int32_t kParameterVersion = 2;
}

utParameter::utParameter(const QString& name, double value) : name_(name) { SetDouble(value); }
utParameter::utParameter(const QString& name, int value) : name_(name) { SetInt(value); }
utParameter::utParameter(const QString& name, bool value) : name_(name) { SetBool(value); }
utParameter::utParameter(const QString& name, const QString& value) : name_(name) { SetString(value); }
utParameter::utParameter(const QString& name, const GUID& value) : name_(name) { SetGuid(value); }

void utParameter::SetDouble(double value)
{
    type_ = utp_Double;
    double_ = value;
}

void utParameter::SetInt(int value)
{
    type_ = utp_Int;
    int_ = value;
}

void utParameter::SetBool(bool value)
{
    type_ = utp_Bool;
    bool_ = value;
}

void utParameter::SetString(const QString& value)
{
    type_ = utp_String;
    // Null and empty text are both held as a null QString, so a caller cannot tell them apart
    // afterwards.
    text_ = value.isEmpty() ? QString() : value;
}

void utParameter::SetGuid(const GUID& value)
{
    type_ = utp_UUID;
    guid_ = value;
}

std::unique_ptr<utParameter> utParameter::Clone() const
{
    switch (type_) {
    case utp_Double: return std::make_unique<utParameter>(name_, double_);
    case utp_Int: return std::make_unique<utParameter>(name_, int_);
    case utp_Bool: return std::make_unique<utParameter>(name_, bool_);
    case utp_String: return std::make_unique<utParameter>(name_, text_);
    case utp_UUID: return std::make_unique<utParameter>(name_, guid_);
    case utp_None: return nullptr;
    default: {
        // An unknown code read from a newer file is kept as it is.
        auto copy = std::make_unique<utParameter>();
        // Only the name and the code are carried over; the value fields of the copy keep their
        // defaults.
        copy->name_ = name_;
        copy->type_ = type_;
        return copy;
    }
    }
}

void utParameter::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The code goes out ahead of the value because the reader needs it to choose the field.
        // For utp_None and unknown codes no value follows.
        ar << kParameterVersion << name_ << type_;
        switch (type_) {
        case utp_Double: ar << double_; break;
        case utp_Int: ar << int_; break;
        case utp_Bool: ar << bool_; break;
        case utp_String: ar << text_; break;
        case utp_UUID: ar << guid_; break;
        default: break;
        }
        return;
    }

    dz::platform::ReadVersion(ar, kAnyOlderVersion, kParameterVersion, "utParameter::Serialize");
    // Only the field named by the code is filled; the others keep their earlier contents.
    ar >> name_ >> type_;
    switch (type_) {
    case utp_Double: ar >> double_; break;
    case utp_Int: ar >> int_; break;
    case utp_Bool: ar >> bool_; break;
    case utp_String: ar >> text_; break;
    case utp_UUID: ar >> guid_; break;
    default: break;
    }
}
