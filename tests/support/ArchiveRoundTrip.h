#pragma once
// One object to stored bytes and back, for tests of stored forms.

#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>

inline QByteArray StoreObject(const CObject& object)
{
    CMemFile file;
    CArchive ar(file, CArchive::store);
    ar.WriteObject(&object);
    return file.Data();
}

// Reads one object of class T; a record that leaves bytes unread fails the
// test, since those bytes belong to no field.
template <class T>
std::unique_ptr<T> LoadObject(const QByteArray& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    auto object = ar.ReadOwned<T>();
    EXPECT_EQ(ar.BytesRemaining(), 0);
    return object;
}
