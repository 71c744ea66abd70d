// The outside-program runner against the real texture compressor and
// archiver (nvcompress and 7z, found on PATH).
#include "core/mdl7zip.h"
#include "core/programstate.h"
#include "tests/fixtures/fixturefile.h"
#include "tests/fixtures/tgawriter.h"
#include "tests/support/failingdisk.h"
#include "tests/support/standintool.h"

#include <FreeImage.h>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>
#include <memory>

using namespace kv;

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// Every pixel gets the same colour; the default size is 32 × 32.
void writeSolidTga(const QString &path, QRgb colour, int size = 32)
{
    fixtures::writeTga(path, size, size, [colour](int, int) { return colour; });
}

QByteArray readFile(const QString &path)
{
    // A missing or unreadable file gives an empty array, which compares unequal to any expected
    // content.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setJobs(const std::vector<DdsJob> &jobs)
{
    // Keeps exactly one leading element and appends the jobs after it, so the given jobs sit at
    // indices 1 to n. The tests then expect report job numbers equal to those indices, e.g.
    // Jobs[i].Job == i + 1.
    state().DdsJobList.resize(1);
    state().DdsJobList.insert(state().DdsJobList.end(), jobs.begin(), jobs.end());
}

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;

Bitmap loadDds(const QString &path)
{
    // The deleter frees the bitmap on every return path, including a failed QCOMPARE leaving the
    // test early. The pointer is null when FreeImage cannot read the file.
    return Bitmap(FreeImage_Load(FIF_DDS, QFile::encodeName(path).constData(), 0), &FreeImage_Unload);
}

// The colour in the middle of a texture, as FreeImage reads it.
QRgb middleColour(const QString &path)
{
    const Bitmap dib = loadDds(path);
    // 0 has zero alpha, so it never equals an opaque qRgb colour: an unreadable texture fails the
    // comparison instead of crashing.
    if (!dib)
        return 0;
    RGBQUAD c{};
    // Samples the centre pixel, e.g. (16, 16) in a 32 × 32 texture.
    FreeImage_GetPixelColor(dib.get(), FreeImage_GetWidth(dib.get()) / 2, FreeImage_GetHeight(dib.get()) / 2, &c);
    // qRgb makes the colour opaque, so any alpha read back plays no part in the comparison.
    return qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

QStringList entries(const QString &folder)
{
    // Hidden entries are listed too, and the list is sorted by name, so a leftover temporary file
    // of any kind shows up in the comparisons.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Records the events it receives.
class EventRecorder : public QObject {
public:
    QList<QEvent::Type> seen;
    bool event(QEvent *e) override
    {
        // Records the type in arrival order and then hands the event to QObject, so default
        // handling still happens.
        seen.append(e->type());
        return QObject::event(e);
    }
};

} // namespace

class TestMdl7Zip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void makesADxt1TextureWithoutMipmapsThatFreeImageReads();
    void passesPathsThatAShellOrTheToolWouldMisread_data();
    void passesPathsThatAShellOrTheToolWouldMisread();
    void reportsEachJobInListOrderAndKeepsTheOldTargetOfAFailedOne();
    void runsJobsWithTheSameTargetOnceWithTheLaterSource();
    void reportsACompressorThatCouldNotWriteAWholeTexture();
    void aToolFailingAfterItsProgressIsToldByItsLastLinesWithTheWholeOutputAsDetails();
    void reportsAMissingProgramByName_data();
    void reportsAMissingProgramByName();
    void extractsAnArchiveWithFoldersFlatReplacingFiles();
    void reportsACorruptArchive();
    void letsOnlyRepaintsRunWhileItWaits();

private:
    // A fresh folder for each test; init creates it and cleanup deletes it with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startFolder;
    // PATH and the current folder are saved once because some tests change them; cleanup restores
    // both.
    QByteArray m_path;
    QString file(const QString &name) const { return m_dir->filePath(name); }
};

void TestMdl7Zip::initTestCase()
{
    FreeImage_Initialise();
    m_startFolder = QDir::currentPath();
    m_path = qgetenv("PATH");
}

void TestMdl7Zip::init()
{
    // Clears the shared program state, so job lists from an earlier test do not carry over.
    resetState();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestMdl7Zip::cleanup()
{
    // Restores the current folder before the temporary folder is removed, because a test may have
    // moved the process into it.
    QDir::setCurrent(m_startFolder);
    qputenv("PATH", m_path);
    m_dir.reset();
}

void TestMdl7Zip::makesADxt1TextureWithoutMipmapsThatFreeImageReads()
{
    // 64 × 32 pixels: red where x < 32, blue on the right half.
    fixtures::writeTga(file("tile.tga"), 64, 32, [](int x, int) { return x < 32 ? kRed : kBlue; });
    setJobs({{file("tile.tga"), file("tile.dds")}});

    RunnerReport report;
    QCOMPARE(mdl7Zip::RunNvCompress(&report), 0);
    QVERIFY2(report.ok(), qPrintable(report.ErrorText));

    const QByteArray dds = readFile(file("tile.dds"));
    QVERIFY(dds.startsWith("DDS "));
    // Offset 84 of a DDS file is the four-character code of its pixel format: 4 magic bytes plus
    // 80 bytes of header.
    QCOMPARE(dds.mid(84, 4), QByteArray("DXT1"));
    // 128 header bytes plus DXT1 blocks of 8 bytes per 4 × 4 pixels: 16 × 8 blocks = 1024 bytes,
    // 1152 in all. Any mipmap levels would make the file larger.
    QCOMPARE(dds.size(), 128 + (64 / 4) * (32 / 4) * 8); // one level only
    const Bitmap dib = loadDds(file("tile.dds"));
    QVERIFY(dib);
    QCOMPARE(FreeImage_GetWidth(dib.get()), 64u);
    QCOMPARE(FreeImage_GetHeight(dib.get()), 32u);
    RGBQUAD left{}, right{};
    // (8, 16) and (56, 16) lie well inside the red and blue halves.
    FreeImage_GetPixelColor(dib.get(), 8, 16, &left);
    FreeImage_GetPixelColor(dib.get(), 56, 16, &right);
    QCOMPARE(qRgb(left.rgbRed, left.rgbGreen, left.rgbBlue), kRed);
    QCOMPARE(qRgb(right.rgbRed, right.rgbGreen, right.rgbBlue), kBlue);
    // Only the source and the texture remain, with no temporary files.
    QCOMPARE(entries(m_dir->path()), QStringList({"tile.dds", "tile.tga"}));
}

void TestMdl7Zip::passesPathsThatAShellOrTheToolWouldMisread_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << "a folder" << "my tile";
    QTest::newRow("quotes") << "\"quoted\" 'single'" << "say \"hi\"";
    // Names beginning with a dash, which a tool could take for options.
    QTest::newRow("leading dash") << "-o" << "-nomips";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Gelände") << QString::fromUtf8("Ölfeld ü");
}

void TestMdl7Zip::passesPathsThatAShellOrTheToolWouldMisread()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QVERIFY(QDir(m_dir->path()).mkdir(folder));
    // Moves into the new folder so the job paths can be relative.
    QDir::setCurrent(file(folder));
    writeSolidTga(name + ".tga", kBlue);
    setJobs({{name + ".tga", name + ".dds"}}); // relative, as the names are

    RunnerReport report;
    QCOMPARE(mdl7Zip::RunNvCompress(&report), 0);
    QVERIFY2(report.ok(), qPrintable(report.ErrorText));
    // The report holds the target made absolute against the current folder.
    QCOMPARE(report.Jobs.at(0).Target, QDir::current().absoluteFilePath(name + ".dds"));
    QCOMPARE(middleColour(name + ".dds"), kBlue);
    QCOMPARE(entries("."), QStringList({name + ".dds", name + ".tga"}));
}

