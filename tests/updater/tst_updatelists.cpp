// The update's lists and the rule for the file names they carry.
#include "loader/listtext.h"
#include "platform/fileerror.h"
#include "platform/safename.h"
#include "updater/updatelist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;

namespace {

// Flattens a parsed list into "Command|File|MD5|Param" items joined by semicolons, so each data
// row can state every expected entry as one string; an empty field shows as nothing between bars,
// as in "MSG|||a".
QString describe(const UpdateFileList &list)
{
    QStringList out;
    for (const UpdateEntry &e : list)
        out << QStringLiteral("%1|%2|%3|%4").arg(e.Command, e.File, e.MD5, e.Param);
    return out.join(QLatin1Char(';'));
}

// Builds count update-list lines of the form "MSG*x", each ended by LF, to probe the entry limit:
// lines(32767) is accepted and lines(32768) is refused.
QByteArray lines(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "MSG*x\n";
    return bytes;
}

} // namespace

class TestUpdateLists : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs raw list bytes with the describe() form of what ReadUpdateList must return.
    // The rows cover CR LF, LF, lone CR and mixed line endings, blank or space-only lines,
    // trimming, upper-casing of the command and Latin-1 decoding.
    void readsUpdateLists_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("entries");
        QTest::newRow("CR LF") << QByteArray("MSG*a\r\nDELETE*b\r\n") << "MSG|||a;DELETE|||b";
        QTest::newRow("LF") << QByteArray("MSG*a\nDELETE*b\n") << "MSG|||a;DELETE|||b";
        QTest::newRow("lone CR") << QByteArray("MSG*a\rDELETE*b") << "MSG|||a;DELETE|||b";
        QTest::newRow("mixed, empty lines between")
            << QByteArray("MSG*a\r\r\n\n  \nDELETE*b") << "MSG|||a;DELETE|||b";
        // Expected result: the command is upper-cased, the file name and digest lose their spaces,
        // and the fourth field "x" is not kept, so Param stays empty for this COPY line.
        QTest::newRow("commands taken in capitals, fields trimmed")
            << QByteArray(" copy *  Kelvane * 0CC175B9C0F1B6A831C399E269772661 *x\r\n")
            << "COPY|Kelvane|0CC175B9C0F1B6A831C399E269772661|";
        QTest::newRow("a digest in small letters stays so")
            << QByteArray("COPY*a*0cc175b9c0f1b6a831c399e269772661") << "COPY|a|0cc175b9c0f1b6a831c399e269772661|";
        // "hello" has no star and yields no entry at all.
        QTest::newRow("lines without a star skipped") << QByteArray("hello\nMSGYN*Go on?\n") << "MSGYN|||Go on?";
        QTest::newRow("unknown commands kept") << QByteArray("RUN*x\n") << "RUN|||x";
        QTest::newRow("a command without a parameter") << QByteArray("MSG*\n") << "MSG|||";
        QTest::newRow("Latin-1") << QByteArray("MSG*caf\xe9\n") << QStringLiteral("MSG|||caf\u00e9");
        // Only spaces are trimmed: the leading tab survives while the trailing space goes.
        QTest::newRow("tabs are no spaces") << QByteArray("MSG*\tx \n") << "MSG|||\tx";
    }

    void readsUpdateLists()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, entries);
        QCOMPARE(describe(ReadUpdateList(bytes, "update.lst")), entries);
    }

    // Each row gives a list that must throw FileError and a text its message must hold besides the
    // path: the failing line number, or the entry limit.
    void refusesBrokenUpdateLists_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::newRow("COPY without its digest") << QByteArray("MSG*a\nCOPY*Kelvane\n") << "line 2";
        // One entry past the 32767 that takes32767Entries shows are still accepted.
        QTest::newRow("32768 entries") << lines(32768) << "32767";
    }

    void refusesBrokenUpdateLists()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        // The call is made only for its throw; reaching QFAIL means the list was accepted.
        try {
            ReadUpdateList(bytes, "/tmp/u/update.lst");
            QFAIL("the list was accepted");
        } catch (const FileError &e) {
            // The message must name both the path handed to ReadUpdateList and the row's problem
            // text, so a report says where and why.
            QVERIFY2(e.message().contains("/tmp/u/update.lst") && e.message().contains(problem), qPrintable(e.message()));
        }
    }

    // Exactly 32767 entries pass for both readers. In a loader list each LF ends one empty entry,
    // so 32767 LFs give 32767 empty names and 32768 LFs go over the limit and throw.
    void takes32767Entries()
    {
        QCOMPARE(ReadUpdateList(lines(32767), "update.lst").size(), size_t(32767));
        QCOMPARE(ReadLoaderList(QByteArray(32767, '\n'), "Loader.lst").size(), 32767);
        QVERIFY_THROWS_EXCEPTION(FileError, ReadLoaderList(QByteArray(32768, '\n'), "Loader.lst"));
    }

    void readsAndWritesLoaderLists()
    {
        // Loader lists split on CR LF, LF or a lone CR, and unlike update lists they keep empty
        // lines: "\n\r" gives the empty name between the two ends. Bytes are read as Latin-1, so
        // 0xE9 becomes é, and the unterminated last line still counts.
        QCOMPARE(ReadLoaderList("$Kelvane\r\n*old.txt\n\rx\r$caf\xe9", "Loader.lst"),
                 QStringList({"$Kelvane", "*old.txt", "", "x", QStringLiteral("$caf\u00e9")}));
        // Writing ends every name, the last one too, with CR LF and encodes it as Latin-1.
        QCOMPARE(LoaderListBytes({"$Kelvane", QStringLiteral("*caf\u00e9")}), QByteArray("$Kelvane\r\n*caf\xe9\r\n"));
    }

    // Each row says whether a listed name may be used below the program folder. Slash and
    // backslash both separate components; a leading "$" or dots within a component are allowed,
    // while absolute paths, drive prefixes, "." or ".." components, empty components and control
    // characters such as tab, LF and U+0085 are refused.
    void keepsNamesBelowTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "Kelvane" << true;
        QTest::newRow("below, slash") << "data/notile.jpg" << true;
        QTest::newRow("below, backslash") << "data\\notile.jpg" << true;
        QTest::newRow("dots in a name") << "...x" << true;
        QTest::newRow("deferred name") << "$Kelvane" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("absolute, backslash") << "\\etc\\passwd" << false;
        QTest::newRow("drive letter") << "C:Kelvane" << false;
        QTest::newRow("drive and root") << "c:\\Kelvane" << false;
        QTest::newRow("parent") << "../Kelvane" << false;
        QTest::newRow("parent inside") << "data\\..\\..\\x" << false;
        QTest::newRow("parent alone") << ".." << false;
        QTest::newRow("this folder") << "./x" << false;
        QTest::newRow("empty component") << "data//x" << false;
        QTest::newRow("trailing separator") << "data\\" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("line end") << "a\nb" << false;
        QTest::newRow("C1 control") << QStringLiteral("a\u0085b") << false;
    }

    void keepsNamesBelowTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafeRelativeName(name), safe);
        // resolveBelow must yield a path for exactly the names isSafeRelativeName accepts, so the
        // two checks cannot drift apart.
        QCOMPARE(resolveBelow("/tmp/app", name).has_value(), safe);
    }

    // The folder and file are created with letter cases that differ from the names then looked up.
    void resolvesExistingNamesWithoutRegardToCase()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("Data"));
        QFile file(dir.filePath("Data/NoTile.JPG"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // An existing file is found whatever the letter case of each component, and the result
        // carries the names as stored on disk.
        QCOMPARE(resolveBelow(dir.path(), "data\\notile.jpg"), std::optional<QString>(dir.filePath("Data/NoTile.JPG")));
        // A file that does not exist keeps the spelling from the list for its last component,
        // while its existing folder still resolves to the stored "Data".
        QCOMPARE(resolveBelow(dir.path(), "data\\new.jpg"), std::optional<QString>(dir.filePath("Data/new.jpg")));
    }
};

QTEST_GUILESS_MAIN(TestUpdateLists)
#include "tst_updatelists.moc"
