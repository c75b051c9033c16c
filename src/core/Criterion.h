#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace velmora
{

enum class Column { ID, Page, Body, Note, Roman };

// Column names compare without regard to case: "ROMAN", "Roman" and "roman" are one column.
std::optional<Column> columnFromName(QStringView name);
QString columnName(Column column);

// A search condition on one column of tblMain. Built by the factories below (or parsed from
// its text form) and never turned into SQL: user text stays a value, matched by our own code.
class Criterion
{
public:
    enum class Kind { Equals, Like, Word };

    static Criterion pageEquals(double page);
    static Criterion idEquals(qint64 id);
    static Criterion romanEquals(const QString& label);
    // The search text between two asterisks: a row matches when its column contains it.
    static Criterion bodyContains(const QString& text);
    static Criterion noteContains(const QString& text);
    // A row matches when its body holds text as a whole word: no letter or digit right before
    // or after it (see scan::isWholeWord). Text form "body WORD 'light'".
    static Criterion bodyWord(const QString& text);
    static Criterion like(Column column, const QString& pattern);

    // Reads the text forms toString() prints, e.g. "page = 12", "id =5", "ROMAN = 'Top'",
    // "body LIKE '*it''s*'". Returns nothing (and an explanation) for anything else.
    static std::optional<Criterion> parse(const QString& text, QString* error = nullptr);

    QString toString() const;

    Column column() const { return m_column; }
    Kind kind() const { return m_kind; }
    double number() const { return m_number; }
    // The label for an equality on roman, the word, or the LIKE pattern.
    const QString& text() const { return m_text; }

private:
    Criterion(Column c, Kind k, double n, QString t)
        : m_column(c), m_kind(k), m_number(n), m_text(std::move(t))
    {
    }
    Column m_column;
    Kind m_kind;
    double m_number;
    QString m_text;
};

// One condition of a query on body: a LIKE pattern and how it joins the conditions before it.
struct QueryTerm {
    enum class Join { None, And, Or };
    Join join = Join::None; // None only on the first term
    QString pattern;        // e.g. "*light*"
    bool operator==(const QueryTerm&) const = default;
};

// What a data control reads: the whole table, or the rows whose body matches terms joined by
// AND and OR, AND binding tighter, in ascending ID.
class RecordSource
{
public:
    static RecordSource table();
    // quote is the character the text form wraps each pattern in (its doubles inside).
    static RecordSource bodyQuery(QList<QueryTerm> terms, QChar quote = QLatin1Char('"'));

    bool isTable() const { return m_terms.isEmpty(); }
    const QList<QueryTerm>& terms() const { return m_terms; }
    // "tblMain", or "SELECT * FROM tblMain WHERE body LIKE "*a*" AND body LIKE "*b*"".
    QString toString() const;
    bool operator==(const RecordSource&) const = default;

private:
    QList<QueryTerm> m_terms;
    QChar m_quote = QLatin1Char('"');
};

// Doubles every quote character inside text and wraps it in quotes.
QString quoteLiteral(const QString& text, QChar quote = QLatin1Char('\''));

} // namespace velmora
