#include "AboutInstall.h"
#include "Accessibility.h"
#include "AfterFirstPaint.h"
#include "Backups.h"
#include "BookTable.h"
#include "BookmarksInstall.h"
#include "EndRequests.h"
#include "FeastInstall.h"
#include "FirstPageReport.h"
#include "FormSetup.h"
#include "NotesInstall.h"
#include "OptionsInstall.h"
#include "OutputInstall.h"
#include "ProgramStyle.h"
#include "QtServices.h"
#include "ReaderState.h"
#include "RecentBooks.h"
#include "SearchInstall.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "StartBackup.h"
#include "Startup.h"
#include "Version.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace
{
// The program's own options; QApplication takes Qt's (-platform, -style, ...) out first.
void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "velmora::main", "Shows one book a few paragraphs per page, finds words in it and keeps a "
                         "note of your own on every paragraph. The book is velmor.mdb, looked for "
                         "first in ~/.local/share/velmor/, then in the installed program's "
                         "share/velmor/ and a few more folders."));
    // So that Qt's -platform or -reverse is one unknown word, not the letters -p -l ... -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("book"),
        QCoreApplication::translate("velmora::main",
                                    "The book file to open instead of the velmor.mdb looked for."),
        QStringLiteral("[BOOK]"));
}

// --help and --version: the exit code once they have answered, nothing for a normal start.
std::optional<int> answerOnTerminal(int& argc, char* argv[])
{
    const QCoreApplication terminal(argc, argv);
    QCommandLineParser parser;
    describeOptions(parser);
    parser.parse(QCoreApplication::arguments()); // Qt's own options are unknown here
    if (parser.isSet(QStringLiteral("version"))) {
        velmora::printVersion("velmora");
        return 0;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp();
    // Qt lists its own options only once the GUI application exists; it shows no window
    // before the help ends the program, so it needs no display.
    if (parser.isSet(QStringLiteral("help-all")))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    return std::nullopt;
}

// The user's language: the program's own texts, built in, and Qt's (the buttons of message
// boxes, the file and print dialogs). Without a translation the texts stay in English.
void installTranslators(QTranslator& qtTranslator, QTranslator& translator)
{
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
    if (translator.load(QLocale(), QStringLiteral("velmora"), QStringLiteral("_"),
                        QStringLiteral(":/translations")))
        QCoreApplication::installTranslator(&translator);
}

// The program's icon: the icon theme's, where the program is installed; else the one built in.
// It loads an image plugin and looks through the theme, which the first page does not wait for:
// it is set once that page is painted, or before a message box that comes earlier.
void setProgramIcon()
{
    static bool set = false;
    if (std::exchange(set, true))
        return;
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("velmora"), QIcon(QStringLiteral(":/icons/velmora.svg"))));
}

// Once the window's first page is painted; a window shown minimised is not painted soon.
void setProgramIconOnceShown(QWidget& window)
{
    velmora::afterFirstPaint(&window, &window, setProgramIcon);
    QTimer::singleShot(3000, &window, setProgramIcon);
}

// The message boxes, each with the program's icon even when shown before the first page.
class StartMessages : public velmora::QtMessages
{
public:
    void message(const QString& text, Icon icon) override
    {
        setProgramIcon();
        QtMessages::message(text, icon);
    }
    bool question(const QString& text) override
    {
        setProgramIcon();
        return QtMessages::question(text);
    }
    int choose(const QString& text, const QStringList& buttons) override
    {
        setProgramIcon();
        return QtMessages::choose(text, buttons);
    }
};

// The program's name for the desktop, the accessible names and the window font.
void setUpLook()
{
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    // Qt's painter shares a tall translucent fill (a scroll bar's groove) among the threads of
    // the global pool. For fills of this window's size, starting those threads cost more than
    // they saved: 3 ms of the first page. The program's own work runs on pools of its own.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Its thread is started now, beside the building of the window, not by the first paint.
    QThreadPool::globalInstance()->start([] {});
    // The style asked for, less the image plugins that its menu bar would load before the first
    // page, and with its tall scroll bars drawn on this thread.
    QApplication::setStyle(new velmora::ProgramStyle);
    // Before any window exists, so that every control is read with the program's own names.
    velmora::installAccessibility();
    QApplication::setQuitOnLastWindowClosed(false);
    // The windows are laid out in twips for an 8-point system font; fontconfig would give the
    // much wider DejaVu Sans for it, so ask for Arial's metric twin instead.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont systemFont(velmora::dialogFace());
    systemFont.setPointSizeF(8.25);
    QApplication::setFont(systemFont);
}

// One program per book: a second start brings the first forward and ends with the exit code
// given; otherwise the window keeps the book's socket and nothing is returned.
std::optional<int> takeTheBook(velmora::frmMain& main)
{
    using namespace velmora;
    auto instance = std::make_unique<SingleInstance>(main.datMain().DatabaseName());
    switch (instance->askRunning()) {
    case SingleInstance::Running::Answered:
        return 0;
    case SingleInstance::Running::NotAnswering:
        // Never a second writer: the other program is there, only not answering (stopped).
        messages().exclamation(
            QCoreApplication::translate(
                "velmora::main", "Velmora already has the book %1 open, but it does not answer.")
                .arg(main.datMain().DatabaseName()) +
            kCrLf + kCrLf +
            QCoreApplication::translate("velmora::main",
                                        "Switch to it, or end it, and start Velmora again."));
        return 1;
    case SingleInstance::Running::None:
        break;
    }
    instance->listen();
    main.keepOnePerBook(std::move(instance));
    return std::nullopt;
}

