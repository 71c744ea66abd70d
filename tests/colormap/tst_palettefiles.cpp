/*
 * Tests the palette import and export functions for three file forms: a RIFF palette that holds
 * alpha, a table of three bytes per entry, and a 512-pixel BMP of 16 × 16 squares. Each test
 * function gets its own temporary folder from init() and goes through save() and load(), which
 * choose the form by a format name. It then checks the bytes, what FreeImage or ImageMagick's
 * identify makes of them, or the error raised. Imports of the colour-only forms take the current
 * palette so its alpha can be kept. The refusal tests also check that a failed import or export
 * leaves the file on disk as it was.
 */
#include "colormap/palettefiles.h"
#include "platform/fileerror.h"
#include "tests/support/failingdisk.h"

#include <FreeImage.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <initializer_list>
#include <memory>

namespace {

// Every entry differs in every channel, alpha included.
const kv::Palette &distinctPalette()
{
    // Entry i is {i, 255 - i, 7i + 3, 13i + 5}, each byte taken mod 256. Since 7 and 13 are odd,
    // blue and alpha also take each of the 256 values once; entry 1 is {1, 254, 10, 18}.
    static const kv::Palette palette = [] {
        kv::Palette p{};
        for (int i = 0; i < 256; ++i)
            p[std::size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7 + 3), uint8_t(i * 13 + 5)};
        return p;
    }();
    return palette;
}

// Other colours and other alphas than distinctPalette() in every entry.
const kv::Palette &otherPalette()
{
    // Entry i is {i + 1, 3i, 200 - i, 5i + 1} mod 256. Its alpha never meets 13i + 5, because
    // their difference 8i + 4 is never a multiple of 256.
    static const kv::Palette palette = [] {
        kv::Palette p{};
        for (int i = 0; i < 256; ++i)
            p[std::size_t(i)] = {uint8_t(i + 1), uint8_t(i * 3), uint8_t(200 - i), uint8_t(i * 5 + 1)};
        return p;
    }();
    return palette;
}

// Any format other than ACT or PAL falls to the BMP export, so the data rows need only these three
// names.
void save(const QString &format, const QString &path, const kv::Palette &palette)
{
    if (format == QLatin1String("ACT"))
        kv::SaveAct(path, palette);
    else if (format == QLatin1String("PAL"))
        kv::SavePal(path, palette);
    else
        kv::SavePaletteBmp(path, palette);
}

// PAL carries alpha and takes no current palette. ACT and BMP take one, and the tests expect its
// alpha back in the result.
kv::Palette load(const QString &format, const QString &path, const kv::Palette &current)
{
    if (format == QLatin1String("ACT"))
        return kv::LoadAct(path, current);
    if (format == QLatin1String("PAL"))
        return kv::LoadPal(path);
    return kv::LoadPaletteBmp(path, current);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as a null array, which the refusal test compares against
    // for a missing file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

// Bytes in little-endian order, so le32(1040) gives 10 04 00 00.
QByteArray le32(quint32 v)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(v, bytes.data());
    return bytes;
}

QByteArray le16(quint16 v)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(v, bytes.data());
    return bytes;
}

QByteArray bytesOf(std::initializer_list<uint8_t> values)
{
    QByteArray bytes;
    for (const uint8_t v : values)
        bytes += char(v);
    return bytes;
}

// Encodes the picture with Qt's own BMP writer, so imports are also tried on files this code's
// export did not make.
QByteArray bmpOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;

} // namespace

class TestPaletteFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void aPalExportReadBackRestoresColoursAndAlpha();
    void aPalExportHoldsTheRiffPaletteLayout();
    void anActExportHoldsThreeBytesPerEntryAndNothingElse();
    void colourImportsRestoreTheColoursAndKeepTheCurrentAlpha_data();
    void colourImportsRestoreTheColoursAndKeepTheCurrentAlpha();
    void theBmpIsA24BitUncompressedPictureOf32PixelSquaresRowsFromTheTop();
    void anotherProgramReadsTheBmpAsA24BitPictureOf512Pixels();
    void aBmpImportSamplesOnlyTheSquareCentresCountingRowsFromTheTop();
    void aBadImportIsRefusedNamingTheFileAndChangesNoFile_data();
    void aBadImportIsRefusedNamingTheFileAndChangesNoFile();
    void anExportOverALongerFileLeavesExactlyTheNewFile_data();
    void anExportOverALongerFileLeavesExactlyTheNewFile();
    void anExportTheDiskRefusesKeepsTheOldFileAndSaysWhy_data();
    void anExportTheDiskRefusesKeepsTheOldFileAndSaysWhy();

private:
    // Owned through a pointer so each init() can swap in a fresh folder; path() resolves names
    // inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const char *name) const { return m_dir->filePath(QString::fromLatin1(name)); }
};

void TestPaletteFiles::init()
{
    // Runs before every test function and every data row. QTemporaryDir removes its folder when
    // destroyed, so the previous folder goes as the pointer is replaced.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPaletteFiles::aPalExportReadBackRestoresColoursAndAlpha()
{
    kv::SavePal(path("colours.pal"), distinctPalette());
    // Only PAL keeps alpha, so this one comparison covers all four channels of every entry.
    QVERIFY(kv::LoadPal(path("colours.pal")) == distinctPalette());
}

void TestPaletteFiles::aPalExportHoldsTheRiffPaletteLayout()
{
    // The file type decides the format, not the name.
    const QString file = path("colours.act");
    kv::SavePal(file, distinctPalette());
    const QByteArray bytes = readAll(file);
    // The 24 header bytes plus 256 entries of four bytes give 1048. The RIFF size 1040 counts all
    // but the first 8 bytes. The data size 1028 is 4 bytes of version and count plus 1024.
    QCOMPARE(bytes.size(), 1048);
    const QByteArray header = QByteArray("RIFF") + le32(1040) + "PAL " + "data" + le32(1028) + le16(0x0300)
                              + le16(256);
    QCOMPARE(bytes.left(24), header);
    for (int i = 0; i < 256; ++i) {
        const kv::PaletteEntry &e = distinctPalette()[std::size_t(i)];
        // Each entry is four bytes in the order red, green, blue, alpha.
        QCOMPARE(bytes.mid(24 + 4 * i, 4), bytesOf({e.R, e.G, e.B, e.A}));
    }
}

void TestPaletteFiles::anActExportHoldsThreeBytesPerEntryAndNothingElse()
{
    kv::SaveAct(path("colours.act"), distinctPalette());
    const QByteArray bytes = readAll(path("colours.act"));
    // 256 entries × 3 bytes, with no count or any other trailer after the table.
    QCOMPARE(bytes.size(), 768);
    for (int i = 0; i < 256; ++i) {
        const kv::PaletteEntry &e = distinctPalette()[std::size_t(i)];
        QCOMPARE(bytes.mid(3 * i, 3), bytesOf({e.R, e.G, e.B}));
    }
}

void TestPaletteFiles::colourImportsRestoreTheColoursAndKeepTheCurrentAlpha_data()
{
    QTest::addColumn<QString>("format");
    // PAL is left out since it stores its own alpha.
    QTest::newRow("ACT") << "ACT";
    QTest::newRow("BMP") << "BMP";
}

void TestPaletteFiles::colourImportsRestoreTheColoursAndKeepTheCurrentAlpha()
{
    QFETCH(QString, format);
    const QString file = path("colours");
    save(format, file, distinctPalette());
    const kv::Palette current = otherPalette();
    const kv::Palette loaded = load(format, file, current);
    for (std::size_t i = 0; i < 256; ++i) {
        const kv::PaletteEntry want{distinctPalette()[i].R, distinctPalette()[i].G, distinctPalette()[i].B,
                                    current[i].A};
        QVERIFY2(loaded[i] == want, qPrintable(QStringLiteral("entry %1").arg(i)));
    }
}

void TestPaletteFiles::theBmpIsA24BitUncompressedPictureOf32PixelSquaresRowsFromTheTop()
{
    const QString file = path("colours.bmp");
    kv::SavePaletteBmp(file, distinctPalette());
    const QByteArray bytes = readAll(file);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    // Offsets 28 and 30 are the bit count and compression of the info header, which starts after
    // the 14-byte file header.
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24)); // bits per pixel
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), quint32(0));  // no compression

    const QByteArray name = QFile::encodeName(file);
    Bitmap picture(FreeImage_Load(FIF_BMP, name.constData(), 0), &FreeImage_Unload);
    QVERIFY(picture);
    QCOMPARE(FreeImage_GetWidth(picture.get()), 512u);
    QCOMPARE(FreeImage_GetHeight(picture.get()), 512u);
    QCOMPARE(FreeImage_GetBPP(picture.get()), 24u);
    // Every pixel of every square, so the squares' size and order are both held.
    for (int y = 0; y < 512; ++y) {
        const BYTE *row = FreeImage_GetScanLine(picture.get(), 511 - y); // FreeImage counts from the bottom
        for (int x = 0; x < 512; ++x) {
            // Squares of 32 pixels give 16 a side, counted row by row from the top. Pixel (40, 70)
            // is in square row 2, column 1, which is entry 33.
            const kv::PaletteEntry &e = distinctPalette()[std::size_t(16 * (y / 32) + x / 32)];
            const BYTE *p = row + 3 * x;
            // FI_RGBA_RED and its siblings hide FreeImage's byte order, so the check holds
            // whichever way it stores colour bytes.
            if (p[FI_RGBA_RED] != e.R || p[FI_RGBA_GREEN] != e.G || p[FI_RGBA_BLUE] != e.B)
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is not entry %3").arg(x).arg(y).arg(16 * (y / 32) + x / 32)));
        }
    }
}

