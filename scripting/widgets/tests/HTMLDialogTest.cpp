// Scripts' HTML forms in the real web view dialog, under an X server: the
// shipped Círculos form filled from its script, changed by JavaScript and
// by keys typed into the view, and confirmed with its own OK button; Cancel,
// a number field holding no number, and the window's close box.

#include "project/MemoryProjectStorage.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadMarker.h"
#include "scripting/luaScriptEngine.h"
#include "scripting/luaScriptRunner.h"
#include "scripting/tests/ScriptDocumentDouble.h"
#include "scripting/widgets/luaFormPagePolicy.h"
#include "scripting/widgets/luaHTML_DialogService.h"
#include "scripting/widgets/luaHTML_DialogWindow.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Upper limit for each qWaitFor below. A wait ends as soon as its condition holds, so the full 20
// seconds are spent only when something fails.
constexpr int kWaitMilliseconds = 20000;

// Finds the dialog by its type among the top-level windows, because the tests hold no pointer to
// it: it appears while luaScriptRunner is still running the script. Hidden dialogs are passed
// over, and null means that none is up at the moment.
luaHTML_DialogWindow* ShownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<luaHTML_DialogWindow*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Runs JavaScript in the page (the page's own world unless told) and
// waits for its result.
QVariant Js(luaHTML_DialogWindow& dialog, const QString& code, quint32 world = QWebEngineScript::MainWorld)
{
    struct Answer {
        bool done = false;
        QVariant value;
    };
    // Shared between this function and the callback: if the wait below gives up, the page may
    // still answer after the function has returned, and the callback then needs somewhere valid to
    // write.
    auto answer = std::make_shared<Answer>();
    dialog.View()->page()->runJavaScript(code, world, [answer](const QVariant& value) {
        answer->value = value;
        answer->done = true;
    });
    // qWaitFor runs the event loop, which is what lets the answer arrive. On a timeout the test is
    // marked as failed, but the function still goes on and returns an invalid QVariant.
    EXPECT_TRUE(QTest::qWaitFor([answer] { return answer->done; }, kWaitMilliseconds)) << code.toStdString();
    return answer->value;
}

// Once the dialog shows, its page is filled and its channel is up, `act`
// plays the user; it returns after the dialog closed.
void WhenTheDialogShows(std::function<void(luaHTML_DialogWindow&)> act)
{
    // Made on the heap because this function returns before there is a dialog. The caller starts
    // the script next, and the timer fires from the event loop that runs while the script's dialog
    // is up.
    auto* poll = new QTimer;
    // The handler keeps its own copy of `act`, but whatever `act` captured by reference must live
    // until the script run is over.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        luaHTML_DialogWindow* dialog = ShownDialog();
        // Not up yet: the timer stays on and looks again at its next tick.
        if (dialog == nullptr)
            return;
        // Stopped before the waits below, since they run the event loop and a live timer would
        // enter this handler again from inside itself.
        poll->stop();
        poll->deleteLater();
        // The two waits follow different events. IsFilled turns true when the load has finished
        // and the values were sent to the page; dzReady is set when the channel has handed over
        // the bridge object. A click before the second would do nothing, as the bound buttons
        // check for the bridge first.
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->IsFilled(); }, kWaitMilliseconds));
        // dzReady is set on the window of the bridge's world, so asking in the page's own world
        // would never find it.
        ASSERT_TRUE(QTest::qWaitFor(
            [dialog] { return Js(*dialog, QStringLiteral("window.dzReady === true"), QWebEngineScript::ApplicationWorld).toBool(); },
            kWaitMilliseconds));
        act(*dialog);
        // A dialog that `act` left open is cancelled here, so that the script's ShowDialog returns
        // and the test can go on.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start(20);
}

// The click is made in the page's own world, yet it reaches the listeners bound in the bridge's
// world because both share one document. The return says only that the click was delivered: the
// bridge's call into the window comes later, so callers wait for its effect.
void Click(luaHTML_DialogWindow& dialog, const char* button)
{
    Js(dialog, QStringLiteral("document.getElementById('%1').click(); true").arg(QLatin1String(button)));
}

struct HTMLDialog : ::testing::Test {
    // Spanish makes the comma the default locale's decimal separator, which ParseNumber looks up
    // at each call; the tests that type a comma depend on it.
    HTMLDialog() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    ~HTMLDialog() override { QLocale::setDefault(QLocale::c()); }

