/*
 * Checks how the reader's settings travel between a ReaderState and an INI file: LoadSettings
 * fills the state from a SettingsStore, and SaveSettings writes it back. The tests put a file in
 * place, load it, sometimes change fields, save, and then look at the result through a new store,
 * plain QSettings or the raw bytes. All of them share one ReaderState, which is reset before each
 * test and each data row, and one temporary folder, whose files stay until the end. A test that
 * reuses a file name therefore has to overwrite or remove the earlier file itself. Stores are
 * closed, by ending their scope, before a written file is read by other means.
 */
#include "ReaderState.h"
#include "Settings.h"
#include "SettingsTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using namespace velmora;

class tst_Settings : public QObject
{
    Q_OBJECT
private:
    // The helpers work on this state too: loadThenSave leaves what it loaded here, and globalText
    // reads it from here.
    ReaderState m_state;
    QTemporaryDir m_dir;
    QString iniPath(const QString& name) const { return m_dir.filePath(name + ".ini"); }
    // A store whose file starts with these lines.
    QString writeIni(const QString& name, const QByteArray& lines) const
    {
        QFile f(iniPath(name));
        // QVERIFY returns without a value, which a function with a result cannot do, so a fixture
        // that cannot be written ends the whole run.
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture");
        f.write(lines);
        // The file is closed as the function returns, so the caller can open a store on the
        // returned path at once.
        return f.fileName();
    }

    // The global a key fills, in the text form the key is written in.
    QString globalText(const QString& writeKey) const
    {
        // One digit covers slots 0 to 9. "BookMarkPage7" gives "Page" and "7", which leads to
        // gBookmarkPage[7].
        static const QRegularExpression slotKey("^BookMark(Text|Section|Page|ID)(\\d)$");
        if (const auto m = slotKey.match(writeKey); m.hasMatch()) {
            // The map holds pointers, so looking up one slot does not copy the four arrays.
            const QMap<QString, const std::array<QString, kBookmarkSlots>*> tables = {
                {"Text", &m_state.gBookmarkText},
                {"Section", &m_state.gBookmarkSection},
                {"Page", &m_state.gBookmarkPage},
                {"ID", &m_state.gBookmarkID}};
            // The pattern admits just the four names in the map, so the pointer is not null here.
            // A name added to the pattern needs an entry in the map as well.
            return (*tables.value(m.captured(1)))[m.captured(2).toInt()];
        }
        const DisplaySettings& d = m_state.gDisplay;
        // Bold and italic are stored as -1 and 0, while ViewNote below is stored as True and
        // False. The two forms are not interchangeable.
        const auto flag = [](bool on) { return on ? QString("-1") : QString("0"); };
        const QMap<QString, QString> scalars = {
            {"ForeColor", QString::number(d.ForeColor)},
            {"BackColor", QString::number(d.BackColor)},
            {"FontName", d.FontName},
            {"FontSize", QString::number(d.FontSize)},
            {"FontBold", flag(d.FontBold)},
            {"FontItalic", flag(d.FontItalic)},
            {"ParagraphsPerPage", QString::number(d.ParagraphsPerPage)},
            {"NoteHeight", QString::number(d.NoteHeight)},
            {"ViewNote", d.ViewNote ? QString("True") : QString("False")},
            {"Communityname", m_state.gCommunityName}};
        // An unknown key gives a text that matches no expected value; an empty string could pass
        // for an empty bookmark. The lookup minds case, so the key must be spelled as it is
        // written, not as it may be read.
        return scalars.value(writeKey, "(no such key)");
    }
    // Loads a store holding just this line and returns what a save then writes under the key.
    QString loadThenSave(const QString& line, const QString& writeKey)
    {
        SettingsStore in(writeIni("key-in", "[Settings]\n" + line.toUtf8() + "\n"));
        LoadSettings(m_state, in);
        // The output of the call before would otherwise remain, and a key this save failed to
        // write would be found with its old value.
        QFile::remove(iniPath("key-out"));
        {
            // The store goes out of scope before the file is read, so the result comes from the
            // finished file.
            SettingsStore out(iniPath("key-out"));
            if (!SaveSettings(m_state, out))
                return "(not saved)";
        }
        QSettings raw(iniPath("key-out"), QSettings::IniFormat);
        // The fallback text tells a key that is absent from one that was written with an empty
        // value.
        return raw.value("Settings/" + writeKey, "(not written)").toString();
    }

private slots:
    // Runs once, before the other tests. QSettings remembers its default folders after their first
    // use, so the variable has to be set before a store is opened; it also keeps the tests out of
    // the user's own configuration.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    }
    // Runs before each test function and each data row, so no row sees values loaded by another.
    void init() { m_state = ReaderState{}; }

