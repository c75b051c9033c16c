// velmora-import: makes a book file (velmor.mdb) from a plain-text book or an old Access book.
#include "BookInfo.h"
#include "BookWriter.h"
#include "JetReader.h"
#include "SafeFile.h"
#include "TextBook.h"
#include "Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <sys/stat.h>

using namespace velmora;

namespace
{
// Returns the exit status, so that callers can report and leave in one statement. Errors go to
// stderr, which keeps stdout for the summary line.
int fail(const QString& message)
{
    std::fprintf(stderr, "velmora-import: %s\n", qPrintable(message));
    return 1;
}

// Leaves *page untouched unless the whole value is a number in range: "12" passes, while "12a",
// "-1" and an empty value do not.
bool readPage(const QCommandLineParser& parser, const QString& option, int* page)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 0 || value > 32767)
        return false;
    *page = value;
    return true;
}

// False when either file cannot be examined, which is the usual case for an output that does not
// exist yet. stat() follows symbolic links, so a link to the book counts as the book.
bool sameFile(const QString& a, const QString& b)
{
    // Compared by device and inode, so that a hard link or another spelling is caught too.
    struct stat first {
    }, second{};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Converts an Access book and returns the exit status. Every check on the two paths comes before
// the source is parsed, and nothing is written until the rows have been read without error.
int fromJet(const QString& source, const QString& target, const BookInfo& info, bool force)
{
    // Must come before the check for an existing target: there the user would be told to add
    // --force, and with --force the source would be replaced by its own conversion.
    if (sameFile(source, target))
        return fail(QStringLiteral("the output %1 is the Access book itself; choose another "
                                   "file with --output")
                        .arg(target));
    if (QFile::exists(target) && !force)
        return fail(QStringLiteral("%1 already exists; it may hold your notes. Use --force to "
                                   "replace it.")
                        .arg(target));
    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("cannot read %1: %2")
                        .arg(source, QFileInfo::exists(source)
                                         ? QStringLiteral("it is not a file")
                                         : QStringLiteral("there is no such file")));
    // Tested apart from the reading, so that a file of another kind gets a plain answer instead of
    // a conversion error.
    if (!hasJetHeader(source))
        return fail(QStringLiteral("%1 is not an Access (Jet) database").arg(source));
    const JetBook book = readJetBook(source);
    if (!book.error.isEmpty())
        return fail(QStringLiteral("cannot convert %1: %2").arg(source, book.error));
    QString error;
    if (!writeBookFileWithInfo(target, book.rows, info, force, &error))
        return fail(error);
    std::printf("%s: %zu rows from %s\n", qPrintable(target), book.rows.size(), qPrintable(source));
    return 0;
}
} // namespace

