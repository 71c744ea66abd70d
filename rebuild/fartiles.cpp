/*
 * Makes the day and night far-tile DDS files of a rebuild. checkFarTileRun checks the far-tile
 * size, the map width and that every tile used by the level posts has day and night textures,
 * returning their paths; MakeFarTiles stages both files with a header, rescales every texture once
 * on the calling thread, then in batches paints and DXT1-compresses far tiles on a thread pool and
 * appends each batch to both files. checkFarTileFiles and checkFarTileCodes read the results back;
 * progress and stop requests go through BuilderReport.
 */
#include "rebuild/fartiles.h"
#include "core/levelpair.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "rebuild/rebuildruns.h"
#include "rebuild/theaterbuilder.h"

#include <FreeImage.h>
#include <squish.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <set>

namespace kv::rebuild {

namespace {

// Far tiles per batch, which bounds the buffers: at size 256 one picture is 196,608 bytes, so the
// day and night buffers hold 393,216,000 bytes each.
constexpr int32_t kBatch = 2000;
constexpr int kHeaderBytes = 124;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

qint64 farTileBytes(int32_t size)
{
    // DXT1 keeps half a byte per pixel (8 bytes per 4 × 4 block): size 64 gives 2,048 bytes. The
    // product is taken in 64 bits.
    return qint64(size) * size / 2;
}

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;

Bitmap owned(FIBITMAP *dib)
{
    return Bitmap(dib, &FreeImage_Unload);
}

// A texture rescaled to cell × cell with the bicubic filter, its alpha
// dropped, as blue, green, red rows from the top.
QByteArray rescaledCell(const Bitmap &texture, int32_t cell, const QString &path)
{
    // Each step's result is owned at once; unique_ptr calls FreeImage_Unload only on non-null
    // pointers, so a failed step just leaves a null Bitmap.
    Bitmap scaled = owned(FreeImage_Rescale(texture.get(), cell, cell, FILTER_BICUBIC));
    Bitmap bgr = owned(scaled ? FreeImage_ConvertTo24Bits(scaled.get()) : nullptr);
    if (!bgr || int32_t(FreeImage_GetWidth(bgr.get())) != cell || int32_t(FreeImage_GetHeight(bgr.get())) != cell)
        throw FileError(QStringLiteral("\"%1\": the texture could not be rescaled to %2 × %2 pixels").arg(shown(path)).arg(cell));
    QByteArray out(qsizetype(cell) * cell * 3, Qt::Uninitialized);
    // FreeImage keeps scan lines bottom-up and pads each to four bytes, so line cell − 1 − y is
    // row y from the top and only cell × 3 bytes of it are copied.
    for (int32_t y = 0; y < cell; ++y)
        std::memcpy(out.data() + qsizetype(y) * cell * 3, FreeImage_GetScanLine(bgr.get(), cell - 1 - y), std::size_t(cell) * 3);
    return out;
}

Bitmap loadTexture(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(name.constData(), 0);
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(name.constData());
    Bitmap dib = owned(format == FIF_UNKNOWN ? nullptr : FreeImage_Load(format, name.constData(), 0));
    if (!dib || !FreeImage_HasPixels(dib.get()))
        throw FileError(QStringLiteral("\"%1\": the texture cannot be read as a picture").arg(shown(path)));
    return dib;
}

// Decodes every texture once and rescales it to the three cell sizes, on
// the calling thread (FreeImage is used from one thread at a time), letting
// events run between textures.
void rescaleTextures(FarTileTextures &t, int32_t size, BuilderReport &report)
{
    std::vector<int32_t> tiles;
    for (const auto &[tile, files] : t.Paths)
        tiles.push_back(tile);
    // Sorting gives each texture a slot in tile-number order; Slot maps tile numbers to those
    // slots for paint.
    std::sort(tiles.begin(), tiles.end());
    t.Day.assign(3, std::vector<QByteArray>(tiles.size()));
    t.Night.assign(3, std::vector<QByteArray>(tiles.size()));
    t.Slot.clear();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const FarTileTextures::Files &files = t.Paths.at(tiles[i]);
        t.Slot[tiles[i]] = int32_t(i);
        const Bitmap day = loadTexture(files.Day);
        const Bitmap night = loadTexture(files.Night);
        for (int level = 3; level <= 5; ++level) {
            // Levels 3, 4 and 5 get cells of size / 2, / 4 and / 8: 32, 16 and 8 pixels at size
            // 64, matching paint's 2, 4 and 8 tiles a side.
            const int32_t cell = size >> (level - 2);
            t.Day[std::size_t(level - 3)][i] = rescaledCell(day, cell, files.Day);
            t.Night[std::size_t(level - 3)][i] = rescaledCell(night, cell, files.Night);
        }
        report.KeepResponsive();
        if (report.StopRequested())
            throw RunStopped();
    }
}

// Far tile `entry` painted into day and night (size × size, 3 bytes a pixel,
// rows from the top): Tiles[u] at column u mod s, row u \ s from the bottom.
void paint(const FarTileEntry &entry, const RunInput &in, const FarTileTextures &t, int32_t size, uint8_t *day,
           uint8_t *night)
{
    // Tiles holds s × s indices into LxArr, counted from 1, whose TileOffset picks the texture
    // slot; a level-3 far tile is 2 × 2 tiles.
    const int32_t s = 1 << (entry.Level - 2);
    const int32_t cell = size / s;
    const auto &days = t.Day[std::size_t(entry.Level - 3)];
    const auto &nights = t.Night[std::size_t(entry.Level - 3)];
    for (int32_t u = 0; u < s * s; ++u) {
        const int32_t tile = in.LxArr[std::size_t(entry.Tiles[std::size_t(u)]) - 1].TileOffset;
        const auto slot = std::size_t(t.Slot.at(tile));
        // At size 64, level 3 (s 2, cell 32): u 0 goes to x 0, y 32, the bottom left; u 3 to x 32,
        // y 0, the top right.
        const int32_t x = (u % s) * cell, y = (s - 1 - u / s) * cell;
        for (int32_t row = 0; row < cell; ++row) {
            const qsizetype from = qsizetype(row) * cell * 3;
            const qsizetype to = (qsizetype(y + row) * size + x) * 3;
            std::memcpy(day + to, days[slot].constData() + from, std::size_t(cell) * 3);
            std::memcpy(night + to, nights[slot].constData() + from, std::size_t(cell) * 3);
        }
    }
}

// DXT1 blocks of a picture, top row of blocks first, each from the west.
void compress(const uint8_t *bgr, int32_t size, uint8_t *out)
{
    uint8_t rgba[16 * 4];
    for (int32_t by = 0; by < size; by += 4)
        for (int32_t bx = 0; bx < size; bx += 4) {
            // The 16 pixels of a block, row by row, go from blue-green-red to red-green-blue-alpha
            // with full alpha; a size that is a multiple of 8 leaves no partial blocks.
            for (int p = 0; p < 16; ++p) {
                const uint8_t *px = bgr + (qsizetype(by + p / 4) * size + bx + p % 4) * 3;
                rgba[p * 4] = px[2];
                rgba[p * 4 + 1] = px[1];
                rgba[p * 4 + 2] = px[0];
                rgba[p * 4 + 3] = 255;
            }
            squish::Compress(rgba, out, squish::kDxt1);
            out += 8;
        }
}

// Runs task(0 .. count − 1) on the pool while the UI thread keeps its events
// running; progress(done) after each wait. A stop takes no new task, waits
// for the running ones and throws RunStopped.
void runSpread(QThreadPool &pool, int32_t count, const std::function<void(int32_t)> &task,
               const std::function<void(int32_t)> &progress, BuilderReport &report)
{
    std::atomic<int32_t> done{0};
    for (int32_t i = 0; i < count; ++i)
        pool.start([&task, &done, i] {
            task(i);
            done.fetch_add(1, std::memory_order_relaxed);
        });
    // Waits 15 ms at a time so the UI thread can report progress and run events between waits.
    while (!pool.waitForDone(15)) {
        progress(done.load(std::memory_order_relaxed));
        report.KeepResponsive();
        if (report.StopRequested()) {
            // clear drops the tasks not yet started; the running ones are then waited for.
            pool.clear();
            pool.waitForDone();
            throw RunStopped();
        }
    }
    progress(count);
}

QString textureLine(int32_t tile, const TileIndexEntry *entry, const QString &missing)
{
    if (!entry || entry->isEmpty())
        return QStringLiteral("%1: no tile of this number").arg(tile);
    return QStringLiteral("%1 %2: %3").arg(tile).arg(entry->Name, missing);
}

} // namespace

