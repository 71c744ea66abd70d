// A tile's six textures, made with the real texture compressor (nvcompress
// on PATH) or with small stand-ins for it written by the test.
#include "core/programstate.h"
#include "tests/fixtures/ddswriter.h"
#include "tests/fixtures/fixturefile.h"
#include "tests/fixtures/tgawriter.h"
#include "tests/support/failingdisk.h"
#include "tileset/tiletextures.h"

#include <FreeImage.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>

using namespace kv;

namespace {

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;

// Loads the file as DDS through FreeImage and returns its width × height, or an invalid QSize if
// FreeImage cannot load it. The Bitmap deleter unloads the image on both paths.
QSize ddsSize(const QString &path)
{
    Bitmap dib(FreeImage_Load(FIF_DDS, QFile::encodeName(path).constData(), 0), &FreeImage_Unload);
    return dib ? QSize(int(FreeImage_GetWidth(dib.get())), int(FreeImage_GetHeight(dib.get()))) : QSize();
}

// Works like ddsSize but reads TGA. It checks the sizes of the work files that a batch queues as
// compressor sources.
QSize tgaSize(const QString &path)
{
    Bitmap dib(FreeImage_Load(FIF_TARGA, QFile::encodeName(path).constData(), 0), &FreeImage_Unload);
    return dib ? QSize(int(FreeImage_GetWidth(dib.get())), int(FreeImage_GetHeight(dib.get()))) : QSize();
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty file read
// the same.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file of a folder with its bytes.
std::map<QString, QByteArray> contents(const QString &folder)
{
    // Keys are paths relative to the folder, so a nested file appears as "sub/name". Because
    // std::map keeps its keys sorted, two snapshots compare equal only when they hold the same
    // names with the same bytes. The "left as it was" tests rely on this.
    std::map<QString, QByteArray> all;
    // Hidden files and subfolders are included, so a stray dot-file or folder left behind by a
    // batch would also make a snapshot differ.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        all[QDir(folder).relativeFilePath(path)] = readFile(path);
    }
    return all;
}

// Writes a DDS file filled with one colour. Tests use it both for source pictures and for textures
// already sitting in the DDS folder; a different colour makes an old texture tell apart from a new
// one.
void writePicture(const QString &path, int width, int height, QRgb colour = qRgb(40, 160, 90))
{
    fixtures::writeFixtureFile(path, fixtures::encodeDds(width, height, [colour](int, int) { return colour; }));
}

} // namespace

// Each test gets fresh temporary folders from init. Tests that swap the compressor change PATH,
// and cleanup puts it back.
class TestTileTextures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void namesTheSixTexturesAndQueuesTheirJobs_data();
    void namesTheSixTexturesAndQueuesTheirJobs();
    void appendSlotIsTheSelectedTileOrTheOneAfterTheLast_data();
    void appendSlotIsTheSelectedTileOrTheOneAfterTheLast();
    void makesSixDxt1TexturesPerPictureWithTheRealCompressor();
    void aPictureFromTheDdsFolderItselfStaysWhole();
    void writesOverATextureNamedInOtherLetterCase();
    void aFailedCompressorLeavesTheDdsFolderAsItWas_data();
    void aFailedCompressorLeavesTheDdsFolderAsItWas();
    void aTextureTheDiskRefusesLeavesTheDdsFolderAsItWasAndSaysWhy();
    void aTextureThatCannotBeReplacedLeavesTheDdsFolderAsItWas_data();
    void aTextureThatCannotBeReplacedLeavesTheDdsFolderAsItWas();
    void refusesAPictureBeforeAnythingIsCopied_data();
    void refusesAPictureBeforeAnythingIsCopied();
    void reportsAMissingCompressorBeforeAnythingIsCopied();

private:
    // A new temporary directory is made for each test in init and removed in cleanup, so no test
    // sees files from another.
    std::unique_ptr<QTemporaryDir> m_dir;
    // PATH as it was at start. installFakeCompressor prepends to this saved value rather than the
    // current one, and cleanup restores it.
    QByteArray m_path;
    // Ends in "/" so texture names can be appended directly. The work folder under "Temp/" is not
    // created here.
    QString m_ddsFolder;
    QString m_workFolder;
    QString m_pictures;
    QString picture(const QString &name) const { return m_pictures + name; }
    // Puts a stand-in compressor made of this shell script first on PATH.
    void installFakeCompressor(const QByteArray &script);
    // The pictures made into a batch and finished; the error text, if any.
    QString append(const QStringList &pictures);
};