    void defaultStoreIsPerUserIni()
    {
        // The name is taken without saving anything, so the file itself need not exist.
        QCOMPARE(SettingsStore().fileName(), m_dir.filePath("config/velmor/velmor.ini"));
    }

    void emptyStoreGivesDefaults()
    {
        SettingsStore store(iniPath("empty"));
        // A load has to overwrite a field whose key is absent. If it merely skipped missing keys,
        // this text would survive and the loop below would find it in slot 3.
        m_state.gBookmarkText[3] = "stale";
        LoadSettings(m_state, store);
        QCOMPARE(m_state.gDisplay, DisplaySettings{});
        QCOMPARE(m_state.gDisplay.FontName, QString("Times New Roman"));
        QCOMPARE(m_state.gDisplay.ForeColor, 16777215u);
        QCOMPARE(m_state.gDisplay.BackColor, 16711680u);
        QCOMPARE(m_state.gCommunityName,
                 QString("The Local Spiritual Assembly of the Bah\u00e1'\u00eds of "));
        for (int n = 0; n < kBookmarkSlots; ++n) {
            QVERIFY(m_state.gBookmarkText[n].isEmpty());
            QVERIFY(m_state.gBookmarkSection[n].isEmpty());
            QVERIFY(m_state.gBookmarkPage[n].isEmpty());
            QVERIFY(m_state.gBookmarkID[n].isEmpty());
        }
    }

    void saveWritesAllKeysInTextForms()
    {
        const QString path = iniPath("forms");
        m_state.gDisplay.FontBold = true;
        m_state.gDisplay.ViewNote = true;
        m_state.gDisplay.ForeColor = 255;
        m_state.gDisplay.NoteHeight = 1234;
        m_state.gCommunityName = "Ardent ";
        // The comma matters because plain QSettings reads an unquoted one as a separator between
        // list items.
        m_state.gBookmarkText[0] = "Start, of it";
        m_state.gBookmarkID[0] = "-1";
        m_state.gBookmarkPage[9] = "94";
        {
            SettingsStore store(path);
            QVERIFY(SaveSettings(m_state, store));
        }
        // Reading with plain QSettings shows the stored text itself, without the conversions
        // LoadSettings makes.
        QSettings raw(path, QSettings::IniFormat);
        raw.beginGroup("Settings");
        // 10 single settings and 4 keys for each of 10 bookmark slots make 50, so empty slots are
        // written too. A new setting changes this number here and in keysCompareWithoutCase.
        QCOMPARE(raw.childKeys().size(), 50);
        QCOMPARE(raw.value("FontBold").toString(), QString("-1"));
        QCOMPARE(raw.value("FontItalic").toString(), QString("0"));
        QCOMPARE(raw.value("ViewNote").toString(), QString("True"));
        QCOMPARE(raw.value("ForeColor").toString(), QString("255"));
        QCOMPARE(raw.value("NoteHeight").toString(), QString("1234"));
        // The trailing space has to survive, which in an INI file takes quotes around the value.
        QCOMPARE(raw.value("Communityname").toString(), QString("Ardent "));
        QCOMPARE(raw.value("BookMarkID0").toString(), QString("-1"));
        // A missing key would also give an empty string in the next check, so its presence is
        // tested first.
        QVERIFY(raw.contains("BookMarkText5"));
        QCOMPARE(raw.value("BookMarkText5").toString(), QString());
    }