QString FormatTimeLeft(int64_t seconds)
{
    // 3725 seconds gives h 1, m 2 and "About 1hour 02mins remaining."
    const int64_t h = seconds / 3600;
    const int64_t m = (seconds - h * 3600) / 60;
    QString text = QStringLiteral("About ");
    if (h > 0)
        text += QString::number(h) + (h > 1 ? QStringLiteral("hours ") : QStringLiteral("hour "));
    return text + QStringLiteral("%1mins remaining.").arg(m, 2, 10, QLatin1Char('0'));
}

bool farTileSizeFits(int32_t size)
{
    // Level-5 cells are size / 8 pixels, so this keeps them whole and at least one pixel, and
    // keeps DXT1 blocks whole.
    return size >= 8 && size <= 256 && size % 8 == 0;
}

QString farTileSizeRefusal()
{
    return QStringLiteral("The fartile size must be a multiple of 8 from 8 to 256.");
}

FarTileTextures checkFarTileRun(const RunInput &in, const FarTileInput &far)
{
    if (!farTileSizeFits(far.FarTileSize))
        throw FileError(farTileSizeRefusal());
    if (in.MapWidth <= 0 || in.MapWidth % 128 != 0)
        throw FileError(widthRefusal(in.MapWidth));
    std::set<int32_t> tiles;
    // The set drops repeats and sorts, so each texture pair is checked once and the message lists
    // tiles by number.
    for (const LxPost &p : in.LxArr)
        tiles.insert(p.TileOffset);
    FarTileTextures t;
    QStringList missing;
    FolderListingScope listing;
    for (int32_t tile : tiles) {
        const TileIndexEntry *entry = findEntry(far.Index, tile);
        // A tile with no index entry, an empty entry or no day texture name is listed; textureLine
        // tells an unknown tile from a missing file.
        if (!entry || entry->isEmpty() || entry->DayDds.isEmpty()) {
            missing << textureLine(tile, entry, QString());
            continue;
        }
        // DDSFolder is joined without a separator, so it has to end with one; the same holds for
        // textureFolder in FarTileFiles.
        const QString day = resolvePath(far.DDSFolder + entry->DayDds);
        const QString night = resolvePath(far.DDSFolder + entry->NightDds);
        if (!theaterFileExists(day))
            missing << textureLine(tile, entry, entry->DayDds);
        else if (!theaterFileExists(night))
            missing << textureLine(tile, entry, entry->NightDds);
        else
            t.Paths[tile] = {day, night};
    }
    if (!missing.isEmpty()) {
        QString text = QStringLiteral("The fartiles cannot be made; these tiles have no texture:");
        // At most 20 tiles are listed: with 23 missing, 20 lines follow, then "and 3 more".
        for (qsizetype i = 0; i < std::min<qsizetype>(20, missing.size()); ++i)
            text += QLatin1Char('\n') + missing[i];
        if (missing.size() > 20)
            text += QStringLiteral("\nand %1 more").arg(missing.size() - 20);
        throw FileError(text);
    }
    return t;
}

