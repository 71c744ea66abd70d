/*
 * Reads and writes a level as a pair of files. The L file holds segments of 16 × 16 posts, each
 * post stored as kPostBytes bytes. The O file holds one 4-byte little-endian offset into L for
 * each segment, row by row. readPairElevations and readElvGrid load a height grid of side × side
 * 16-bit values, either from a pair or from a raw grid file, and writeElvGrid saves such a grid.
 * writePair encodes segments supplied through PairSegments callbacks, stores a repeated flat
 * segment only once, and sends the result either to an atomic pair save or to a StagedFileSet.
 * StoredPair gives random access to the segments of a checked pair, which rewritePairElevations
 * uses to replace the heights while keeping every other field.
 */
#include "core/levelpair.h"
#include "core/binaryreader.h"
#include "core/numtext.h"
#include "core/postmapfile.h"
#include "platform/memoryhint.h"
#include "platform/readfile.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace kv {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Segments per side. A side of 1024 gives 64; the side has already been checked to be a multiple
// of kSegmentSide.
int32_t segmentsOf(int32_t side)
{
    return side / kSegmentSide;
}

// Computed in 64 bits so that checkPairSide can compare a side squared beyond the 32-bit range
// against its limit.
qint64 cells(int32_t side)
{
    return qint64(side) * side;
}

ElevationGrid newGrid(int32_t side, const QString &file)
{
    // The huge-page hint is given between reserve and resize, so it applies to the block before
    // resize writes zeros into it. If the allocation fails, the error becomes a FileError that
    // names the file.
    try {
        ElevationGrid grid;
        grid.reserve(std::size_t(cells(side)));
        preferHugePages(grid.data(), qint64(grid.capacity() * sizeof(int16_t)));
        grid.resize(std::size_t(cells(side)));
        return grid;
    } catch (const std::bad_alloc &) {
        throw FileError(QStringLiteral("\"%1\": not enough memory for a grid of %2 × %2 heights")
                            .arg(shown(file), QString::number(side)));
    }
}

// Rejects a grid whose element count does not match side × side before anything is written.
void checkGrid(const ElevationGrid &grid, int32_t side, const QString &file)
{
    checkPairSide(side);
    if (qint64(grid.size()) != cells(side))
        throw FileError(QStringLiteral("Cannot save \"%1\": the grid holds %2 heights, not %3 × %3")
                            .arg(shown(file), QString::number(grid.size()), QString::number(side)));
}

// The O file, checked against the side, and every entry against the L file.
QByteArray checkedOffsets(const QString &lFile, const QString &oFile, qint64 lSize, int32_t side)
{
    checkPairSide(side);
    const QByteArray o = readWholeFile(oFile);
    // One 4-byte entry per segment. A side of 1024 has 64 × 64 segments, so its O file must be
    // 16384 bytes long.
    const qint64 expected = 4 * qint64(segmentsOf(side)) * segmentsOf(side);
    if (o.size() != expected)
        throw PairSizeError(QStringLiteral("\"%1\" is %2 bytes long; the offset file of a level of %3 × %3 posts "
                                           "is %4 bytes long")
                                .arg(shown(oFile), QString::number(o.size()), QString::number(side),
                                     QString::number(expected)));
    const int32_t s = pairSegmentsPerSide(o, oFile);
    checkPairOffsets(o, s, lSize, lFile, oFile);
    return o;
}

// Calls visit(segX, segY, stored bytes) for every entry of a checked pair.
template <typename Visit>
void forEachSegment(const PositionedFile &l, const QByteArray &o, int32_t side, const QString &lFile,
                    const QString &oFile, const Progress &progress, Visit visit)
{
    // Segments are visited row by row, with segY in the outer loop and segX in the inner loop,
    // which is also the order of the O file's entries.
    const int32_t s = segmentsOf(side);
    BinaryReader entries(o, shown(oFile));
    BinaryReader lr = BinaryReader::extentOf(l.size(), shown(lFile));
    FileWindow window(l);
    for (int32_t segY = 1; segY <= s; ++segY) {
        for (int32_t segX = 1; segX <= s; ++segX) {
            seekPairSegment(entries, lr, segX, segY, oFile);
            // The bytes are read at the offset that seekPairSegment set on lr, so two entries that
            // share an offset yield the same stored segment.
            visit(segX, segY, window.at(lr.pos(), kSegmentBytes));
        }
        // Progress advances once per segment row, rounding halves to even. With 8 rows, row 1
        // gives 12.5, which reports 12.
        progress.set(roundHalfEven(segY * 100.0 / s));
    }
}

