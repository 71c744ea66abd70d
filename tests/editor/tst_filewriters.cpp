// Every writer of a user's file on real file systems that fail: a full tmpfs
// and a file-size limit. Each keeps its old files byte for byte, leaves no
// temporary beside them and reports the failure.
#include "core/colormapfile.h"
#include "core/debuglog.h"
#include "core/inikeys.h"
#include "core/levelpair.h"
#include "core/settings.h"
#include "core/texturebin.h"
#include "core/tileindex.h"
#include "editor/restorepoint.h"
#include "editor/screenshot.h"
#include "mapview/featureexport.h"
#include "mapview/overviewbitmap.h"
#include "mapview/postmapwriter.h"
#include "mapview/tileblockfile.h"
#include "platform/fileerror.h"
#include "platform/registry.h"
#include "tests/support/dialogscript.h"
#include "tests/support/failingdisk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using kv::test::ChildOutcome;

namespace {

// One writer under test: its row tag, the files it produces in a given folder and a function that
// produces them; the table in writers() holds one per kind of user file.
struct Writer {
    const char *name;
    // These names are the old files set up beforehand and the whole listing expected afterwards;
    // the last one is the file mounted over when a writer has several.
    QStringList files; // what it writes, in the folder it is given
    // Writes into the folder; throws FileError or returns false on failure.
    std::function<bool(const QString &folder)> write;
};

QString in(const QString &folder, const char *name)
{
    return QDir(folder).filePath(QString::fromLatin1(name));
}

// One city with a single point and a text, placed in Kinds[1], which the per-kind writer turns
// into Cities.tdf.
kv::FeatureSelection oneCity()
{
    kv::Feature city;
    city.PointCount = 1;
    city.Points.push_back({3.0, 4.0});
    city.Text = QStringLiteral("Town");
    kv::FeatureSelection selection;
    selection.Kinds[1].push_back(city);
    return selection;
}

kv::FeatureSelection aCityAndALabel()
{
    kv::FeatureSelection selection = oneCity();
    // Copying the city into Kinds[3] adds a second kind, so the per-kind writer also makes
    // Labels.tdf.
    selection.Kinds[3] = selection.Kinds[1];
    return selection;
}

kv::BinData oneSet()
{
    kv::BinData bin;
    bin.NumTiles = 1;
    bin.TileSets.push_back(kv::TileSet{{kv::TileRecord{}}, 1});
    return bin;
}

QImage picture()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

const std::vector<Writer> &writers()
{
    // A function-local static is built once, so the references handed out by writer() stay valid
    // for the whole run.
    static const std::vector<Writer> all = {
        {"settings", {"KV.ini"},
         [](const QString &f) { kv::SaveSettings(kv::SettingsFileContent{}, in(f, "KV.ini")); return true; }},
        {"one settings key", {"KV.ini"},
         [](const QString &f) { return kv::WriteIniValue("LAST_SETT", "L2FILE", "/a/b.l2", in(f, "KV.ini")); }},
        {"own registry store", {"registry.ini"},
         [](const QString &f) {
             // writeValue's own result is the answer here, as WriteIniValue's is for the single
             // key.
             return kv::SystemRegistry(QString(), in(f, "registry.ini"))
                 .writeValue("HKEY_CURRENT_USER", "Software\\Kelvane", "Path", "/a/b");
         }},
        {"L2/O2 pair", {"theater.l2", "theater.o2"},
         [](const QString &f) {
             kv::savePostMap(in(f, "theater.l2"), in(f, "theater.o2"), 16, kv::LxArray(256));
             // Writers that return nothing report failure only by throwing FileError; reaching
             // return true means the call came back normally.
             return true;
         }},
        {"L0/O0 pair", {"theater.l0", "theater.o0"},
         [](const QString &f) {
             kv::writeNewPairFromGrid(in(f, "theater.l0"), in(f, "theater.o0"), kv::ElevationGrid(64 * 64, 7), 64);
             return true;
         }},
        {"ELV grid", {"theater.elv"},
         [](const QString &f) {
             kv::writeElvGrid(in(f, "theater.elv"), kv::ElevationGrid(64 * 64, 7), 64);
             return true;
         }},
        {"texture.bin", {"texture.bin"},
         [](const QString &f) { kv::SaveBinFile(in(f, "texture.bin"), oneSet()); return true; }},
        {"theater.map", {"theater.map"},
         [](const QString &f) { kv::writeMapFile(in(f, "theater.map"), kv::MapFileRecord{}); return true; }},
        {"tile block export", {"block.tbk"},
         [](const QString &f) { kv::saveTileBlockFile(in(f, "block.tbk"), kv::TileBlock{2, 1, {1, 2}}); return true; }},
        {"feature export, one file", {"all.tdf"},
         [](const QString &f) { kv::SaveTDFSingleFile(in(f, "all.tdf"), oneCity()); return true; }},
        {"feature export, a file per kind", {"Cities.tdf"},
         [](const QString &f) { kv::SaveTDFKindFiles(f, oneCity()); return true; }},
        {"feature export, two files of kinds", {"Cities.tdf", "Labels.tdf"},
         [](const QString &f) { kv::SaveTDFKindFiles(f, aCityAndALabel()); return true; }},
        {"overview bitmap", {"overview.bmp"},
         [](const QString &f) { kv::SaveBitmapFile(in(f, "overview.bmp"), picture()); return true; }},
        {"screenshot", {"shot.bmp"},
         [](const QString &f) { kv::saveScreenshot(in(f, "shot.bmp"), picture(), kv::ScreenshotFormat::Bmp); return true; }},
        {"restore point", {"restore.bin"},
         [](const QString &f) { kv::writeRestorePoint(kv::LxArray(256), in(f, "restore.bin")); return true; }},
        {"tile-use report", {"Error_out.txt"},
         [](const QString &f) {
             kv::test::DialogScript script;
             // The script answers Yes to a message box, so CompareL2Tiles runs without a person;
             // its report is the Error_out.txt this row expects.
             script.answerMessage(kv::MsgAnswer::Yes);
             kv::TileIndex index;
             kv::CompareL2Tiles(index, kv::LxArray(256), 16, true, f);
             return true;
         }},
        {"debug log", {"Debug.txt"},
         [](const QString &f) {
             kv::DebugStart(f, true);
             // DebugStop ends the log started on the folder before the lambda returns.
             kv::DebugStop();
             return true;
         }},
    };
    return all;
}

const Writer &writer(const QString &name)
{
    for (const Writer &w : writers())
        if (QLatin1String(w.name) == name)
            return w;
    // qFatal stops the whole run, since a row naming no writer cannot be tested.
    qFatal("no writer %s", qPrintable(name));
}

QByteArray oldBytes(const QString &file)
{
    // Old contents differ per file ("old " plus the name plus 300 dots), so a file swapped for
    // another or partly overwritten fails the byte compare.
    return "old " + file.toLatin1() + QByteArray(300, '.');
}

void putOldFiles(const QString &folder, const Writer &w)
{
    for (const QString &file : w.files) {
        QFile f(QDir(folder).filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // write returns the count written, so comparing it with the size checks that the whole
        // content went out.
        QCOMPARE(f.write(oldBytes(file)), oldBytes(file).size());
    }
}

void checkOldFilesKept(const QString &folder, const Writer &w, const QStringList &others = {})
{
    for (const QString &file : w.files) {
        QFile f(QDir(folder).filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), oldBytes(file));
    }
    QStringList expected = w.files + others;
    expected.sort();
    // Hidden files are listed too, so a leftover temporary with a leading dot fails this compare;
    // others admits the test's own files, such as the full disk's .filler.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
}

} // namespace