void TestMdl7Zip::reportsEachJobInListOrderAndKeepsTheOldTargetOfAFailedOne()
{
    writeSolidTga(file("good.tga"), kRed);
    fixtures::writeFixtureFile(file("bad.tga"), "not a picture");
    fixtures::writeFixtureFile(file("old.dds"), "the older texture");
    // The middle job has an unreadable source and an existing target, and it sits between two good
    // jobs.
    setJobs({{file("good.tga"), file("one.dds")}, {file("bad.tga"), file("old.dds")}, {file("good.tga"), file("three.dds")}});

    RunnerReport report;
    // 1 here, with one failed job among three; the jobs after the failure still run.
    QCOMPARE(mdl7Zip::RunNvCompress(&report), 1);
    QCOMPARE(report.Jobs.size(), size_t(3));
    for (size_t i = 0; i < 3; ++i)
        QCOMPARE(report.Jobs[i].Job, i + 1);
    QVERIFY(report.Jobs[0].ok());
    QVERIFY(!report.Jobs[1].ok());
    QVERIFY(report.Jobs[2].ok());
    // The overall error is the failing job's text.
    QCOMPARE(report.ErrorText, report.Jobs[1].ErrorText);
    QVERIFY2(report.ErrorText.startsWith("Job 2, compressing \"" + file("bad.tga") + "\" into \"" + file("old.dds") + "\""),
             qPrintable(report.ErrorText));
    QVERIFY2(report.ErrorText.contains("not a supported image type"), qPrintable(report.ErrorText)); // the tool's words
    // The failed job leaves the existing target untouched.
    QCOMPARE(readFile(file("old.dds")), QByteArray("the older texture"));
    QCOMPARE(entries(m_dir->path()), QStringList({"bad.tga", "good.tga", "old.dds", "one.dds", "three.dds"}));
}

