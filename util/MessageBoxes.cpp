/*
 * Sends every message to the installed sink, or to the standard error stream with the default
 * button as the answer when there is none. All callers share one sink pointer, and a recording
 * sink puts itself there and restores the one it found, so nested recorders must be destroyed in
 * reverse order.
 */
#include "util/MessageBoxes.h"

#include "resources/StringTable.h"

#include <cstdio>

using namespace dz::util;

namespace {

utMessageSink*& CurrentSink()
{
    static utMessageSink* sink = nullptr;
    return sink;
}

} // namespace

QString dz::util::DefaultMessageCaption()
{
    return QStringLiteral("Dravon Zentaro");
}

int dz::util::DefaultMessageResult(unsigned type)
{
    const unsigned buttons = type & MB_TYPEMASK;
    // MB_YESNOCANCEL with MB_DEFBUTTON2 picks column 1 of its row, IDNO.
    const int button = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    // The button type is the row index, so the rows must follow the values of the MB_ constants.
    // Boxes with fewer than three buttons repeat their last one.
    static const int kButtons[][3] = {
        {IDOK, IDOK, IDOK},               // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},       // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},     // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},          // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},              // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},    // MB_RETRYCANCEL
    };
    // A type beyond the table has no row to read.
    if (buttons > MB_RETRYCANCEL)
        return IDOK;
    return kButtons[buttons][button];
}

utMessageSink* dz::util::SetMessageSink(utMessageSink* sink)
{
    utMessageSink* previous = CurrentSink();
    CurrentSink() = sink;
    return previous;
}

int dz::util::MessageBoxText(const QString& text, unsigned type, const QString& caption)
{
    const QString shownCaption = caption.isEmpty() ? DefaultMessageCaption() : caption;
    if (utMessageSink* sink = CurrentSink())
        return sink->Show(text, type, shownCaption);
    std::fprintf(stderr, "%s: %s\n", qPrintable(shownCaption), qPrintable(text));
    return DefaultMessageResult(type);
}

int dz::util::MessageBoxById(int stringId, unsigned type)
{
    const QString text = dz::resources::FindResourceString(stringId).value_or(QStringLiteral("UNKNOWN STRING REQUESTED"));
    return MessageBoxText(text, type);
}

utRecordingMessageSink::utRecordingMessageSink() : previous_(SetMessageSink(this))
{
}

utRecordingMessageSink::~utRecordingMessageSink()
{
    SetMessageSink(previous_);
}

int utRecordingMessageSink::Show(const QString& text, unsigned type, const QString& caption)
{
    // The message is recorded before an answer is chosen, so it is kept whether or not one was
    // queued.
    messages_.push_back({text, type, caption});
    if (answers_.empty())
        return DefaultMessageResult(type);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}
