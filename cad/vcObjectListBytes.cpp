#include "cad/vcObjectListBytes.h"

#include "cad/vcCadObjectList.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "platform/OutOfReachException.h"

#include <exception>

std::optional<QByteArray> dz::cad::WriteObjectListBytes(const vcCadObjectList* list)
{
    if (list == nullptr || list->IsEmpty())
        return std::nullopt;
    // A borrowing list stores "not owning": the objects are only copied.
    vcCadObjectList copy(list);
    try {
        CMemFile file;
        CArchive ar(file, CArchive::store);
        ar.WriteObject(&copy);
        return file.Data();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::unique_ptr<vcCadObjectList> dz::cad::ReadObjectListBytes(const QByteArray& bytes, std::string* farObjectClass)
{
    try {
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load);
        std::unique_ptr<vcCadObjectList> list = ar.ReadOwned<vcCadObjectList>();
        // Exactly one list: nothing before it may be missing, nothing after
        // it may follow.
        if (!list || ar.BytesRemaining() != 0)
            return nullptr;
        return list;
    } catch (const OutOfReachException& e) {
        // The holders run from the list down: the second is its object.
        if (farObjectClass != nullptr)
            *farObjectClass = e.Holders().size() > 1 ? e.Holders()[1] : e.ClassName();
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}