QByteArray farTileHeader(int32_t size)
{
    QByteArray h(kHeaderBytes, '\0');
    auto put = [&h](int offset, uint32_t value) { qToLittleEndian(value, h.data() + offset); };
    // The fields at 8 and 12 carry the picture's side and 16 one far tile's byte count;
    // checkFarTileFiles compares the files against this same header.
    put(0, 124);
    put(4, 0x81007);
    put(8, uint32_t(size));
    put(12, uint32_t(size));
    put(16, uint32_t(farTileBytes(size)));
    put(72, 32);
    put(76, 4);
    std::memcpy(h.data() + 80, "DXT1", 4);
    put(104, 0x1000);
    return h;
}

FarTileFileIndexes FarTileFiles(bool close, const QString &workFolder, kv::StagedFileSet *set,
                                const QString &textureFolder, int32_t size)
{
    // Closing empties the work folder by deleting and re-creating it, and neither reads nor writes
    // set.
    if (close) {
        if (!workFolder.isEmpty()) {
            QDir(workFolder).removeRecursively();
            QDir().mkpath(workFolder);
        }
        return {};
    }
    FarTileFileIndexes files;
    files.Day = set->stage(resolvePath(textureFolder + QStringLiteral("fartiles.dds")));
    files.Night = set->stage(resolvePath(textureFolder + QStringLiteral("fartilesN.dds")));
    const QByteArray header = farTileHeader(size);
    // Only the header is written here; MakeFarTiles writes the far tiles after it, batch by batch.
    set->write(files.Day, header);
    set->write(files.Night, header);
    return files;
}