void TestTileTextures::initTestCase()
{
    FreeImage_Initialise();
    m_path = qgetenv("PATH");
}

void TestTileTextures::init()
{
    // state().DdsJobList, which MakeTileTextures fills and namesTheSixTexturesAndQueuesTheirJobs
    // reads, lives in program state, so the state is reset before each test.
    resetState();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_ddsFolder = m_dir->filePath("texture/") ;
    m_workFolder = m_dir->filePath("Temp/");
    m_pictures = m_dir->filePath("pictures/");
    QDir().mkpath(m_ddsFolder);
    QDir().mkpath(m_pictures);
}

void TestTileTextures::cleanup()
{
    qputenv("PATH", m_path);
    m_dir.reset();
}

void TestTileTextures::installFakeCompressor(const QByteArray &script)
{
    // The script is always named nvcompress, so it is found instead of the real compressor once
    // its folder is first on PATH.
    const QString bin = m_dir->filePath("bin");
    QDir().mkpath(bin);
    const QString path = bin + "/nvcompress";
    fixtures::writeFixtureFile(path, "#!/bin/sh\n" + script);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin) + ":" + m_path);
}

// Follows the order the batch needs: construct it with medium size 64 and low size 32, check the
// compressor, check every picture, then begin, make each tile's textures and finish. All checks
// run before begin, so a refused picture stops the batch before any copying. Only FileError is
// caught; its message is returned, and an empty string means success.
QString TestTileTextures::append(const QStringList &pictures)
{
    try {
        TileTextureBatch batch(m_ddsFolder, m_workFolder, 64, 32);
        TileTextureBatch::checkCompressor();
        for (const QString &p : pictures)
            TileTextureBatch::checkPicture(chosenPicture(p));
        batch.begin();
        for (const QString &p : pictures)
            batch.MakeTileTextures(chosenPicture(p));
        batch.finish();
    } catch (const FileError &e) {
        return e.message();
    }
    return {};
}

// Naming rule shown by the rows: a name already beginning with "H" is its own full-day name, and
// M/L replace that H ("Hills" → "Mills"). Any other name gets H, M or L prepended. The check is
// case-sensitive, so "hills" becomes "Hhills". Jobs: without a night partner the full night is
// queued as a black square as wide as the picture (128 × 96 → 128 × 128). With a partner, that job
// is absent, giving four jobs. Medium and low are scaled to 64² and 32² unless the height already
// equals 64 (128 × 64 stays 128 × 64).
void TestTileTextures::namesTheSixTexturesAndQueuesTheirJobs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("night");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("names");   // full day, full night, M day, L day, M night, L night
    QTest::addColumn<QStringList>("jobs");    // targets in order
    QTest::addColumn<QList<QSize>>("sizes");  // work file sizes in job order
    const QStringList water{"HWater01.dds", "HWater01N.dds", "MWater01.dds", "LWater01.dds", "MWater01N.dds", "LWater01N.dds"};
    const QStringList hills{"Hills.dds", "HillsN.dds", "Mills.dds", "Lills.dds", "MillsN.dds", "LillsN.dds"};
    const QStringList lower{"Hhills.dds", "HhillsN.dds", "Mhills.dds", "Lhills.dds", "MhillsN.dds", "LhillsN.dds"};
    const QSize m(64, 64), l(32, 32);
    QTest::newRow("Water01, black night") << "Water01.dds" << false << QSize(128, 128) << water
        << QStringList{water[2], water[3], water[1], water[4], water[5]} << QList<QSize>{m, l, {128, 128}, m, l};
    QTest::newRow("Water01, night partner") << "Water01.dds" << true << QSize(128, 128) << water
        << QStringList{water[2], water[3], water[4], water[5]} << QList<QSize>{m, l, m, l};
    QTest::newRow("Hills, non-square, black night of the width") << "Hills.dds" << false << QSize(128, 96) << hills
        << QStringList{hills[2], hills[3], hills[1], hills[4], hills[5]} << QList<QSize>{m, l, {128, 128}, m, l};
    QTest::newRow("Hills, height already medium: unscaled") << "Hills.dds" << true << QSize(128, 64) << hills
        << QStringList{hills[2], hills[3], hills[4], hills[5]} << QList<QSize>{{128, 64}, l, {128, 64}, l};
    QTest::newRow("hills, lower-case h") << "hills.dds" << false << QSize(64, 64) << lower
        << QStringList{lower[2], lower[3], lower[1], lower[4], lower[5]} << QList<QSize>{m, l, m, m, l};
}

