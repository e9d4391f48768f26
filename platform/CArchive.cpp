/*
 * Turns values, strings and object graphs into a byte stream over a CFile and back. Storing and
 * loading count classes and objects the same way, and loading adds one loadArray_ entry per number
 * taken, so a stored index is directly a position in that array. The tag word at the head of an
 * object record picks the path: null, back-reference, known class or new class. The last two
 * create an object, whose Serialize then reads from the same archive in turn.
 */
#include "platform/CArchive.h"

#include "platform/ClassRegistry.h"
#include "platform/Cp1252.h"
#include "platform/OutOfReachException.h"

#include <cstring>

namespace {

constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
// As an object word this value is an escape, so short indices end at 0x7FFE.
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000;

constexpr std::uint8_t kUnicodeMarkerByte = 0xFF;
// Cannot be mistaken for a length: WriteString uses the 16-bit length only below 0xFFFE.
constexpr std::uint16_t kUnicodeMarkerWord = 0xFFFE;

} // namespace

// The room of a load array kept between the archives of one thread: a
// large project read again (opened again, restored by undo) would otherwise
// fill pages the system gives anew for every record it meets. At most
// kKeptLoadEntries entries' room is kept.
std::vector<CArchive::LoadEntry>& CArchive::SpareLoadArray()
{
    thread_local std::vector<LoadEntry> spare;
    return spare;
}

CArchive::CArchive(CFile& file, Mode mode) : file_(file), mode_(mode)
{
    if (mode == load) {
        // Takes the thread's spare room and leaves an empty vector there, so a second archive
        // alive on the same thread simply grows its own.
        loadArray_.swap(SpareLoadArray());
        // Makes the first real entry land at index 1, where mapCount_ starts.
        loadArray_.push_back({});  // index 0: null
    }
}

CArchive::~CArchive()
{
    std::vector<LoadEntry>& spare = SpareLoadArray();
    // The larger array wins. A storing archive has no capacity here and leaves the spare alone.
    if (loadArray_.capacity() > spare.capacity() && loadArray_.capacity() <= kKeptLoadEntries) {
        // Clearing keeps the capacity but drops the pointers, so the next archive starts with an
        // empty array.
        loadArray_.clear();
        spare.swap(loadArray_);
    }
}

void CArchive::Fail(ArchiveException::Cause cause, const std::string& what)
{
    // Set before the throw, so that a caller who catches the exception still cannot go on with the
    // archive.
    failed_ = true;
    throw ArchiveException(cause, what);
}

void CArchive::RefuseLoading()
{
    // Asked first, so that a broken archive reports the earlier failure and not a wrong direction.
    if (failed_)
        throw ArchiveException(ArchiveException::Cause::failedBefore, "archive failed before");
    Fail(ArchiveException::Cause::readOnly, "reading from an archive that stores");
}

void CArchive::RequireStoring()
{
    if (failed_)
        throw ArchiveException(ArchiveException::Cause::failedBefore, "archive failed before");
    if (mode_ != store)
        Fail(ArchiveException::Cause::readOnly, "writing to an archive that loads");
}

void CArchive::WriteThrough(const void* data, std::int64_t count)
{
    RequireStoring();
    try {
        file_.Write(data, count);
    } catch (...) {
        // Part of the data may already be in the stream, so nothing may be appended after it.
        failed_ = true;
        throw;
    }
}

void CArchive::ReadThrough(void* data, std::int64_t count)
{
    RequireLoading();
    // Checked before reading, so that a short stream is refused without filling part of the
    // caller's value.
    if (count < 0 || file_.Remaining() < count)
        Fail(ArchiveException::Cause::endOfFile, "unexpected end of stored data");
    // The stream can still deliver less than it promised: CDiskFile::Read, for one, returns 0 on a
    // device error.
    if (file_.Read(data, count) != count)
        Fail(ArchiveException::Cause::endOfFile, "unexpected end of stored data");
}

void CArchive::CheckCountAgainstStream(std::int64_t count, std::int64_t minBytesEach)
{
    // Divides instead of multiplying, so a huge count cannot overflow. With 100 bytes left and 8
    // bytes each, 12 items pass and 13 are refused.
    if (count < 0 || (minBytesEach > 0 && count > BytesRemaining() / minBytesEach))
        Fail(ArchiveException::Cause::badLength, "stored count larger than the data");
}

CArchive& CArchive::operator<<(bool v)
{
    return WriteValue(static_cast<std::uint8_t>(v ? 1 : 0));
}