// Checks the options first, then takes one of two routes: fromJet() for an Access book, or the
// text route below, which decodes, splits into rows and writes. Both end in
// writeBookFileWithInfo() and return 0 only once the book is written.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-import"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes a Velmora book file from a plain-text book: one paragraph per row (paragraphs are "
        "separated by blank lines), printed pages spread by length, and sections from the "
        "headings. A paragraph of up to three lines that begins with CHAPTER, BOOK, PART, VOLUME "
        "or ACT and a Roman "
        "or Arabic number, or with Actus and a Latin ordinal, in any letter case, starts a "
        "section: \"CHAPTER IV. The Rabbit...\" is section IV, \"Chapter 1\" section 1, "
        "\"VOLUME I\" section Volume I, \"Book II\" Book II, \"Actus Primus. Scoena Prima.\" "
        "Act I."));
    parser.addHelpOption();
    // Kept so that main() can test for it and print its own version text before process() would
    // answer.
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The plain-text book."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The book file to write (default velmor.mdb)."),
                                    QStringLiteral("file"), QStringLiteral("velmor.mdb"));
    // The defaults are texts like typed values, so readPage() checks both in the same way.
    const QCommandLineOption first(QStringLiteral("first-page"),
                                   QStringLiteral("The first printed page (default 3)."),
                                   QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption last(QStringLiteral("last-page"),
                                  QStringLiteral("The last printed page (default 94)."),
                                  QStringLiteral("n"), QStringLiteral("94"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Replace the book file if it exists."));
    const QCommandLineOption jet(
        QStringLiteral("from-jet"),
        QStringLiteral("Convert an old Access (Jet) book file, with its notes, instead of a text."),
        QStringLiteral("file"));
    const QCommandLineOption heading(
        QStringLiteral("heading"),
        QStringLiteral("Also start a section at every paragraph of one line that the regular "
                       "expression (Perl syntax) matches as a whole; the line names the "
                       "section, even where it is one of the headings above too."),
        QStringLiteral("regex"));
    const QCommandLineOption title(QStringLiteral("title"),
                                   QStringLiteral("The book's title, stored in the book file; "
                                                  "Velmora cites and prints the book by it."),
                                   QStringLiteral("text"));
    parser.addOptions({output, first, last, force, heading, title, jet});
    // --version tells the licence too; process() answers the rest (--help, unknown options).
    if (parser.parse(QCoreApplication::arguments()) && parser.isSet(version)) {
        printVersion("velmora-import");
        return 0;
    }
    // Ends the program itself on --help or a bad option, so neither of them gets as far as the
    // clean-up of the output directory.
    parser.process(app);

    // What a killed run left beside the book it was writing goes before this run writes.
    removeLeftoverTemporaries(QFileInfo(parser.value(output)).absolutePath());

    const QStringList inputs = parser.positionalArguments();
    QRegularExpression headingPattern;
    if (parser.isSet(heading)) {
        headingPattern.setPattern(parser.value(heading));
        // rowsFromText() takes an empty pattern to mean that no heading was given, so an empty
        // value would be ignored without a word.
        if (headingPattern.pattern().isEmpty())
            return fail(QStringLiteral("--heading needs a regular expression"));
        // The offset counts from 0 and the message from 1, so an error at offset 4 is reported at
        // character 5.
        if (!headingPattern.isValid())
            return fail(QStringLiteral("the --heading expression is not valid: %1 (at character "
                                       "%2)")
                            .arg(headingPattern.errorString())
                            .arg(headingPattern.patternErrorOffset() + 1));
    }
    // Stays empty without --title, and the book then gets no tblInfo at all.
    BookInfo info;
    if (parser.isSet(title)) {
        // A title is shown on one line, in captions and citations.
        const QString text = parser.value(title).simplified();
        // Tested after simplified(), so a title made only of blanks is refused as well.
        if (text.isEmpty())
            return fail(QStringLiteral("--title needs a text"));
        info.emplace_back(QStringLiteral("title"), text);
    }
    if (parser.isSet(jet)) {
        if (!inputs.isEmpty())
            return fail(QStringLiteral("give either a text file or --from-jet, not both"));
        if (parser.isSet(heading))
            return fail(QStringLiteral("--heading is for a text file, not for --from-jet"));
        return fromJet(parser.value(jet), parser.value(output), info, parser.isSet(force));
    }
    if (inputs.size() != 1)
        return fail(QStringLiteral("give one text file (see --help)"));
    int firstPage = 0, lastPage = 0;
    // Equal pages are allowed: with 5 and 5 the span is one page and every row lands on page 5.
    if (!readPage(parser, first.names().first(), &firstPage) ||
        !readPage(parser, last.names().first(), &lastPage) || firstPage > lastPage)
        return fail(QStringLiteral("the pages must be numbers from 0 to 32767, the first no "
                                   "greater than the last"));
    const QString target = parser.value(output);
    // Asked before the text is read, so that a refusal costs no work; the same flag goes to the
    // writer again below.
    if (QFile::exists(target) && !parser.isSet(force))
        return fail(QStringLiteral("%1 already exists; it may hold your notes. Use --force to "
                                   "replace it.")
                        .arg(target));

    QFile file(inputs.first());
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before an error, so a half-read text can only be told from
    // a whole one here.
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    // Has to come before decodeText(), which falls back to a single-byte encoding and so turns
    // even a binary file into some text. Only the first 4096 bytes are judged.
    if (const QString why = whyNotText(bytes); !why.isEmpty())
        return fail(QStringLiteral("cannot make a book of %1: %2").arg(file.fileName(), why));
    // A row's page follows from the length of the text before it. With pages 3 to 94 (a span of
    // 92) and two paragraphs of 100 characters each, the first is on page 3 and the second on 3 +
    // 100 * 92 / 200 = 49.
    const std::vector<BookRow> rows =
        rowsFromText(decodeText(bytes), firstPage, lastPage, headingPattern);
    // A text that is empty or all blank lines ends here, which also guarantees that rows.back()
    // below has a row to return.
    if (rows.empty())
        return fail(QStringLiteral("%1 holds no paragraphs").arg(file.fileName()));

    QString error;
    if (!writeBookFileWithInfo(target, rows, info, parser.isSet(force), &error))
        return fail(error);
    // The last number is the page on which the final paragraph starts, so it can be lower than
    // --last-page: the two paragraphs above would give 49, not 94.
    std::printf("%s: %zu paragraphs, pages %d to %lld\n", qPrintable(target), rows.size(),
                firstPage, static_cast<long long>(rows.back().page));
    return 0;
}
