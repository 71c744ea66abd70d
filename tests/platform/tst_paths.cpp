/*
 * Tests kv::resolvePath, which maps a path written for a case-insensitive file system, with either
 * separator, onto the entries that really exist, one component at a time. It also tests the file
 * and folder checks built on that, kv::joinPath, and the application path setting. init runs
 * before each test and builds a small tree in one temporary folder shared by all tests, and touch
 * adds files to it. A kv::FolderListingScope keeps folder listings while it lives. The tests check
 * that scoped results equal unscoped ones and that files saved by the program's own atomic writers
 * appear at once. Files made by other means appear only after the scope ends.
 */
#include "platform/paths.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPaths : public QObject {
    Q_OBJECT

private slots:
    void init();
    void resolvesEachComponentWithoutRegardToCase_data();
    void resolvesEachComponentWithoutRegardToCase();
    void returnsTheInputWithNativeSeparatorsWhenNothingMatches_data();
    void returnsTheInputWithNativeSeparatorsWhenNothingMatches();
    void prefersTheEntrySpeltExactlyAsAsked();
    void resolvesTheExistingFolderOfANewFile();
    void resolvesTheSameWithinAListingScope();
    void seesWhatTheProgramSavesDuringAListingScope();
    void listsAFolderOnceDuringAScopeAndAfreshAfterIt();
    void resolvesRelativePathsAgainstTheCurrentFolder();
    void tellsFilesFromFolders();
    void joinsWithExactlyOneSeparator_data();
    void joinsWithExactlyOneSeparator();
    void appPathFollowsTheEnvironmentAndTheSetter();

private:
    // Creates an empty file at a path relative to m_root, making any missing parent folders first.
    void touch(const QString &relative);
    QString m_root;
    QTemporaryDir m_dir;
};

void TestPaths::touch(const QString &relative)
{
    const QString path = m_root + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestPaths::init()
{
    QVERIFY(m_dir.isValid());
    // The trailing '/' lets every test append a relative path by plain concatenation.
    m_root = m_dir.path() + u'/';
    touch("Korea/Terrdata/Korea/Texture/TEXTURE.BIN");
    touch("Korea/Terrdata/Korea/Texture/Theater.L2");
    touch("Korea/Terrdata/Korea/Texture/theater.o2");
    // DDS is an empty folder, so the tests can tell a folder from a file of the same name pattern.
    QDir().mkpath(m_root + "Korea/Terrdata/Korea/Texture/DDS");
}

void TestPaths::resolvesEachComponentWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("expected");
    // Each component is matched against the real entries of its folder without regard to case.
    // Backslashes become '/', and a trailing separator is kept.
    QTest::newRow("upper-cased file")
        << "Korea/Terrdata/Korea/Texture/THEATER.O2" << "Korea/Terrdata/Korea/Texture/theater.o2";
    QTest::newRow("every folder in another case")
        << "KOREA/terrdata/KOREA/TEXTURE/texture.bin" << "Korea/Terrdata/Korea/Texture/TEXTURE.BIN";
    QTest::newRow("backslashes from Windows")
        << "korea\\terrdata\\korea\\texture\\dds" << "Korea/Terrdata/Korea/Texture/DDS";
    QTest::newRow("trailing backslash kept as a separator")
        << "korea\\TERRDATA\\" << "Korea/Terrdata/";
    QTest::newRow("exact path") << "Korea/Terrdata/Korea/Texture/theater.o2"
                                << "Korea/Terrdata/Korea/Texture/theater.o2";
}

void TestPaths::resolvesEachComponentWithoutRegardToCase()
{
    QFETCH(QString, asked);
    QFETCH(QString, expected);
    QCOMPARE(kv::resolvePath(m_root + asked), m_root + expected);
}

void TestPaths::returnsTheInputWithNativeSeparatorsWhenNothingMatches_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("expected");
    // Components that match nothing are kept as asked, with only the separators normalised and
    // doubled ones collapsed. An empty path stays empty.
    QTest::newRow("missing top folder") << "Balkans\\Terrdata\\THEATER.L2" << "Balkans/Terrdata/THEATER.L2";
    QTest::newRow("doubled separators") << "Missing//x\\\\y" << "Missing/x/y";
}

void TestPaths::returnsTheInputWithNativeSeparatorsWhenNothingMatches()
{
    QFETCH(QString, asked);
    QFETCH(QString, expected);
    QCOMPARE(kv::resolvePath(m_root + asked), m_root + expected);
    QCOMPARE(kv::resolvePath(QString()), QString());
}

