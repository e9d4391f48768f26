#pragma once
// Internal to the DXF reader: the checked text as the DXF library reads
// it, straight from the text's own bytes (no copy), in windows of
// kWindowBytes. Ranges the library need not see (what our own record
// readers take whole, such as a hatch's boundary paths) are left out, and
// the position the library asks for is always the place in the whole text,
// so that its reports still name their records. The tick is asked before
// each window; once it says no the library meets the end of the text.

#include "platform/Export.h"

#include <QByteArray>

#include <functional>
#include <streambuf>
#include <utility>
#include <vector>

namespace cad_detail {

// [from, to) in bytes of the text, in order, not overlapping.
using DxfTextRanges = std::vector<std::pair<qsizetype, qsizetype>>;

class DZ_EXPORT DxfLibraryStream : public std::streambuf {
public:
    static constexpr qsizetype kWindowBytes = 64 * 1024;

    // The text and the ranges are borrowed and must outlive the stream.
    DxfLibraryStream(const QByteArray& text, const DxfTextRanges& hidden, std::function<bool()> tick);
    DxfLibraryStream(QByteArray&&, const DxfTextRanges&, std::function<bool()>) = delete;
    DxfLibraryStream(const QByteArray&, DxfTextRanges&&, std::function<bool()>) = delete;

    bool Cancelled() const { return cancelled_; }

protected:
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;

private:
    const QByteArray& text_;
    const DxfTextRanges& hidden_;
    std::size_t nextHidden_ = 0;
    std::function<bool()> tick_;
    bool cancelled_ = false;
};

} // namespace cad_detail
