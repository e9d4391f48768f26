/*
 * Appends every item in order, even after one reports failure.
 */
#include "output/mcPP_Line.h"

bool mcPP_Line::AppendTo(std::string& bytes)
{
    bool written = true;
    for (const auto& item : items_)
        written = item->AppendWritten(bytes) && written;
    return written;
}
