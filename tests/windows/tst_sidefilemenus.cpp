// The "T&ools" menu's side files on a loaded theater: the save dialog, the
// file written whole, the bar, and nothing written when the map is refused,
// the dialog cancelled or the disk fails.
#include "editor/sidefiles.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/tst_frmkvmain_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>

using kv::test::LoadedEditor;
using kv::test::readAll;
using kv::test::writeFile;

namespace {

// 'e' picks the MEA entry, 'c' the tc entry, and any other letter the tm entry.
QAction *entry(FrmKVMain *m, char file)
{
    return file == 'e' ? m->mnumkMEA : file == 'c' ? m->mnumktc : m->mnumktm;
}

// Builds the bytes each file should hold from the current state, using the same letters as entry.
QByteArray expectedBytes(char file)
{
    const kv::ProgramState &s = kv::state();
    if (file == 'e')
        return kv::MeaFileBytes(s.LxArr, s.MapWidth);
    if (file == 'c')
        return kv::TcFileBytes(s.LxArr, s.MapWidth, s.TileIndex);
    return kv::TmFileBytes(s.LxArr, s.MapWidth);
}

} // namespace

class TstSideFileMenus : public QObject {
    Q_OBJECT
private slots:
    void eachEntryWritesItsFileUnderTheChosenName_data();
    void eachEntryWritesItsFileUnderTheChosenName();
    void aCancelledDialogWritesNothing();
    void aRefusedTileNumberWritesNothingAndNamesThePost_data();
    void aRefusedTileNumberWritesNothingAndNamesThePost();
    void aFailedWriteIsReportedNamingTheFile();
};

void TstSideFileMenus::eachEntryWritesItsFileUnderTheChosenName_data()
{
    QTest::addColumn<char>("file");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("replacing");
    // range is the progress bar's expected range after the write.
    QTest::addColumn<int>("range");
    QTest::newRow("mea, a new file") << 'e' << "MEA Files | *.mea" << false << 100;
    QTest::newRow("tc, a new file") << 'c' << "tc Files | *.tc" << false << 4; // 4096 posts
    QTest::newRow("tm, a new file") << 'm' << "tm Files | *.tm" << false << 63;
    QTest::newRow("mea over a longer file") << 'e' << "MEA Files | *.mea" << true << 100;
    QTest::newRow("tc over a longer file") << 'c' << "tc Files | *.tc" << true << 4;
    QTest::newRow("tm over a longer file") << 'm' << "tm Files | *.tm" << true << 63;
}

void TstSideFileMenus::eachEntryWritesItsFileUnderTheChosenName()
{
    QFETCH(char, file);
    QFETCH(QString, filter);
    QFETCH(bool, replacing);
    QFETCH(int, range);
    LoadedEditor e;
    QVERIFY(e.loaded());
    const QString path = QDir(e.run.scratch(QStringLiteral("out"))).filePath(QStringLiteral("Side.File"));
    if (replacing)
        writeFile(path, QByteArray(3 * 64 * 64, 'x'));
    kv::test::DialogScript script;
    script.answerSaveFile(path);
    entry(e.main, file)->trigger();
    QVERIFY(script.verify());

    // One call only: the save dialog, with no message after it.
    QCOMPARE(script.calls().size(), 1);
    const kv::FileDialogOptions &asked = script.calls().at(0).file;
    QCOMPARE(asked.filter, filter);
    QCOMPARE(asked.title, QStringLiteral("Save As"));
    QVERIFY(!asked.fileMustExist);
    QVERIFY(asked.overwritePrompt);
    const QByteArray written = readAll(path);
    QVERIFY(!written.isEmpty());
    QCOMPARE(written, expectedBytes(file));
    QCOMPARE(e.main->PBRange, range);
    QVERIFY(e.main->PB3->isHidden());
    // Side.File alone in the folder shows that nothing else was left behind by the write.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QStringLiteral("Side.File")});
    QCOMPARE(e.redraws->count(), 0); // the map is not changed
}

void TstSideFileMenus::aCancelledDialogWritesNothing()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    // One cancel for each of the three entries triggered below, taken in order.
    script.cancelSaveFile().cancelSaveFile().cancelSaveFile();
    for (char file : {'e', 'c', 'm'})
        entry(e.main, file)->trigger();
    QVERIFY(script.verify());
    QCOMPARE(script.calls().size(), 3);
    QVERIFY(e.main->PB3->isHidden());
}

void TstSideFileMenus::aRefusedTileNumberWritesNothingAndNamesThePost_data()
{
    QTest::addColumn<char>("file");
    QTest::addColumn<int>("tile");
    QTest::addColumn<QString>("problem");
    QTest::newRow("tc, below 0") << 'c' << -3 << "Subscript out of range: post (5, 2) has the tile number -3;";
    QTest::newRow("tc, beyond the index") << 'c' << 5000
                                          << "Subscript out of range: post (5, 2) has the tile number 5000;";
    QTest::newRow("tm, beyond 16 bits") << 'm' << 40000 << "Overflow: post (5, 2) has the tile number 40000;";
}

void TstSideFileMenus::aRefusedTileNumberWritesNothingAndNamesThePost()
{
    QFETCH(char, file);
    QFETCH(int, tile);
    QFETCH(QString, problem);
    LoadedEditor e;
    QVERIFY(e.loaded());
    // With rows of 64 posts, index 64 + 4 is post (5, 2): (2 − 1) × 64 + 5 − 1.
    kv::state().LxArr[size_t(64 + 4)].TileOffset = tile; // post (5, 2)
    const QString path = QDir(e.run.scratch(QStringLiteral("out"))).filePath(QStringLiteral("old.side"));
    // An existing file whose content must survive the refused write.
    writeFile(path, "the old file");
    kv::test::DialogScript script;
    script.answerSaveFile(path).answerMessage(kv::MsgAnswer::OK);
    entry(e.main, file)->trigger();
    QVERIFY(script.verify());

    // The second call is the error message that follows the save dialog.
    const kv::DialogCall &box = script.calls().at(1);
    QCOMPARE(box.title, QStringLiteral("Error..."));
    QCOMPARE(box.icon, kv::MsgIcon::Critical);
    QVERIFY2(box.text.contains(problem), qPrintable(box.text));
    // The message names the path with the platform's separators.
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(path)), qPrintable(box.text));
    QCOMPARE(readAll(path), QByteArray("the old file"));
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QStringLiteral("old.side")});
    QVERIFY(e.main->PB3->isHidden());
}

void TstSideFileMenus::aFailedWriteIsReportedNamingTheFile()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // The folder named missing is never created, so the write fails.
    const QString path = QDir(e.run.scratch(QStringLiteral("out"))).filePath(QStringLiteral("missing/map.mea"));
    kv::test::DialogScript script;
    script.answerSaveFile(path).answerMessage(kv::MsgAnswer::OK);
    e.main->mnumkMEA->trigger();
    QVERIFY(script.verify());
    const kv::DialogCall &box = script.calls().at(1);
    // Error 75 heads the message, followed by a CR LF.
    QVERIFY2(box.text.startsWith(QStringLiteral("ERROR number 75\r\n")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("map.mea")), qPrintable(box.text));
    // A failed write leaves no file at the chosen path.
    QVERIFY(!QFile::exists(path));
    QVERIFY(e.main->PB3->isHidden());
}

QTEST_MAIN(TstSideFileMenus)
#include "tst_sidefilemenus.moc"
