/*
 * Checks the text form of search criteria in both directions. One test prints criteria built by
 * the factory functions and parses the result back, one parses hand-written spellings and compares
 * column, kind and operand, and one feeds malformed text that must be refused with a message. Each
 * test runs once for every row its _data partner adds, so a further case needs just a row there.
 */
#include "Criterion.h"

#include <QtTest>

using namespace velmora;

class TestCriterion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textForms_data();
    void textForms();
    void parse_data();
    void parse();
    void rejects_data();
    void rejects();
};

void TestCriterion::textForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("page") << Criterion::pageEquals(12).toString() << "page = 12";
    QTest::newRow("ID") << Criterion::idEquals(5).toString() << "ID = 5";
    // The quote inside a literal is doubled, so It's prints as 'It''s' and the closing quote stays
    // unambiguous.
    QTest::newRow("roman doubles its quote")
        << Criterion::romanEquals(QStringLiteral("It's")).toString() << "ROMAN = 'It''s'";
    QTest::newRow("body between asterisks")
        << Criterion::bodyContains(QStringLiteral("it's")).toString() << "body LIKE '*it''s*'";
    QTest::newRow("note") << Criterion::noteContains(QStringLiteral("x")).toString()
                          << "note LIKE '*x*'";
    QTest::newRow("whole word") << Criterion::bodyWord(QStringLiteral("king's")).toString()
                                << "body WORD 'king''s'";
}

void TestCriterion::textForms()
{
    QFETCH(QString, text);
    QTEST(text, "expected");
    // Every printed form reads back as the same criterion.
    const auto parsed = Criterion::parse(text);
    QVERIFY(parsed);
    QCOMPARE(parsed->toString(), text);
}

void TestCriterion::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("kind");
    // Compared in every row, so rows with a text operand also pin number at 0.0.
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("value");
    const int eq = int(Criterion::Kind::Equals), like = int(Criterion::Kind::Like);
    QTest::newRow("page without blanks") << "PAGE=12" << int(Column::Page) << eq << 12.0 << "";
    QTest::newRow("page with a fraction") << "page = 12.5" << int(Column::Page) << eq << 12.5 << "";
    QTest::newRow("id, blank before only") << "id =5" << int(Column::ID) << eq << 5.0 << "";
    QTest::newRow("roman any case") << "Roman = 'IV'" << int(Column::Roman) << eq << 0.0 << "IV";
    QTest::newRow("like any case")
        << "Body like '*a''b*'" << int(Column::Body) << like << 0.0 << "*a'b*";
    QTest::newRow("wildcards stay text")
        << "body LIKE '*%_?#[*'" << int(Column::Body) << like << 0.0 << "*%_?#[*";
    QTest::newRow("like on roman")
        << "ROMAN LIKE '*I*'" << int(Column::Roman) << like << 0.0 << "*I*";
}

void TestCriterion::parse()
{
    QFETCH(QString, text);
    const auto c = Criterion::parse(text);
    QVERIFY(c);
    QTEST(int(c->column()), "column");
    QTEST(int(c->kind()), "kind");
    QTEST(c->number(), "number");
    // Rows with a number operand leave "value" empty, and their text is not compared.
    if (c->kind() == Criterion::Kind::Like || c->column() == Column::Roman)
        QTEST(c->text(), "value");
}

void TestCriterion::rejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("unknown column") << "colour = 3";
    QTest::newRow("text equality on body") << "body = 'x'";
    QTest::newRow("number on roman") << "roman = 3";
    QTest::newRow("unterminated quote") << "roman = 'Top";
    // The quote after "it" ends the literal and leaves the rest over; the accepted spelling
    // doubles it, as in '*a''b*' in parse_data.
    QTest::newRow("lone quote inside") << "body LIKE '*it's*'";
    // A criterion must account for its whole text: the valid start "page = 3" does not excuse what
    // follows it.
    QTest::newRow("trailing SQL") << "page = 3 OR 1=1";
    QTest::newRow("whole word on a note") << "note WORD 'x'";
    QTest::newRow("trailing SQL after a literal") << "body LIKE '*a*' OR body LIKE '*b*'";
}

void TestCriterion::rejects()
{
    QFETCH(QString, text);
    QString error;
    QVERIFY(!Criterion::parse(text, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestCriterion)
#include "tst_criterion.moc"
