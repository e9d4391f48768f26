#pragma once
// Every message the program shows goes through one sink: the Qt message box
// in the program, a recording sink in tests. Texts may carry rich-text
// markup; callers escape user text they insert.

#include "platform/Export.h"
#include "platform/MessageBoxFlags.h"

#include <QString>

#include <deque>
#include <vector>

class DZ_EXPORT utMessageSink {
public:
    virtual ~utMessageSink() = default;
    // Shows the text and returns the button pressed (IDOK, IDYES, ...).
    virtual int Show(const QString& text, unsigned type, const QString& caption) = 0;
};

namespace dz::util {

// The caption used when a caller gives none.
DZ_EXPORT QString DefaultMessageCaption();

// Installs the sink (not owned); nullptr restores the default, which writes
// to the standard error stream and answers with the default button.
// Returns the previous sink.
DZ_EXPORT utMessageSink* SetMessageSink(utMessageSink* sink);

// Shows a message; an empty caption means the program's name.
DZ_EXPORT int MessageBoxText(const QString& text, unsigned type = MB_OK, const QString& caption = QString());
// Shows a string-table text; an unknown id shows "UNKNOWN STRING REQUESTED".
DZ_EXPORT int MessageBoxById(int stringId, unsigned type = MB_OK);

// The button a box of this type answers when nobody chooses: its default.
DZ_EXPORT int DefaultMessageResult(unsigned type);

} // namespace dz::util

// Records messages instead of showing them and answers from a queue of
// scripted results (the default button when the queue is empty). Installs
// itself while it lives.
class DZ_EXPORT utRecordingMessageSink : public utMessageSink {
public:
    struct Message {
        QString text;
        unsigned type = 0;
        QString caption;
    };

    utRecordingMessageSink();
    ~utRecordingMessageSink() override;
    utRecordingMessageSink(const utRecordingMessageSink&) = delete;
    utRecordingMessageSink& operator=(const utRecordingMessageSink&) = delete;

    int Show(const QString& text, unsigned type, const QString& caption) override;

    void QueueAnswer(int result) { answers_.push_back(result); }
    const std::vector<Message>& Messages() const { return messages_; }
    void Clear() { messages_.clear(); }

private:
    std::vector<Message> messages_;
    std::deque<int> answers_;
    utMessageSink* previous_ = nullptr;
};