void TestPaletteFiles::anotherProgramReadsTheBmpAsA24BitPictureOf512Pixels()
{
    // The test needs an outside reader and is skipped where identify cannot be found on the search
    // path.
    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    if (identify.isEmpty())
        QSKIP("ImageMagick's identify is not installed");
    const QString file = path("colours.bmp");
    kv::SavePaletteBmp(file, distinctPalette());
    QProcess process;
    // Entries 15 and 240 at the centres of the top right and bottom left squares.
    process.start(identify, {QStringLiteral("-format"),
                             QStringLiteral("%m %w %h %z %[channels] %C %[hex:p{496,16}] %[hex:p{16,496}]"), file});
    // Waits up to 60 seconds for identify to finish.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    // Expected: version 3 BMP, 512 × 512, 8 bits per channel over sRGB, no compression. Entry 15
    // is {15, 240, 108} = 0FF06C. Entry 240 is {240, 15, 147} = F00F93, since 7 × 240 + 3 = 1683
    // and 1683 mod 256 = 147.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("BMP3 512 512 8 srgb None 0FF06C F00F93"));
}

void TestPaletteFiles::aBmpImportSamplesOnlyTheSquareCentresCountingRowsFromTheTop()
{
    // Taller and wider than the palette picture, so rows counted from the
    // bottom would land elsewhere; every pixel but the centres is noise.
    QImage picture(530, 547, QImage::Format_RGB32);
    // Fills the picture with a pattern that varies from pixel to pixel, so sampling anywhere but a
    // centre gives a wrong colour.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 31 + y) & 255, (y * 17) & 255, (x ^ y) & 255));
    for (int i = 0; i < 256; ++i) {
        const kv::PaletteEntry &e = distinctPalette()[std::size_t(i)];
        // Entry i goes at the centre of square column i % 16 and row i / 16, so entry 17 lands at
        // (48, 48).
        picture.setPixel(32 * (i % 16) + 16, 32 * (i / 16) + 16, qRgb(e.R, e.G, e.B));
    }
    writeAll(path("noise.bmp"), bmpOf(picture));
    // A picture wider and taller than 512 is accepted, while the 511-column picture in the refusal
    // rows is not.
    const kv::Palette loaded = kv::LoadPaletteBmp(path("noise.bmp"), otherPalette());
    for (std::size_t i = 0; i < 256; ++i) {
        const kv::PaletteEntry want{distinctPalette()[i].R, distinctPalette()[i].G, distinctPalette()[i].B,
                                    otherPalette()[i].A};
        QVERIFY2(loaded[i] == want, qPrintable(QStringLiteral("entry %1").arg(i)));
    }
}