class TstFileWriters : public QObject {
    Q_OBJECT
private slots:
    void replacesTheOldFilesOnAHealthyDisk_data();
    void replacesTheOldFilesOnAHealthyDisk();
    void keepsTheOldFilesWhenTheDiskIsFull_data();
    void keepsTheOldFilesWhenTheDiskIsFull();
    void keepsTheOldFilesBeyondTheFileSizeLimit_data();
    void keepsTheOldFilesBeyondTheFileSizeLimit();
    void keepsEveryOldFileWhenTheLastCannotBeMovedIn_data();
    void keepsEveryOldFileWhenTheLastCannotBeMovedIn();
    void cleanup();
};

void TstFileWriters::cleanup()
{
    // cleanup runs after every row, so a row that fails before its own DebugStop does not leave
    // logging on for the next.
    kv::DebugStop();
}

static void writerRows()
{
    QTest::addColumn<QString>("name");
    // One row per writer, tagged with its name.
    for (const Writer &w : writers())
        QTest::newRow(w.name) << QString::fromLatin1(w.name);
}

// Each row really writes its files, so the failures below are the disk's.
void TstFileWriters::replacesTheOldFilesOnAHealthyDisk_data() { writerRows(); }

void TstFileWriters::replacesTheOldFilesOnAHealthyDisk()
{
    QFETCH(QString, name);
    const Writer &w = writer(name);
    QTemporaryDir dir;
    putOldFiles(dir.path(), w);
    QVERIFY(w.write(dir.path()));
    // The debug log is stopped before its Debug.txt is read.
    kv::DebugStop();
    for (const QString &file : w.files) {
        QFile f(QDir(dir.path()).filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        // A file passes only when it is non-empty and no longer holds its old bytes.
        QVERIFY2(!now.isEmpty() && now != oldBytes(file), qPrintable(file));
    }
}

void TstFileWriters::keepsTheOldFilesWhenTheDiskIsFull_data() { writerRows(); }

void TstFileWriters::keepsTheOldFilesWhenTheDiskIsFull()
{
    QFETCH(QString, name);
    const Writer &w = writer(name);
    kv::test::SmallDisk disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    putOldFiles(disk.path(), w);
    // Filling comes after the old files are in place, so they exist but nothing more fits.
    disk.fill();

    bool written = false;
    // A writer may fail either way: by throwing FileError, whose message must name the folder and
    // the no-space text, or by returning false; both leave written false.
    try {
        written = w.write(disk.path());
    } catch (const kv::FileError &e) {
        QVERIFY2(e.message().contains(disk.path()), qPrintable(e.message()));
        QVERIFY2(e.message().contains("No space left on device"), qPrintable(e.message()));
    }
    QVERIFY2(!written, "the writer reported success on a full disk");
    checkOldFilesKept(disk.path(), w, {".filler"});
}

// A limit of 0 refuses the first byte; a limit of 1 lets one byte through
// and refuses the rest.
void TstFileWriters::keepsTheOldFilesBeyondTheFileSizeLimit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    for (const Writer &w : writers()) {
        QTest::addRow("%s, at the first byte", w.name) << QString::fromLatin1(w.name) << 0;
        QTest::addRow("%s, part-way", w.name) << QString::fromLatin1(w.name) << 1;
    }
}

