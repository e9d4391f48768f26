#pragma once
// The stored-data archive: little-endian packed values, length-prefixed
// strings and polymorphic object records, byte for byte as project files,
// tool databases, clipboard data and undo snapshots hold them.
//
// CONTRACT
// - Loading trusts nothing: every length and count is checked against the
//   bytes that remain, class names must be registered with the same schema,
//   an object must be of the kind the reader asks for. Any failure throws
//   ArchiveException and leaves the archive unusable (every later call
//   throws), so a half-read object can never be referred to again.
// - An object read as owned is returned as std::unique_ptr; a stored
//   back-reference cannot give an owned object a second owner.
//
// IMPLEMENTATION DETAILS
// Object record: null is the word 0. A class met for the first time: 0xFFFF,
// schema word, name-length word, ASCII name. A class met before: 0x8000|index.
// An object met before: its index. Classes and objects share one index count,
// starting at 1; indices of 0x7FFF or more are the word 0x7FFF followed by a
// dword (top bit set for a class).

#include "platform/ArchiveException.h"
#include "platform/ArchiveStoreMap.h"
#include "platform/CFile.h"
#include "platform/CObject.h"
#include "platform/Export.h"

#include <QString>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "stored formats are little-endian and written from memory");

class DZ_EXPORT CArchive {
public:
    enum Mode { load, store };

    CArchive(CFile& file, Mode mode);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return mode_ == load; }
    bool IsStoring() const { return mode_ == store; }
    CFile& GetFile() { return file_; }
    std::int64_t BytesRemaining() const { return file_.Remaining(); }

    // Raw bytes. Read throws ArchiveException(endOfFile) when fewer remain.
    // Bytes that fit the window the stream lends are copied in place.
    void Write(const void* data, std::int64_t count)
    {
        if (mode_ == store && !failed_ && file_.PutInWindow(data, count))
            return;
        WriteThrough(data, count);
    }
    void Read(void* data, std::int64_t count)
    {
        if (mode_ == load && !failed_ && file_.TakeFromWindow(data, count))
            return;
        ReadThrough(data, count);
    }

    // Reads count bytes only where the stream has them at hand, and says so;
    // otherwise reads nothing, for the caller to read field by field (with
    // each field's own refusal where the bytes run out).
    bool ReadIfAtHand(void* data, std::int64_t count)
    {
        return mode_ == load && !failed_ && file_.TakeFromWindow(data, count);
    }

    // Throws ArchiveException(badLength) unless count is non-negative and
    // count items of at least minBytesEach bytes can still follow.
    // Counts whose items fit the bytes the stream has at hand pass inline,
    // without asking the stream where it stands.
    void CheckCount(std::int64_t count, std::int64_t minBytesEach)
    {
        const CFile::Window* window = file_.ReadWindow();
        if (window != nullptr && mode_ == load && count >= 0 && minBytesEach > 0 && count <= kMaxInlineCount
            && minBytesEach <= kMaxInlineCount && count * minBytesEach <= window->end - window->next)
            return;
        CheckCountAgainstStream(count, minBytesEach);
    }

    CArchive& operator<<(bool v);
    CArchive& operator<<(char v) { return WriteValue(v); }
    CArchive& operator<<(signed char v) { return WriteValue(v); }
    CArchive& operator<<(unsigned char v) { return WriteValue(v); }
    CArchive& operator<<(short v) { return WriteValue(v); }
    CArchive& operator<<(unsigned short v) { return WriteValue(v); }
    CArchive& operator<<(int v) { return WriteValue(v); }
    CArchive& operator<<(unsigned int v) { return WriteValue(v); }
    CArchive& operator<<(long long v) { return WriteValue(v); }
    CArchive& operator<<(unsigned long long v) { return WriteValue(v); }
    CArchive& operator<<(float v) { return WriteValue(v); }
    CArchive& operator<<(double v) { return WriteValue(v); }
    CArchive& operator<<(const QString& s) { WriteString(s); return *this; }
    // long is 64-bit here but 32-bit in every stored layout; wchar_t is
    // 32-bit here but 16-bit in stored text. Neither may reach an archive.
    CArchive& operator<<(long) = delete;
    CArchive& operator<<(unsigned long) = delete;
    CArchive& operator<<(wchar_t) = delete;
    CArchive& operator<<(const char*) = delete;

    CArchive& operator>>(bool& v)
    {
        std::uint8_t b = 0;
        ReadValue(b);
        v = b != 0;
        return *this;
    }
    CArchive& operator>>(char& v) { return ReadValue(v); }
    CArchive& operator>>(signed char& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned char& v) { return ReadValue(v); }
    CArchive& operator>>(short& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned short& v) { return ReadValue(v); }
    CArchive& operator>>(int& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned int& v) { return ReadValue(v); }
    CArchive& operator>>(long long& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned long long& v) { return ReadValue(v); }
    CArchive& operator>>(float& v) { return ReadValue(v); }
    CArchive& operator>>(double& v) { return ReadValue(v); }
    CArchive& operator>>(QString& s) { s = ReadString(); return *this; }
    CArchive& operator>>(long&) = delete;
    CArchive& operator>>(unsigned long&) = delete;
    CArchive& operator>>(wchar_t&) = delete;

    // Strings: written in the Unicode form; read in the Unicode form or the
    // 8-bit form (Windows-1252 text).
    void WriteString(const QString& text);
    QString ReadString();

    // Writes null, a first occurrence with its class record and data, or a
    // back-reference to an object already written to this archive.
    void WriteObject(const CObject* object);

    // Reads an object that the caller will own. Null comes back as nullptr.
    // Fails on a back-reference to an object read before (it has an owner).
    std::unique_ptr<CObject> ReadOwnedObject(const CRuntimeClass* requested);

    template <class T>
    std::unique_ptr<T> ReadOwned()
    {
        std::unique_ptr<CObject> object = ReadOwnedObject(RUNTIME_CLASS(T));
        return std::unique_ptr<T>(static_cast<T*>(object.release()));
    }

    // Reads a reference to an object read earlier from this archive (or
    // null); a new object here is refused, since nothing would own it.
    CObject* ReadReference(const CRuntimeClass* requested);

