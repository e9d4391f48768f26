#include "text/txtFontDescriptor.h"

#include "util/NumberFormat.h"

using namespace dz::text;

namespace {

// atof: the number at the start of the token, 0 when there is none.
double ReadDouble(const QString& token)
{
    return dz::util::ScanDouble(token).value_or(0.0);
}

// atoi: the integer at the start of the token, 0 when there is none.
int ReadInt(const QString& token)
{
    return dz::util::ScanInt(token).value_or(0);
}

} // namespace

QString dz::text::TakeToken(QString& text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return QString();
    QString token = text.left(at);
    text.remove(0, at + 1);
    return token;
}

bool dz::text::ParseFontDescriptor(const QString& descriptor, txtDescriptorFields& fields)
{
    QString rest = descriptor;
    fields = txtDescriptorFields{};
    fields.version = ReadInt(TakeToken(rest, u','));
    if (fields.version > 3)
        return false;
    fields.kind = ReadInt(TakeToken(rest, u','));
    fields.name = TakeToken(rest, u',');
    double* numbers[] = {&fields.height,  &fields.scale,           &fields.ascent,
                         &fields.descent, &fields.referenceHeight, &fields.spareFactor};
    for (double* number : numbers)
        *number = ReadDouble(TakeToken(rest, u','));
    if (fields.version >= 2) {
        fields.spareFlag = ReadInt(TakeToken(rest, u',')) != 0;
        fields.spareInt = ReadInt(TakeToken(rest, u','));
    }
    if (fields.version >= 3)
        fields.vertical = ReadInt(TakeToken(rest, u',')) != 0;
    return true;
}

bool dz::text::GetDescriptorMetrics(const QString& descriptor, double& height, double& ascent, double& descent)
{
    // The characters of a text share their font's descriptor: the last one
    // read is kept.
    struct Last {
        QString descriptor;
        bool ok = false;
        txtDescriptorFields fields;
    };
    thread_local Last last;
    if (last.descriptor.isNull() || last.descriptor != descriptor) {
        last.descriptor = descriptor;
        last.ok = ParseFontDescriptor(descriptor, last.fields);
    }
    if (!last.ok)
        return false;
    height = last.fields.height;
    ascent = last.fields.ascent;
    descent = last.fields.descent;
    return true;
}