void TestPaths::prefersTheEntrySpeltExactlyAsAsked()
{
    // An exact spelling wins. Otherwise code-point order applies, and upper-case letters sort
    // first: 'H' (0x48) comes before 'h' (0x68), so THEATER.L2 is chosen over both Theater.L2 and
    // theater.l2.
    touch("Twins/theater.l2");
    touch("Twins/THEATER.L2");
    touch("Twins/Theater.L2");
    QCOMPARE(kv::resolvePath(m_root + "Twins/THEATER.L2"), m_root + "Twins/THEATER.L2");
    QCOMPARE(kv::resolvePath(m_root + "Twins/theater.l2"), m_root + "Twins/theater.l2");
    // No exact spelling: the first in code-point order, the same every time.
    QCOMPARE(kv::resolvePath(m_root + "TWINS/Theater.l2"), m_root + "Twins/THEATER.L2");
}

void TestPaths::resolvesTheSameWithinAListingScope()
{
    touch("Twins/theater.l2");
    touch("Twins/THEATER.L2");
    touch("Twins/Theater.L2");
    // The last asked path spells this name in lower case, so case folding must reach beyond ASCII.
    touch(QString::fromUtf8("Twins/\u00C9T\u00C9.DDS"));
    const QStringList asked{"Twins/THEATER.L2", "Twins/theater.l2", "TWINS/Theater.l2", "twins/tHEATER.l2",
                            "Korea/Terrdata/Korea/Texture/THEATER.O2", "KOREA/terrdata/KOREA/TEXTURE/texture.bin",
                            "korea\\TERRDATA\\", "KOREA\\TERRDATA\\New.exp", "Twins/missing.l2",
                            QString::fromUtf8("twins/\u00E9t\u00E9.dds")};
    // A link to a folder counts as a folder and a link to a file as a file, and resolving passes
    // through the folder link. A trailing '/' after a file name makes the path neither.
    QVERIFY(QFile::link(m_root + "Korea/Terrdata", m_root + "Twins/Linked"));
    QVERIFY(QFile::link(m_root + "Twins/theater.l2", m_root + "Twins/Linked.l2"));
    const QStringList kinds{"twins/linked", "TWINS/LINKED.L2", "twins/LINKED/korea", "Twins/Theater.L2/"};
    QStringList without;
    // Results without any scope are collected first as the reference.
    for (const QString &path : asked)
        without << kv::resolvePath(m_root + path);
    QCOMPARE(without.last(), m_root + QString::fromUtf8("Twins/\u00C9T\u00C9.DDS"));
    QList<bool> files, folders;
    for (const QString &path : asked + kinds) {
        files << kv::theaterFileExists(m_root + path);
        folders << kv::theaterFolderExists(m_root + path);
    }
    QCOMPARE(files.mid(asked.size()), (QList<bool>{false, true, false, false}));
    QCOMPARE(folders.mid(asked.size()), (QList<bool>{true, false, true, false}));

    // Two scopes at once show that nesting is allowed. The results must match the reference both
    // on the first pass, which fills the listings, and on the second.
    const kv::FolderListingScope scope;
    const kv::FolderListingScope nested;
    for (int pass = 0; pass < 2; ++pass) { // the second pass reads the kept listings
        for (qsizetype i = 0; i < asked.size(); ++i)
            QCOMPARE(kv::resolvePath(m_root + asked[i]), without[i]);
        for (qsizetype i = 0; i < files.size(); ++i) {
            QCOMPARE(kv::theaterFileExists(m_root + (asked + kinds)[i]), files[i]);
            QCOMPARE(kv::theaterFolderExists(m_root + (asked + kinds)[i]), folders[i]);
        }
    }
}

void TestPaths::seesWhatTheProgramSavesDuringAListingScope()
{
    const kv::FolderListingScope scope;
    QCOMPARE(kv::resolvePath(m_root + "KOREA/NEW.EXP"), m_root + "Korea/NEW.EXP"); // Korea is listed now
    // Saving through the atomic writer updates the kept listing, so the new spelling New.exp is
    // found at once instead of the NEW.EXP returned before.
    kv::saveFileAtomically(m_root + "Korea/New.exp", "block");
    QCOMPARE(kv::resolvePath(m_root + "KOREA/NEW.EXP"), m_root + "Korea/New.exp");
    // Both files of the pair, written to different folders, become visible in the listing at once.
    kv::saveFilePairAtomically(m_root + "Korea/A.L2", "l", m_root + "Korea/Terrdata/A.O2", "o");
    QCOMPARE(kv::resolvePath(m_root + "korea/a.l2"), m_root + "Korea/A.L2");
    QCOMPARE(kv::resolvePath(m_root + "korea/terrdata/a.o2"), m_root + "Korea/Terrdata/A.O2");
}