// Checks the six names first, then runs one MakeTileTextures without finish. It compares each
// queued job's target, its work-folder TGA source of the same stem, and that source's pixel size.
void TestTileTextures::namesTheSixTexturesAndQueuesTheirJobs()
{
    QFETCH(QString, file);
    QFETCH(bool, night);
    QFETCH(QSize, size);
    QFETCH(QStringList, names);
    QFETCH(QStringList, jobs);
    QFETCH(QList<QSize>, sizes);

    const TileTextureNames n = tileTextureNames(file);
    QCOMPARE((QStringList{n.FullDay, n.FullNight, n.MediumDay, n.LowDay, n.MediumNight, n.LowNight}), names);

    writePicture(picture(file), size.width(), size.height());
    if (night) // found without regard to letter case
        writePicture(picture(file.left(file.size() - 4) + "n.DDS"), size.width(), size.height());
    TileTextureBatch batch(m_ddsFolder, m_workFolder, 64, 32);
    batch.begin();
    QCOMPARE(batch.MakeTileTextures(chosenPicture(picture(file))), names[0]);
    const auto &list = state().DdsJobList;
    // The job list holds one entry more than the expected jobs. Entry 0 is skipped, and the loop
    // compares from index 1 onward.
    QCOMPARE(qsizetype(list.size()) - 1, jobs.size());
    for (qsizetype j = 0; j < jobs.size(); ++j) {
        const DdsJob &job = list[size_t(j + 1)];
        QCOMPARE(QFileInfo(job.Target).fileName(), jobs[j]);
        QCOMPARE(QFileInfo(job.Source).fileName(), jobs[j].chopped(4) + ".tga");
        QVERIFY(job.Source.startsWith(m_workFolder));
        QCOMPARE(tgaSize(job.Source), sizes[j]);
    }
    QVERIFY(QDir(m_ddsFolder).isEmpty()); // nothing reaches the DDS folder before the run
}

void TestTileTextures::appendSlotIsTheSelectedTileOrTheOneAfterTheLast_data()
{
    // selected is the slot the user picked and slot is the one expected back. A pick past the last
    // tile gives the slot after the last (12 with 5 tiles → 5), while a pick on an existing tile
    // returns that tile.
    QTest::addColumn<int>("tiles");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("slot");
    QTest::newRow("empty slot 12 of 5 tiles") << 5 << 12 << 5;
    QTest::newRow("first empty slot") << 5 << 5 << 5;
    QTest::newRow("a tile: replaced") << 5 << 3 << 3;
    QTest::newRow("set without tiles") << 0 << 7 << 0;
    QTest::newRow("set without tiles, slot 0") << 0 << 0 << 0;
}

void TestTileTextures::appendSlotIsTheSelectedTileOrTheOneAfterTheLast()
{
    QFETCH(int, tiles);
    QFETCH(int, selected);
    QFETCH(int, slot);
    TileIndex index = EmptyTileIndex(3);
    for (int t = 0; t < 16; ++t) // the set before is full: the walk must not reach it
        index[size_t(t)].SetType = 4;
    // Entries from 16 on hold the tiles of the set under test, and the expected slot counts from
    // that start.
    for (int t = 0; t < tiles; ++t)
        index[size_t(16 + t)].SetType = 1;
    QCOMPARE(int(appendTileSlot(index, 2, int16_t(selected))), slot);
}