void TstFileWriters::keepsTheOldFilesBeyondTheFileSizeLimit()
{
    QFETCH(QString, name);
    QFETCH(int, limit);
    const Writer &w = writer(name);
    QTemporaryDir dir;
    putOldFiles(dir.path(), w);

    // A false return is turned into a FileError, so a writer that fails without throwing also
    // arrives as ThrewFileError.
    const ChildOutcome outcome = kv::test::runWithFileSizeLimit(limit, [&] {
        if (!w.write(dir.path()))
            throw kv::FileError(QStringLiteral("reported as not written: %1").arg(dir.path()));
    });
    QCOMPARE(outcome.kind, ChildOutcome::ThrewFileError);
    QVERIFY2(outcome.message.contains(dir.path()), qPrintable(outcome.message));
    // A writer that answers only yes or no has no message to carry the reason.
    if (!outcome.message.startsWith("reported as not written"))
        QVERIFY2(outcome.message.contains("File too large"), qPrintable(outcome.message));
    checkOldFilesKept(dir.path(), w);
}

// Every file is complete on the disk; the last one cannot be moved in (a
// mount point). Those moved in before it go back.
void TstFileWriters::keepsEveryOldFileWhenTheLastCannotBeMovedIn_data()
{
    QTest::addColumn<QString>("name");
    // Only writers with more than one file have a file before the last one that must go back.
    for (const Writer &w : writers())
        if (w.files.size() > 1)
            QTest::newRow(w.name) << QString::fromLatin1(w.name);
}

void TstFileWriters::keepsEveryOldFileWhenTheLastCannotBeMovedIn()
{
    QFETCH(QString, name);
    const Writer &w = writer(name);
    QTemporaryDir dir;
    putOldFiles(dir.path(), w);
    const QString last = QDir(dir.path()).filePath(w.files.last());
    // With a mount on the last name, moving the finished file onto it fails with Device or
    // resource busy.
    kv::test::MountedFile mount(last);
    if (!mount.isMounted())
        QSKIP(qPrintable(mount.skipReason()));
    try {
        w.write(dir.path());
        // Only a throw passes here: any return from write, true or false, reaches QFAIL.
        QFAIL("the writer reported success");
    } catch (const kv::FileError &e) {
        QVERIFY2(e.message().contains(last), qPrintable(e.message()));
        QVERIFY2(e.message().contains("Device or resource busy"), qPrintable(e.message()));
    }
    // No extra names are allowed, because the mounted file is one of the writer's own.
    checkOldFilesKept(dir.path(), w);
}

QTEST_MAIN(TstFileWriters)
#include "tst_filewriters.moc"