// Index in the grid of post (1, 1) of segment (segX, segY).
std::size_t gridStart(int32_t side, int32_t segX, int32_t segY)
{
    // The grid is row-major with side heights per row. With side 64, segment (2, 3) starts at 2 ×
    // 16 × 64 + 1 × 16 = 2064.
    return std::size_t(segY - 1) * kSegmentSide * std::size_t(side) + std::size_t(segX - 1) * kSegmentSide;
}

// In memory a post's fields lie in the order and at the offsets of its 9
// bytes on disk, so on a little-endian machine a segment is copied as it is.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(LxPost) >= kPostBytes && offsetof(LxPost, TileOffset) == 0 && offsetof(LxPost, Elevation) == 4 &&
              offsetof(LxPost, Palette) == 6 && offsetof(LxPost, X1) == 7 && offsetof(LxPost, X2) == 8);

// Copies only the first kPostBytes bytes of each post. Any bytes of LxPost beyond them keep the
// values they had before.
void decodeSegment(const char *src, LxPost *posts)
{
    for (int i = 0; i < kSegmentPosts; ++i, src += kPostBytes)
        std::memcpy(static_cast<void *>(&posts[i]), src, kPostBytes);
}

// Writes exactly kPostBytes per post, so the output is kSegmentPosts × kPostBytes bytes and
// padding is never written.
void encodeSegment(const LxPost *posts, char *out)
{
    for (int i = 0; i < kSegmentPosts; ++i, out += kPostBytes)
        std::memcpy(out, &posts[i], kPostBytes);
}

// Sets the heights of a segment's posts from the grid.
void takeHeights(const ElevationGrid &grid, int32_t side, int32_t segX, int32_t segY, LxPost *posts)
{
    // Only Elevation is overwritten; the other fields of each post stay as Fill left them.
    const int16_t *row = grid.data() + gridStart(side, segX, segY);
    // Each step moves row down one grid row, side heights further on, while the posts advance 16
    // at a time.
    for (int inY = 0; inY < kSegmentSide; ++inY, row += side)
        for (int inX = 0; inX < kSegmentSide; ++inX)
            posts[inY * kSegmentSide + inX].Elevation = row[inX];
}

} // namespace

// A side of 46336 gives 2,147,024,896 cells, which fits in a signed 32-bit number. The next
// multiple of 16, 46352, gives 2,148,507,904, which does not fit.
void checkPairSide(int32_t side)
{
    // Post serials and grid indices are signed 32-bit numbers.
    if (side <= 0 || side % kSegmentSide != 0 || cells(side) > std::numeric_limits<int32_t>::max())
        throw FileError(QStringLiteral("A level of %1 × %1 posts cannot be read or written: its side must be a "
                                       "positive multiple of 16 of at most 46336")
                            .arg(side));
}

QString oPathOfLevelFile(const QString &lFile)
{
    const qsizetype n = lFile.size();
    // The name must end in '.', 'l' or 'L', and a digit. For example, "Map.L2" becomes "Map.O2"
    // and "map.l1" becomes "map.o1", keeping the case. Any other name gives an empty text.
    if (n < 3 || lFile[n - 3] != QLatin1Char('.') || !lFile[n - 1].isDigit()
        || (lFile[n - 2] != QLatin1Char('l') && lFile[n - 2] != QLatin1Char('L')))
        return {};
    QString out = lFile;
    out[n - 2] = lFile[n - 2] == QLatin1Char('L') ? QLatin1Char('O') : QLatin1Char('o');
    return out;
}

ElevationGrid readPairElevations(const QString &lFile, const QString &oFile, int32_t side, const Progress &progress)
{
    progress.set(0);
    const PositionedFile l(lFile);
    // The offsets are checked against the L file's size before any memory is taken for the grid.
    const QByteArray o = checkedOffsets(lFile, oFile, l.size(), side);
    ElevationGrid grid = newGrid(side, oFile);
    forEachSegment(l, o, side, lFile, oFile, progress, [&](int32_t segX, int32_t segY, const char *src) {
        // Within a segment the posts are stored 16 per row. The height is the little-endian int16
        // at byte 4 of each post.
        int16_t *row = grid.data() + gridStart(side, segX, segY);
        for (int inY = 0; inY < kSegmentSide; ++inY, row += side)
            for (int inX = 0; inX < kSegmentSide; ++inX, src += kPostBytes)
                row[inX] = qFromLittleEndian<qint16>(src + 4);
    });
    return grid;
}