void CArchive::WriteString(const QString& text)
{
    // Counts UTF-16 units, not bytes. A text of 300 units is stored as FF, FE FF, FF, 2C 01 and
    // then 600 bytes: marker, escape to the 16-bit length, length, text.
    const auto length = static_cast<std::uint64_t>(text.size());
    *this << kUnicodeMarkerByte << kUnicodeMarkerWord;
    if (length < 0xFF) {
        *this << static_cast<std::uint8_t>(length);
    } else {
        *this << std::uint8_t{0xFF};
        if (length < 0xFFFE) {
            *this << static_cast<std::uint16_t>(length);
        } else {
            *this << std::uint16_t{0xFFFF};
            if (length < 0xFFFFFFFF) {
                *this << static_cast<std::uint32_t>(length);
            } else {
                *this << std::uint32_t{0xFFFFFFFF} << static_cast<unsigned long long>(length);
            }
        }
    }
    Write(text.utf16(), static_cast<std::int64_t>(length) * 2);
}

QString CArchive::ReadString()
{
    bool unicode = false;
    std::uint64_t length = 0;
    std::uint8_t b = 0;
    std::uint16_t w = 0;
    *this >> b;
    if (b < 0xFF) {
        length = b;
    } else {
        *this >> w;
        // After the marker the length starts over with a byte of its own. If that byte is 0xFF, w
        // holds the next word and the wider lengths are read below, as for 8-bit text.
        bool haveLength = false;
        if (w == kUnicodeMarkerWord) {
            unicode = true;
            *this >> b;
            if (b < 0xFF) {
                length = b;
                haveLength = true;
            } else {
                *this >> w;
            }
        }
        if (!haveLength) {
            if (w < 0xFFFF) {
                length = w;
            } else {
                std::uint32_t d = 0;
                *this >> d;
                if (d < 0xFFFFFFFF) {
                    length = d;
                } else {
                    unsigned long long q = 0;
                    *this >> q;
                    length = q;
                }
            }
        }
    }

    const std::uint64_t charSize = unicode ? 2 : 1;
    // Comes before the allocation, so a corrupt length cannot ask for huge memory. With 7 bytes
    // left, a Unicode text may have at most 3 units.
    if (length > static_cast<std::uint64_t>(BytesRemaining()) / charSize)
        Fail(ArchiveException::Cause::badLength, "stored string longer than the data");
    if (length == 0)
        return QString(QLatin1String(""));

    if (unicode) {
        // Left uninitialized because Read either fills it all or throws.
        QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
        Read(text.data(), static_cast<std::int64_t>(length) * 2);
        return text;
    }
    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
    Read(bytes.data(), static_cast<std::int64_t>(length));
    return dz::platform::DecodeCp1252(bytes);
}

void CArchive::RefuseIndex()
{
    Fail(ArchiveException::Cause::badIndex, "too many objects in one archive");
}

void CArchive::WriteIndex(std::uint32_t index, bool isClass)
{
    // Index 0x7FFF needs the long form: with the class bit it would become 0xFFFF, the new-class
    // tag, and without it the escape word itself.
    if (index < kBigObjectTag) {
        *this << static_cast<std::uint16_t>(index | (isClass ? kClassTag : 0));
    } else {
        *this << kBigObjectTag << static_cast<std::uint32_t>(index | (isClass ? kBigClassTag : 0));
    }
}

void CArchive::WriteClass(const CRuntimeClass* cls)
{
    const std::size_t count = storedClasses_.size();
    // Goes once round the list from the class used last, wrapping at the end. An empty list skips
    // the loop.
    for (std::size_t n = 0, i = lastClass_; n < count; ++n, i = i + 1 == count ? 0 : i + 1) {
        if (storedClasses_[i].cls == cls) {
            lastClass_ = i;
            WriteIndex(storedClasses_[i].index, true);
            return;
        }
    }
    const auto nameLength = static_cast<std::uint16_t>(std::strlen(cls->className));
    *this << kNewClassTag << cls->schema << nameLength;
    Write(cls->className, nameLength);
    // The size before the push is the position of the entry about to be added.
    lastClass_ = storedClasses_.size();
    storedClasses_.push_back({cls, NextIndex()});
}

