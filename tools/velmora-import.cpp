// velmora-import: makes a book file (velmor.mdb) from a plain-text book.
#include "BookWriter.h"
#include "TextBook.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

using namespace velmora;

namespace {
int fail(const QString& message)
{
    std::fprintf(stderr, "velmora-import: %s\n", qPrintable(message));
    return 1;
}

bool readPage(const QCommandLineParser& parser, const QString& option, int* page)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 0 || value > 32767)
        return false;
    *page = value;
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-import"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes a Velmora book file from a plain-text book: one paragraph per row (paragraphs are "
        "separated by blank lines), the chapter's roman numeral from headings such as "
        "\"CHAPTER IV. ...\" as section label, printed pages spread by length."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The plain-text book."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The book file to write (default velmor.mdb)."),
                                    QStringLiteral("file"), QStringLiteral("velmor.mdb"));
    const QCommandLineOption first(QStringLiteral("first-page"),
                                   QStringLiteral("The first printed page (default 3)."),
                                   QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption last(QStringLiteral("last-page"),
                                  QStringLiteral("The last printed page (default 94)."),
                                  QStringLiteral("n"), QStringLiteral("94"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Replace the book file if it exists."));
    parser.addOptions({output, first, last, force});
    parser.process(app);

    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() != 1)
        return fail(QStringLiteral("give one text file (see --help)"));
    int firstPage = 0, lastPage = 0;
    if (!readPage(parser, first.names().first(), &firstPage) ||
        !readPage(parser, last.names().first(), &lastPage) || firstPage > lastPage)
        return fail(QStringLiteral("the pages must be numbers from 0 to 32767, the first no "
                                   "greater than the last"));
    const QString target = parser.value(output);
    if (QFile::exists(target) && !parser.isSet(force))
        return fail(QStringLiteral("%1 already exists; it may hold your notes. Use --force to "
                                   "replace it.")
                        .arg(target));

    QFile file(inputs.first());
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    const std::vector<BookRow> rows = rowsFromText(decodeText(bytes), firstPage, lastPage);
    if (rows.empty())
        return fail(QStringLiteral("%1 holds no paragraphs").arg(file.fileName()));

    QString error;
    if (!writeBookFile(target, rows, parser.isSet(force), &error))
        return fail(error);
    std::printf("%s: %zu paragraphs, pages %d to %lld\n", qPrintable(target), rows.size(),
                firstPage, static_cast<long long>(rows.back().page));
    return 0;
}
