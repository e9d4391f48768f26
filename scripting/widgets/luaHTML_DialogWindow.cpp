#include "scripting/widgets/luaHTML_DialogWindow.h"

#include "resources/StringTable.h"
#include "scripting/luaHTML_Dialog.h"
#include "scripting/widgets/luaFormPagePolicy.h"
#include "scripting/widgets/luaHTML_DialogBridge.h"
#include "scripting/widgets/luaNoPeerConnections.h"
#include "util/MessageBoxes.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <charconv>
#include <cmath>
#include <optional>

namespace {

// "El campo %s no contiene un número válido."
constexpr int kNotANumber = 3304;

// Our scripts run in a world of their own: the page's scripts cannot see or
// replace them, and only this world holds the channel.
constexpr quint32 kBridgeWorld = QWebEngineScript::ApplicationWorld;

// Binds the buttons and offers dzFill, which writes the declared values and
// keeps the declarations for OK. Radio groups are the inputs whose name is
// the group's id, in page order.
const char* const kBridgeScript = R"js(
(function () {
    var bridge = null;
    var declared = null;
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.dialog;
        window.dzReady = true;
    });
    function element(id) { return document.getElementById(id); }
    function radios(id) {
        var all = document.getElementsByName(id), inputs = [];
        for (var i = 0; i < all.length; ++i)
            if (all[i].tagName === 'INPUT') inputs.push(all[i]);
        return inputs;
    }
    function gather() {
        var values = { texts: {}, numbers: {}, integers: {}, checkBoxes: {}, radioGroups: {} };
        if (!declared) return values;
        ['texts', 'numbers', 'integers'].forEach(function (kind) {
            declared[kind].forEach(function (field) {
                var e = element(field[0]);
                if (e && 'value' in e) values[kind][field[0]] = String(e.value);
            });
        });
        declared.checkBoxes.forEach(function (field) {
            var e = element(field[0]);
            if (e) values.checkBoxes[field[0]] = e.checked === true && e.indeterminate !== true;
        });
        declared.radioGroups.forEach(function (field) {
            var inputs = radios(field[0]);
            if (inputs.length === 0) return;
            var chosen = -1;
            for (var i = 0; i < inputs.length; ++i)
                if (inputs[i].checked) { chosen = i; break; }
            values.radioGroups[field[0]] = chosen;
        });
        return values;
    }
    function bind(id, act) {
        var e = element(id);
        if (e) e.addEventListener('click', function (event) { event.preventDefault(); act(); });
    }
    bind('ButtonOK', function () { if (bridge) bridge.ok(JSON.stringify(gather())); });
    bind('ButtonCancel', function () { if (bridge) bridge.cancel(); });
    window.dzFill = function (fields) {
        declared = fields;
        fields.labels.forEach(function (f) { var e = element(f[0]); if (e) e.innerHTML = f[1]; });
        ['texts', 'numbers', 'integers'].forEach(function (kind) {
            fields[kind].forEach(function (f) { var e = element(f[0]); if (e) e.value = String(f[1]); });
        });
        fields.checkBoxes.forEach(function (f) {
            var e = element(f[0]);
            if (e) { e.indeterminate = false; e.checked = f[1]; }
        });
        fields.radioGroups.forEach(function (f) {
            var inputs = radios(f[0]);
            for (var i = 0; i < inputs.length; ++i) inputs[i].checked = i === f[1];
        });
    };
})();
)js";

// Refuses every request the page's folder does not hold.
class FolderInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    FolderInterceptor(const QString& folder, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), folder_(folder)
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!luaHTML_DialogWindow::MayLoad(info.requestUrl(), folder_))
            info.block(true);
    }

private:
    QString folder_;
};

// A page that opens no other window and goes nowhere its folder does not
// hold. The page itself is shown once, with its policy (luaFormPagePolicy):
// any later document in the window (a link followed, a form sent, the
// address changed) would come without it, so the window keeps the page it
// showed first; moving within it (to an anchor) stays allowed.
class DialogPage : public QWebEnginePage {
public:
    DialogPage(const QString& folder, const QUrl& page, QObject* parent)
        : QWebEnginePage(parent), folder_(folder), page_(page)
    {
    }

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame)
            return luaHTML_DialogWindow::MayLoad(url, folder_);
        if (!shown_) {
            shown_ = true;
            return true;
        }
        return url.hasFragment() && url.adjusted(QUrl::RemoveFragment) == page_.adjusted(QUrl::RemoveFragment);
    }