void CArchive::WriteObject(const CObject* object)
{
    RequireStoring();
    if (object == nullptr) {
        *this << kNullTag;
        return;
    }
    // Indices start at 1, so 0 is free to mean that the object was not written yet.
    if (const std::uint32_t known = storeMap_.Find(object)) {
        WriteIndex(known, false);
        return;
    }
    const CRuntimeClass* cls = object->GetRuntimeClass();
    // Loading has to create the object from its class, so one that could not be read back is
    // refused before its record is begun.
    if (!cls->IsCreatable())
        Fail(ArchiveException::Cause::badClass,
             std::string("class cannot be stored: ") + cls->className);
    WriteClass(cls);
    // Numbered after its class and before its data. The first object of a new class gets 2 when
    // the class got 1. Being in the map already, it is written as a back-reference when its own
    // members point to it, which ends cycles.
    storeMap_.Insert(object, NextIndex());
    // Serialize serves both directions and so is not const.
    const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadNewClass()
{
    std::uint16_t schema = 0;
    std::uint16_t nameLength = 0;
    *this >> schema >> nameLength;
    if (nameLength == 0 || nameLength > kMaxStoredClassNameLength)
        Fail(ArchiveException::Cause::badClass, "stored class name has a bad length");
    std::string name(nameLength, '\0');
    Read(name.data(), nameLength);

    const CRuntimeClass* cls = ClassRegistry::Instance().Find(name);
    if (cls == nullptr || !cls->IsCreatable())
        Fail(ArchiveException::Cause::badClass, "unknown class " + name);
    // The schema must match exactly; older layouts are told apart by the version inside the
    // record, not here.
    if (schema != cls->schema)
        Fail(ArchiveException::Cause::badSchema, "wrong schema for class " + name);
    // The entry and the number are taken together, which keeps loadArray_.size() equal to
    // mapCount_.
    loadArray_.push_back({cls, nullptr});
    NextIndex();
    return cls;
}

CArchive::Tag CArchive::ReadTagAfter(std::uint16_t word, const CRuntimeClass* requested)
{
    // Short words are widened to the long form: 0x8005 becomes 0x80000005, and 0x0005 stays 5. The
    // new-class word has the class bit too and so reaches the class branch below.
    std::uint32_t tag = 0;
    if (word == kBigObjectTag)
        *this >> tag;
    else
        tag = (static_cast<std::uint32_t>(word & kClassTag) << 16) | (word & ~kClassTag);

    // The index is not checked here; the callers hold it against loadArray_.
    if ((tag & kBigClassTag) == 0)
        return Tag{nullptr, tag};

    const CRuntimeClass* cls = nullptr;
    if (word == kNewClassTag) {
        cls = ReadNewClass();
    } else {
        const std::uint32_t index = tag & ~kBigClassTag;
        // Classes and objects share the array, so an index in range may still name an object.
        if (index == 0 || index >= loadArray_.size() || loadArray_[index].cls == nullptr)
            Fail(ArchiveException::Cause::badIndex, "reference to an unknown class");
        cls = loadArray_[index].cls;
    }
    if (requested != nullptr && !cls->IsDerivedFrom(requested))
        Fail(ArchiveException::Cause::badClass,
             std::string("stored ") + cls->className + " where " + requested->className + " was expected");
    // A class entry never changes once made, so the same word asked as the
    // same kind gives this answer again.
    if (word != kNewClassTag && word != kBigObjectTag)
        knownClasses_[word % kKnownClassSlots] = {word, requested, cls};
    return Tag{cls, 0};
}

std::unique_ptr<CObject> CArchive::ReadOwnedObject(const CRuntimeClass* requested)
{
    RequireLoading();
    const Tag tag = ReadTag(requested);
    if (tag.cls == nullptr) {
        if (tag.objectIndex == 0)
            return nullptr;
        // Both outcomes refuse the record; this test only separates a bad index from a second
        // owner.
        if (tag.objectIndex >= loadArray_.size() || loadArray_[tag.objectIndex].object == nullptr)
            Fail(ArchiveException::Cause::badIndex, "reference to an unknown object");
        Fail(ArchiveException::Cause::badIndex, "an object that has an owner is stored a second time");
    }

    std::unique_ptr<CObject> object(tag.cls->CreateObject());
    // Registered before its data is read, in the order WriteObject numbers it, so that inner
    // records can refer back to it. The entry does not own the object, which must stay alive while
    // later records may refer to it.
    loadArray_.push_back({nullptr, object.get()});
    NextIndex();
    try {
        object->Serialize(*this);
    } catch (OutOfReachException& e) {
        // Exceptions from Serialize need not come through Fail, and unwinding destroys the object
        // while loadArray_ still points to it, so the archive is closed to further use here.
        failed_ = true;
        // Each enclosing object adds its class as the exception passes, innermost first.
        e.AddHolder(tag.cls->className);
        throw;
    } catch (...) {
        failed_ = true;
        throw;
    }
    return object;
}

CObject* CArchive::ReadReference(const CRuntimeClass* requested)
{
    RequireLoading();
    const Tag tag = ReadTag(requested);
    if (tag.cls != nullptr)
        Fail(ArchiveException::Cause::badClass, "a new object where a reference was expected");
    if (tag.objectIndex == 0)
        return nullptr;
    if (tag.objectIndex >= loadArray_.size() || loadArray_[tag.objectIndex].object == nullptr)
        Fail(ArchiveException::Cause::badIndex, "reference to an unknown object");
    CObject* object = loadArray_[tag.objectIndex].object;
    // The object may have been read as another kind, so its actual class is tested.
    if (requested != nullptr && !object->IsKindOf(requested))
        Fail(ArchiveException::Cause::badClass, "reference to an object of the wrong kind");
    return object;
}