// Needs the real nvcompress on PATH. Hills has an explicit night partner, HillsN, in another
// colour; the other two pictures get generated black nights.
void TestTileTextures::makesSixDxt1TexturesPerPictureWithTheRealCompressor()
{
    writePicture(picture("Water01.dds"), 128, 128);
    writePicture(picture("Hills.dds"), 128, 96);
    writePicture(picture("HillsN.dds"), 128, 96, qRgb(10, 10, 10));
    writePicture(picture("grass.dds"), 256, 256);

    QCOMPARE(append({picture("Water01.dds"), picture("Hills.dds"), picture("grass.dds")}), QString());

    // The full day and full night keep the picture's own size, even 128 × 96, while every medium
    // and low texture is 64² and 32².
    const std::map<QString, QSize> expected{
        {"HWater01.dds", {128, 128}}, {"HWater01N.dds", {128, 128}}, {"MWater01.dds", {64, 64}},
        {"LWater01.dds", {32, 32}}, {"MWater01N.dds", {64, 64}}, {"LWater01N.dds", {32, 32}},
        {"Hills.dds", {128, 96}}, {"HillsN.dds", {128, 96}}, {"Mills.dds", {64, 64}},
        {"Lills.dds", {32, 32}}, {"MillsN.dds", {64, 64}}, {"LillsN.dds", {32, 32}},
        {"Hgrass.dds", {256, 256}}, {"HgrassN.dds", {256, 256}}, {"Mgrass.dds", {64, 64}},
        {"Lgrass.dds", {32, 32}}, {"MgrassN.dds", {64, 64}}, {"LgrassN.dds", {32, 32}}};
    const auto made = contents(m_ddsFolder);
    QCOMPARE(made.size(), expected.size());
    for (const auto &[name, size] : expected) {
        QVERIFY2(made.count(name), qPrintable(name));
        QCOMPARE(ddsSize(m_ddsFolder + name), size);
    }
    // Compressed ones: DXT1, one level only.
    for (const QString name : {"MWater01.dds", "HWater01N.dds", "LgrassN.dds"}) {
        const QByteArray dds = made.at(name);
        QCOMPARE(dds.mid(84, 4), QByteArray("DXT1"));
        const QSize s = expected.at(name);
        QCOMPARE(dds.size(), 128 + (s.width() / 4) * (s.height() / 4) * 8);
    }
    // Hills.dds already carries the H, so its full-day texture is the picture copied byte for
    // byte.
    QCOMPARE(made.at("Hills.dds"), readFile(picture("Hills.dds")));
    QVERIFY2(QDir(m_workFolder).isEmpty(), qPrintable(QDir(m_workFolder).entryList().join(", ")));
}

// The picture is its own full-day texture inside the DDS folder. It must stay unchanged, with its
// five derived textures added beside it, six files in all.
void TestTileTextures::aPictureFromTheDdsFolderItselfStaysWhole()
{
    writePicture(m_ddsFolder + "Hills.dds", 64, 64);
    const QByteArray before = readFile(m_ddsFolder + "Hills.dds");
    QCOMPARE(append({m_ddsFolder + "Hills.dds"}), QString());
    QCOMPARE(readFile(m_ddsFolder + "Hills.dds"), before);
    QCOMPARE(contents(m_ddsFolder).size(), size_t(6));
}

// An old "mwater01.DDS" is overwritten under its existing spelling. No second file differing only
// in case, "MWater01.dds", may appear.
void TestTileTextures::writesOverATextureNamedInOtherLetterCase()
{
    writePicture(picture("Water01.dds"), 64, 64);
    fixtures::writeFixtureFile(m_ddsFolder + "mwater01.DDS", "old");
    QCOMPARE(append({picture("Water01.dds")}), QString());
    const auto made = contents(m_ddsFolder);
    QCOMPARE(made.size(), size_t(6));
    QVERIFY(!made.count("MWater01.dds"));
    QCOMPARE(ddsSize(m_ddsFolder + "mwater01.DDS"), QSize(64, 64));
}

