/*
 * Checks message boxes and the string table they take their texts from, without opening a window.
 * While a utRecordingMessageSink lives, it records each box's text, type and caption and answers
 * in the user's place. Answers come first from its queue and then from the box's default button.
 * Sinks nest, and the newest one receives the messages.
 */
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace dz::resources;
using namespace dz::util;

namespace {

TEST(MessageBoxes, ByIdShowsTheTableTextWithTheProgramCaption)
{
    utRecordingMessageSink sink;
    EXPECT_EQ(MessageBoxById(103, MB_OK | MB_ICONSTOP), IDOK);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("Error al ordenar contornos. Compruebe si hay alguno superpuesto."));
    EXPECT_EQ(sink.Messages()[0].type, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(sink.Messages()[0].caption, QStringLiteral("Dravon Zentaro"));
}

TEST(MessageBoxes, UnknownIdShowsAFixedText)
{
    utRecordingMessageSink sink;
    MessageBoxById(-42);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("UNKNOWN STRING REQUESTED"));
}

TEST(MessageBoxes, TextWithCaptionAndScriptedAnswers)
{
    utRecordingMessageSink sink;
    // The queued answer serves one box only. The next two calls find the queue empty, so
    // MB_DEFBUTTON2 picks No and the plain Yes/No/Cancel box picks Yes.
    sink.QueueAnswer(IDNO);
    EXPECT_EQ(MessageBoxText("¿Seguro?", MB_YESNO, "Pregunta"), IDNO);
    // An empty queue answers with the box's default button.
    EXPECT_EQ(MessageBoxText("¿Seguro?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBoxText("¿Seguro?", MB_YESNOCANCEL), IDYES);
    ASSERT_EQ(sink.Messages().size(), 3u);
    EXPECT_EQ(sink.Messages()[0].caption, QStringLiteral("Pregunta"));
}

TEST(MessageBoxes, SinksNestAndRestore)
{
    utRecordingMessageSink outer;
    {
        utRecordingMessageSink inner;
        MessageBoxText("inner");
        EXPECT_EQ(inner.Messages().size(), 1u);
    }
    // With the inner sink gone, messages must reach the outer one again. Its count of 1 also shows
    // that "inner" was not passed on to it.
    MessageBoxText("outer");
    ASSERT_EQ(outer.Messages().size(), 1u);
    EXPECT_EQ(outer.Messages()[0].text, QStringLiteral("outer"));
}

TEST(StringTable, IdsAreAscendingAndUnique)
{
    // Without this check an empty table would pass, because the loop below would compare nothing.
    ASSERT_GT(ResourceStringCount(), 0u);
    for (std::size_t i = 1; i < ResourceStringCount(); ++i)
        EXPECT_LT(ResourceStringIdAt(i - 1), ResourceStringIdAt(i)) << "at index " << i;
}

TEST(StringTable, SpanishTextsKeepTheirAccents)
{
    EXPECT_EQ(ResourceString(57345), QStringLiteral("Preparado"));
    EXPECT_TRUE(ResourceString(212).contains(QString::fromUtf8("líneas")));
    // An id that is not in the table gives an empty text here; only FindResourceString tells a
    // missing id from an empty string.
    EXPECT_TRUE(ResourceString(1).isEmpty());
    EXPECT_FALSE(FindResourceString(1).has_value());
}

} // namespace