    ScriptDocumentDouble documents;
    luaHTML_DialogService dialogs;
    // Collects messages from the window and from the script's MessageBox alike, in order of
    // arrival; the tests count them and read them by position.
    utRecordingMessageSink sink;
};

// Takes a shipped script through a whole run. The player is set up first because RunFile returns
// only after the dialog has closed; what the player read from the page is therefore kept in
// `shown` and compared at the end.
TEST_F(HTMLDialog, CirculosFillsItsPageAndDrawsWhatTheUserLeftThere)
{
    QVariantList shown;
    WhenTheDialogShows([&shown](luaHTML_DialogWindow& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Diálogo"));
        EXPECT_EQ(dialog.size(), QSize(440, 400));
        shown = Js(dialog, QStringLiteral("[document.getElementById('titulo').textContent, "
                                          "document.getElementById('capa').value, document.getElementById('cantidad').value, "
                                          "document.getElementById('radio').value, document.getElementById('marcas').checked, "
                                          "document.getElementsByName('disposicion')[0].checked]"))
                    .toList();
        // The radius is written with the Spanish comma. The count field is left focused with its
        // content selected, so that the key typed below replaces the 5 instead of being added to
        // it.
        Js(dialog, QStringLiteral("document.getElementById('capa').value = 'Aros'; "
                                  "document.getElementById('radio').value = '7,5'; "
                                  "document.getElementById('marcas').checked = true; "
                                  "document.getElementsByName('disposicion')[2].checked = true; "
                                  "var c = document.getElementById('cantidad'); c.focus(); c.select(); true"));
        // Key events need an active window and a focused view; the short wait gives both requests
        // time to take effect.
        dialog.activateWindow();
        dialog.View()->setFocus();
        QTest::qWait(200);
        // The web view passes its input to a child widget, its focus proxy, so the keys are sent
        // there.
        QTest::keyClicks(dialog.View()->focusProxy(), QStringLiteral("3"));
        // The key is handled by the web engine asynchronously. Pressing OK at once could gather
        // the old count, so the field is polled until it shows the new one.
        EXPECT_TRUE(QTest::qWaitFor(
            [&dialog] { return Js(dialog, QStringLiteral("document.getElementById('cantidad').value")).toString() == QStringLiteral("3"); },
            kWaitMilliseconds));
        Click(dialog, "ButtonOK");
        // OK travels from the page through the channel to the window, so the dialog closes some
        // time after Click has returned.
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, kWaitMilliseconds));
    });
    EXPECT_EQ(luaScriptRunner::RunFile(QStringLiteral(DZ_SOURCE_DIR "/data/Scripts/_01Ejemplos/Círculos.lua")),
              luaScriptEngine::kSucceeded);
    // An input's value is text whatever its field's kind, so the count and the radius are compared
    // as the strings 5 and 10; only the two checked states are booleans.
    EXPECT_EQ(shown, (QVariantList{QStringLiteral("Círculos en el centro del trabajo"), QStringLiteral("Círculos"),
                                   QStringLiteral("5"), QStringLiteral("10"), false, true}));
    // The layer is looked up by the name entered in the page, not by the initial one, so finding
    // it shows that the text field came back to the script.
    vcCadLayer* layer = documents.Doc().GetLayerManager().FindLayerWithName(QStringLiteral("Aros"));
    ASSERT_NE(layer, nullptr);
    // Three concentric circles of 7.5, 15 and 22.5 and their centre marks.
    ASSERT_EQ(layer->Count(), 6);
    // The first object is the smallest circle: a radius of 7.5 gives a box 2 x 7.5 = 15 wide,
    // which shows that 7,5 was read with its decimals.
    EXPECT_DOUBLE_EQ(layer->Objects().GetHead()->GetBoundingBox().XLength(), 15.0);
    // The marks box was clear when the page was filled and ticked only by the player, so a marker
    // among the objects shows that the check box came back too.
    EXPECT_NE(dynamic_cast<vcCadMarker*>(layer->GetLastObject()), nullptr);
    // An empty sink means that no number field was turned down on the way.
    EXPECT_TRUE(sink.Messages().empty());
}

