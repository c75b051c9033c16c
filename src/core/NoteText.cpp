#include "NoteText.h"

#include <QStringList>

namespace velmora
{

namespace
{
// The characters QChar::isSpace() takes for blanks, for SQLite's trim() to strip the same.
QString sqlBlanks()
{
    static const QString blanks = [] {
        QStringList codes;
        for (char32_t c = 0; c <= 0x3000; ++c) {
            if (QChar::isSpace(c))
                codes << QString::number(c);
        }
        return QStringLiteral("char(%1)").arg(codes.join(QStringLiteral(", ")));
    }();
    return blanks;
}
} // namespace

bool isBlankNote(QStringView note)
{
    for (QChar c : note) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

bool hasNote(const std::optional<QString>& note)
{
    return note && !isBlankNote(*note);
}

bool holdsNoteText(std::string_view utf8)
{
    // Past the ASCII blanks, the first other character decides; only a character beyond ASCII
    // needs Qt to tell whether it is a blank too.
    for (const char c : utf8) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f')
            return static_cast<unsigned char>(c) < 0x80 ||
                   !isBlankNote(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    }
    return false;
}

QString sqlHasNote(const QString& column)
{
    return QStringLiteral("(%1 IS NOT NULL AND trim(%1, %2) <> '')").arg(column, sqlBlanks());
}

QString sqlNoteOrEmpty(const QString& column)
{
    return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE '' END)").arg(sqlHasNote(column), column);
}

} // namespace velmora