void TestMdl7Zip::runsJobsWithTheSameTargetOnceWithTheLaterSource()
{
    fixtures::writeFixtureFile(file("bad.tga"), "not a picture"); // would fail, were it run
    writeSolidTga(file("blue.tga"), kBlue);
    // "./tile.dds" differs in text but names the same file as "tile.dds", so the two jobs count as
    // one target.
    setJobs({{file("bad.tga"), file("tile.dds")}, {file("blue.tga"), file("./tile.dds")}});

    RunnerReport report;
    // 0 because the bad source is never compressed; only the later job runs.
    QCOMPARE(mdl7Zip::RunNvCompress(&report), 0);
    QVERIFY2(report.ok(), qPrintable(report.ErrorText));
    // SupersededBy holds the 1-based number of the job that replaced this one, and 0 for a job
    // that was not replaced.
    QCOMPARE(report.Jobs.at(0).SupersededBy, size_t(2));
    QCOMPARE(report.Jobs.at(1).SupersededBy, size_t(0));
    QCOMPARE(middleColour(file("tile.dds")), kBlue);
}

void TestMdl7Zip::reportsACompressorThatCouldNotWriteAWholeTexture()
{
    // A small file system from the test support; the test is skipped where it cannot be mounted.
    test::SmallDisk disk(64);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    writeSolidTga(file("big.tga"), kRed, 256);
    const QString target = disk.path() + "/big.dds";
    fixtures::writeFixtureFile(target, "the older texture");
    // Fills the disk after the old target is written, so the compressor cannot write the new
    // texture in full.
    disk.fill();
    setJobs({{file("big.tga"), target}});

    RunnerReport report;
    // -1, because the runner checks the output file itself.
    QCOMPARE(mdl7Zip::RunNvCompress(&report), -1); // the compressor itself ends with 0
    QVERIFY2(report.ErrorText.contains("the compressor made no DDS file"), qPrintable(report.ErrorText));
    QCOMPARE(readFile(target), QByteArray("the older texture"));
    const QStringList left = entries(disk.path());
    // No partial file with ".part" in its name may remain on the disk.
    QVERIFY2(!left.join(' ').contains(".part"), qPrintable(left.join(' ')));
}

void TestMdl7Zip::aToolFailingAfterItsProgressIsToldByItsLastLinesWithTheWholeOutputAsDetails()
{
    // Runs the test-support compressor under the name nvcompress. It prints progress lines and
    // then fails.
    test::StandInTool compressor("nvcompress", test::compressorFailingAfterProgress());
    writeSolidTga(file("tile.tga"), kRed);
    setJobs({{file("tile.tga"), file("tile.dds")}});

    RunnerReport report;
    QCOMPARE(mdl7Zip::RunNvCompress(&report), 1);
    const QString text = report.ErrorText;
    QVERIFY2(text.startsWith("Job 1, compressing \"" + file("tile.tga") + "\" into \"" + file("tile.dds") + "\", failed: "),
             qPrintable(text));
    // The short text keeps only the last progress line, "100%", and the error line after it.
    QVERIFY2(text.endsWith("\n100%\n" + test::kCompressorError), qPrintable(text));
    // Earlier progress steps and carriage returns are left out of the short text.
    QVERIFY2(!text.contains("99%") && !text.contains(u'\r'), qPrintable(text));
    QVERIFY2(text.count(u'\n') < 10, qPrintable(text));
    // Everything the tool said, a line for each step.
    const QStringList details = report.ErrorDetails.split(u'\n');
    QVERIFY(details.contains("NVIDIA Texture Tools 2.0 - Copyright NVIDIA Corporation 2007"));
    for (int step = 1; step <= 100; ++step)
        QVERIFY2(details.contains(QStringLiteral("%1%").arg(step)), qPrintable(report.ErrorDetails));
    QVERIFY(details.contains(test::kCompressorError));
    // The job carries the same details as the overall report.
    QCOMPARE(report.Jobs.at(0).ErrorDetails, report.ErrorDetails);
}

void TestMdl7Zip::reportsAMissingProgramByName_data()
{
    QTest::addColumn<bool>("compressor");
    QTest::addColumn<QString>("message");
    QTest::newRow("nvcompress") << true
                                << "The texture compressor nvcompress was not found. Install the package libnvtt-bin.";
    QTest::newRow("7z") << false << "The archiver 7z was not found. Install the package p7zip-full.";
}