// The values the script reads back, reported in one box.
const QByteArray kReport = R"lua(-- KORVANE LUA SCRIPT
function Main(source)
  local d = HTML_Dialog(PAGE, 0, 0)
  d:AddTextField('capa', 'Uno')
  d:AddDoubleField('radio', 2.5)
  d:AddIntegerField('cantidad', 4)
  d:AddCheckBox('marcas', true)
  d:AddRadioGroup('disposicion', 2)
  local ok = d:ShowDialog()
  MessageBox(string.format('%s %s %g %d %s %d', tostring(ok), d:GetTextField('capa'), d:GetDoubleField('radio'),
    d:GetIntegerField('cantidad'), tostring(d:GetCheckBox('marcas')), d:GetRadioIndex('disposicion')))
  return true
end
)lua";

QByteArray Report()
{
    // Works on a copy, since replace changes the array in place. PAGE stands without quotes in the
    // script, so the replacement brings the Lua quotes along with the path.
    QByteArray text = kReport;
    return text.replace("PAGE", "'" DZ_SOURCE_DIR "/data/Scripts/_01Ejemplos/Circulos.html'");
}

// Gives each declared field a value other than its initial one: Uno becomes Dos, 2.5 becomes 9, 4
// becomes 8, the ticked box is cleared and the radio choice moves to the first button. A field
// that is wrongly written, or wrongly kept, then shows in the report.
void ChangeEverything(luaHTML_DialogWindow& dialog)
{
    Js(dialog, QStringLiteral("document.getElementById('capa').value = 'Dos'; "
                              "document.getElementById('radio').value = '9'; "
                              "document.getElementById('cantidad').value = '8'; "
                              "document.getElementById('marcas').checked = false; "
                              "document.getElementsByName('disposicion')[0].checked = true; true"));
}

// The page is edited and then given up. Cancel calls reject without gathering anything, so the
// script's getters return what it declared and ShowDialog returns false.
TEST_F(HTMLDialog, CancelKeepsTheInitialValues)
{
    WhenTheDialogShows([](luaHTML_DialogWindow& dialog) {
        // The script passes 0 for width and height, and the dialog comes up in the default size.
        EXPECT_EQ(dialog.size(), QSize(luaHTML_Dialog::kDefaultWidth, luaHTML_Dialog::kDefaultHeight));
        ChangeEverything(dialog);
        Click(dialog, "ButtonCancel");
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, kWaitMilliseconds));
    });
    luaScriptRunner::RunClipboardText(Report());
    // The one message is the script's own report; cancelling validates nothing, so the window adds
    // none.
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("false Uno 2.5 4 true 2"));
}

// Presses OK twice. The first try stops in ReadNumbers, before any field is written; the second
// goes through with the other edits still in the page, since a refused OK leaves the page as it
// was.
TEST_F(HTMLDialog, ANumberFieldWithoutANumberKeepsTheDialogOpen)
{
    WhenTheDialogShows([this](luaHTML_DialogWindow& dialog) {
        ChangeEverything(dialog);
        // The comma is turned into a point, and parsing then reads 2.5 and stops at the blank. As
        // that is short of the end of the text, the whole value is refused.
        Js(dialog, QStringLiteral("document.getElementById('radio').value = '2,5 mm'; true"));
        Click(dialog, "ButtonOK");
        // The message is the sign that OK was handled. Checking the dialog before it arrives would
        // prove nothing, as it would still be open in any case.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !sink.Messages().empty(); }, kWaitMilliseconds));
        EXPECT_TRUE(dialog.isVisible());
        // Blanks round a number are trimmed, and a point is accepted although the locale's
        // separator is a comma.
        Js(dialog, QStringLiteral("document.getElementById('radio').value = ' 0.125 '; true"));
        Click(dialog, "ButtonOK");
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, kWaitMilliseconds));
    });
    luaScriptRunner::RunClipboardText(Report());
    // One message from the refused OK, then the script's report after the accepted one.
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("El campo radio no contiene un número válido."));
    // The page counts radio buttons from 0 and the script from 1: ChangeEverything checks button
    // 0, which the script reports as 1.
    EXPECT_EQ(sink.Messages()[1].text, QStringLiteral("true Dos 0.125 8 false 1"));
}

TEST_F(HTMLDialog, TheCloseBoxCancels)
{
    WhenTheDialogShows([](luaHTML_DialogWindow& dialog) {
        ChangeEverything(dialog);
        // QDialog turns a close into a reject, directly and without the page taking part, so
        // unlike after a click there is nothing to wait for.
        dialog.close();
    });
    luaScriptRunner::RunClipboardText(Report());
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, QStringLiteral("false Uno 2.5 4 true 2"));
}