void TestPaletteFiles::aBadImportIsRefusedNamingTheFileAndChangesNoFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QString>("problem");

    // A well-formed RIFF palette header as in the export test, followed by 1024 bytes of entries.
    QByteArray goodPal = QByteArray("RIFF") + le32(1040) + "PAL " + "data" + le32(1028) + le16(0x0300) + le16(256);
    goodPal += QByteArray(1024, '\x40');
    // A palette in text form, so a readable file with a different layout must be refused rather
    // than misread.
    QByteArray textPalette("JASC-PAL\r\n0100\r\n256\r\n");
    for (int i = 0; i < 256; ++i)
        textPalette += QByteArray::number(i) + ' ' + QByteArray::number(255 - i) + " 0\r\n";
    QImage small(256, 256, QImage::Format_RGB32);
    small.fill(Qt::red);
    QImage narrow(511, 600, QImage::Format_RGB32);
    narrow.fill(Qt::red);
    QImage picture512(512, 512, QImage::Format_RGB32);
    picture512.fill(Qt::red);

    QTest::newRow("ACT one byte short") << "ACT" << QByteArray(767, '\x11') << "too short";
    QTest::newRow("ACT missing") << "ACT" << QByteArray() << "does not exist";
    // Each PAL row breaks one thing in a good file: its length, the form type at offset 8, or the
    // chunk id at offset 12. The message must name what was wrong.
    QTest::newRow("PAL one byte short") << "PAL" << goodPal.left(1047) << "too short";
    QTest::newRow("PAL as text") << "PAL" << textPalette << "\"RIFF\"";
    QTest::newRow("PAL of another RIFF form") << "PAL" << QByteArray(goodPal).replace(8, 4, "WAVE") << "\"PAL \"";
    QTest::newRow("PAL without its data chunk") << "PAL" << QByteArray(goodPal).replace(12, 4, "LIST") << "\"data\"";
    QTest::newRow("PAL missing") << "PAL" << QByteArray() << "does not exist";
    // The message gives the size found with a multiplication sign, as in 256 × 256.
    QTest::newRow("BMP of 256 x 256") << "BMP" << bmpOf(small) << "256 × 256";
    QTest::newRow("BMP one column short") << "BMP" << bmpOf(narrow) << "511 × 600";
    QTest::newRow("BMP as text") << "BMP" << textPalette << "not a picture";
    // chopped(1) drops the last pixel byte, while left(20) keeps the 14-byte file header and only
    // 6 bytes of the info header.
    QTest::newRow("BMP cut off in its last row") << "BMP" << bmpOf(picture512).chopped(1) << "ends inside its pixels";
    QTest::newRow("BMP cut off in its header") << "BMP" << bmpOf(picture512).left(20) << "ends inside its header";
    QTest::newRow("BMP missing") << "BMP" << QByteArray() << "does not exist";
}

