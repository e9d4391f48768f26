#pragma once
// The check every editing command's test runs: the command recorded exactly
// one undo step, undoing it gives back every object's and layer's stored
// state as before the command and redoing it the state after, twice over.
// Objects are matched by GUID (undo puts objects back at the end of their
// layers, so order does not count); a layer's state is its own fields and
// the GUIDs of its objects. An object's modification count is left out:
// every transform counts up, also the inverse one an undo applies. Objects
// are compared as they read back from their bytes, so that what a contour
// caches (its area, once asked) does not count.
//
//   UndoChecker check(document);
//   ... run the command ...
//   EXPECT_TRUE(check.OneStep());

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/umUndoManager.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcSelectionList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class UndoChecker {
public:
    using State = std::map<QByteArray, QByteArray>;

    explicit UndoChecker(vcDrawingDocument& document) : UndoChecker(document, *document.FindUndoManager()) {}
    // For documents whose history is not the one FindUndoManager answers.
    UndoChecker(vcDrawingDocument& document, umUndoManager& undo)
        : document_(document), undo_(undo), before_(Capture(document)), steps_(undo.GetUndoCount()),
          redoSteps_(undo.GetRedoCount())
    {
    }

    static State Capture(vcDrawingDocument& document)
    {
        State state = DrawingBytes(document.GetLayerManager());
        for (auto& [id, bytes] : state)
            bytes = WithoutCount(Canonical(bytes));
        for (const auto& layer : document.GetLayerManager().GetLayers()) {
            QByteArray bytes;
            bytes += layer->GetName().toUtf8() + '|';
            bytes += QByteArray::number(static_cast<qulonglong>(layer->GetColour())) + '|';
            bytes += QByteArray::number(static_cast<int>(layer->IsVisible())) +
                     QByteArray::number(static_cast<int>(layer->IsLocked())) +
                     QByteArray::number(static_cast<int>(layer->IsSystemLayer())) +
                     QByteArray::number(static_cast<int>(layer->IsBitmapLayer())) + '|';
            std::vector<QByteArray> ids;
            for (const vcCadObject* object : layer->Objects())
                ids.push_back(GuidKey(object->GetId()));
            std::sort(ids.begin(), ids.end());
            for (const QByteArray& id : ids)
                bytes += id;
            state["layer:" + GuidKey(layer->GetId())] = bytes;
        }
        return state;
    }

    const State& Before() const { return before_; }

    // Exactly one new step; undo, redo, undo, redo go between the two
    // states. The history ends as the command left it.
    ::testing::AssertionResult OneStep()
    {
        const State after = Capture(document_);
        if (undo_.GetUndoCount() != steps_ + 1)
            return ::testing::AssertionFailure()
                   << "undo steps " << undo_.GetUndoCount() << ", expected " << steps_ + 1;
        if (after == before_)
            return ::testing::AssertionFailure() << "the command changed nothing";
        for (int round = 0; round < 2; ++round) {
            document_.GetSelection().Clear();
            if (!undo_.Undo(&document_))
                return ::testing::AssertionFailure() << "undo failed";
            if (const State undone = Capture(document_); undone != before_)
                return ::testing::AssertionFailure() << "undo did not restore the state before: "
                                                     << Difference(before_, undone);
            if (!undo_.Redo(&document_))
                return ::testing::AssertionFailure() << "redo failed";
            if (const State redone = Capture(document_); redone != after)
                return ::testing::AssertionFailure() << "redo did not restore the state after: "
                                                     << Difference(after, redone);
        }
        return ::testing::AssertionSuccess();
    }

    // Nothing changed, and both history lists are as they were.
    ::testing::AssertionResult Unchanged() const
    {
        if (undo_.GetUndoCount() != steps_ || undo_.GetRedoCount() != redoSteps_)
            return ::testing::AssertionFailure() << "the history changed";
        if (Capture(document_) != before_)
            return ::testing::AssertionFailure() << "the drawing changed";
        return ::testing::AssertionSuccess();
    }

private:
    // Where two states part: a key only one holds, or the first byte that
    // differs.
    static std::string Difference(const State& expected, const State& actual)
    {
        for (const auto& [key, bytes] : expected) {
            const auto found = actual.find(key);
            if (found == actual.end())
                return "missing " + key.toHex().toStdString();
            if (found->second == bytes)
                continue;
            const QByteArray& other = found->second;
            qsizetype at = 0;
            while (at < bytes.size() && at < other.size() && bytes[at] == other[at])
                ++at;
            return "object " + key.toHex().toStdString() + " differs at byte " + std::to_string(at) + " of " +
                   std::to_string(bytes.size()) + "/" + std::to_string(other.size()) + ": " +
                   bytes.mid(at > 8 ? at - 8 : 0, 24).toHex(' ').toStdString() + " | " +
                   other.mid(at > 8 ? at - 8 : 0, 24).toHex(' ').toStdString();
        }
        return "an object more";
    }

    // The bytes of the object read back from them: what a contour caches
    // is written as it stands, and a read object has computed nothing yet.
    static QByteArray Canonical(const QByteArray& bytes)
    {
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load);
        try {
            std::unique_ptr<CObject> object = ar.ReadOwnedObject(RUNTIME_CLASS(CObject));
            return object ? StoredBytes(*object) : bytes;
        } catch (...) {
            return bytes;
        }
    }

    // The record of a class met first: 0xFFFF, schema, name length, name;
    // then version 4, id 16, layer id 16, reserved 12, flags 4, count.
    static QByteArray WithoutCount(QByteArray bytes)
    {
        if (bytes.size() < 6 || static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xFF)
            return bytes;
        const int nameLength = static_cast<unsigned char>(bytes[4]) | (static_cast<unsigned char>(bytes[5]) << 8);
        const int offset = 6 + nameLength + 4 + 16 + 16 + 12 + 4;
        if (bytes.size() >= offset + 4)
            bytes.replace(offset, 4, QByteArray(4, '\0'));
        return bytes;
    }

    vcDrawingDocument& document_;
    umUndoManager& undo_;
    State before_;
    int steps_;
    int redoSteps_;
};
