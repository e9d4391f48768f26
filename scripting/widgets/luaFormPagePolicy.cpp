/*
 * Prepares the text of a script's form page for the web view. DecodeFormPage turns the file's
 * bytes into text, and WithFormPagePolicy puts the policy from FormPagePolicy into it as a <meta>
 * element.
 */
#include "scripting/widgets/luaFormPagePolicy.h"

#include <QStringConverter>
#include <QStringDecoder>

QString dz::scripting::FormPagePolicy()
{
    return QStringLiteral("default-src 'none'; "
                          "script-src file: 'unsafe-inline' 'unsafe-eval'; "
                          "style-src file: 'unsafe-inline'; "
                          "img-src file: data: blob:; "
                          "font-src file: data:; "
                          "media-src file: data: blob:; "
                          "connect-src file:; "
                          // Named although 'none' is the default: workers
                          // would otherwise fall back to script-src.
                          "worker-src 'none'; "
                          "child-src 'none'; "
                          "frame-src 'none'; "
                          "object-src 'none'; "
                          "manifest-src 'none'; "
                          "form-action 'none'; "
                          "base-uri 'none'");
}

QString dz::scripting::WithFormPagePolicy(const QString& page)
{
    // The policy quotes its keywords with single quotes, so it fits the double-quoted attribute
    // unescaped.
    const QString meta = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"%1\">")
                             .arg(FormPagePolicy());
    qsizetype at = 0;
    while (at < page.size() && (page.at(at).isSpace() || page.at(at) == QChar(0xFEFF)))
        ++at;
    if (page.mid(at, 9).compare(QLatin1String("<!doctype"), Qt::CaseInsensitive) == 0) {
        const qsizetype end = page.indexOf(QLatin1Char('>'), at);
        // A doctype that is never closed offers no place after it, so the policy goes in front.
        if (end >= 0)
            return page.left(end + 1) + meta + page.mid(end + 1);
    }
    return meta + page;
}

QString dz::scripting::DecodeFormPage(const QByteArray& bytes)
{
    QStringDecoder declared = QStringDecoder::decoderForHtml(bytes);
    if (declared.isValid()) {
        // Bytes that do not fit the encoding send the page on to Windows-1252: a lone 0xF1 is
        // invalid UTF-8 but reads there as ñ.
        const QString text = declared.decode(bytes);
        if (!declared.hasError())
            return text;
    }
    QStringDecoder windows1252("windows-1252");
    if (windows1252.isValid())
        return windows1252.decode(bytes);
    // Latin-1 gives every byte a character, so this last resort cannot fail.
    return QString::fromLatin1(bytes);
}
