/*
 * Turns numbers and texts into the string a variable holds, and stores the variable in an archive.
 * The numeric paths end in FormatValue, which looks at the decimals first and at the digits only
 * when the decimals are 0. A counter keeps its number apart from the written text, so new digits
 * or decimals format it again; a number keeps only its text, so those settings have to be in place
 * before SetValue.
 */
#include "text/txtVariable.h"

#include "platform/ArchiveException.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(txtVariable, CObject, 1)

namespace {

// The whole part of x written exactly; the caller keeps |x| within 1e15,
// where every whole value is a double and fits a 64-bit integer.
QString WholeText(double x)
{
    return QString::number(static_cast<long long>(std::trunc(x)));
}

} // namespace

txtVariable::txtVariable() = default;

txtVariable::txtVariable(const QString& name, const GUID& blockId, const txtPosition& start, const txtPosition& end,
                         int kind)
    : name_(name), kind_(kind), blockId_(blockId), start_(start), end_(end)
{
}

void txtVariable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t{1} << name_ << kind_ << value_ << blockId_;
        start_.Serialize(ar);
        end_.Serialize(ar);
        ar << digits_ << decimals_ << startValue_ << increment_ << currentValue_ << column_;
        return;
    }
    dz::platform::ReadVersion(ar, 1, 1, "txtVariable::Serialize");
    ar >> name_ >> kind_ >> value_ >> blockId_;
    start_.Serialize(ar);
    end_.Serialize(ar);
    ar >> digits_ >> decimals_ >> startValue_ >> increment_ >> currentValue_ >> column_;
    if (!DigitsInRange(digits_) || !DecimalsInRange(decimals_))
        throw ArchiveException(ArchiveException::Cause::badValue,
                               "txtVariable: the digits or decimals are out of range");
}

void txtVariable::FormatValue(double x)
{
    if (std::isnan(x))
        x = 0.0;
    if (decimals_ > 0) {
        value_ = dz::util::FormatDouble(x, 0, decimals_, decimals_);
        return;
    }
    const double whole = std::trunc(x);
    // The size is tested before WholeText casts to 64 bits; an infinite value fails the test too
    // and gives 0.
    value_ = std::fabs(whole) > kLargestWritten ? QStringLiteral("0") : WholeText(whole);
    // With 3 digits, 7 becomes 007 and 1234 stays whole.
    if (digits_ > 0 && value_.size() < digits_)
        value_.prepend(QString(digits_ - value_.size(), QLatin1Char('0')));
}

void txtVariable::SetValue(const QString& text)
{
    if (kind_ == kText) {
        value_ = text;
        return;
    }
    FormatValue(dz::util::ScanDouble(text).value_or(0.0));
}

void txtVariable::Increment()
{
    if (kind_ != kCounter)
        return;
    // The number moves on, not the text, so small steps add up unseen: from 1 by 0.25 without
    // decimals, the text stays 1 for three steps and turns 2 at the fourth.
    currentValue_ += increment_;
    FormatValue(currentValue_);
}

void txtVariable::ResetCounter()
{
    if (kind_ != kCounter)
        return;
    currentValue_ = startValue_;
    FormatValue(currentValue_);
}

void txtVariable::SetCounter(double startValue, double increment)
{
    startValue_ = startValue;
    increment_ = increment;
    // The current value is left alone, so a new start value shows after the next ResetCounter.
    FormatValue(currentValue_);
}

void txtVariable::SetDigits(int digits)
{
    digits_ = std::clamp(digits, 0, kMostDigits);
    if (kind_ == kCounter)
        FormatValue(currentValue_);
}

void txtVariable::SetDecimals(int decimals)
{
    decimals_ = std::clamp(decimals, 0, kMostDecimals);
    if (kind_ == kCounter)
        FormatValue(currentValue_);
}
