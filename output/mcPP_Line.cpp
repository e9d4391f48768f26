#include "output/mcPP_Line.h"

QByteArray mcPP_Line::Assemble()
{
    QByteArray bytes;
    for (const auto& item : items_) {
        bool changed = false;
        const std::optional<QByteArray> text = item->GetText(changed);
        if (text && (changed || item->IsOutputAlways()))
            bytes += *text;
    }
    return bytes;
}