private:
    QString folder_;
    QUrl page_;
    bool shown_ = false;
};

// The page's text with its policy; empty when the file cannot be read.
QString PolicedPage(const QUrl& url)
{
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return dz::scripting::WithFormPagePolicy(dz::scripting::DecodeFormPage(file.readAll()));
}

// The canonical folder of a local page; empty when it has none.
QString PageFolder(const QUrl& url)
{
    if (!url.isLocalFile())
        return QString();
    return QFileInfo(QFileInfo(url.toLocalFile()).absolutePath()).canonicalFilePath();
}

QWebEngineScript Script(const QString& name, QWebEngineScript::InjectionPoint at)
{
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(at);
    script.setWorldId(kBridgeWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

template <class Value>
QJsonArray Pairs(const std::vector<luaHTML_Dialog::Field<Value>>& fields)
{
    QJsonArray pairs;
    for (const auto& field : fields)
        pairs.append(QJsonArray{field.id, field.value});
    return pairs;
}

// A number as the user wrote it: a decimal point or the user's separator.
std::optional<double> ParseNumber(QString text)
{
    text = text.trimmed();
    const QString separator = QLocale().decimalPoint();
    if (separator != QStringLiteral("."))
        text.replace(separator, QStringLiteral("."));
    const QByteArray bytes = text.toLatin1();
    double value = 0.0;
    const char* end = bytes.constData() + bytes.size();
    const auto [stop, error] = std::from_chars(bytes.constData(), end, value);
    if (bytes.isEmpty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> ParseInteger(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    int value = 0;
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (!bytes.isEmpty() && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Reads the number fields the page sent, in order (nothing for a field the
// page did not send); false, with the message naming the field, at the
// first that holds no number.
template <class Value, class Parse>
bool ReadNumbers(const std::vector<luaHTML_Dialog::Field<Value>>& fields, const QJsonObject& values, Parse parse,
                 std::vector<std::optional<Value>>& read)
{
    for (const auto& field : fields) {
        std::optional<Value> value;
        if (values.contains(field.id)) {
            value = parse(values.value(field.id).toString());
            if (!value) {
                dz::util::MessageBoxText(dz::resources::ResourceString(kNotANumber, field.id.toHtmlEscaped()), MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
        }
        read.push_back(value);
    }
    return true;
}

template <class Value>
void Take(std::vector<luaHTML_Dialog::Field<Value>>& fields, const std::vector<std::optional<Value>>& read)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (read[i])
            fields[i].value = *read[i];
}

} // namespace

void luaHTML_DialogBridge::ok(const QString& values)
{
    window_.OnOk(values);
}

void luaHTML_DialogBridge::cancel()
{
    window_.OnCancel();
}

luaHTML_DialogWindow::luaHTML_DialogWindow(luaHTML_Dialog& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog)
{
    setWindowTitle(QStringLiteral("Diálogo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QUrl url = PageUrl(dialog.Page());
    const QString folder = PageFolder(url);
    view_ = new QWebEngineView(this);
    view_->setAcceptDrops(false);
    auto* page = new DialogPage(folder, url, view_);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    interceptor_ = new FolderInterceptor(folder, page);
    page->setUrlRequestInterceptor(interceptor_);
    view_->setPage(page);
    layout->addWidget(view_);

    bridge_ = new luaHTML_DialogBridge(*this);
    bridge_->setParent(this);
    channel_ = new QWebChannel(page);
    channel_->registerObject(QStringLiteral("dialog"), bridge_);
    page->setWebChannel(channel_, kBridgeWorld);

    page->scripts().insert(NoPeerConnectionsScript());

    // Qt's own copy of the channel library, then ours.
    QWebEngineScript library = Script(QStringLiteral("qwebchannel"), QWebEngineScript::DocumentCreation);
    library.setSourceUrl(QUrl(QStringLiteral("qrc:///qtwebchannel/qwebchannel.js")));
    page->scripts().insert(library);
    QWebEngineScript bridge = Script(QStringLiteral("dzbridge"), QWebEngineScript::DocumentReady);
    bridge.setSourceCode(QString::fromUtf8(kBridgeScript));
    page->scripts().insert(bridge);

    resize(dialog.Width(), dialog.Height());
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) { OnLoadFinished(ok); });
    // The page's folder is its base: its own files load as before.
    if (folder.isEmpty())
        view_->setHtml(QString());
    else
        view_->setHtml(PolicedPage(url), url);
}

luaHTML_DialogWindow::~luaHTML_DialogWindow() = default;

QUrl luaHTML_DialogWindow::PageUrl(const QString& page)
{
    if (page.isEmpty())
        return QUrl();
    const QString path = QString(page).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QUrl url(path);
    // "C:/..." has a one-letter scheme: a drive, so a path.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

bool luaHTML_DialogWindow::IsLocalPage(const QString& page)
{
    return PageUrl(page).isLocalFile();
}

bool luaHTML_DialogWindow::MayLoad(const QUrl& url, const QString& folder)
{
    const QString scheme = url.scheme().toLower();
    // What the page holds itself reaches nothing outside.
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("about"))
        return true;
    if (folder.isEmpty() || !url.isLocalFile())
        return false;
    const QFileInfo file(url.toLocalFile());
    // A file that does not exist is looked for in the folder it names.
    const QString path = file.exists() ? file.canonicalFilePath()
                                       : QFileInfo(file.absolutePath()).canonicalFilePath() + QLatin1Char('/');
    return !path.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

QJsonObject luaHTML_DialogWindow::Declarations() const
{
    return QJsonObject{
        {QStringLiteral("labels"), Pairs(dialog_.labels)},
        {QStringLiteral("texts"), Pairs(dialog_.texts)},
        {QStringLiteral("numbers"), Pairs(dialog_.numbers)},
        {QStringLiteral("integers"), Pairs(dialog_.integers)},
        {QStringLiteral("checkBoxes"), Pairs(dialog_.checkBoxes)},
        {QStringLiteral("radioGroups"), Pairs(dialog_.radioGroups)},
    };
}

void luaHTML_DialogWindow::OnLoadFinished(bool ok)
{
    // Later loads (the page navigating) only count.
    if (!ok || filled_)
        return;
    filled_ = true;
    const QByteArray json = QJsonDocument(Declarations()).toJson(QJsonDocument::Compact);
    view_->page()->runJavaScript(QStringLiteral("dzFill(%1);").arg(QString::fromUtf8(json)), kBridgeWorld);
}

void luaHTML_DialogWindow::OnOk(const QString& values)
{
    const QJsonDocument document = QJsonDocument::fromJson(values.toUtf8());
    if (!document.isObject())
        return;
    if (Accept(document.object()))
        accept();
}

void luaHTML_DialogWindow::OnCancel()
{
    reject();
}

bool luaHTML_DialogWindow::Accept(const QJsonObject& values)
{
    const QJsonObject texts = values.value(QStringLiteral("texts")).toObject();
    const QJsonObject numbers = values.value(QStringLiteral("numbers")).toObject();
    const QJsonObject integers = values.value(QStringLiteral("integers")).toObject();
    const QJsonObject checks = values.value(QStringLiteral("checkBoxes")).toObject();
    const QJsonObject radios = values.value(QStringLiteral("radioGroups")).toObject();

    // Every number first: one that is no number changes nothing.
    std::vector<std::optional<double>> readNumbers;
    std::vector<std::optional<int>> readIntegers;
    if (!ReadNumbers(dialog_.numbers, numbers, &ParseNumber, readNumbers) ||
        !ReadNumbers(dialog_.integers, integers, &ParseInteger, readIntegers))
        return false;

    for (auto& field : dialog_.texts)
        if (texts.contains(field.id))
            field.value = texts.value(field.id).toString();
    Take(dialog_.numbers, readNumbers);
    Take(dialog_.integers, readIntegers);
    for (auto& field : dialog_.checkBoxes)
        if (checks.contains(field.id))
            field.value = checks.value(field.id).toBool();
    for (auto& field : dialog_.radioGroups)
        if (radios.contains(field.id))
            field.value = radios.value(field.id).toInt(-1);
    return true;
}
