/*
 * Checks TextureCache, which decodes texture files into images and keeps them, plus scaled copies
 * per size, between drawings; the free functions decodeTexture and nearestScaled are checked too.
 * Each drawing starts with beginDrawing. The tests show that a file is decoded once while its
 * modification time stays the same, and that a replaced, removed or newly created file is noticed
 * at the next beginDrawing. They also show that trimming to the byte limit happens there and not
 * in the middle of a drawing. Day, night and NoTile kinds differ in how alpha is treated and in
 * which file types they accept.
 */
#include "mapview/texturecache.h"
#include "tests/fixtures/ddswriter.h"
#include "tests/fixtures/notile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;
using kv::fixtures::DdsFormat;

namespace {

void writeDds(const QString &path, int size, QRgb color, DdsFormat format = DdsFormat::Bgra32,
              const std::function<QRgb(int, int)> &pixels = {})
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Without a pixel function every pixel gets color; with one, color is ignored.
    f.write(fixtures::encodeDds(size, size, pixels ? pixels : [color](int, int) { return color; }, format));
    f.close();
    // Later than anything written before, whatever the file system's clock resolution.
    QVERIFY(f.open(QIODevice::ReadWrite));
    // bump grows by one on every call in the whole run, so successive files get times at least one
    // second apart even when written within the same second.
    static int bump = 0;
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(++bump), QFileDevice::FileModificationTime));
}

} // namespace

class TestTextureCache : public QObject {
    Q_OBJECT

private slots:
    void init();
    void decodesAFileOnceWhileItStaysTheSame();
    void noticesAFileReplacedOnDisk();
    void noticesAFileRemovedAndOneThatAppears();
    void findsAFileWhateverTheLetterCaseOfItsName();
    void keepsOneScaledCopyPerSize();
    void staysWithinItsBytesBetweenDrawings();
    void ignoresTheAlphaOfADayTexture();
    void masksTheNightLightsByTheirBrightness();
    void drawsANightTextureWithoutAlphaOpaque();
    void readsTheJpegShownForMissingTextures();
    void samplesTheSourcePixelUnderEachCentreWhenScaling();

private:
    // The folder is made afresh in init, which Qt Test runs before each test, so every test starts
    // empty; replacing the pointer deletes the previous folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestTextureCache::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTextureCache::decodesAFileOnceWhileItStaysTheSame()
{
    writeDds(path("a.dds"), 8, qRgb(10, 20, 30));
    TextureCache cache;
    for (int i = 0; i < 3; ++i) {
        cache.beginDrawing();
        // decoded returns a pointer held by the cache, and the same pointer comes back in each of
        // the three drawings because the file is unchanged.
        const QImage *image = cache.decoded(path("a.dds"), TextureKind::Day);
        QVERIFY(image);
        QCOMPARE(image->pixel(3, 3), qRgb(10, 20, 30));
        QVERIFY(cache.decoded(path("a.dds"), TextureKind::Day) == image);
    }
    // Three drawings and six lookups lead to a single decode.
    QCOMPARE(cache.decodeCount(), 1);
}

void TestTextureCache::noticesAFileReplacedOnDisk()
{
    writeDds(path("a.dds"), 8, qRgb(10, 20, 30));
    TextureCache cache;
    cache.beginDrawing();
    QCOMPARE(cache.scaled(path("a.dds"), TextureKind::Day, QSize(4, 4))->pixel(0, 0), qRgb(10, 20, 30));
    // writeDds gives the new file a later modification time, which lets the next beginDrawing see
    // the change.
    writeDds(path("a.dds"), 8, qRgb(200, 100, 50));
    cache.beginDrawing();
    QCOMPARE(cache.scaled(path("a.dds"), TextureKind::Day, QSize(4, 4))->pixel(0, 0), qRgb(200, 100, 50));
    QCOMPARE(cache.decodeCount(), 2);
}

void TestTextureCache::noticesAFileRemovedAndOneThatAppears()
{
    writeDds(path("a.dds"), 8, qRgb(10, 20, 30));
    TextureCache cache;
    cache.beginDrawing();
    QVERIFY(cache.decoded(path("a.dds"), TextureKind::Day));
    // A missing file gives nullptr rather than an error.
    QVERIFY(cache.decoded(path("b.dds"), TextureKind::Day) == nullptr);
    QVERIFY(QFile::remove(path("a.dds")));
    writeDds(path("b.dds"), 8, qRgb(1, 2, 3));
    cache.beginDrawing();
    // After the next beginDrawing the removed file is no longer served and the new one is found,
    // so neither an image nor a miss outlives a drawing once the disk changes.
    QVERIFY(cache.decoded(path("a.dds"), TextureKind::Day) == nullptr);
    QVERIFY(cache.decoded(path("b.dds"), TextureKind::Day));
}

void TestTextureCache::findsAFileWhateverTheLetterCaseOfItsName()
{
    writeDds(path("Tile01.dds"), 8, qRgb(10, 20, 30));
    TextureCache cache;
    cache.beginDrawing();
    // The requested name differs from the file on disk only in letter case.
    const QImage *image = cache.decoded(path("TILE01.DDS"), TextureKind::Day);
    QVERIFY(image);
    QCOMPARE(image->pixel(0, 0), qRgb(10, 20, 30));
}

void TestTextureCache::keepsOneScaledCopyPerSize()
{
    writeDds(path("a.dds"), 8, qRgb(10, 20, 30));
    TextureCache cache;
    cache.beginDrawing();
    const QImage *small = cache.scaled(path("a.dds"), TextureKind::Day, QSize(4, 4));
    const QImage *large = cache.scaled(path("a.dds"), TextureKind::Day, QSize(16, 16));
    QCOMPARE(small->size(), QSize(4, 4));
    QCOMPARE(large->size(), QSize(16, 16));
    QVERIFY(cache.scaled(path("a.dds"), TextureKind::Day, QSize(4, 4)) == small);
    // Bytes count 4 per pixel, for the decoded image and for each scaled copy: 256 + 64 + 1024 =
    // 1344.
    QCOMPARE(cache.bytes(), 8 * 8 * 4 + 4 * 4 * 4 + 16 * 16 * 4);
    // A size with zero width gives nullptr.
    QVERIFY(cache.scaled(path("a.dds"), TextureKind::Day, QSize(0, 4)) == nullptr);
}

void TestTextureCache::staysWithinItsBytesBetweenDrawings()
{
    const int64_t one = 64 * 64 * 4;
    // One 64 × 64 texture is 16384 bytes, and the limit holds two and a bit, so four textures
    // exceed it.
    TextureCache cache(2 * one + 100);
    for (int i = 0; i < 4; ++i)
        writeDds(path(QStringLiteral("t%1.dds").arg(i)), 64, qRgb(i * 50, 0, 0));
    cache.beginDrawing();
    for (int i = 0; i < 4; ++i)
        QVERIFY(cache.decoded(path(QStringLiteral("t%1.dds").arg(i)), TextureKind::Day));
    QCOMPARE(cache.bytes(), 4 * one); // nothing goes while a drawing may hold it
    // Trimming happens here, at the start of the next drawing.
    cache.beginDrawing();
    QVERIFY(cache.bytes() <= cache.maxBytes());
    // What went is read again when it is needed.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(cache.decoded(path(QStringLiteral("t%1.dds").arg(i)), TextureKind::Day)->pixel(1, 1),
                 qRgb(i * 50, 0, 0));
    // Some of the four were dropped and read from disk again, so there are more than four decodes
    // in all.
    QVERIFY(cache.decodeCount() > 4);
}

