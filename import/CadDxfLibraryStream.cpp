/*
 * Hands the text out in windows that point straight into its bytes, stepping over the hidden
 * ranges. Reading moves forward only: each underflow goes on from the end of the last window, and
 * seekoff reports places in the whole text.
 */
#include "import/CadDxfLibraryStream.h"

#include <algorithm>

namespace cad_detail {

DxfLibraryStream::DxfLibraryStream(const QByteArray& text, const DxfTextRanges& hidden, std::function<bool()> tick)
    : text_(text), hidden_(hidden), tick_(std::move(tick))
{
    // The library only reads: the window points into the text itself.
    char* start = const_cast<char*>(text_.constData());
    // An empty window makes the first read go through underflow, which handles a range hidden at
    // byte 0.
    setg(start, start, start);
}

DxfLibraryStream::int_type DxfLibraryStream::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const qsizetype size = text_.size();
    qsizetype at = egptr() - text_.constData();
    // Loops because ranges may touch: with [10, 20) and [20, 30), a window ending at 10 resumes at
    // 30.
    while (nextHidden_ < hidden_.size() && hidden_[nextHidden_].first <= at) {
        at = std::max(at, hidden_[nextHidden_].second);
        ++nextHidden_;
    }
    if (at >= size || cancelled_)
        return traits_type::eof();
    if (tick_ && !tick_()) {
        cancelled_ = true;
        return traits_type::eof();
    }
    // The window stops where the next hidden range begins, so no hidden byte lies inside it.
    qsizetype end = std::min(size, at + kWindowBytes);
    if (nextHidden_ < hidden_.size())
        end = std::min(end, hidden_[nextHidden_].first);
    char* start = const_cast<char*>(text_.constData());
    setg(start + at, start + at, start + end);
    return traits_type::to_int_type(*gptr());
}

DxfLibraryStream::pos_type DxfLibraryStream::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                     std::ios_base::openmode which)
{
    // Only the place is asked for (tellg); the library never moves.
    if (offset != 0 || direction != std::ios_base::cur || (which & std::ios_base::in) == 0)
        return pos_type(off_type(-1));
    // At a hidden range the next byte comes from its end.
    qsizetype at = gptr() - text_.constData();
    // Looks ahead without changing nextHidden_; only underflow consumes ranges.
    for (std::size_t next = nextHidden_; gptr() == egptr() && next < hidden_.size() && hidden_[next].first <= at; ++next)
        at = std::max(at, hidden_[next].second);
    return pos_type(off_type(at));
}

} // namespace cad_detail