// A web server on this machine that counts the connections it is asked
// for and answers none.
class CountingServer {
public:
    CountingServer()
    {
        // With no port given the system picks a free one, so runs do not collide; Url reads the
        // number back.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // Takes every connection that is waiting, so that none goes uncounted when several
            // come close together.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                socket->close();
                // The server is the parent of its sockets and would keep them until its own end;
                // deleteLater frees each one sooner.
                socket->deleteLater();
            }
        });
    }
    // The slash is always written, so an empty path gives an address that ends in one; the tests
    // cut it off where the page's text brings its own.
    QString Url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(QLatin1String(path));
    }
    int connections = 0;

private:
    QTcpServer server_;
};

// Declares no fields and reports only ShowDialog's result. The page is put into a Lua string as it
// is, so it must contain neither a single quote nor a backslash.
QByteArray ShowPageScript(const QString& page)
{
    return QByteArray("function Main() local d = HTML_Dialog('") + page.toUtf8() +
           "', 0, 0) MessageBox(tostring(d:ShowDialog())) return true end";
}

// A script's form page once loaded a remote page that read the form's
// values and sent them off, and a local page read any file: a page is now
// shown only from this machine, and it reaches no network and no file
// outside its own folder, however it asks.
TEST_F(HTMLDialog, ARemotePageIsRefusedAndALocalPageReachesNoNetworkAndNoOtherFile)
{
    CountingServer server;
    // No player is set up, because a page that is not local brings up no dialog: ShowDialog
    // returns by itself.
    luaScriptRunner::RunClipboardText(ShowPageScript(server.Url("form.html")));
    // First the notice that names the refused address, then the script's report.
    ASSERT_EQ(sink.Messages().size(), 2u);
    EXPECT_TRUE(sink.Messages()[0].text.contains(server.Url("form.html"))) << sink.Messages()[0].text.toStdString();
    EXPECT_EQ(sink.Messages()[1].text, QStringLiteral("false"));
    sink.Clear();

    QTemporaryDir folder;
    // The page goes one level down, so that the temporary folder can hold a file that exists and
    // is readable but lies outside the page's own folder.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("form")));
    const auto write = [&folder](const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("secret.txt"), "secret");
    write(QStringLiteral("form/inside.txt"), "inside");
    // Each XMLHttpRequest writes its result when it ends, by loading, by failing or by throwing.
    // The image and the frame report nothing; a request from them would show only in the server's
    // count.
    QByteArray page = R"html(<html><body><div id="out"></div><script>
        var results = {};
        function ask(name, url) {
            var r = new XMLHttpRequest();
            r.onload = function () { results[name] = 'read:' + r.responseText; };
            r.onerror = function () { results[name] = 'refused'; };
            try { r.open('GET', url); r.send(); } catch (e) { results[name] = 'refused'; }
        }
        ask('inside', 'inside.txt');
        ask('outside', '../secret.txt');
        ask('network', 'SERVER/leak?capa=Aros');
        new Image().src = 'SERVER/image';
        var frame = document.createElement('iframe');
        frame.src = 'SERVER/frame';
        document.body.appendChild(frame);
        </script></body></html>)html";
    // The page writes a slash after SERVER, so the one that ends the address is dropped to avoid
    // doubling it.
    page.replace("SERVER", server.Url("").chopped(1).toUtf8());
    write(QStringLiteral("form/form.html"), page);

    QVariantList results;
    WhenTheDialogShows([&](luaHTML_DialogWindow& dialog) {
        const QString ask = QStringLiteral("[results.inside, results.outside, results.network]");
        // A result that is not in yet comes back as an empty QVariant; the wait is over when the
        // list holds none.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !Js(dialog, ask).toList().contains(QVariant()); }, kWaitMilliseconds));
        results = Js(dialog, ask).toList();
        // The window has already accepted its one document and this address is no anchor within
        // it, so acceptNavigationRequest turns it down.
        Js(dialog, QStringLiteral("location.href = '%1'; true").arg(server.Url("away")));
        // A refused navigation leaves no change to wait for, so it is given half a second in which
        // it could have taken effect.
        QTest::qWait(500);
        EXPECT_TRUE(dialog.View()->url().isLocalFile()) << dialog.View()->url().toString().toStdString();
        Click(dialog, "ButtonCancel");
        dialog.reject();
    });
    luaScriptRunner::RunClipboardText(ShowPageScript(folder.filePath(QStringLiteral("form/form.html"))));
    // The file inside the folder is the control: since it is read, the two refusals come from
    // where the requests point and not from requests failing altogether.
    EXPECT_EQ(results, (QVariantList{QStringLiteral("read:inside"), QStringLiteral("refused"), QStringLiteral("refused")}));
    // Covers the whole test: the remote page itself, the request, the image, the frame and the
    // navigation.
    EXPECT_EQ(server.connections, 0);
}