// The book the window is to open (the one named, or the first of the usual places) is checked
// and its first page read on a thread of their own while the window is built; the window takes
// those answers if it opens that same file, unchanged.
void readBookAhead(const QString& named, const velmora::SettingsStore& settings,
                   const velmora::ReaderState& state)
{
    using namespace velmora;
    const std::optional<QString> book =
        named.isEmpty() ? findDatabase(databaseCandidates()) : std::optional(named);
    if (!book || !FileExists(*book))
        return;
    const int rows = std::max(1, state.gDisplay.ParagraphsPerPage) + 1;
    BookTable::readAhead(*book, loadBookPlace(settings, *book, named.isEmpty()), rows);
}

// Every area puts its commands into the main window's menus and buttons.
void installAreas(velmora::frmMain& main)
{
    using namespace velmora;
    installSearch(main);
    installBookmarks(main);
    installNotes(main);
    installOutput(main);
    installOptions(main);
    installFeast(main);
    installAbout(main);
}

// The splash, only for a start slow enough to be noticed: shown by the first step of the start
// that finds more than a moment gone since the program began, and gone when the window shows.
// The start does not run the event loop, so a timer could not show it; the steps look instead.
class SplashWhenSlow
{
public:
    explicit SplashWhenSlow(QElapsedTimer since) : m_since(since) {}
    void step()
    {
        if (!m_splash && m_since.elapsed() >= kMomentMs) {
            m_splash = std::make_unique<velmora::frmSplash>();
            m_splash->showPainted();
        }
    }
    void close() { m_splash.reset(); }

private:
    static constexpr qint64 kMomentMs = 300;
    QElapsedTimer m_since;
    std::unique_ptr<velmora::frmSplash> m_splash;
};
} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer started;
    started.start();
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    // --help and --version answer on the terminal before QApplication, which needs a display.
    if (const std::optional<int> answered = answerOnTerminal(argc, argv))
        return *answered;

    QApplication app(argc, argv);
    SplashWhenSlow splash(started);
    QTranslator qtTranslator;
    QTranslator translator;
    installTranslators(qtTranslator, translator);
    QString bookArgument;
    {
        // What is left after Qt's own options: an unknown option ends here with a message.
        QCommandLineParser parser;
        describeOptions(parser);
        parser.process(app);
        const QStringList books = parser.positionalArguments();
        if (books.size() > 1) {
            std::fputs(qPrintable(QCoreApplication::translate(
                           "velmora::main", "velmora: one book at a time, please\n")),
                       stderr);
            return 1;
        }
        bookArgument = books.value(0);
    }
    setUpLook();

    using namespace velmora;
    StartMessages qtMessages;
    setMessages(&qtMessages);
    QtClipboard clipboard;
    SystemClock clock;
    // One printer for the print dialog and for printing, so that what the dialog chose prints.
    const auto sharedPrinter = std::make_shared<SharedPrinter>();
    const std::unique_ptr<Dialogs> dialogs = makeQtDialogs(sharedPrinter);
    const std::unique_ptr<Printer> printer = makeQtPrinter(sharedPrinter);
    SettingsStore settings;
    AppContext context{{dialogs.get(), printer.get(), &clipboard, &clock}, &settings, {}};

    ReaderState state;
    BuildFixedTables(state);
    LoadSettings(state, settings);
    readBookAhead(bookArgument, settings, state);
    splash.step();

    frmMain main(state, context);
    splash.step();
    installAreas(main);
    main.setBookArgument(bookArgument);
    splash.step();
    if (!main.Form_Load())
        return 1; // the reader has been told why; nothing is saved
    // One program per book: a second start brings the first forward and ends.
    if (const std::optional<int> ended = takeTheBook(main))
        return *ended;
    // A book opened later from the window is backed up as a start backs up its book.
    main.setBookOpened([&context, &clock](const QString& book) {
        backUpAtStart(context.backups, book, backupFolder(), &clock);
    });
    splash.close();
    reportFirstPage(&main, [&main] { return !main.pageText().isEmpty(); });
    setProgramIconOnceShown(main);
    main.show();
    // The start backup reads the book as one snapshot beside the window, so a note written
    // meanwhile waits for it (up to five seconds) rather than fail as "locked".
    BookTable::setBusyTimeout(5000);
    if (!main.openBook())
        return 1;
    // Once the book has been read: a book that cannot be read is told as that alone. It runs
    // beside the window, once the first page is on screen.
    StartBackup startBackup(context.backups, main.datMain().DatabaseName(), backupFolder(), &clock,
                            &main);
    // A signal or the end of the desktop session closes the window as File > Exit does.
    EndRequests ending;
    QObject::connect(&ending, &EndRequests::endRequested, &main, &QWidget::close);
    return QApplication::exec();
}
