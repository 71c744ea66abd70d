/*
 * Tests two theater-file rules, each in a fresh temporary folder. The first group checks
 * OFileNameFor on a typed L file path. It must return the matching O file on disk whatever its
 * letter case. When no O file exists it must return a derived name that keeps each typed letter's
 * case, and it must return nothing for names that are not theater.l plus a level. The second group
 * builds a full fixture theater, swaps one of its files for a folder, FIFO or device, and expects
 * that file's reader to throw FileError naming the path.
 */
#include "core/colormapfile.h"
#include "core/levelpair.h"
#include "core/postmapfile.h"
#include "core/texturebin.h"
#include "core/theaterfiles.h"
#include "platform/fileerror.h"
#include "tests/fixtures/fixturefile.h"
#include "tests/fixtures/theaterbuilder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

class TstTheaterFiles : public QObject {
    Q_OBJECT
private slots:
    void findsTheOFileBesideTheLFile_data();
    void findsTheOFileBesideTheLFile();
    void refusesANameWithoutTheaterL_data();
    void refusesANameWithoutTheaterL();
    void readersRefuseWhatIsNotARegularFile_data();
    void readersRefuseWhatIsNotARegularFile();
};

namespace {

// Creates any missing parent folders first, since rows name files inside folders that do not exist
// yet, then leaves an empty file at the path.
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
    // An empty existing column creates only the terrain folder, so no O file is found and the name
    // is derived instead: THEATER.L2 becomes THEATER.O2.
    QTest::newRow("missing: each letter keeps its case") << "" << "terrain/THEATER.L2" << "terrain/THEATER.O2";
    // Only the file name is matched and rewritten, so the folder named theater.l is kept as typed.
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
    // A folder called theater.l2 does not count when the file itself is korea.l2.
    QTest::newRow("theater.l only in the folder") << "theater.l2/korea.l2";
    QTest::newRow("a folder path") << "terrain/";
}

void TstTheaterFiles::refusesANameWithoutTheaterL()
{
    QFETCH(QString, typed);
    QTemporaryDir dir;
    QVERIFY(!kv::OFileNameFor(dir.filePath(typed)));
}

void TstTheaterFiles::readersRefuseWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("file"); // the theater file replaced
    QTest::addColumn<QString>("kind"); // by what
    // Seven files times three kinds gives 21 rows, with names such as "L2 is a FIFO".
    for (const char *file : {"L2", "O2", "texture.bin", "theater.map", "L0", "O0", "ELV"})
        for (const char *kind : {"folder", "FIFO", "device"})
            QTest::addRow("%s is a %s", file, kind) << file << kind;
}

// A FIFO nobody writes to must not hold the reader up.
void TstTheaterFiles::readersRefuseWhatIsNotARegularFile()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    kv::fixtures::TheaterPlan plan = kv::fixtures::defaultTheaterPlan(32);
    plan.Level0PostAt = kv::fixtures::level0PostsFrom(plan.PostAt, 32);
    const kv::fixtures::Theater t = kv::fixtures::buildTheater(dir.path(), plan);
    // Maps each row's file column to that file's path in the built theater.
    const QMap<QString, QString> paths{{"L2", t.L2Path},       {"O2", t.O2Path}, {"texture.bin", t.TextureBinPath},
                                       {"theater.map", t.MapPath}, {"L0", t.L0Path}, {"O0", t.O0Path},
                                       {"ELV", t.ElvPath}};
    const QString replaced = paths.value(file);
    // Replaces the file at that path with the kind the row names, while every other theater file
    // stays a real file.
    kv::fixtures::putNonFileAt(replaced, kind);

    try {
        // LoadLFile reads L2 and O2 together, and the final else covers both L0 and O0 through
        // readPairElevations.
        if (file == "L2" || file == "O2")
            (void)kv::LoadLFile(t.L2Path, t.O2Path);
        else if (file == "texture.bin")
            (void)kv::OpenBinFile(t.TextureBinPath, t.DdsFolder, {});
        else if (file == "theater.map")
            (void)kv::readMapFile(t.MapPath);
        else if (file == "ELV")
            (void)kv::readElvGrid(t.ElvPath, 128);
        else
            (void)kv::readPairElevations(t.L0Path, t.O0Path, 128);
        // Reached only if the reader returned normally, which the test treats as a failure.
        QFAIL("read as a file");
    } catch (const kv::FileError &e) {
        // The expected message quotes the replaced path in the platform's native separators.
        QCOMPARE(e.message(), QStringLiteral("\"%1\" is not a regular file").arg(QDir::toNativeSeparators(replaced)));
    }
}

QTEST_GUILESS_MAIN(TstTheaterFiles)
#include "tst_theaterfiles.moc"