    void roundTrip()
    {
        const QString path = iniPath("round");
        DisplaySettings d;
        d.FontName = "Arial";
        d.FontSize = 17;
        d.FontBold = true;
        d.FontItalic = true;
        d.ParagraphsPerPage = 10;
        // The largest 32-bit value. Stored as a signed number it would become -1, which is refused
        // on loading as a negative colour.
        d.ForeColor = 0xFFFFFFFFu;
        d.BackColor = 0;
        d.NoteHeight = 900;
        // The default is true, so false shows that the value really came from the file.
        d.ViewNote = false;
        m_state.gDisplay = d;
        // Accented letters, quotes, a comma and a trailing space each need care in an INI file,
        // and all have to come back unchanged.
        m_state.gCommunityName = QString::fromUtf8("Gem\u00e9inde \"Nord\", S\u00fcd ");
        for (int n = 0; n < kBookmarkSlots; ++n) {
            // These characters have a meaning of their own in INI syntax: =, ; and [ ] must be
            // read back as part of the text.
            m_state.gBookmarkText[n] = QString("Mark %1, with = and ; [x]").arg(n);
            // Odd slots get "IV" and even ones stay empty, so a value that slips into a
            // neighbouring slot is noticed.
            m_state.gBookmarkSection[n] = n % 2 ? QString("IV") : QString();
            m_state.gBookmarkPage[n] = QString::number(3 + n);
            m_state.gBookmarkID[n] = n == 4 ? QString("-1") : QString::number(100 + n);
        }
        // Copies are taken because m_state is cleared before loading; comparing it with itself
        // would prove nothing.
        const auto text = m_state.gBookmarkText;
        const auto section = m_state.gBookmarkSection;
        const auto page = m_state.gBookmarkPage;
        const auto id = m_state.gBookmarkID;
        const QString community = m_state.gCommunityName;
        {
            SettingsStore store(path);
            QVERIFY(SaveSettings(m_state, store));
        }
        // After the reset, anything that matches below can only have come from the file.
        m_state = ReaderState{};
        SettingsStore again(path);
        LoadSettings(m_state, again);
        QCOMPARE(m_state.gDisplay, d);
        QCOMPARE(m_state.gCommunityName, community);
        QCOMPARE(m_state.gBookmarkText, text);
        QCOMPARE(m_state.gBookmarkSection, section);
        QCOMPARE(m_state.gBookmarkPage, page);
        QCOMPARE(m_state.gBookmarkID, id);
    }

