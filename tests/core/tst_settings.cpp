#include "Globals.h"
#include "Settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;

class tst_Settings : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString iniPath(const QString& name) const { return m_dir.filePath(name + ".ini"); }
    // A store whose file starts with these lines.
    QString writeIni(const QString& name, const QByteArray& lines) const
    {
        QFile f(iniPath(name));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture");
        f.write(lines);
        return f.fileName();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    }
    void init() { resetGlobals(); }

    void defaultStoreIsPerUserIni()
    {
        QCOMPARE(settingsStore().fileName(), m_dir.filePath("config/velmor/velmor.ini"));
    }

    void emptyStoreGivesDefaults()
    {
        SettingsStore store(iniPath("empty"));
        gBookmarkText[3] = "stale";
        LoadSettings(store);
        QCOMPARE(gDisplay, DisplaySettings{});
        QCOMPARE(gDisplay.FontName, QString("Times New Roman"));
        QCOMPARE(gDisplay.ForeColor, 16777215u);
        QCOMPARE(gDisplay.BackColor, 16711680u);
        QCOMPARE(gCommunityName,
                 QString("The Local Spiritual Assembly of the Bah\u00e1'\u00eds of "));
        for (int n = 0; n < kBookmarkSlots; ++n) {
            QVERIFY(gBookmarkText[n].isEmpty());
            QVERIFY(gBookmarkSection[n].isEmpty());
            QVERIFY(gBookmarkPage[n].isEmpty());
            QVERIFY(gBookmarkID[n].isEmpty());
        }
    }

    void saveWritesAllKeysInTextForms()
    {
        const QString path = iniPath("forms");
        gDisplay.FontBold = true;
        gDisplay.ViewNote = true;
        gDisplay.ForeColor = 255;
        gDisplay.NoteHeight = 1234;
        gCommunityName = "Ardent ";
        gBookmarkText[0] = "Start, of it";
        gBookmarkID[0] = "-1";
        gBookmarkPage[9] = "94";
        {
            SettingsStore store(path);
            QVERIFY(SaveSettings(store));
        }
        QSettings raw(path, QSettings::IniFormat);
        raw.beginGroup("Settings");
        QCOMPARE(raw.childKeys().size(), 50);
        QCOMPARE(raw.value("FontBold").toString(), QString("-1"));
        QCOMPARE(raw.value("FontItalic").toString(), QString("0"));
        QCOMPARE(raw.value("ViewNote").toString(), QString("True"));
        QCOMPARE(raw.value("ForeColor").toString(), QString("255"));
        QCOMPARE(raw.value("NoteHeight").toString(), QString("1234"));
        QCOMPARE(raw.value("Communityname").toString(), QString("Ardent "));
        QCOMPARE(raw.value("BookMarkID0").toString(), QString("-1"));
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
        d.ForeColor = 0xFFFFFFFFu;
        d.BackColor = 0;
        d.NoteHeight = 900;
        d.ViewNote = false;
        gDisplay = d;
        gCommunityName = QString::fromUtf8("Gem\u00e9inde \"Nord\", S\u00fcd ");
        for (int n = 0; n < kBookmarkSlots; ++n) {
            gBookmarkText[n] = QString("Mark %1, with = and ; [x]").arg(n);
            gBookmarkSection[n] = n % 2 ? QString("IV") : QString();
            gBookmarkPage[n] = QString::number(3 + n);
            gBookmarkID[n] = n == 4 ? QString("-1") : QString::number(100 + n);
        }
        const auto text = gBookmarkText;
        const auto section = gBookmarkSection;
        const auto page = gBookmarkPage;
        const auto id = gBookmarkID;
        const QString community = gCommunityName;
        {
            SettingsStore store(path);
            QVERIFY(SaveSettings(store));
        }
        resetGlobals();
        SettingsStore again(path);
        LoadSettings(again);
        QCOMPARE(gDisplay, d);
        QCOMPARE(gCommunityName, community);
        QCOMPARE(gBookmarkText, text);
        QCOMPARE(gBookmarkSection, section);
        QCOMPARE(gBookmarkPage, page);
        QCOMPARE(gBookmarkID, id);
    }

    void keysCompareWithoutCase()
    {
        const QString path = writeIni("case", "[Settings]\nCommunityName=Old\nFORECOLOR=42\n"
                                              "fontsize=20\n");
        {
            SettingsStore store(path);
            LoadSettings(store);
            QCOMPARE(gDisplay.ForeColor, 42u);
            QCOMPARE(gDisplay.FontSize, 20);
            QCOMPARE(gCommunityName, QString("Old"));
            gCommunityName = "New";
            QVERIFY(SaveSettings(store));
        }
        QSettings raw(path, QSettings::IniFormat);
        raw.beginGroup("Settings");
        const QStringList keys = raw.childKeys();
        QVERIFY(keys.contains("Communityname"));
        QVERIFY(!keys.contains("CommunityName"));
        QVERIFY(keys.contains("ForeColor"));
        QVERIFY(!keys.contains("FORECOLOR"));
        QCOMPARE(keys.size(), 50);
        SettingsStore store(path);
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
        QTest::newRow("text colour same as background")
            << QByteArray("Forecolor=255\nBackColor=255") << "BackColor";
        QTest::newRow("bold a word") << QByteArray("FontBold=maybe") << "FontBold";
        QTest::newRow("view note a number") << QByteArray("ViewNote=7") << "ViewNote";
        QTest::newRow("empty font name") << QByteArray("FontName=") << "FontName";
        QTest::newRow("note height huge") << QByteArray("NoteHeight=99999999999") << "NoteHeight";
        QTest::newRow("typed value") << QByteArray("FontSize=@Rect(1 2 3 4)") << "FontSize";
    }
    void nonsenseGetsDefault()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, field);
        const QString path = writeIni("nonsense", "[Settings]\n" + line + "\n");
        gDisplay.FontSize = gDisplay.ParagraphsPerPage = 99;
        SettingsStore store(path);
        LoadSettings(store);
        const DisplaySettings d;
        const QMap<QString, QVariant> got = {
            {"FontName", gDisplay.FontName},   {"FontSize", gDisplay.FontSize},
            {"FontBold", gDisplay.FontBold},   {"ForeColor", gDisplay.ForeColor},
            {"BackColor", gDisplay.BackColor}, {"ParagraphsPerPage", gDisplay.ParagraphsPerPage},
            {"ViewNote", gDisplay.ViewNote},   {"NoteHeight", gDisplay.NoteHeight}};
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
        const QString path =
            writeIni("odd", QByteArray("garbage without equals\n[Settings\n=novalue\n[Settings]\n"
                                       "FontSize = 14\nFontName=a, b\nParagraphsPerPage=\"4\"\n"
                                       "BookMarkText1=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\n"
                                       "\xff\xfe\x01 binary\nViewNote=False\n[Other]\nx=1\n"));
        SettingsStore store(path);
        LoadSettings(store);
        QCOMPARE(gDisplay.FontSize, 14);
        QCOMPARE(gDisplay.FontName, QString("a, b"));
        QCOMPARE(gDisplay.ParagraphsPerPage, 4);
        QCOMPARE(gDisplay.ViewNote, false);
        QVERIFY(SaveSettings(store));
        SettingsStore again(path);
        QCOMPARE(again.value("FontSize", {}), QString("14"));
    }

    // (Never aim a store at a device such as /dev/full: as root its safe save replaces the node.)
    void unwritableStoreReportsFailure_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("folder is a regular file") << QString("blocker/velmor.ini");
        QTest::newRow("file is a folder") << QString("folder.ini");
    }
    void unwritableStoreReportsFailure()
    {
        QFETCH(QString, path);
        QFile blocker(m_dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(QDir(m_dir.path()).mkpath("folder.ini"));
        SettingsStore store(m_dir.filePath(path));
        LoadSettings(store);
        QVERIFY(!SaveSettings(store));
    }
};

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