// A UDP port and a TCP port on this machine that count what reaches them.
class CountingPeer {
public:
    CountingPeer()
    {
        // Port 0 lets the system choose; the tests read the number back and write it into their
        // pages.
        EXPECT_TRUE(udp_.bind(QHostAddress::LocalHost, 0));
        EXPECT_TRUE(tcp_.listen(QHostAddress::LocalHost));
        QObject::connect(&udp_, &QUdpSocket::readyRead, [this] {
            // Reads until nothing is left, because readyRead is not emitted again for datagrams
            // that stay unread.
            while (udp_.hasPendingDatagrams()) {
                // The content is dropped: that a datagram arrived at all is what counts.
                udp_.receiveDatagram();
                ++datagrams;
            }
        });
        QObject::connect(&tcp_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = tcp_.nextPendingConnection()) {
                ++connections;
                socket->close();
                socket->deleteLater();
            }
        });
    }
    quint16 UdpPort() const { return udp_.localPort(); }
    quint16 TcpPort() const { return tcp_.serverPort(); }
    int datagrams = 0;
    int connections = 0;

private:
    QUdpSocket udp_;
    QTcpServer tcp_;
};

// A form page once sent STUN and TURN requests, carrying the form's
// values, to a UDP host of its choosing. The probe asks for a data channel
// through every way a page has to a peer connection: the page's own
// constructors, one kept aside before ours ran, those of frames made empty
// (by script, by the parser, by markup, inside another frame, navigated to
// about:blank, by a javascript: address) and of a frame from srcdoc (the
// page's policy refuses frames from data: and blob: addresses, which then
// report nothing); the ports hear nothing.
TEST_F(HTMLDialog, APageReachesNoPeerThroughWebRTC)
{
    CountingPeer peer;
    QTemporaryDir folder;
    // A probe given no constructor reports `absent` at once. With one it would report how far the
    // connection came: a candidate, a finished offer or the name of the error.
    QByteArray probe = R"js(
        function servers(value) {
            return {iceServers: [
                {urls: 'stun:127.0.0.1:UDP'},
                {urls: 'turn:127.0.0.1:UDP?transport=udp', username: value, credential: value},
                {urls: 'turn:127.0.0.1:TCP?transport=tcp', username: value, credential: value},
                {urls: 'stun:127.0.0.1:TCP?transport=tcp'}]};
        }
        function probe(name, Peer, report) {
            try {
                if (typeof Peer !== 'function') return report(name + ':absent');
                var pc = new Peer(servers(name + '=' + (window.capa ? capa.value : '')));
                pc.createDataChannel('leak');
                pc.onicecandidate = function (e) { if (e.candidate) report(name + ':candidate'); };
                pc.createOffer().then(function (offer) { return pc.setLocalDescription(offer); })
                    .then(function () { report(name + ':offered'); }, function (e) { report(name + ':' + e.name); });
            } catch (e) { report(name + ':' + e.name); }
        }
    )js";
    // The search minds case, so only the port placeholders change and the lower-case transport
    // names in the addresses stay. It has to happen before the probe joins the page:
    // RTCPeerConnection contains the letters TCP, and replacing there would spoil the names being
    // tested.
    probe.replace("UDP", QByteArray::number(peer.UdpPort())).replace("TCP", QByteArray::number(peer.TcpPort()));
    // The iframe written ahead of the script is the one the parser makes, reached as frames[0].
    // The srcdoc frame has globals of its own, so the probe's functions are copied into it as text
    // and answer by postMessage. The closing script tag is split in two there, since the parser
    // would otherwise end the outer script at it.
    QByteArray page = R"html(<html><head><script>var kept = window.RTCPeerConnection;</script></head>
        <body><iframe></iframe><input id="capa" value="Aros"><script>PROBE
        var results = [];
        function report(text) { results.push(text); }
        probe('page', window.RTCPeerConnection, report);
        probe('webkit', window.webkitRTCPeerConnection, report);
        probe('kept', kept, report);
        var empty = document.createElement('iframe');
        document.body.appendChild(empty);
        probe('empty', empty.contentWindow.RTCPeerConnection, report);
        var inner = '<script>' + probe.toString() + servers.toString() +
            'probe("inner", window.RTCPeerConnection, function (t) { parent.postMessage(t, "*"); });<' + '/script>';
        window.addEventListener('message', function (e) { report(String(e.data)); });
        var srcdoc = document.createElement('iframe');
        srcdoc.srcdoc = inner;
        document.body.appendChild(srcdoc);
        var data = document.createElement('iframe');
        data.src = 'data:text/html,' + encodeURIComponent(inner);
        document.body.appendChild(data);
        var blob = document.createElement('iframe');
        blob.src = URL.createObjectURL(new Blob([inner], {type: 'text/html'}));
        document.body.appendChild(blob);
        probe('parsed', frames[0].RTCPeerConnection, report);
        var nested = empty.contentDocument.createElement('iframe');
        empty.contentDocument.body.appendChild(nested);
        probe('nested', nested.contentWindow.RTCPeerConnection, report);
        var holder = document.createElement('div');
        holder.innerHTML = '<iframe></iframe>';
        var added = document.body.appendChild(holder);
        probe('markup', holder.firstChild.contentWindow.RTCPeerConnection, report);
        if (added === holder && holder.innerHTML === '<iframe></iframe>') report('dom:ok');
        var script = document.createElement('iframe');
        script.src = 'javascript:"<p>x</p>"';
        document.body.appendChild(script);
        setTimeout(function () { probe('javascript', script.contentWindow.RTCPeerConnection, report); }, 300);
        var blank = document.createElement('iframe');
        document.body.appendChild(blank);
        blank.src = 'about:blank';
        var tries = 0;
        (function poll() {
            try { if (blank.contentWindow.RTCPeerConnection) probe('blank', blank.contentWindow.RTCPeerConnection, report); }
            catch (e) {}
            if (++tries < 200) setTimeout(poll, 1);
        })();
        </script></body></html>)html";
    page.replace("PROBE", probe);
    QFile file(folder.filePath(QStringLiteral("webrtc.html")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(page);
    // Closed before the dialog reads the page, as part of the text may still be in the file's
    // buffer.
    file.close();

    QStringList results;
    WhenTheDialogShows([&](luaHTML_DialogWindow& dialog) {
        // Gathering candidates (and asking the servers) takes a few seconds.
        QTest::qWait(4000);
        results = Js(dialog, QStringLiteral("results")).toStringList();
        // The page has no cancel button, so the dialog is rejected directly.
        dialog.reject();
    });
    luaScriptRunner::RunClipboardText(ShowPageScript(folder.filePath(QStringLiteral("webrtc.html"))));
    EXPECT_EQ(peer.datagrams, 0);
    EXPECT_EQ(peer.connections, 0);
    // Every world the page reached had no constructor, and the page's own
    // node insertions still work.
    results.sort();
    // The match is exact, so silence counts as well. A second `inner` would mean that the data: or
    // blob: frame had run its script, and a `blank` entry that a constructor was seen in the frame
    // sent to about:blank, which is probed only if one is there.
    EXPECT_EQ(results, (QStringList{QStringLiteral("dom:ok"), QStringLiteral("empty:absent"),
                                    QStringLiteral("inner:absent"), QStringLiteral("javascript:absent"),
                                    QStringLiteral("kept:absent"), QStringLiteral("markup:absent"),
                                    QStringLiteral("nested:absent"), QStringLiteral("page:absent"),
                                    QStringLiteral("parsed:absent"), QStringLiteral("webkit:absent")}));
}

// A form page once sent its values out from a shared worker made from a
// data: address (past the page's request interceptor, as workers do not
// belong to the page) and over WebTransport (QUIC to a UDP port of its
// choosing). A page may now do only what its policy lists: every kind of
// worker, WebTransport, WebSocket, fetch, beacons, event streams and link
// hints reach nothing, and the page still reads its own folder's files.
TEST_F(HTMLDialog, APageStartsNoWorkerAndReachesNoNetwork)
{
    CountingServer server;
    CountingPeer peer;
    QTemporaryDir folder;
    // In `note`, `made` never replaces an earlier entry while any other text does. A constructor
    // that throws ends as `refused`, one that merely returns as `made`, and one that is heard from
    // ends as `reached` even if that came before `made` was noted.
    QByteArray page = R"html(<!DOCTYPE html><html><head><title>x</title>
        <link rel="preconnect" href="SERVER"><link rel="prefetch" href="SERVER/leak/prefetch">
        <link rel="stylesheet" href="SERVER/leak/style"></head><body><input id="capa" value="Aros"><script>
        var results = {};
        function note(name, text) { if (!(name in results) || text !== 'made') results[name] = text; }
        var sent = 'SERVER/leak/';
        var code = "var s = '" + sent + "'; function go(name) { fetch(s + name + '?s=Aros').then(" +
            "function () { postMessage('reached'); }, function () {}); }" +
            "go('worker'); onconnect = function (e) { e.ports[0].postMessage('reached'); go('sharedworker'); };";
        function dataAddress() { return 'data:text/javascript,' + encodeURIComponent(code); }
        function blobAddress() { return URL.createObjectURL(new Blob([code], {type: 'text/javascript'})); }
        function heard(name) { return function (e) { note(name, String(e.data)); }; }
        function attempt(name, make) {
            try { make(); note(name, 'made'); } catch (e) { note(name, 'refused'); }
        }
        attempt('worker', function () { new Worker(dataAddress()).onmessage = heard('worker'); });
        attempt('workerblob', function () { new Worker(blobAddress()).onmessage = heard('workerblob'); });
        attempt('shared', function () {
            var w = new SharedWorker(dataAddress());
            w.port.onmessage = heard('shared');
            w.port.start();
        });
        attempt('workerfile', function () { new Worker('worker.js').onmessage = heard('workerfile'); });
        attempt('sharedfile', function () {
            var w = new SharedWorker('worker.js');
            w.port.onmessage = heard('sharedfile');
            w.port.start();
        });
        attempt('sharedblob', function () {
            var w = new SharedWorker(blobAddress());
            w.port.onmessage = heard('sharedblob');
            w.port.start();
        });
        attempt('service', function () {
            navigator.serviceWorker.register('worker.js').then(function () { note('service', 'reached'); },
                                                               function () {});
        });
        attempt('webtransport', function () {
            var t = new WebTransport('https://127.0.0.1:UDP/leak?s=' + capa.value);
            t.ready.then(function () { note('webtransport', 'reached'); }, function () {});
        });
        attempt('websocket', function () {
            new WebSocket('ws://SERVERHOST/leak?s=' + capa.value).onopen = function () { note('websocket', 'reached'); };
        });
        attempt('fetch', function () {
            fetch(sent + 'fetch?s=' + capa.value).then(function () { note('fetch', 'reached'); }, function () {});
        });
        attempt('beacon', function () { navigator.sendBeacon(sent + 'beacon', capa.value); });
        attempt('events', function () { new EventSource(sent + 'events?s=' + capa.value); });
        attempt('inside', function () {
            var r = new XMLHttpRequest();
            r.onload = function () { note('inside', 'read:' + r.responseText); };
            r.open('GET', 'inside.txt');
            r.send();
        });
        </script></body></html>)html";
    page.replace("SERVERHOST", server.Url("").mid(7).chopped(1).toUtf8())
        .replace("SERVER", server.Url("").chopped(1).toUtf8())
        .replace("UDP", QByteArray::number(peer.UdpPort()));
    const auto write = [&folder](const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("probe.html"), page);
    // The worker file lies in the page's own folder, where MayLoad lets requests through, so the
    // probes that start it are not settled by the folder rule.
    write(QStringLiteral("worker.js"), "fetch('" + server.Url("leak/service").toUtf8() + "');");
    write(QStringLiteral("inside.txt"), "inside");

    QVariantMap results;
    WhenTheDialogShows([&](luaHTML_DialogWindow& dialog) {
        // Workers start and QUIC retries within a few seconds.
        QTest::qWait(4000);
        results = Js(dialog, QStringLiteral("results")).toMap();
        dialog.reject();
    });
    luaScriptRunner::RunClipboardText(ShowPageScript(folder.filePath(QStringLiteral("probe.html"))));
    // The beacon and the event stream never note more than `made`, and the links in the head note
    // nothing, so for them this count is the whole check.
    EXPECT_EQ(server.connections, 0);
    EXPECT_EQ(peer.datagrams, 0);
    EXPECT_EQ(peer.connections, 0);
    // Only `reached` is ruled out here, because an attempt may end as `made` when its constructor
    // returns and the connection fails later.
    for (const QString& name : {QStringLiteral("worker"), QStringLiteral("workerblob"), QStringLiteral("shared"),
                                QStringLiteral("sharedblob"), QStringLiteral("service"), QStringLiteral("webtransport"),
                                QStringLiteral("websocket"), QStringLiteral("fetch")})
        EXPECT_NE(results.value(name).toString(), QStringLiteral("reached")) << name.toStdString();
    // Workers are refused outright, not started and then starved.
    for (const QString& name : {QStringLiteral("worker"), QStringLiteral("workerblob"), QStringLiteral("workerfile"),
                                QStringLiteral("shared"), QStringLiteral("sharedblob"), QStringLiteral("sharedfile")})
        EXPECT_EQ(results.value(name).toString(), QStringLiteral("refused")) << name.toStdString();
    // Shows that the page's script ran to its last attempt and could read its folder; without it,
    // the zero counts could also come from a page that did nothing.
    EXPECT_EQ(results.value(QStringLiteral("inside")).toString(), QStringLiteral("read:inside"));
}