void TestMdl7Zip::reportsAMissingProgramByName()
{
    QFETCH(bool, compressor);
    QFETCH(QString, message);
    QVERIFY(QDir(m_dir->path()).mkdir("empty"));
    // PATH holds only an empty folder, so neither program can be found.
    qputenv("PATH", QFile::encodeName(file("empty")));
    writeSolidTga(file("tile.tga"), kRed);
    setJobs({{file("tile.tga"), file("tile.dds")}});

    RunnerReport report;
    // The 7z case passes an archive that does not exist; the missing program is reported before
    // the archive is looked at.
    const int code = compressor ? mdl7Zip::RunNvCompress(&report)
                                : mdl7Zip::Extract7ZipArchive(file("tile.7z"), file("out"), &report);
    QCOMPARE(code, -1);
    QCOMPARE(report.ErrorText, message);
    // Job 1 carries the message even when the failing call is the extraction.
    QCOMPARE(report.Jobs.at(0).ErrorText, message);
}

void TestMdl7Zip::extractsAnArchiveWithFoldersFlatReplacingFiles()
{
    fixtures::writeFixtureFile(file("in/data/deep/one.txt"), "one");
    fixtures::writeFixtureFile(file("in/data/two.txt"), "two");
    fixtures::writeFixtureFile(file("in/three.txt"), "three");
    // An archive name that begins with a dash and holds a blank.
    const QString archive = file("-my update.7z");
    // "--" ends the archiver's option parsing, so the name beginning with a dash is read as the
    // archive.
    const ProcessResult made = runHidden("7z", {"a", "--", archive, "data", "three.txt"}, file("in"));
    QVERIFY2(made.ok(), made.output.constData());
    QVERIFY(QDir(m_dir->path()).mkdir("-out folder"));
    // An existing two.txt, to check that extraction replaces it.
    fixtures::writeFixtureFile(file("-out folder/two.txt"), "older");

    RunnerReport report;
    QCOMPARE(mdl7Zip::Extract7ZipArchive(archive, file("-out folder"), &report), 0);
    QVERIFY2(report.ok(), qPrintable(report.ErrorText));
    // Every file lands at the top (the archiver leaves the folder entries as empty folders).
    QStringList files;
    // Walks the output folder recursively and lists only files, so the empty folders the archiver
    // leaves do not count.
    for (QDirIterator it(file("-out folder"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(file("-out folder")).relativeFilePath(it.next());
    files.sort();
    // one.txt came from data/deep but lands at the top.
    QCOMPARE(files, QStringList({"one.txt", "three.txt", "two.txt"}));
    QCOMPARE(readFile(file("-out folder/one.txt")), QByteArray("one"));
    QCOMPARE(readFile(file("-out folder/two.txt")), QByteArray("two"));
}

void TestMdl7Zip::reportsACorruptArchive()
{
    // Six header bytes followed by 200 filler bytes: the archiver fails to open the file as an
    // archive.
    fixtures::writeFixtureFile(file("update.7z"), QByteArray("7z\xBC\xAF\x27\x1C", 6) + QByteArray(200, 'x'));

    RunnerReport report;
    const int code = mdl7Zip::Extract7ZipArchive(file("update.7z"), file("out"), &report);
    // The archiver's exit code is returned unchanged.
    QCOMPARE(code, 2); // the archiver's "fatal error"
    QVERIFY2(report.ErrorText.startsWith("Extracting \"" + file("update.7z") + "\" into \"" + file("out") + "\" failed"),
             qPrintable(report.ErrorText));
    QVERIFY2(report.ErrorText.contains("Cannot open the file as [7z] archive"), qPrintable(report.ErrorText));
}

void TestMdl7Zip::letsOnlyRepaintsRunWhileItWaits()
{
    writeSolidTga(file("tile.tga"), kRed);
    setJobs({{file("tile.tga"), file("tile.dds")}});
    EventRecorder window;
    // Two posted events and a zero-time timer are queued before the run, to see which of them the
    // waiting loop lets through.
    QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest));
    QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
    bool timerFired = false;
    QTimer::singleShot(0, &window, [&] { timerFired = true; });

    // Called without a report.
    QCOMPARE(mdl7Zip::RunNvCompress(), 0);
    // While the runner waits, only the repaint request is delivered; the user event waits in the
    // queue.
    QCOMPARE(window.seen, QList<QEvent::Type>({QEvent::UpdateRequest}));
    QVERIFY(!timerFired);
    // Once the runner has returned, normal event processing delivers the held events and the
    // timer, so nothing is lost.
    QCoreApplication::processEvents();
    QVERIFY(timerFired);
    QVERIFY(window.seen.contains(QEvent::User));
}

QTEST_GUILESS_MAIN(TestMdl7Zip)
#include "tst_mdl7zip.moc"