void TestTextureCache::ignoresTheAlphaOfADayTexture()
{
    writeDds(path("a.dds"), 4, qRgba(10, 20, 30, 0));
    const QImage image = decodeTexture(path("a.dds"), TextureKind::Day);
    // The zero alpha in the file is dropped, and the RGB32 pixels read back with alpha 0xFF.
    QCOMPARE(image.format(), QImage::Format_RGB32);
    // 10, 20 and 30 are 0x0A, 0x14 and 0x1E.
    QCOMPARE(image.pixel(0, 0), 0xFF0A141Eu);
}

void TestTextureCache::masksTheNightLightsByTheirBrightness()
{
    // Columns 0 and 1 are grey 200, and columns 2 and 3 are grey 100.
    writeDds(path("n.dds"), 4, 0, DdsFormat::Bgra32,
             [](int x, int) { return x < 2 ? qRgb(200, 200, 200) : qRgb(100, 100, 100); });
    const QImage image = decodeTexture(path("n.dds"), TextureKind::Night);
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    // Grey 200 stays opaque, while grey 100 keeps its colour with alpha 0, so the cut lies
    // somewhere between these two brightnesses.
    QCOMPARE(image.pixel(0, 0), 0xFFC8C8C8u);
    QCOMPARE(image.pixel(3, 0), 0x00646464u);
}

void TestTextureCache::drawsANightTextureWithoutAlphaOpaque()
{
    // This is the same grey 100 as above, but in a 24-bit file without alpha.
    writeDds(path("n.dds"), 4, qRgb(100, 100, 100), DdsFormat::Bgr24);
    const QImage image = decodeTexture(path("n.dds"), TextureKind::Night);
    QVERIFY(!image.isNull());
    // The pixel comes out opaque here, where the BGRA file above made it fully transparent.
    QCOMPARE(image.pixel(3, 0), 0xFF646464u);
}

void TestTextureCache::readsTheJpegShownForMissingTextures()
{
    fixtures::writeNoTilePicture(path("NoTile.jpg"), 32);
    const QImage image = decodeTexture(path("NoTile.jpg"), TextureKind::NoTile);
    QCOMPARE(image.size(), QSize(32, 32));
    // A JPEG asked for as a Day texture gives a null image, and so does a missing file.
    QVERIFY(decodeTexture(path("NoTile.jpg"), TextureKind::Day).isNull()); // not a DDS file
    QVERIFY(decodeTexture(path("missing.jpg"), TextureKind::NoTile).isNull());
}

void TestTextureCache::samplesTheSourcePixelUnderEachCentreWhenScaling()
{
    // Red holds the column and green the row, so each output pixel names the source pixel it came
    // from.
    QImage src(4, 2, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x) {
        src.setPixel(x, 0, qRgb(x, 0, 0));
        src.setPixel(x, 1, qRgb(x, 1, 0));
    }
    // When halving, output pixel i has its centre at source (i + 0.5) × 2, so x 0 → 1 and x 1 → 3,
    // and the single row samples row 1.
    const QImage down = nearestScaled(src, 2, 1);
    QCOMPARE(down.pixel(0, 0), qRgb(1, 1, 0));
    QCOMPARE(down.pixel(1, 0), qRgb(3, 1, 0));
    // When doubling, centres lie at (i + 0.5) / 2, so x 1 → 0.75 → 0, x 2 → 1.25 → 1 and x 7 →
    // 3.75 → 3; rows work the same way, so y 3 → 1.
    const QImage up = nearestScaled(src, 8, 4);
    QCOMPARE(up.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(up.pixel(1, 1), qRgb(0, 0, 0));
    QCOMPARE(up.pixel(2, 2), qRgb(1, 1, 0));
    QCOMPARE(up.pixel(7, 3), qRgb(3, 1, 0));
}

QTEST_GUILESS_MAIN(TestTextureCache)
#include "tst_texturecache.moc"