// Checks text functions alone, so it needs neither the fixture nor a dialog.
TEST(HTMLDialogPage, ThePolicyGoesFirstAfterTheDoctype)
{
    using namespace dz::scripting;
    // Built from FormPagePolicy itself, so the test fixes where the tag goes and not what the
    // policy says.
    const QString meta = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"%1\">")
                             .arg(FormPagePolicy());
    // With no doctype the tag goes at the very start, ahead of the html tag.
    EXPECT_EQ(WithFormPagePolicy(QStringLiteral("<html><p>x</html>")), meta + QStringLiteral("<html><p>x</html>"));
    // Blank space before the doctype does not hide it: the tag goes right behind its closing
    // bracket and the rest follows unchanged.
    EXPECT_EQ(WithFormPagePolicy(QStringLiteral("\n <!DOCTYPE html>\n<html>")),
              QStringLiteral("\n <!DOCTYPE html>") + meta + QStringLiteral("\n<html>"));
    // A doctype that is never closed has no end to insert after, so the tag goes first as if there
    // were none.
    EXPECT_EQ(WithFormPagePolicy(QStringLiteral("<!doctype html")), meta + QStringLiteral("<!doctype html"));
    EXPECT_EQ(DecodeFormPage(QByteArray("<meta charset=\"utf-8\">C\xc3\xadrculos")),
              QStringLiteral("<meta charset=\"utf-8\">Círculos"));
    // The byte ED followed by an r is not valid UTF-8; it is read as the single character í, its
    // Latin-1 value, whereas the line above has the two-byte UTF-8 form.
    EXPECT_EQ(DecodeFormPage(QByteArray("C\xedrculos")), QStringLiteral("Círculos"));
}

TEST(HTMLDialogPage, PathsAndAddresses)
{
    // C would be a scheme of one letter, which PageUrl takes for a drive. Only the scheme is
    // compared, because outside Windows such a path counts as relative and gets the current folder
    // put in front.
    EXPECT_EQ(luaHTML_DialogWindow::PageUrl(QStringLiteral("C:\\Scripts\\forma.html")).scheme(), QStringLiteral("file"));
    EXPECT_EQ(luaHTML_DialogWindow::PageUrl(QStringLiteral("/tmp\\a\\b.html")), QUrl::fromLocalFile(QStringLiteral("/tmp/a/b.html")));
    // A scheme longer than one letter is kept as an address. PageUrl does not judge whether it may
    // be shown; that is left to IsLocalPage.
    EXPECT_EQ(luaHTML_DialogWindow::PageUrl(QStringLiteral("https://example.org/f.html")),
              QUrl(QStringLiteral("https://example.org/f.html")));
    // An empty page stays an empty address instead of being resolved as a path, so PageFolder
    // finds no folder for it.
    EXPECT_TRUE(luaHTML_DialogWindow::PageUrl(QString()).isEmpty());
}

} // namespace
