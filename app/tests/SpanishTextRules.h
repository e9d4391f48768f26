#pragma once
// What a shop's user reads must be Spanish, whole and consistent: the rules
// every shipped text and every text a form shows is checked against.
//
// - No common English word (a word list of English that is no Spanish).
// - One form of address, usted: no word that only the tú form uses, and no
//   sentence that opens with a tú imperative.
// - No word cut short to fit ("Prof. inicial", "Nomb.:", "RampaV."): a
//   word with a point that a colon or a lower-case word follows, or that
//   ends a label (one line of two words or fewer); and the stems forms cut
//   their words to without a point ("máx corte", "Superpos"). Standard
//   abbreviations (máx., mín., etc., r.p.m.) pass.
// - No two blanks between words (indenting after a line break is fine).
// - The machining terms of a Spanish shop: lengüetas (never "tabuladores"),
//   fresa plana (never "fresa universal"), climb milling "en concordancia"
//   (never a bare "Subir").
// Names and code quoted in «» or "" are the user's or the program's words,
// not prose, and are left out. Each fault is one line saying which rule the
// text breaks.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <set>

namespace spanishtext {

// The text as a reader sees it: markup gone, entities and line breaks read.
inline QString Plain(QString text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\r"), QString());
    text.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    text.remove(tag);
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // Mnemonics: "&Archivo" is read "Archivo".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

inline QStringList Words(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("[\\p{L}]+"));
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured();
    return words;
}

inline QStringList Faults(const QString& shown)
{
    static const std::set<QString> english = {
        QStringLiteral("the"), QStringLiteral("and"), QStringLiteral("of"), QStringLiteral("to"),
        QStringLiteral("with"), QStringLiteral("for"), QStringLiteral("from"), QStringLiteral("is"),
        QStringLiteral("are"), QStringLiteral("was"), QStringLiteral("not"), QStringLiteral("this"),
        QStringLiteral("that"), QStringLiteral("failed"), QStringLiteral("unable"), QStringLiteral("open"),
        QStringLiteral("file"), QStringLiteral("files"), QStringLiteral("select"), QStringLiteral("selected"), QStringLiteral("output"),
        QStringLiteral("direction"), QStringLiteral("please"), QStringLiteral("cannot"), QStringLiteral("found"),
        QStringLiteral("warning"), QStringLiteral("tool"), QStringLiteral("toolpath"), QStringLiteral("save"),
        QStringLiteral("load"), QStringLiteral("current"), QStringLiteral("machine"), QStringLiteral("processor"),
        QStringLiteral("missing"), QStringLiteral("wrong"), QStringLiteral("invalid"), QStringLiteral("unknown"),
        QStringLiteral("occurred"), QStringLiteral("supported"), QStringLiteral("should"), QStringLiteral("cancel"),
        QStringLiteral("apply"), QStringLiteral("close"), QStringLiteral("create"), QStringLiteral("delete"),
        QStringLiteral("move"), QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("edit"),
        QStringLiteral("view"), QStringLiteral("help"), QStringLiteral("width"), QStringLiteral("height"),
        QStringLiteral("depth"), QStringLiteral("enter"), QStringLiteral("choose"), QStringLiteral("click"),
        QStringLiteral("layer"), QStringLiteral("ignoring"), QStringLiteral("settings"), QStringLiteral("size")};
    static const std::set<QString> tu = {
        QStringLiteral("tu"), QStringLiteral("tus"), QStringLiteral("te"), QStringLiteral("puedes"),
        QStringLiteral("debes"), QStringLiteral("quieres"), QStringLiteral("tienes"), QStringLiteral("deseas"),
        QStringLiteral("has"), QStringLiteral("estás"), QStringLiteral("eres"), QStringLiteral("haz"),
        QStringLiteral("asegúrate")};
    static const QRegularExpression tuImperative(QStringLiteral(
        "(?:^|[.:!?¡¿]\\s+|\\n\\s*)(Selecciona|Pulsa|Elige|Escribe|Introduce|Comprueba|Abre|Guarda|Usa|Mueve|"
        "Arrastra|Haz|Marca|Cambia|Prueba|Espera|Vuelve|Instala)\\b"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression cutWord(QStringLiteral("\\b(\\p{L}+)\\.(?=\\s*:|\\s+\\p{Ll})"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression lastWordCut(QStringLiteral("\\b(\\p{L}+)\\.\\s*$"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression doubleBlank(QStringLiteral("\\S {2,}\\S"));
    static const std::set<QString> stems = {
        QStringLiteral("máx"), QStringLiteral("mín"), QStringLiteral("prof"), QStringLiteral("herr"),
        QStringLiteral("herram"), QStringLiteral("trayect"), QStringLiteral("trayec"), QStringLiteral("selec"), QStringLiteral("selecc"),
        QStringLiteral("nomb"), QStringLiteral("núm"), QStringLiteral("distan"), QStringLiteral("distanc"),
        QStringLiteral("compens"), QStringLiteral("veloc"), QStringLiteral("incrust"), QStringLiteral("autom"),
        QStringLiteral("desplaz"), QStringLiteral("superf"), QStringLiteral("rápid"), QStringLiteral("aberts"),
        QStringLiteral("víncul"), QStringLiteral("dient"), QStringLiteral("contrl"), QStringLiteral("superpos"),
        QStringLiteral("izqda"), QStringLiteral("dia"), QStringLiteral("grad")};
    static const std::set<QString> abbreviations = {QStringLiteral("máx"), QStringLiteral("mín"),
                                                    QStringLiteral("etc"), QStringLiteral("aprox")};

    static const QRegularExpression quoted(QStringLiteral("«[^»]*»|\"[^\"]*\""));
    QStringList faults;
    QString text = Plain(shown);
    text.replace(quoted, QStringLiteral("X"));
    // Standard abbreviations whose parts look cut.
    for (const char* standard : {"r.p.m.", "EE. UU.", "p. ej."})
        text.replace(QString::fromUtf8(standard), QStringLiteral("X"));
    for (const QString& word : Words(text)) {
        const QString lower = word.toLower();
        if (english.count(lower) != 0)
            faults << QStringLiteral("English word \"%1\"").arg(word);
        if (tu.count(lower) != 0)
            faults << QStringLiteral("tú form \"%1\"").arg(word);
    }
    static const QRegularExpression stem(QStringLiteral("\\b(\\p{L}+)\\b(?!\\.)"), QRegularExpression::UseUnicodePropertiesOption);
    for (auto it = stem.globalMatch(text); it.hasNext();) {
        const QString word = it.next().captured(1);
        if (stems.count(word.toLower()) != 0)
            faults << QStringLiteral("cut word \"%1\"").arg(word);
    }
    if (const auto m = tuImperative.match(text); m.hasMatch())
        faults << QStringLiteral("tú imperative \"%1\"").arg(m.captured(1));
    const QString label = text.trimmed();
    if (const auto m = lastWordCut.match(label); m.hasMatch() && !label.contains(u'\n') && Words(label).size() <= 2
                                                 && abbreviations.count(m.captured(1).toLower()) == 0)
        faults << QStringLiteral("cut word \"%1.\"").arg(m.captured(1));
    for (const QString& line : text.split(u'\n')) {
        for (auto it = cutWord.globalMatch(line); it.hasNext();) {
            const QString word = it.next().captured(1);
            if (abbreviations.count(word.toLower()) == 0)
                faults << QStringLiteral("cut word \"%1.\"").arg(word);
        }
        if (doubleBlank.match(line.trimmed()).hasMatch())
            faults << QStringLiteral("two blanks between words");
    }
    const QString lower = text.toLower();
    if (lower.contains(QStringLiteral("tabulador")))
        faults << QStringLiteral("\"tabulador\" for a holding tab (lengüeta)");
    if (lower.contains(QStringLiteral("fresa universal")))
        faults << QStringLiteral("\"fresa universal\" for a flat end mill (fresa plana)");
    if (text.trimmed() == QStringLiteral("Subir"))
        faults << QStringLiteral("\"Subir\" for climb milling (en concordancia)");
    return faults;
}

} // namespace spanishtext