void TestTileTextures::aFailedCompressorLeavesTheDdsFolderAsItWas_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("message");
    QTest::newRow("fails") << QByteArray("echo broken picture >&2\nexit 3\n") << "broken picture";
    QTest::newRow("exits 0 without output") << QByteArray("exit 0\n") << "made no DDS file";
    QTest::newRow("wrong size") << QByteArray("exec " + QFile::encodeName(QStandardPaths::findExecutable("nvcompress"))
                                              + " -nomips -bc1a \"$SMALL_TGA\" \"$4\"\n")
                                << "not 64 × 64 pixels";
}

void TestTileTextures::aFailedCompressorLeavesTheDdsFolderAsItWas()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, message);
    const QString small = m_dir->filePath("small.tga");
    fixtures::writeTga(small, 8, 8, [](int, int) { return qRgb(1, 2, 3); });
    qputenv("SMALL_TGA", QFile::encodeName(small));
    installFakeCompressor(script);
    // A texture of the same name and the picture itself in the DDS folder.
    writePicture(m_ddsFolder + "HWater01.dds", 64, 64, qRgb(200, 0, 0));
    writePicture(m_ddsFolder + "mwater01.dds", 16, 16);
    writePicture(m_ddsFolder + "Hills.dds", 64, 64);
    writePicture(picture("Water01.dds"), 64, 64);
    // The snapshot covers an old full-day texture, a medium texture in lower case, and a picture
    // stored in the DDS folder itself. All three must survive the failed batch byte for byte.
    const auto before = contents(m_ddsFolder);

    const QString error = append({picture("Water01.dds"), m_ddsFolder + "Hills.dds"});
    qunsetenv("SMALL_TGA");
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(contents(m_ddsFolder) == before);
    // The work folder must also be empty after a failure.
    QVERIFY2(QDir(m_workFolder).isEmpty(), qPrintable(QDir(m_workFolder).entryList().join(", ")));
}

// The disk takes the first 4 KiB of a 16 KiB texture and refuses the rest.
void TestTileTextures::aTextureTheDiskRefusesLeavesTheDdsFolderAsItWasAndSaysWhy()
{
    writePicture(picture("Water01.dds"), 64, 64);
    fixtures::writeFixtureFile(m_ddsFolder + "HWater01.dds", "old");
    const auto before = contents(m_ddsFolder);
    // The lambda runs under a 4096-byte file size limit. append only returns the error text, so it
    // is rethrown as FileError, making the outcome report ThrewFileError with that text.
    const test::ChildOutcome outcome = test::runWithFileSizeLimit(4096, [&] {
        const QString error = append({picture("Water01.dds")});
        if (!error.isEmpty())
            throw FileError(error);
    });
    QCOMPARE(outcome.kind, test::ChildOutcome::ThrewFileError);
    // The message must name the texture that was cut short and carry the system's "File too large"
    // text.
    QVERIFY2(outcome.message.contains("HWater01.dds") && outcome.message.contains("File too large"),
             qPrintable(outcome.message));
    QVERIFY(contents(m_ddsFolder) == before);
}

// Every texture is made and checked; the last one cannot take the place of
// its old file (a file mounted there, or a move the disk refuses). Those
// moved in before it go back.
void TestTileTextures::aTextureThatCannotBeReplacedLeavesTheDdsFolderAsItWas_data()
{
    QTest::addColumn<bool>("mounted");
    QTest::newRow("the last texture is a mount point") << true;
    QTest::newRow("the last move refused") << false;
}

void TestTileTextures::aTextureThatCannotBeReplacedLeavesTheDdsFolderAsItWas()
{
    QFETCH(bool, mounted);
    writePicture(picture("Water01.dds"), 64, 64);
    // Each old texture holds its own name, so a texture put back in the wrong place would change
    // the snapshot.
    for (const char *name : {"HWater01.dds", "MWater01.dds", "LWater01.dds", "HWater01N.dds", "MWater01N.dds",
                             "LWater01N.dds"})
        fixtures::writeFixtureFile(m_ddsFolder + name, QByteArray("old ") + name);
    const auto before = contents(m_ddsFolder);
    using test::UnreplaceableFile;
    const UnreplaceableFile pinned(m_ddsFolder + "LWater01N.dds",
                                   mounted ? UnreplaceableFile::MountPoint : UnreplaceableFile::RefusedMove);
    // Skipped when the pinned file cannot be set up on this system.
    if (!pinned.isReady())
        QSKIP(qPrintable(pinned.skipReason()));
    const QString error = append({picture("Water01.dds")});
    QVERIFY2(error.contains("LWater01N.dds"), qPrintable(error));
    // Equal snapshots mean the textures moved in before LWater01N.dds were all put back.
    QVERIFY(contents(m_ddsFolder) == before);
    QVERIFY2(QDir(m_workFolder).isEmpty(), qPrintable(QDir(m_workFolder).entryList().join(", ")));
}

