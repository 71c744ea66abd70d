/*
 * Checks screenshot saving: a filter index chooses the format (1 for BMP, 2 for JPEG, anything
 * else for None), encodeScreenshot turns an image into file bytes, and saveScreenshot writes those
 * bytes to a path. None encodes to nothing and writes no file. A null image and a missing folder
 * are reported as FileError.
 */
#include "editor/screenshot.h"
#include "platform/fileerror.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small picture with distinct corners, so a flipped or mirrored save shows.
QImage picture()
{
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(4, 0, QColor(0, 255, 0));
    image.setPixelColor(0, 2, QColor(0, 0, 255));
    image.setPixelColor(4, 2, QColor(200, 100, 50));
    return image;
}

// Reads a little-endian 16-bit value. Each byte is cast to uint8_t first, so a byte of 0x80 or
// above is not sign-extended from char.
uint16_t le16(const QByteArray &bytes, int at)
{
    return uint16_t(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8));
}

} // namespace

class TstScreenshot : public QObject {
    Q_OBJECT
private slots:
    void theFilterEntryChoosesTheFormat_data();
    void theFilterEntryChoosesTheFormat();
    void aBmpIsA24BitBitmapOfThePicture();
    void aJpegStartsWithTheJpegMarker();
    void nothingIsEncodedForAnUnknownFilter();
    void anEmptyPictureIsRefused();
    void savingWritesTheFileWholeAndReplacesAnOldOne();
    void aFolderThatDoesNotExistIsReported();
};

void TstScreenshot::theFilterEntryChoosesTheFormat_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("format");
    QTest::newRow("Bitmap") << 1 << int(kv::ScreenshotFormat::Bmp);
    QTest::newRow("JPEG") << 2 << int(kv::ScreenshotFormat::Jpeg);
    QTest::newRow("none chosen") << 0 << int(kv::ScreenshotFormat::None);
    QTest::newRow("beyond the list") << 3 << int(kv::ScreenshotFormat::None);
}

void TstScreenshot::theFilterEntryChoosesTheFormat()
{
    QFETCH(int, index);
    QFETCH(int, format);
    QCOMPARE(int(kv::screenshotFormatForFilter(index)), format);
}

void TstScreenshot::aBmpIsA24BitBitmapOfThePicture()
{
    const QByteArray bytes = kv::encodeScreenshot(picture(), kv::ScreenshotFormat::Bmp);
    QVERIFY(bytes.startsWith("BM"));
    // In a BMP, offset 28 is the bits-per-pixel field: the 14-byte file header plus offset 14 into
    // the info header.
    QCOMPARE(le16(bytes, 28), uint16_t(24)); // bits per pixel
    const QImage back = QImage::fromData(bytes, "BMP");
    QCOMPARE(back.size(), QSize(5, 3));
    // Checks the four corners and one inner pixel. A 24-bit BMP is lossless, so the colours must
    // match exactly, and a flipped or mirrored save would swap the corners.
    for (const QPoint &p : {QPoint(0, 0), QPoint(4, 0), QPoint(0, 2), QPoint(4, 2), QPoint(2, 1)})
        QCOMPARE(back.pixelColor(p), picture().pixelColor(p));
}

void TstScreenshot::aJpegStartsWithTheJpegMarker()
{
    const QByteArray bytes = kv::encodeScreenshot(picture(), kv::ScreenshotFormat::Jpeg);
    // FF D8 FF starts every JPEG (the start-of-image marker and the next marker). JPEG is lossy,
    // so only the size is checked below.
    QVERIFY(bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3)));
    QCOMPARE(QImage::fromData(bytes, "JPEG").size(), QSize(5, 3));
}

void TstScreenshot::nothingIsEncodedForAnUnknownFilter()
{
    QVERIFY(kv::encodeScreenshot(picture(), kv::ScreenshotFormat::None).isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.bmp");
    // No file is made at all for None, not even an empty one.
    kv::saveScreenshot(path, picture(), kv::ScreenshotFormat::None);
    QVERIFY(!QFile::exists(path));
}

void TstScreenshot::anEmptyPictureIsRefused()
{
    QVERIFY_THROWS_EXCEPTION(kv::FileError, kv::encodeScreenshot(QImage(), kv::ScreenshotFormat::Bmp));
}

void TstScreenshot::savingWritesTheFileWholeAndReplacesAnOldOne()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.bmp");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // A 10000-byte old file is longer than the encoded picture, so the equality below fails if
        // the old file is not truncated.
        old.write(QByteArray(10000, 'x'));
    }
    // The JPEG entry writes a JPEG whatever the name says.
    kv::saveScreenshot(path, picture(), kv::ScreenshotFormat::Jpeg);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kv::encodeScreenshot(picture(), kv::ScreenshotFormat::Jpeg));
    // No temporary or backup file is left beside the saved one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"shot.bmp"});
}

void TstScreenshot::aFolderThatDoesNotExistIsReported()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/shot.bmp");
    try {
        kv::saveScreenshot(path, picture(), kv::ScreenshotFormat::Bmp);
        QFAIL("no error");
    } catch (const kv::FileError &error) {
        // The message names the file that could not be written.
        QVERIFY2(error.message().contains("shot.bmp"), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(TstScreenshot)
#include "tst_screenshot.moc"
