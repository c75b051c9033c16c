// Makes a pseudo-translation of a .ts file: every text translated into itself in brackets with
// accented letters ("[Ŀóóķ íñ]"), so that a window shown under it tells at a glance which of its
// texts do not pass through a translation. Place markers (%1), tags and entities stay as they are.
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstdio>

namespace
{
// Looks c up in a table built on the first call and kept for later ones. A character without an
// entry comes back as it is, through the default of value(): 'a' gives 'á', 't' stays 't'.
QChar accented(QChar c)
{
    static const QHash<QChar, QChar> map = [] {
        // The two strings pair by position ('g' and 'ĝ' both stand at index 3), so they must keep
        // the same length and order, and each marked letter must fit one QChar.
        const QString plain = QStringLiteral("aceginorsuyzACEGINORSUYZ");
        const QString marked = QStringLiteral("áçéĝíñóŕšúýžÁÇÉĜÍÑÓŔŠÚÝŽ");
        QHash<QChar, QChar> m;
        for (qsizetype i = 0; i < plain.size(); ++i)
            m.insert(plain[i], marked[i]);
        return m;
    }();
    return map.value(c, c);
}

// Goes through source once, at each position either copying a protected stretch whole or accenting
// one character: "Open %1" becomes "[Ópéñ %1]", and an empty source "[]".
QString pseudo(const QString& source)
{
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        // Kept whole: %1 and %L1, <b>, &nbsp;
        qsizetype end = -1;
        if (c == u'%') {
            qsizetype j = i + 1;
            if (j < source.size() && source[j] == u'L')
                ++j;
            while (j < source.size() && source[j].isDigit())
                ++j;
            // Needs a digit last, so a bare "%L" or the sign in "50% of" leaves end at -1 and goes
            // out as ordinary characters.
            if (j > i + 1 && source[j - 1].isDigit())
                end = j;
        } else if (c == u'<') {
            // Without a closing '>' indexOf gives -1 and end becomes 0, which is never above i, so
            // a lone '<' counts as an ordinary character.
            end = source.indexOf(u'>', i) + 1;
        } else if (c == u'&') {
            qsizetype j = i + 1;
            while (j < source.size() && source[j].isLetterOrNumber())
                ++j;
            // The semicolon tells an entity from a menu mnemonic: "&nbsp;" is kept whole, while in
            // "&Open" only the '&' stays and the O is accented.
            if (j > i + 1 && j < source.size() && source[j] == u';')
                end = j + 1;
        }
        if (end > i) {
            out += source.mid(i, end - i);
            // One short of end, because the loop adds 1: for "%1" at 0, end is 2, i becomes 1 and
            // the next round starts at 2.
            i = end - 1;
        } else {
            out += accented(c);
        }
    }
    return out + u']';
}

// The text of the element the reader is on; a control character stands as <byte value="xd"/>.
QString readText(QXmlStreamReader& reader)
{
    // Expects the reader on the start tag and leaves it on the matching end tag, which the caller
    // must therefore write itself. The end tag of a byte element is passed over, so the text after
    // it is still collected.
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            text += reader.text();
        else if (reader.isStartElement() && reader.name() == u"byte")
            text += QChar(
                reader.attributes().value(QStringLiteral("value")).mid(1).toUInt(nullptr, 16));
        else if (reader.isEndElement() && reader.name() != u"byte")
            break;
    }
    return text;
}

// The reverse of readText: "a\rb" goes out as a, <byte value="xd"/>, b. Newline and tab stay in
// the text.
void writeText(QXmlStreamWriter& writer, const QString& text)
{
    QString run;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != u'\n' && c != u'\t') {
            // The text gathered so far must go out before the byte element, or the order of the
            // characters would change.
            writer.writeCharacters(run);
            run.clear();
            writer.writeEmptyElement(QStringLiteral("byte"));
            writer.writeAttribute(QStringLiteral("value"),
                                  QStringLiteral("x%1").arg(c.unicode(), 0, 16));
        } else {
            run += c;
        }
    }
    writer.writeCharacters(run);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: pseudo_translate IN.ts OUT.ts\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    QFile out(QString::fromLocal8Bit(argv[2]));
    // The output is opened, and so emptied, only after the input has opened; a wrong input name
    // leaves an existing output file alone.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "pseudo_translate: cannot open %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    QXmlStreamReader reader(&in);
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    // source and numerus carry over from earlier elements to the translation that follows them, so
    // a message's source has to come before its translation.
    QString source;
    bool numerus = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"message") {
            numerus = reader.attributes().value(QStringLiteral("numerus")) == u"yes";
            writer.writeCurrentToken(reader);
        } else if (reader.isStartElement() && reader.name() == u"source") {
            writer.writeCurrentToken(reader);
            source = readText(reader);
            writeText(writer, source);
            writer.writeEndElement();
        } else if (reader.isStartElement() && reader.name() == u"translation") {
            // Drops the old translation with its attributes and stops on its end tag; the new
            // element is then written from start to end here.
            reader.skipCurrentElement();
            writer.writeStartElement(QStringLiteral("translation"));
            if (numerus) {
                // Qt counts two plural forms for English; both get the same text.
                for (int form = 0; form < 2; ++form) {
                    writer.writeStartElement(QStringLiteral("numerusform"));
                    writeText(writer, pseudo(source));
                    writer.writeEndElement();
                }
            } else {
                writeText(writer, pseudo(source));
            }
            writer.writeEndElement();
        } else if (reader.isStartElement() && reader.name() == u"TS") {
            writer.writeStartElement(QStringLiteral("TS"));
            writer.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
            writer.writeAttribute(QStringLiteral("language"), QStringLiteral("en_XA"));
            writer.writeAttribute(QStringLiteral("sourcelanguage"), QStringLiteral("en"));
        } else if (!reader.isWhitespace()) {
            // Whitespace between elements is left out, since auto formatting writes its own line
            // breaks and indents.
            writer.writeCurrentToken(reader);
        }
    }
    // An XML error also ends the loops above, so it shows only here, when part of the output has
    // been written.
    if (reader.hasError()) {
        std::fprintf(stderr, "pseudo_translate: %s: %s\n", argv[1],
                     qPrintable(reader.errorString()));
        return 1;
    }
    return 0;
}
