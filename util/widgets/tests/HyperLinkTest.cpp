// The link control: colours while hovering and after a visit, the link it
// opens, and the report of a failed open.

#include "util/MessageBoxes.h"
#include "util/widgets/utHyperLink.h"

#include <QEnterEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// Opens nothing; records what it was asked and answers as told.
class ScopedOpener {
public:
    // SetOpener hands back the opener it replaces, which is kept for the destructor. The installed
    // function holds a pointer to this object, so the object must stay in place until its
    // destructor has put the earlier opener back.
    explicit ScopedOpener(bool succeed)
        : previous_(utHyperLink::SetOpener([this, succeed](const QUrl& url) {
              opened.push_back(url);
              return succeed;
          }))
    {
    }
    ~ScopedOpener() { utHyperLink::SetOpener(previous_); }
    std::vector<QUrl> opened;

private:
    utHyperLink::Opener previous_;
};

// sendEvent delivers the event before it returns, so a test can check the link's look straight
// afterwards without a real pointer or an event loop.
void Enter(QWidget& widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&widget, &enter);
}

} // namespace

TEST(utHyperLink, HoveringUnderlinesInTheHoverColourAndLeavingRestoresTheLook)
{
    utHyperLink link(QStringLiteral("Foro de usuarios"));
    link.SetLink(QStringLiteral("https://korvane.example/foro"));
    link.show();
    EXPECT_EQ(link.palette().color(QPalette::WindowText), utHyperLink::LinkColour());
    EXPECT_FALSE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link.toolTip(), QStringLiteral("https://korvane.example/foro"));

    Enter(link);
    EXPECT_TRUE(link.IsOver());
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), utHyperLink::HoverColour());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&link, &leave);
    EXPECT_FALSE(link.IsOver());
    EXPECT_FALSE(link.font().underline());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), utHyperLink::LinkColour());
}

TEST(utHyperLink, AClickOpensTheLinkOrTheControlsOwnTextAndMarksItVisited)
{
    ScopedOpener opener(true);
    // No link is set here, so the click has to fall back on the control's own text as the address.
    utHyperLink link(QStringLiteral("https://korvane.example/ayuda"));
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://korvane.example/ayuda")));
    EXPECT_TRUE(link.IsVisited());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), utHyperLink::VisitedColour());

    // A path is opened as a local file, never through a command line.
    EXPECT_EQ(utHyperLink::OpenUrl(QStringLiteral("/opt/dz/Help/index.htm"), 1), utHyperLink::kOpened);
    // fromLocalFile adds the file scheme. A QUrl made from the bare path would have no scheme and
    // compare unequal, so this shows that the path was recognised as a file.
    EXPECT_EQ(opener.opened.back(), QUrl::fromLocalFile(QStringLiteral("/opt/dz/Help/index.htm")));
}

TEST(utHyperLink, AFailedOpenBeepsAndReportsTheCodeText)
{
    ScopedOpener opener(false);
    // The sink must exist before the click, since the report is made while the click is handled.
    utRecordingMessageSink sink;
    utHyperLink link(QStringLiteral("mailto:soporte@korvane.example"));
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_FALSE(link.IsVisited());
    ASSERT_EQ(sink.Messages().size(), 1u);
    // The opener answers only true or false, so a refusal carries no code of its own, and the text
    // about a missing associated program is expected. The heading and the reason are separated by
    // an empty line.
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("No se ha podido abrir el enlace:\n\nNo hay ningún programa "
                                                      "asociado\na la extensión de este archivo."));
    EXPECT_EQ(sink.Messages()[0].type, MB_OK | MB_ICONEXCLAMATION);
}

TEST(utHyperLink, EachFailureCodeHasItsOwnText)
{
    // A sharing violation, its text whole with the blank it ends with.
    utRecordingMessageSink sink;
    utHyperLink::ReportError(26);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text,
              QStringLiteral("No se ha podido abrir el enlace:\n\nSe ha producido una infracción de uso compartido. "));

    // Every known code reads differently from the others and from an
    // unknown code, which names the code.
    std::set<QString> texts;
    // insert().second is false when the text is already in the set, so two codes sharing a text
    // fail at the second one, with its number in the message. The unknown text is matched by its
    // beginning because it ends with the code.
    for (int code : {0, 2, 3, 5, 8, 11, 26, 27, 28, 29, 30, 31, 32}) {
        const QString text = utHyperLink::ErrorText(code);
        EXPECT_FALSE(text.startsWith(QStringLiteral("Se ha producido un error desconocido"))) << code;
        EXPECT_TRUE(texts.insert(text).second) << code;
    }
    EXPECT_EQ(texts.size(), 13u);
    // 1 and 4 lie in gaps between the known codes, 33 is just above the highest and -1 below the
    // lowest, so neither a range test nor a nearest match would pass.
    for (int code : {1, 4, 33, -1})
        EXPECT_EQ(utHyperLink::ErrorText(code), QStringLiteral("Se ha producido un error desconocido (%1).").arg(code));
    EXPECT_EQ(utHyperLink::ErrorText(2), QStringLiteral("No se encuentra el archivo indicado."));
    EXPECT_EQ(utHyperLink::ErrorText(30), QStringLiteral("La transacción DDE no se ha podido completar\nporque se "
                                                         "estaban procesando\notras transacciones DDE."));
}
