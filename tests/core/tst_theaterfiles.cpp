#include "core/theaterfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstTheaterFiles : public QObject {
    Q_OBJECT
private slots:
    void findsTheOFileBesideTheLFile_data();
    void findsTheOFileBesideTheLFile();
    void refusesANameWithoutTheaterL_data();
    void refusesANameWithoutTheaterL();
};

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

void TstTheaterFiles::findsTheOFileBesideTheLFile_data()
{
    QTest::addColumn<QString>("existing"); // the O file on disk, relative
    QTest::addColumn<QString>("typed");    // the L file as typed, relative
    QTest::addColumn<QString>("expected"); // relative; the O file found or derived
    QTest::newRow("lower case") << "terrain/theater.o2" << "terrain/theater.l2" << "terrain/theater.o2";
    QTest::newRow("upper case on disk") << "TERRAIN/THEATER.O2" << "terrain/theater.l2" << "TERRAIN/THEATER.O2";
    QTest::newRow("mixed case typed") << "terrain/theater.o2" << "Terrain/THEATER.L2" << "terrain/theater.o2";
    QTest::newRow("a level other than 2") << "terrain/theater.o0" << "terrain/Theater.L0" << "terrain/theater.o0";
    QTest::newRow("a prefix to the name") << "terrain/mytheater.o2" << "terrain/mytheater.l2"
                                          << "terrain/mytheater.o2";
    QTest::newRow("missing: each letter keeps its case") << "" << "terrain/THEATER.L2" << "terrain/THEATER.O2";
    QTest::newRow("a folder named like the file") << "theater.l/theater.o2" << "theater.l/theater.l2"
                                                  << "theater.l/theater.o2";
}

void TstTheaterFiles::findsTheOFileBesideTheLFile()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    if (existing.isEmpty())
        QDir(dir.path()).mkpath("terrain");
    else
        touch(dir.filePath(existing));
    const auto oFile = kv::OFileNameFor(dir.filePath(typed));
    QVERIFY(oFile);
    QCOMPARE(*oFile, dir.filePath(expected));
}

void TstTheaterFiles::refusesANameWithoutTheaterL_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("another name") << "terrain/korea.l2";
    QTest::newRow("theater.l only in the folder") << "theater.l2/korea.l2";
    QTest::newRow("a folder path") << "terrain/";
}

void TstTheaterFiles::refusesANameWithoutTheaterL()
{
    QFETCH(QString, typed);
    QTemporaryDir dir;
    QVERIFY(!kv::OFileNameFor(dir.filePath(typed)));
}

QTEST_GUILESS_MAIN(TstTheaterFiles)
#include "tst_theaterfiles.moc"