ElevationGrid readElvGrid(const QString &file, int32_t side, const Progress &progress)
{
    checkPairSide(side);
    progress.set(0);
    const PositionedFile in(file);
    // Two bytes per height, with no header.
    const qint64 expected = 2 * cells(side);
    if (in.size() != expected)
        throw PairSizeError(QStringLiteral("\"%1\" is %2 bytes long; a grid of %3 × %3 heights is %4 bytes long")
                                .arg(shown(file), QString::number(in.size()), QString::number(side),
                                     QString::number(expected)));
    ElevationGrid grid = newGrid(side, file);
    // A few hundred rows at a time, so the bar moves on a large grid.
    const int32_t rowsPerRead = std::max<int32_t>(1, (1 << 20) / side);
    // Reads up to 2^20 heights' worth of rows at a time, and always at least one row. A side of
    // 4096 reads 256 rows, 2 MiB, per call.
    for (int32_t y = 0; y < side; y += rowsPerRead) {
        const qint64 bytes = 2 * qint64(std::min(rowsPerRead, side - y)) * side;
        // The bytes land directly in the int16 grid, which is correct because the machine was
        // asserted to be little-endian.
        in.read(2 * qint64(y) * side, reinterpret_cast<char *>(grid.data() + std::size_t(y) * std::size_t(side)), bytes);
        // Reports the rows read so far. After the first 256 rows of 4096 that is 6.25, which
        // reports 6.
        progress.set(roundHalfEven(double(y + bytes / 2 / side) * 100.0 / side));
    }
    return grid;
}

void writeElvGrid(const QString &file, const ElevationGrid &grid, int32_t side)
{
    checkGrid(grid, side, file);
    // The grid's memory is handed over as it lies, in little-endian byte order, without a header.
    saveFileAtomically(file, QByteArray::fromRawData(reinterpret_cast<const char *>(grid.data()),
                                                      qsizetype(grid.size() * sizeof(int16_t))));
}

namespace {

void checkPairFiles(const QString &lFile, const QString &oFile, int32_t side)
{
    checkPairSide(side);
    // If both names resolved to one file, one write would overwrite the other.
    if (QFileInfo(lFile).absoluteFilePath() == QFileInfo(oFile).absoluteFilePath())
        throw FileError(QStringLiteral("Cannot save \"%1\": the level file and the offset file would be one file")
                            .arg(shown(lFile)));
}

// Encodes the L file a segment row at a time into put and fills o, the O file.
void encodePair(const QString &lFile, int32_t side, const PairSegments &segments, const Progress &progress,
                const ByteSink &put, QByteArray &o)
{
    progress.set(0);
    const int32_t s = segmentsOf(side);
    // One zeroed entry per segment; each entry is filled in as its segment is placed.
    o = QByteArray(4 * qsizetype(s) * s, '\0');
    // One segment row is encoded and handed over at a time.
    QByteArray row(qsizetype(s) * kSegmentBytes, '\0');
    std::array<LxPost, kSegmentPosts> posts{};
    std::array<char, kSegmentBytes> flat{};
    // Only the first flat segment is recorded; later ones are compared with it byte by byte.
    qint64 flatAt = -1; // where the first flat segment is stored
    qint64 written = 0;
    char *entry = o.data();
    for (int32_t segY = 1; segY <= s; ++segY) {
        char *out = row.data();
        for (int32_t segX = 1; segX <= s; ++segX) {
            // Fill starts from a default post each time, so nothing carries over from the previous
            // segment.
            posts.fill(LxPost{});
            segments.Fill(segX, segY, posts.data());
            encodeSegment(posts.data(), out);
            qint64 offset = written;
            // A flat segment whose bytes equal the first flat one points at that one's offset. It
            // is not stored, and out stays where it is, so the next segment overwrites its bytes
            // in the row buffer. A flat segment that differs is stored like any other. When Flat
            // is empty, every segment is stored.
            if (segments.Flat && segments.Flat(posts.data())) {
                if (flatAt < 0) {
                    flatAt = written;
                    std::memcpy(flat.data(), out, kSegmentBytes);
                } else if (std::memcmp(flat.data(), out, kSegmentBytes) == 0) {
                    offset = flatAt;
                }
            }
            if (offset == written) {
                // Offsets are signed 32-bit values, so a stored segment may end at 2^31 at most,
                // and its start then still fits.
                if (written + kSegmentBytes > qint64(std::numeric_limits<int32_t>::max()) + 1)
                    throw FileError(QStringLiteral("Cannot save \"%1\": the level file would pass 2^31 bytes, "
                                                   "beyond what its offsets can address")
                                        .arg(shown(lFile)));
                written += kSegmentBytes;
                out += kSegmentBytes;
            }
            qToLittleEndian<qint32>(qint32(offset), entry);
            entry += 4;
        }
        // Only the bytes actually stored for this row are handed over, so a row of repeated flat
        // segments yields fewer bytes.
        put(row.constData(), out - row.constData());
        progress.set(roundHalfEven(segY * 100.0 / s));
    }
}

} // namespace