void TestPaths::listsAFolderOnceDuringAScopeAndAfreshAfterIt()
{
    {
        const kv::FolderListingScope scope;
        // late.dds does not exist yet, so the asked name is kept. After the scope the folder is
        // listed afresh and LATE.DDS is found.
        QCOMPARE(kv::resolvePath(m_root + "korea/late.dds"), m_root + "Korea/late.dds");
        touch("Korea/LATE.DDS"); // made behind the program's back: the kept listing lacks it
        QCOMPARE(kv::resolvePath(m_root + "korea/late.dds"), m_root + "Korea/late.dds");
    }
    QCOMPARE(kv::resolvePath(m_root + "korea/late.dds"), m_root + "Korea/LATE.DDS");
}

void TestPaths::resolvesTheExistingFolderOfANewFile()
{
    QCOMPARE(kv::resolvePath(m_root + "KOREA\\TERRDATA\\New.exp"), m_root + "Korea/Terrdata/New.exp");
}

void TestPaths::resolvesRelativePathsAgainstTheCurrentFolder()
{
    const QString before = QDir::currentPath();
    // A relative path resolves against the current folder and stays relative in the result, and
    // the earlier folder is set back afterwards.
    QVERIFY(QDir::setCurrent(m_root + "Korea"));
    QCOMPARE(kv::resolvePath("TERRDATA\\korea\\texture\\texture.bin"),
             QStringLiteral("Terrdata/Korea/Texture/TEXTURE.BIN"));
    QVERIFY(QDir::setCurrent(before));
}

void TestPaths::tellsFilesFromFolders()
{
    // These checks use the same case-insensitive resolution: a folder is no file, a file is no
    // folder, and an empty path is no file.
    QVERIFY(kv::theaterFileExists(m_root + "KOREA\\TERRDATA\\KOREA\\TEXTURE\\THEATER.L2"));
    QVERIFY(!kv::theaterFileExists(m_root + "korea/terrdata/korea/texture/dds"));
    QVERIFY(!kv::theaterFileExists(m_root + "korea/terrdata/korea/texture/none.l2"));
    QVERIFY(kv::theaterFolderExists(m_root + "korea/terrdata/korea/texture/dds"));
    QVERIFY(!kv::theaterFolderExists(m_root + "korea/terrdata/korea/texture/texture.bin"));
    QVERIFY(!kv::theaterFileExists(QString()));
}

void TestPaths::joinsWithExactlyOneSeparator_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("expected");
    // Separators of either kind at the join collapse into one '/', and an empty side gives the
    // other side unchanged.
    QTest::newRow("neither") << "/a" << "b" << "/a/b";
    QTest::newRow("both") << "/a/" << "/b" << "/a/b";
    QTest::newRow("backslashes") << "/a\\" << "\\b" << "/a/b";
    QTest::newRow("empty first") << "" << "b" << "b";
    QTest::newRow("empty second") << "/a" << "" << "/a";
}

void TestPaths::joinsWithExactlyOneSeparator()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, expected);
    QCOMPARE(kv::joinPath(a, b), expected);
}

void TestPaths::appPathFollowsTheEnvironmentAndTheSetter()
{
    // The variable is saved here and put back at the end. With neither the variable nor a set
    // path, AppPath is the executable's folder. The variable takes over once set, setAppPath
    // overrides it, and an empty setAppPath brings the variable back; every result ends with '/'.
    const QByteArray saved = qgetenv("KV_APP_PATH");
    qunsetenv("KV_APP_PATH");
    kv::setAppPath(QString());
    QCOMPARE(kv::AppPath(), QCoreApplication::applicationDirPath() + u'/');

    qputenv("KV_APP_PATH", m_dir.path().toLocal8Bit());
    QCOMPARE(kv::AppPath(), m_root);

    kv::setAppPath(m_root + "Korea");
    QCOMPARE(kv::AppPath(), m_root + "Korea/");
    kv::setAppPath(QString());
    QCOMPARE(kv::AppPath(), m_root);

    if (saved.isEmpty())
        qunsetenv("KV_APP_PATH");
    else
        qputenv("KV_APP_PATH", saved);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