FarTileFileIndexes MakeFarTiles(kv::StagedFileSet &set, const RunInput &in, const FarTileInput &far,
                                FarTileTextures &textures, BuilderReport &report)
{
    const TheaterBuilder &b = modTheaterBuilder();
    const int32_t count = b.FarTileCount;
    const int32_t size = far.FarTileSize;
    report.SetTimeLeft(QString());
    QDateTime batchStart = QDateTime::currentDateTime();
    // show passes far-tile indices, 0 to count − 1, so that is the bar's range.
    report.SetPB1_Max(count - 1);
    report.SetPB1_val(0);
    const FarTileFileIndexes files = FarTileFiles(false, far.WorkFolder, &set, far.TextureFolder, size);
    rescaleTextures(textures, size, report);

    QThreadPool pool;
    // Workers above 0 sets the thread count; otherwise Qt's ideal count, at least 1.
    pool.setMaxThreadCount(far.Workers > 0 ? far.Workers : std::max(1, QThread::idealThreadCount()));
    const qsizetype picture = qsizetype(size) * size * 3;
    const qsizetype bytes = farTileBytes(size);
    std::vector<uint8_t> day, night, dayDxt, nightDxt;
    int32_t shownAt = -1;
    auto show = [&](int32_t t) {
        if (t == shownAt)
            return;
        shownAt = t;
        report.SetPB1_val(t);
        // The counter shows the far tiles left after index t.
        report.SetCounter(QStringLiteral("FT: %1").arg(count - 1 - t));
    };
    for (int32_t first = 0; first < count; first += kBatch) {
        const int32_t n = std::min(kBatch, count - first);
        if (first > 0) {
            const QDateTime now = QDateTime::currentDateTime();
            const qint64 secs = batchStart.secsTo(now);
            batchStart = now;
            // Remaining far tiles times the last batch's seconds per 2000: 2500 left after a
            // 120-second batch gives 150 seconds, "About 02mins remaining."
            report.SetTimeLeft(FormatTimeLeft(int64_t(count - first) * secs / kBatch));
            report.KeepResponsive();
        }
        day.resize(std::size_t(picture * n));
        night.resize(day.size());
        dayDxt.resize(std::size_t(bytes * n));
        nightDxt.resize(dayDxt.size());
        // Painting fills the first half of a batch's share of the bar (done / 2) and compressing
        // the second ((n + done) / 2): with n 2000 and 1000 done, first + 500, then first + 1500.
        runSpread(pool, n, [&](int32_t i) {
            paint(b.FarTiles[std::size_t(first + i)], in, textures, size, day.data() + picture * i,
                  night.data() + picture * i);
        }, [&](int32_t done) { show(first + done / 2); }, report);
        report.SetStatus(QStringLiteral("Compressing DDS images, please be patient..."));
        report.KeepResponsive();
        runSpread(pool, n, [&](int32_t i) {
            compress(day.data() + picture * i, size, dayDxt.data() + bytes * i);
            compress(night.data() + picture * i, size, nightDxt.data() + bytes * i);
        }, [&](int32_t done) { show(std::min(first + (n + done) / 2, count - 1)); }, report);
        report.SetStatus(QStringLiteral("Making the fartiles, please be patient..."));
        report.KeepResponsive();
        // checkFarTileFiles expects the header followed by every batch in far-tile order, so far
        // tile k sits at 124 + k × bytes.
        set.write(files.Day, reinterpret_cast<const char *>(dayDxt.data()), bytes * n);
        set.write(files.Night, reinterpret_cast<const char *>(nightDxt.data()), bytes * n);
        show(first + n - 1);
    }
    return files;
}

void checkFarTileFiles(const kv::StagedFileSet &set, FarTileFileIndexes files, int32_t count, int32_t size)
{
    // At size 64 and 1000 far tiles: 124 + 1000 × 2048 = 2,048,124 bytes.
    const qint64 length = kHeaderBytes + qint64(count) * farTileBytes(size);
    const QByteArray header = farTileHeader(size);
    for (int f : {files.Day, files.Night}) {
        QFile file(set.stagedPath(f));
        if (!file.open(QIODevice::ReadOnly) || file.size() != length || file.read(kHeaderBytes) != header)
            throw FileError(QStringLiteral("\"%1\": the new far-tile file is not the header and %2 far tiles of %3 bytes")
                                .arg(shown(set.target(f))).arg(count).arg(farTileBytes(size)));
    }
}

void checkFarTileCodes(const QString &lStaged, int32_t count, const QString &lTarget)
{
    QFile file(lStaged);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("\"%1\": the new level file cannot be read back").arg(shown(lTarget)));
    const QByteArray data = file.readAll();
    // Each post record of kPostBytes starts with its far-tile code, a little-endian 32-bit integer
    // that must lie in [0, count); a trailing partial record is not read.
    for (qsizetype r = 0; r + kPostBytes <= data.size(); r += kPostBytes) {
        const qint32 code = qFromLittleEndian<qint32>(data.constData() + r);
        if (code < 0 || code >= count)
            throw FileError(QStringLiteral("\"%1\": post %2 of the new level file names far tile %3 of %4")
                                .arg(shown(lTarget)).arg(r / kPostBytes + 1).arg(code).arg(count));
    }
}

} // namespace kv::rebuild