void writePair(const QString &lFile, const QString &oFile, int32_t side, const PairSegments &segments,
               const Progress &progress)
{
    checkPairFiles(lFile, oFile, side);
    QByteArray o;
    // The O data is built while L is encoded, and writeO hands over o as encodePair left it, so
    // writeO relies on writeL having run before it.
    const auto writeL = [&](const ByteSink &put) { encodePair(lFile, side, segments, progress, put, o); };
    const auto writeO = [&o](const ByteSink &put) { put(o.constData(), o.size()); };
    saveFilePairAtomically(lFile, writeL, oFile, writeO);
}

void writePair(StagedFileSet &set, const QString &lFile, const QString &oFile, int32_t side,
               const PairSegments &segments, const Progress &progress)
{
    checkPairFiles(lFile, oFile, side);
    const int l = set.stage(lFile);
    const int oIndex = set.stage(oFile);
    QByteArray o;
    // L goes out row by row as it is encoded; the O entries are written in one call once every row
    // is done.
    encodePair(lFile, side, segments, progress, [&](const char *data, qint64 size) { set.write(l, data, size); }, o);
    set.write(oIndex, o);
}

struct StoredPair::Data {
    PositionedFile l;
    QByteArray o;
    int32_t s;
    FileWindow window;
    // Member order matters here: l is opened first, because o is checked against l.size() and
    // window reads from l.
    Data(const QString &lFile, const QString &oFile, int32_t side)
        : l(lFile), o(checkedOffsets(lFile, oFile, l.size(), side)), s(segmentsOf(side)), window(l) {}
};

StoredPair::StoredPair(const QString &lFile, const QString &oFile, int32_t side)
    : m(std::make_unique<Data>(lFile, oFile, side)) {}

StoredPair::~StoredPair() = default;

void StoredPair::read(int32_t segX, int32_t segY, LxPost *posts) const
{
    // The entries were checked when the pair was opened.
    const qint64 entry = (qint64(segY - 1) * m->s + (segX - 1)) * 4;
    decodeSegment(m->window.at(qFromLittleEndian<qint32>(m->o.constData() + entry), kSegmentBytes), posts);
}

void writeNewPairFromGrid(const QString &lFile, const QString &oFile, const ElevationGrid &grid, int32_t side,
                          const Progress &progress)
{
    checkGrid(grid, side, lFile);
    PairSegments segments;
    // Every field except the height keeps the value LxPost{} gives it.
    segments.Fill = [&](int32_t segX, int32_t segY, LxPost *posts) { takeHeights(grid, side, segX, segY, posts); };
    // A segment counts as flat when all its heights are 0, so all-zero areas are stored once.
    segments.Flat = [](const LxPost *posts) {
        return std::all_of(posts, posts + kSegmentPosts, [](const LxPost &p) { return p.Elevation == 0; });
    };
    writePair(lFile, oFile, side, segments, progress);
}

void rewritePairElevations(const QString &lFile, const QString &oFile, const ElevationGrid &grid, int32_t side,
                           const Progress &progress)
{
    checkGrid(grid, side, lFile);
    // The old pair is opened and checked before the write begins and stays open while the new pair
    // is encoded, so every segment keeps its other fields.
    const StoredPair old(lFile, oFile, side);
    PairSegments segments;
    segments.Fill = [&](int32_t segX, int32_t segY, LxPost *posts) {
        old.read(segX, segY, posts);
        takeHeights(grid, side, segX, segY, posts);
    };
    // A segment counts as flat only when every post has height 0 and TileOffset 0x2000. Sharing
    // its storage still requires all the bytes to be equal.
    segments.Flat = [](const LxPost *posts) {
        return std::all_of(posts, posts + kSegmentPosts,
                           [](const LxPost &p) { return p.Elevation == 0 && p.TileOffset == 0x2000; });
    };
    writePair(lFile, oFile, side, segments, progress);
}

} // namespace kv
