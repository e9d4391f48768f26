#include "output/mcPP_Line.h"

void mcPP_Line::AppendTo(std::string& bytes)
{
    for (const auto& item : items_)
        item->AppendWritten(bytes);
}
