// Judging the version page from the reply received so far.
#include "updater/versionpage.h"

#include <QLocale>
#include <QtTest>

using namespace kv::modUpdate;

namespace {

// Wraps a title and body in a full HTTP/1.0 reply with headers, ended by CR LF after the closing
// html tag.
QString page(const QString &title, const QString &body)
{
    return QStringLiteral("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><head><TITLE>%1</TITLE></head>"
                          "<body>%2</body></html>\r\n")
        .arg(title, body);
}

const QString kTitle = QStringLiteral("Kelvane version check");
const QString kErrors = QStringLiteral("The page was found but there were errors");

} // namespace

class TestUpdatePage : public QObject {
    Q_OBJECT

private slots:
    // The C locale is set for the whole test so locale-formatted text, such as the mail link's
    // timestamp, comes out the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void judgesThePage_data()
    {
        // Each row gives a reply and the verdict fields expected from it; state and command are
        // compared as ints.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("updateKind");
        QTest::addColumn<QString>("status");
        // Current: help address; Update/Patch: download address; OldinDB: nothing
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("questionTitle");

        const int judged = int(PageState::Judged);
        const int incomplete = int(PageState::Incomplete);
        const int rejected = int(PageState::Rejected);
        const QString found = QStringLiteral("An update was found...");

        // Current trims the spaces around its address, and its version and question title stay
        // empty.
        QTest::newRow("current, spaces around the address removed")
            << page(kTitle, " #Current *  https://help.example/kv  ") << judged << int(PageCommand::Current) << 0
            << "The program version is up to date" << "https://help.example/kv" << "" << "";
        // A fourth field after the version is ignored; the question title is "New update "
        // followed by the version.
        QTest::newRow("update")
            << page(kTitle, "#Update*https://kelvane.example/kv2.7z*v2.0.0*ignored") << judged
            << int(PageCommand::Update) << 0 << found << "https://kelvane.example/kv2.7z" << "v2.0.0"
            << "New update v2.0.0";
        // Patch keeps the leading spaces of its fields and the title copies the version as it is,
        // giving three spaces in "New update   v1.0.1", while the space after the version is not
        // kept.
        QTest::newRow("patch keeps its fields' spaces")
            << page(kTitle, "#Patch * https://kelvane.example/p.7z *  v1.0.1 ") << judged << int(PageCommand::Patch)
            << 0 << found << " https://kelvane.example/p.7z " << "  v1.0.1" << "New update   v1.0.1";
        // OldinDB gives UpdateKind 3 and no address; its version is trimmed to "v0.9" and its
        // question title is "Confirm".
        QTest::newRow("old in db")
            << page(kTitle, "#OldinDB*x* v0.9 ") << judged << int(PageCommand::OldinDB) << 3 << "Old version in DB?"
            << "" << "v0.9" << "Confirm";
        // The title and body tags are found whatever their letter case, and a reply without HTTP
        // headers is judged too.
        QTest::newRow("markers in small letters and with a capital B")
            << "<title>Kelvane version check</title><Body>#Current*u</BODY>" << judged << int(PageCommand::Current)
            << 0 << "The program version is up to date" << "u" << "" << "";
        // The line break after the star shows up as one leading space in the address, while the
        // break at the end of the body leaves the version as "v2".
        QTest::newRow("body over several lines")
            << page(kTitle, "\r\n#Patch*\r\nhttps://kelvane.example/p.7z*v2\r\n") << judged << int(PageCommand::Patch)
            << 0 << found << " https://kelvane.example/p.7z" << "v2" << "New update v2";
        // A reply cut before "</title>" is complete gives Incomplete with every field empty, so
        // the caller can wait for more.
        QTest::newRow("cut inside </title>")
            << "HTTP/1.0 200 OK\r\n\r\n<title>Kelvane version check</tit" << incomplete << int(PageCommand::None) << 0
            << "" << "" << "" << "";
        QTest::newRow("body not complete")
            << "<title>Kelvane version check</title><body>#Current*u</bo" << incomplete << int(PageCommand::None) << 0
            << "" << "" << "" << "";
        // The title must match in letter case too; otherwise the page is rejected with the status
        // "Incorrect update page...".
        QTest::newRow("title in other letter case")
            << page("kelvane version check", "#Current*u") << rejected << int(PageCommand::None) << 0
            << "Incorrect update page..." << "" << "" << "";
        // Command names are matched in letter case too; an unknown command, or a known one missing
        // a field, gives Other with UpdateKind 3 and the errors status.
        QTest::newRow("command in other letter case")
            << page(kTitle, "#current*u") << judged << int(PageCommand::Other) << 3 << kErrors << "" << "" << "";
        QTest::newRow("unknown command")
            << page(kTitle, "Hello") << judged << int(PageCommand::Other) << 3 << kErrors << "" << "" << "";
        QTest::newRow("current without its address")
            << page(kTitle, "#Current") << judged << int(PageCommand::Other) << 3 << kErrors << "" << "" << "";
        QTest::newRow("update without its version")
            << page(kTitle, "#Update*https://kelvane.example/u.7z") << judged << int(PageCommand::Other) << 3
            << kErrors << "" << "" << "";
        QTest::newRow("patch without fields")
            << page(kTitle, "#Patch") << judged << int(PageCommand::Other) << 3 << kErrors << "" << "" << "";
        QTest::newRow("old in db without its version")
            << page(kTitle, "#OldinDB*x") << judged << int(PageCommand::Other) << 3 << kErrors << "" << "" << "";
        // A complete title followed by kMaxVersionReplyBytes characters and still no body is
        // rejected rather than left waiting.
        QTest::newRow("a reply past 1 MiB without its body")
            << "<title>Kelvane version check</title>" + QString(kMaxVersionReplyBytes, QLatin1Char('x')) << rejected
            << int(PageCommand::None) << 0 << "Incorrect update page..." << "" << "" << "";
    }