void TestTileTextures::refusesAPictureBeforeAnythingIsCopied_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("nightFile");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    const QByteArray good = fixtures::encodeDds(16, 16, [](int, int) { return qRgb(1, 1, 1); });
    // The bad night partner is written with "nonsense" bytes by the test body. Picture errors
    // carry the title "Error".
    QTest::newRow("not a picture") << "Bad.dds" << QByteArray("DDS not really") << ""
        << "The image Bad.dds you tried to load doesn't seem to be a valid image" << "Error";
    QTest::newRow("bad night partner") << "Ok.dds" << good << "OkN.dds"
        << "The image OkN.dds you tried to load doesn't seem to be a valid image" << "Error";
    // "ABCDEFGHIJKLMNOP" has 16 characters, and the prepended H makes 17, one over the limit.
    const QString tooLong = "The name ABCDEFGHIJKLMNOP.dds cannot be used for a tile: at most 16 characters before the extension, \"H\" included.";
    QTest::newRow("17 characters with the H") << "ABCDEFGHIJKLMNOP.dds" << good << "" << tooLong << "Error";
    // Already begins with H, so nothing is prepended, but 17 characters is still too many.
    QTest::newRow("16 characters beginning with H") << "HBCDEFGHIJKLMNOPQ.dds" << good << ""
        << "The name HBCDEFGHIJKLMNOPQ.dds cannot be used for a tile: at most 16 characters before the extension, \"H\" included." << "Error";
    // "ł" lies outside Latin-1, and the name gets the same refusal as an over-long one.
    QTest::newRow("outside Latin-1") << QString::fromUtf8("Wald\u0142.dds") << good << ""
        << QString::fromUtf8("The name Wald\u0142.dds cannot be used for a tile: at most 16 characters before the extension, \"H\" included.") << "Error";
}

void TestTileTextures::refusesAPictureBeforeAnythingIsCopied()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, nightFile);
    QFETCH(QString, message);
    QFETCH(QString, title);
    fixtures::writeFixtureFile(picture(file), bytes);
    if (!nightFile.isEmpty())
        fixtures::writeFixtureFile(picture(nightFile), "nonsense");
    try {
        TileTextureBatch::checkPicture(chosenPicture(picture(file)));
        QFAIL("accepted");
    } catch (const TileTextureError &e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.title(), title);
    }
    // A name of 16 characters with its H is still a tile's.
    writePicture(picture("HBCDEFGHIJKLMNOP.dds"), 8, 8);
    // "HBCDEFGHIJKLMNOP" has exactly 16 characters, the limit, and must pass without throwing.
    TileTextureBatch::checkPicture(chosenPicture(picture("HBCDEFGHIJKLMNOP.dds")));
}

void TestTileTextures::reportsAMissingCompressorBeforeAnythingIsCopied()
{
    const QString empty = m_dir->filePath("empty");
    QDir().mkpath(empty);
    // PATH now holds only an empty folder, so no nvcompress can be found.
    qputenv("PATH", QFile::encodeName(empty));
    try {
        TileTextureBatch::checkCompressor();
        QFAIL("no refusal");
    } catch (const TileTextureError &e) {
        QCOMPARE(e.message(), QString("The texture compressor nvcompress was not found. Install the package libnvtt-bin."));
        // A missing compressor is titled with the program's name, where a refused picture is
        // titled "Error".
        QCOMPARE(e.title(), QString("Kelvane"));
    }
}

QTEST_GUILESS_MAIN(TestTileTextures)
#include "tst_tiletextures.moc"