    // The file a save leaves behind, byte for byte, and the order the keys were set in.
    void saveWritesTheKnownFile_data()
    {
        // Empty means that no file exists before the save.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("awkward");
        QTest::addColumn<QString>("expected");
        // Keys stand in alphabetical order, whatever order they were set in, and empty texts are
        // written as a bare "key=". Texts with a comma, semicolon, equals sign or trailing space
        // are quoted, the line break becomes \r\n in escaped form, and accented letters are stored
        // as UTF-8. The colour 0xFFFFFFFF appears unsigned, as 4294967295.
        QTest::newRow("every field set, awkward texts")
            << QByteArray() << true
            << QStringLiteral("[Settings]\n"
                              "BackColor=0\n"
                              "BookMarkID0=-1\n"
                              "BookMarkID1=\n"
                              "BookMarkID2=\n"
                              "BookMarkID3=345\n"
                              "BookMarkID4=\n"
                              "BookMarkID5=\n"
                              "BookMarkID6=\n"
                              "BookMarkID7=\n"
                              "BookMarkID8=\n"
                              "BookMarkID9=\n"
                              "BookMarkPage0=\n"
                              "BookMarkPage1=\n"
                              "BookMarkPage2=\n"
                              "BookMarkPage3=12\n"
                              "BookMarkPage4=\n"
                              "BookMarkPage5=\n"
                              "BookMarkPage6=\n"
                              "BookMarkPage7=\n"
                              "BookMarkPage8=\n"
                              "BookMarkPage9=94\n"
                              "BookMarkSection0=\n"
                              "BookMarkSection1=\n"
                              "BookMarkSection2=\n"
                              "BookMarkSection3=IV\n"
                              "BookMarkSection4=\n"
                              "BookMarkSection5=\n"
                              "BookMarkSection6=\n"
                              "BookMarkSection7=\n"
                              "BookMarkSection8=\n"
                              "BookMarkSection9=\n"
                              "BookMarkText0=\"Start, of it = here; [x]\"\n"
                              "BookMarkText1=\n"
                              "BookMarkText2=\n"
                              "BookMarkText3=Chapter IV\n"
                              "BookMarkText4=\n"
                              "BookMarkText5=\n"
                              "BookMarkText6=\n"
                              "BookMarkText7=\n"
                              "BookMarkText8=\n"
                              "BookMarkText9=\n"
                              "Communityname=\"Gemeinde \\\"Nord\\\", S\u00fcd\\r\\nAssembly \"\n"
                              "FontBold=-1\n"
                              "FontItalic=0\n"
                              "FontName=Liberation Serif\n"
                              "FontSize=17\n"
                              "ForeColor=4294967295\n"
                              "NoteHeight=-15\n"
                              "ParagraphsPerPage=10\n"
                              "ViewNote=False\n");
        // FORECOLOR=42 comes back once, as ForeColor=42, and viewnote likewise takes the spelling
        // the program writes. Keys the file did not have are added with their defaults, so
        // NoteHeight becomes 500, while the unknown key and the groups General and Other are kept.
        QTest::newRow("over a hand-edited file: other cases, groups and keys")
            << QByteArray("[General]\nx=1\n[Settings]\nFORECOLOR=42\nviewnote=False\n"
                          "BookMarkText1=kept\nUnknown=stays\nFontSize = 14\n[Other]\ny=2\n")
            << false
            << QStringLiteral(
                   "[General]\n"
                   "x=1\n"
                   "\n"
                   "[Other]\n"
                   "y=2\n"
                   "\n"
                   "[Settings]\n"
                   "BackColor=16711680\n"
                   "BookMarkID0=\n"
                   "BookMarkID1=\n"
                   "BookMarkID2=\n"
                   "BookMarkID3=\n"
                   "BookMarkID4=\n"
                   "BookMarkID5=\n"
                   "BookMarkID6=\n"
                   "BookMarkID7=\n"
                   "BookMarkID8=\n"
                   "BookMarkID9=\n"
                   "BookMarkPage0=\n"
                   "BookMarkPage1=\n"
                   "BookMarkPage2=\n"
                   "BookMarkPage3=\n"
                   "BookMarkPage4=\n"
                   "BookMarkPage5=\n"
                   "BookMarkPage6=\n"
                   "BookMarkPage7=\n"
                   "BookMarkPage8=\n"
                   "BookMarkPage9=\n"
                   "BookMarkSection0=\n"
                   "BookMarkSection1=\n"
                   "BookMarkSection2=\n"
                   "BookMarkSection3=\n"
                   "BookMarkSection4=\n"
                   "BookMarkSection5=\n"
                   "BookMarkSection6=\n"
                   "BookMarkSection7=\n"
                   "BookMarkSection8=\n"
                   "BookMarkSection9=\n"
                   "BookMarkText0=\n"
                   "BookMarkText1=kept\n"
                   "BookMarkText2=\n"
                   "BookMarkText3=\n"
                   "BookMarkText4=\n"
                   "BookMarkText5=\n"
                   "BookMarkText6=\n"
                   "BookMarkText7=\n"
                   "BookMarkText8=\n"
                   "BookMarkText9=\n"
                   "Communityname=\"The Local Spiritual Assembly of the Bah\u00e1'\u00eds of \"\n"
                   "FontBold=0\n"
                   "FontItalic=0\n"
                   "FontName=Times New Roman\n"
                   "FontSize=14\n"
                   "ForeColor=42\n"
                   "NoteHeight=500\n"
                   "ParagraphsPerPage=3\n"
                   "Unknown=stays\n"
                   "ViewNote=False\n");
    }
    void saveWritesTheKnownFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, awkward);
        QFETCH(QString, expected);
        const QString path = iniPath("known");
        // Both rows use the same path, so the file of the row before has to go first.
        QFile::remove(path);
        if (!before.isEmpty())
            writeIni("known", before);
        QStringList order;
        {
            SettingsStore store(path);
            // Loading comes before the changes, so fields not set below hold their defaults or, in
            // the second row, the values of the hand-edited file.
            LoadSettings(m_state, store);
            if (awkward) {
                m_state.gDisplay.FontName = "Liberation Serif";
                m_state.gDisplay.FontSize = 17;
                m_state.gDisplay.FontBold = true;
                m_state.gDisplay.ParagraphsPerPage = 10;
                m_state.gDisplay.ForeColor = 0xFFFFFFFFu;
                m_state.gDisplay.BackColor = 0;
                // A negative height is saved as it stands, giving NoteHeight=-15 in the expected
                // file.
                m_state.gDisplay.NoteHeight = -15;
                m_state.gDisplay.ViewNote = false;
                m_state.gCommunityName =
                    QString::fromUtf8("Gemeinde \"Nord\", S\u00fcd\r\nAssembly ");
                m_state.gBookmarkText[0] = "Start, of it = here; [x]";
                m_state.gBookmarkID[0] = "-1";
                m_state.gBookmarkText[3] = "Chapter IV";
                m_state.gBookmarkSection[3] = "IV";
                m_state.gBookmarkPage[3] = "12";
                m_state.gBookmarkID[3] = "345";
                m_state.gBookmarkPage[9] = "94";
            }
            QVERIFY(SaveSettings(m_state, store));
            // The list belongs to the store, so it is copied before the store goes out of scope.
            order = store.writtenKeys();
        }
        QFile file(path);
        // Opened without the Text flag, so line endings are compared byte for byte too.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QCOMPARE(written, expected.toUtf8());
        // The order of setting differs from the order in the file: the single settings come first,
        // then the bookmarks slot by slot, as BookMarkText0, BookMarkSection0, BookMarkPage0,
        // BookMarkID0, BookMarkText1 and so on.
        QStringList want = {"ForeColor", "BackColor",    "FontName",          "FontSize",
                            "FontBold",  "FontItalic",   "ParagraphsPerPage", "NoteHeight",
                            "ViewNote",  "Communityname"};
        for (int n = 0; n < kBookmarkSlots; ++n) {
            for (const char* name :
                 {"BookMarkText", "BookMarkSection", "BookMarkPage", "BookMarkID"})
                want << name + QString::number(n);
        }
        QCOMPARE(order, want);
    }

    // Every key on its own, against its row of the settings table: its default, a value saved and
    // read back, and a stored value that does not convert, stored under readKey (another case of
    // the same key where the program once asked for one).
    void eachKey_data()
    {
        QTest::addColumn<QString>("writeKey");
        QTest::addColumn<QString>("readKey");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("nonsense"); // null where every text is taken as it stands
        // The written key also serves as the row's name, so a failure names the setting at once.
        const auto row = [](const QString& write, const QString& read, const QString& fallback,
                            const QString& sample, const QString& nonsense) {
            QTest::newRow(qPrintable(write)) << write << read << fallback << sample << nonsense;
        };
        // The file may hold Forecolor while ForeColor is written, so the nonsense value is stored
        // under the first and looked for under the second. A colour is unsigned, which rules out
        // -5.
        row("ForeColor", "Forecolor", "16777215", "255", "-5");
        // 4294967296 is 2 to the power of 32, one more than a 32-bit colour can hold.
        row("BackColor", "BackColor", "16711680", "0", "4294967296");
        row("FontName", "FontName", "Times New Roman", "Liberation Sans", "  ");
        // 400 is still accepted as a font size and 0 is not. nonsenseGetsDefault adds 5000 as a
        // value that is too large.
        row("FontSize", "FontSize", "12", "400", "0");
        // Only -1 stands for true here; 1 counts as nonsense and gives the default 0.
        row("FontBold", "FontBold", "0", "-1", "1");
        row("FontItalic", "FontItalic", "0", "-1", "yes");
        // The accepted range is 1 to 10: the sample 1 is its lower end and 11 lies just past the
        // upper one.
        row("ParagraphsPerPage", "ParagraphsPerPage", "3", "1", "11");
        // The sample and the nonsense value lie on the two sides of the upper bound, 32767.
        row("NoteHeight", "NoteHeight", "500", "32767", "32768");
        // -1 means true for FontBold but is not a valid text for ViewNote, so it falls back to
        // True.
        row("ViewNote", "ViewNote", "True", "False", "-1");
        row("Communityname", "CommunityName",
            QString("The Local Spiritual Assembly of the Bah\u00e1'\u00eds of "), "Riverside",
            QString());
        for (int n = 0; n < kBookmarkSlots; ++n) {
            const QString digit = QString::number(n);
            // Bookmark texts are taken as they stand, hence the null nonsense value, which makes
            // eachKey leave out its last step.
            row("BookMarkText" + digit, "BookMarkText" + digit, "", "Mark " + digit, QString());
            row("BookMarkSection" + digit, "BookMarkSection" + digit, "", "IV", QString());
            row("BookMarkPage" + digit, "BookMarkPage" + digit, "", QString::number(3 + n),
                QString());
            // Even slots use an ordinary number and odd ones -1, so both kinds of id are saved and
            // read back.
            row("BookMarkID" + digit, "BookMarkID" + digit, "", n % 2 ? "-1" : "17", QString());
        }
    }
    void eachKey()
    {
        QFETCH(QString, writeKey);
        QFETCH(QString, readKey);
        QFETCH(QString, defaultText);
        QFETCH(QString, sample);
        QFETCH(QString, nonsense);

        const auto table = settingsTable();
        const auto row = std::find_if(table.begin(), table.end(),
                                      [&](const SettingRow& r) { return r.key() == writeKey; });
        // The iterator is used on the next line, so a key without a row has to stop the test here.
        QVERIFY2(row != table.end(), "the key has no row in the settings table");
        QCOMPARE(row->defaultText.toString(), defaultText);

        // No test writes this file, so the load finds no keys and every field gets its default.
        SettingsStore empty(iniPath("key-empty"));
        LoadSettings(m_state, empty);
        QCOMPARE(globalText(writeKey), defaultText);

        // For FontSize this loads the line "FontSize=400" and expects 400 both in the saved file
        // and, in the next check, in the state.
        QCOMPARE(loadThenSave(writeKey + "=" + sample, writeKey), sample);
        QCOMPARE(globalText(writeKey), sample);

        // The global still holds the sample, so a nonsense text that is ignored shows here.
        if (!nonsense.isNull()) {
            // With FontSize the state still holds 400, and "FontSize=0" has to turn it into 12. A
            // load that left bad values alone would keep 400 and fail.
            QCOMPARE(loadThenSave(readKey + "=" + nonsense, writeKey), defaultText);
            QCOMPARE(globalText(writeKey), defaultText);
        }
    }

    void keysCompareWithoutCase()
    {
        // Each of the three keys differs only in case from the spelling the program writes.
        const QString path = writeIni("case", "[Settings]\nCommunityName=Old\nFORECOLOR=42\n"
                                              "fontsize=20\n");
        {
            SettingsStore store(path);
            LoadSettings(m_state, store);
            QCOMPARE(m_state.gDisplay.ForeColor, 42u);
            QCOMPARE(m_state.gDisplay.FontSize, 20);
            QCOMPARE(m_state.gCommunityName, QString("Old"));
            m_state.gCommunityName = "New";
            QVERIFY(SaveSettings(m_state, store));
        }
        QSettings raw(path, QSettings::IniFormat);
        raw.beginGroup("Settings");
        const QStringList keys = raw.childKeys();
        // Saving has to replace the file's spelling with the program's own, not add a second key
        // beside it.
        QVERIFY(keys.contains("Communityname"));
        QVERIFY(!keys.contains("CommunityName"));
        QVERIFY(keys.contains("ForeColor"));
        QVERIFY(!keys.contains("FORECOLOR"));
        // An old spelling left next to the new one would raise the number above 50.
        QCOMPARE(keys.size(), 50);
        SettingsStore store(path);
        // The fallback is a null string, so "New" can only come from the file, found under a
        // spelling that occurs nowhere in it.
        QCOMPARE(store.value("COMMUNITYNAME", {}), QString("New"));
    }

    void nonsenseGetsDefault_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("field");
        QTest::newRow("word for a number") << QByteArray("FontSize=twelve") << "FontSize";
        QTest::newRow("font size 0") << QByteArray("FontSize=0") << "FontSize";
        QTest::newRow("font size 5000") << QByteArray("FontSize=5000") << "FontSize";
        QTest::newRow("colour beyond 32 bits") << QByteArray("Forecolor=4294967296") << "ForeColor";
        QTest::newRow("negative colour") << QByteArray("BackColor=-5") << "BackColor";
        QTest::newRow("paragraphs 0") << QByteArray("ParagraphsPerPage=0") << "ParagraphsPerPage";
        QTest::newRow("paragraphs 11") << QByteArray("ParagraphsPerPage=11") << "ParagraphsPerPage";
        // Each colour is valid alone, but together they would make the text invisible. The text
        // colour is allowed to stay at 255 and the background goes back to 16711680.
        QTest::newRow("text colour same as background")
            << QByteArray("Forecolor=255\nBackColor=255") << "BackColor";
        QTest::newRow("bold a word") << QByteArray("FontBold=maybe") << "FontBold";
        QTest::newRow("view note a number") << QByteArray("ViewNote=7") << "ViewNote";
        QTest::newRow("empty font name") << QByteArray("FontName=") << "FontName";
        // The number does not fit in 32 bits, so it must be refused and not cut down to some other
        // height.
        QTest::newRow("note height huge") << QByteArray("NoteHeight=99999999999") << "NoteHeight";
        // QSettings turns this notation into a QRect, which has no text form, so the value reaches
        // the conversion as something other than a string.
        QTest::newRow("typed value") << QByteArray("FontSize=@Rect(1 2 3 4)") << "FontSize";
    }
    void nonsenseGetsDefault()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, field);
        const QString path = writeIni("nonsense", "[Settings]\n" + line + "\n");
        // 99 is the default of neither field (12 and 3), so a load that leaves a bad value's field
        // untouched cannot pass.
        m_state.gDisplay.FontSize = m_state.gDisplay.ParagraphsPerPage = 99;
        SettingsStore store(path);
        LoadSettings(m_state, store);
        // A newly made DisplaySettings holds the defaults, so the expected values are not repeated
        // here.
        const DisplaySettings d;
        // The maps let a row pick its field by name. A field used in a row must be in both,
        // because a name missing from them gives two invalid values that compare equal.
        const QMap<QString, QVariant> got = {
            {"FontName", m_state.gDisplay.FontName},
            {"FontSize", m_state.gDisplay.FontSize},
            {"FontBold", m_state.gDisplay.FontBold},
            {"ForeColor", m_state.gDisplay.ForeColor},
            {"BackColor", m_state.gDisplay.BackColor},
            {"ParagraphsPerPage", m_state.gDisplay.ParagraphsPerPage},
            {"ViewNote", m_state.gDisplay.ViewNote},
            {"NoteHeight", m_state.gDisplay.NoteHeight}};
        const QMap<QString, QVariant> want = {
            {"FontName", d.FontName},   {"FontSize", d.FontSize},
            {"FontBold", d.FontBold},   {"ForeColor", d.ForeColor},
            {"BackColor", d.BackColor}, {"ParagraphsPerPage", d.ParagraphsPerPage},
            {"ViewNote", d.ViewNote},   {"NoteHeight", d.NoteHeight}};
        QCOMPARE(got.value(field), want.value(field));
    }

    // A hand-edited file with odd lines still loads, and saving over it still succeeds.
    void oddFileLoadsAndSaves()
    {
        // The content mixes a line without an equals sign, an unclosed group header, a value
        // without a key, a damaged @Variant and bytes that are not UTF-8 with four good settings.
        // Those four have to be read in spite of their neighbours.
        const QString path =
            writeIni("odd", QByteArray("garbage without equals\n[Settings\n=novalue\n[Settings]\n"
                                       "FontSize = 14\nFontName=a, b\nParagraphsPerPage=\"4\"\n"
                                       "BookMarkText1=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\n"
                                       "\xff\xfe\x01 binary\nViewNote=False\n[Other]\nx=1\n"));
        SettingsStore store(path);
        LoadSettings(m_state, store);
        QCOMPARE(m_state.gDisplay.FontSize, 14);
        // QSettings splits an unquoted value at its commas into a list, so the store has to join
        // the parts again to give the font name as it was typed.
        QCOMPARE(m_state.gDisplay.FontName, QString("a, b"));
        QCOMPARE(m_state.gDisplay.ParagraphsPerPage, 4);
        QCOMPARE(m_state.gDisplay.ViewNote, false);
        QVERIFY(SaveSettings(m_state, store));
        SettingsStore again(path);
        // A new store reads the value from disk, which shows that the save over the odd lines
        // really wrote it.
        QCOMPARE(again.value("FontSize", {}), QString("14"));
    }

    // Failures made by the folders' layout, which stop root as well as anyone.
    void unwritableStoreReportsFailure_data()
    {
        // The paths are relative to the test's temporary folder.
        QTest::addColumn<QString>("path");
        QTest::newRow("folder is a regular file") << QString("blocker/velmor.ini");
        QTest::newRow("file is a folder") << QString("folder.ini");
    }
    void unwritableStoreReportsFailure()
    {
        QFETCH(QString, path);
        // An empty regular file stands where the first row needs a folder, so no file can be made
        // below it.
        QFile blocker(m_dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Both obstacles are set up for each row. mkpath also succeeds when the folder is already
        // there, as it is in the second row, where mkdir would fail.
        QVERIFY(QDir(m_dir.path()).mkpath("folder.ini"));
        SettingsStore store(m_dir.filePath(path));
        // Loading from such a path must not stop the program; the failure is reported by the save
        // that follows.
        LoadSettings(m_state, store);
        QVERIFY(!SaveSettings(m_state, store));
    }
};

// Settings need no window system, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