private:
    template <class T>
    CArchive& WriteValue(T v)
    {
        Write(&v, sizeof v);
        return *this;
    }
    template <class T>
    CArchive& ReadValue(T& v)
    {
        Read(&v, sizeof v);
        return *this;
    }

    struct LoadEntry {
        const CRuntimeClass* cls = nullptr;  // set for class entries
        CObject* object = nullptr;           // set for object entries
    };
    struct StoredClass {
        const CRuntimeClass* cls = nullptr;
        std::uint32_t index = 0;
    };
    struct Tag {
        const CRuntimeClass* cls = nullptr;  // a class record (new or known)
        std::uint32_t objectIndex = 0;       // otherwise: 0 null, else object
    };

    // The largest index count an archive may reach: archives written
    // elsewhere never go beyond it, so a larger index is corrupt data.
    static constexpr std::uint32_t kMaxMapCount = 0x3FFFFFFE;

    // A thread's load array room between archives (see CArchive.cpp).
    static constexpr std::size_t kKeptLoadEntries = std::size_t{1} << 21;
    static std::vector<LoadEntry>& SpareLoadArray();

    // Inline count checks take counts and sizes up to this (their product
    // cannot overflow); larger ones are checked by the stream.
    static constexpr std::int64_t kMaxInlineCount = std::int64_t{1} << 31;
    void CheckCountAgainstStream(std::int64_t count, std::int64_t minBytesEach);
    void WriteThrough(const void* data, std::int64_t count);
    void ReadThrough(void* data, std::int64_t count);
    // Every record read passes these checks: inline, with only the
    // refusals as calls.
    void RequireLoading()
    {
        if (failed_ || mode_ != load)
            RefuseLoading();
    }
    [[noreturn]] void RefuseLoading();
    void RequireStoring();
    [[noreturn]] void Fail(ArchiveException::Cause cause, const std::string& what);
    void WriteIndex(std::uint32_t index, bool isClass);
    void WriteClass(const CRuntimeClass* cls);
    // A drawing repeats a few class words (an object, its outline, its
    // spans), each asked for as the same kind: a word met before with the
    // same kind is answered from a small table, without looking the class
    // up or checking its kind again.
    Tag ReadTag(const CRuntimeClass* requested)
    {
        std::uint16_t word = 0;
        Read(&word, sizeof word);
        const KnownClass& known = knownClasses_[word % kKnownClassSlots];
        if (known.word == word && known.requested == requested && known.cls != nullptr)
            return Tag{known.cls, 0};
        return ReadTagAfter(word, requested);
    }
    Tag ReadTagAfter(std::uint16_t word, const CRuntimeClass* requested);
    const CRuntimeClass* ReadNewClass();
    std::uint32_t NextIndex()
    {
        if (mapCount_ >= kMaxMapCount)
            RefuseIndex();
        return mapCount_++;
    }
    [[noreturn]] void RefuseIndex();

    CFile& file_;
    Mode mode_;
    bool failed_ = false;
    std::uint32_t mapCount_ = 1;
    dz::detail::ArchiveStoreMap storeMap_;
    // An archive meets few classes, one object after another of the same
    // class: a short list, searched from the class met last, finds them
    // without a lookup among the objects.
    std::vector<StoredClass> storedClasses_;
    std::size_t lastClass_ = 0;
    std::vector<LoadEntry> loadArray_;
    // Class words read before, the kind each was asked as and its class
    // (see ReadTag).
    struct KnownClass {
        std::uint16_t word = 0;
        const CRuntimeClass* requested = nullptr;
        const CRuntimeClass* cls = nullptr;
    };
    static constexpr std::size_t kKnownClassSlots = 16;
    KnownClass knownClasses_[kKnownClassSlots];
};

// Wide-text limits of the stored forms.
inline constexpr int kMaxStoredClassNameLength = 63;