void TestPaletteFiles::aBadImportIsRefusedNamingTheFileAndChangesNoFile()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    // The name ends in .pal for every format, so the format column alone decides which reader
    // runs.
    const QString file = path("import.pal");
    // A null content row makes no file, to test a missing one.
    if (!content.isNull())
        writeAll(file, content);
    try {
        load(format, file, otherPalette());
        QFAIL("the import was taken");
    } catch (const kv::FileError &error) {
        QVERIFY2(error.message().contains(file), qPrintable(error.message()));
        QVERIFY2(error.message().contains(problem), qPrintable(error.message()));
    }
    // The refused import must neither create a missing file nor change an existing one.
    QCOMPARE(QFile::exists(file), !content.isNull());
    QCOMPARE(readAll(file), content.isNull() ? QByteArray() : content);
}

void TestPaletteFiles::anExportOverALongerFileLeavesExactlyTheNewFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("size");
    QTest::newRow("ACT") << "ACT" << 768;
    QTest::newRow("PAL") << "PAL" << 1048;
    // 54 header bytes plus 512 rows of 1536 bytes. 1536 is a multiple of 4, so the rows need no
    // padding.
    QTest::newRow("BMP") << "BMP" << 54 + 512 * 512 * 3;
}

void TestPaletteFiles::anExportOverALongerFileLeavesExactlyTheNewFile()
{
    QFETCH(QString, format);
    QFETCH(int, size);
    const QString file = path("colours");
    // The old file is four bytes longer than the export, so a leftover tail would show in the
    // size.
    writeAll(file, QByteArray(size + 4, '\x7f'));
    save(format, file, distinctPalette());
    QCOMPARE(QFileInfo(file).size(), qint64(size));
    // Loading with distinctPalette() as current gives back its alpha for ACT and BMP too, so the
    // whole palette can be compared.
    const kv::Palette loaded = load(format, file, distinctPalette());
    QVERIFY(loaded == distinctPalette());
}

// A full disk refuses the first byte; a file-size limit lets the first
// bytes through and refuses the rest.
void TestPaletteFiles::anExportTheDiskRefusesKeepsTheOldFileAndSaysWhy_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("fullDisk");
    for (const char *format : {"ACT", "BMP", "PAL"}) {
        QTest::addRow("%s, full disk", format) << format << true;
        QTest::addRow("%s, file-size limit", format) << format << false;
    }
}

void TestPaletteFiles::anExportTheDiskRefusesKeepsTheOldFileAndSaysWhy()
{
    QFETCH(QString, format);
    QFETCH(bool, fullDisk);
    // The full-disk rows write into disk's folder and are skipped when it is not mounted; the
    // limit rows use the temporary folder.
    kv::test::SmallDisk disk(64);
    QString folder = m_dir->path();
    if (fullDisk) {
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.skipReason()));
        folder = disk.path();
    }
    const QString file = QDir(folder).filePath(QStringLiteral("colours"));
    const QByteArray old(100, '\x55');
    writeAll(file, old);
    QString message;
    if (fullDisk) {
        // The old 100-byte file is written before the disk is filled, so only the export meets the
        // refusal.
        disk.fill();
        try {
            save(format, file, distinctPalette());
            QFAIL("the export reported success on a full disk");
        } catch (const kv::FileError &e) {
            message = e.message();
        }
        // The system's text for a full disk (ENOSPC) must reach the message.
        QVERIFY2(message.contains(QStringLiteral("No space left on device")), qPrintable(message));
    } else {
        const kv::test::ChildOutcome outcome =
            kv::test::runWithFileSizeLimit(200, [&] { save(format, file, distinctPalette()); });
        QCOMPARE(outcome.kind, kv::test::ChildOutcome::ThrewFileError);
        message = outcome.message;
        QVERIFY2(message.contains(QStringLiteral("File too large")), qPrintable(message));
    }
    QVERIFY2(message.contains(file), qPrintable(message));
    // The old content must survive whole, and no second file with colours in its name, hidden ones
    // included, may be left in the folder.
    QCOMPARE(readAll(file), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("colours")),
             QStringList{QStringLiteral("colours")});
}

QTEST_GUILESS_MAIN(TestPaletteFiles)
#include "tst_palettefiles.moc"
