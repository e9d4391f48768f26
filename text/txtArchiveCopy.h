#pragma once
// Copies of stored objects made by writing them to memory and reading them
// back, as the text model copies lines, characters and whole blocks: every
// field travels, owned parts included, and the copy shares nothing with
// the original. Null when either direction fails.

#include "platform/ArchiveException.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <memory>
#include <new>

namespace txt::detail {

template <class T>
std::unique_ptr<T> CopyThroughArchive(const T& object)
{
    try {
        CMemFile out;
        {
            CArchive ar(out, CArchive::store);
            ar.WriteObject(&object);
        }
        CMemFile in(out.Data());
        CArchive ar(in, CArchive::load);
        return ar.ReadOwned<T>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace txt::detail