    void judgesThePage()
    {
        QFETCH(QString, reply);
        QFETCH(int, state);
        QFETCH(int, command);
        QFETCH(int, updateKind);
        QFETCH(QString, status);
        QFETCH(QString, address);
        QFETCH(QString, version);
        QFETCH(QString, questionTitle);

        const VersionPageVerdict v = JudgeVersionPage(reply);
        QCOMPARE(int(v.State), state);
        QCOMPARE(int(v.Command), command);
        QCOMPARE(v.UpdateKind, updateKind);
        QCOMPARE(v.StatusText, status);
        QCOMPARE(v.Command == PageCommand::Current ? v.HelpURL : v.DownloadURL, address);
        QCOMPARE(v.Version, version);
        QCOMPARE(v.QuestionTitle, questionTitle);
    }

    // Every prefix shorter than the end of "</body>" must be Incomplete; bodyEnd is the index of
    // "</body>" plus its 7 characters, so reply.left(bodyEnd) is the first prefix that gets
    // judged.
    void aReplyCutAnywhereWaitsUntilItsBodyIsComplete()
    {
        const QString reply = page(kTitle, "#Patch*https://kelvane.example/p.7z*v2");
        const qsizetype bodyEnd = reply.indexOf(QLatin1String("</body>")) + 7;
        for (qsizetype n = 0; n < bodyEnd; ++n)
            QVERIFY2(JudgeVersionPage(reply.left(n)).State == PageState::Incomplete, qPrintable(reply.left(n)));
        const VersionPageVerdict v = JudgeVersionPage(reply.left(bodyEnd));
        QCOMPARE(v.State, PageState::Judged);
        QCOMPARE(v.Version, QStringLiteral("v2"));
    }

    // The Update question ends by saying a yes makes the program exit, the Patch question that it
    // restarts.
    void questionsSayWhatAYesDoes()
    {
        QVERIFY(JudgeVersionPage(page(kTitle, "#Update*u*v2")).Question.endsWith(
            QLatin1String("(if you answer yes the program will exit)?")));
        QVERIFY(JudgeVersionPage(page(kTitle, "#Patch*u*v2")).Question.endsWith(
            QLatin1String("(if you answer yes the program will restart)?")));
    }

    // The server's version is trimmed and then percent-encoded ("&" as %26, "=" as %3D, "@" as
    // %40), so it cannot add fields to the mailto link. Line breaks in the body are %0A, the
    // timestamp shows a two-digit day and an unpadded hour, and the body ends with 43 dashes, %0A
    // and one more dash.
    void theMailLinkEncodesTheServersVersion()
    {
        const QDateTime when(QDate(2026, 12, 4), QTime(9, 5, 7));
        const QString link = OldInDbMailLink(QStringLiteral(" 0.9&cc=someone@else.example "), when);
        QCOMPARE(link,
                 QStringLiteral("mailto:support@kelvane.example?subject=Kelvane OldinDB Error"
                                "&body=An OldinDB Error occured. Error Details:%0A%0A"
                                "Program Name and version - Kelvane v1.0.0"
                                "%0ADB version - 0.9%26cc%3Dsomeone%40else.example"
                                "%0ATimeStamp - 04 Dec 2026, 9:05:07"
                                "%0A%0AEnter possible comments below%0A")
                     + QString(43, QLatin1Char('-')) + QStringLiteral("%0A-"));
    }
};

QTEST_GUILESS_MAIN(TestUpdatePage)
#include "tst_updatepage.moc"
