/*
 * Loads an L/O level pair into a PostMap. The O file is read whole, and its size gives S segments
 * per side. Every offset entry is checked to name a whole 2304-byte segment inside the L file
 * before posts are allocated. Each segment is then decoded into place a row of segments at a time.
 * The L file is read only by position through a window. LoadLFile logs and caps the width, while
 * readLxPair logs nothing and takes any width the 32-bit serials allow.
 */
#include "core/postmapfile.h"
#include "platform/memoryhint.h"
#include "core/binaryreader.h"
#include "core/debuglog.h"
#include "core/numtext.h"
#include "library/gridmath.h"
#include "platform/fileerror.h"
#include "platform/readfile.h"

#include <QDir>
#include <QtEndian>
#include <cmath>
#include <limits>
#include <new>

namespace kv {

namespace {

using LogFn = void (*)(const QString &);

void noLog(const QString &) {}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Reserves first, so the hint covers the final buffer before resize writes the posts. A bad_alloc
// becomes a FileError that names the O file and the side.
LxArray allocatePosts(int32_t side, const QString &oFile)
{
    try {
        LxArray posts;
        const std::size_t count = std::size_t(side) * std::size_t(side);
        posts.reserve(count);
        preferHugePages(posts.data(), qint64(posts.capacity() * sizeof(LxPost)));
        posts.resize(count);
        return posts;
    } catch (const std::bad_alloc &) {
        throw FileError(QStringLiteral("\"%1\": not enough memory for a map of %2 × %2 posts")
                            .arg(shown(oFile), QString::number(side)));
    }
}

// One post from its 9 bytes; the caller has checked that they lie in the file.
LxPost decodePost(const char *src)
{
    // The fields are little-endian in this byte order: tile offset 0–3, elevation 4–5, palette 6,
    // X1 7, X2 8.
    LxPost p;
    p.TileOffset = qFromLittleEndian<qint32>(src);
    p.Elevation = qFromLittleEndian<qint16>(src + 4);
    p.Palette = quint8(src[6]);
    p.X1 = quint8(src[7]);
    p.X2 = quint8(src[8]);
    return p;
}

// Copies each entry's segment into place, a segment row at a time.
void fillPosts(PostMap &map, const PositionedFile &lData, const QByteArray &oData, int32_t s, const QString &lFile,
               const QString &oFile, const Progress &progress)
{
    // Entries are consumed in file order, segment rows from the bottom and each row from the left.
    // l only tracks extent and position, and window supplies the bytes at that position.
    BinaryReader entries(oData, shown(oFile));
    BinaryReader l = BinaryReader::extentOf(lData.size(), shown(lFile));
    FileWindow window(lData);
    const int32_t side = map.MapWidth;
    const qint64 total = qint64(map.LxArr.size());
    for (int32_t segY = 1; segY <= s; ++segY) {
        for (int32_t segX = 1; segX <= s; ++segX) {
            seekPairSegment(entries, l, segX, segY, oFile);
            const char *src = window.at(l.pos(), kSegmentBytes);
            // A stored segment is contiguous, bottom row first, each row left to right;
            // in the map its rows lie MapWidth posts apart.
            const qint64 first = SegToSerial(segX, segY, 1, 1, side);
            // This is the serial of the segment's top-right post, 15 rows of MapWidth above and 15
            // to the right. With a side of 64 it is first + 975.
            const qint64 last = first + qint64(kSegmentSide - 1) * side + (kSegmentSide - 1);
            if (first < 1 || last > total)
                l.fail(QStringLiteral("segment (%1, %2) falls outside the map").arg(segX).arg(segY));
            LxPost *const bottomLeft = map.LxArr.data() + (first - 1);
            for (int32_t inY = 0; inY < kSegmentSide; ++inY) {
                LxPost *row = bottomLeft + qint64(inY) * side;
                for (int32_t inX = 0; inX < kSegmentSide; ++inX, src += kPostBytes)
                    row[inX] = decodePost(src);
            }
        }
        // One report per segment row: with s = 4 this gives 25, 50, 75, 100.
        progress.set(roundHalfEven(segY * 100.0 / s));
    }
}

// widest: the largest side the caller can hold, 0 for any the serials allow.
PostMap readPair(const QString &lFile, const QString &oFile, const Progress &progress, LogFn logLine,
                 const QString &status, int32_t widest)
{
    progress.set(0);
    if (!status.isEmpty())
        progress.say(status);
    // Read by position near the segments the O file names, never whole: an L
    // file may hold far more. The O file is small.
    const PositionedFile lData(lFile);
    const QByteArray oData = readWholeFile(oFile);
    logLine(QStringLiteral("Opened L&O Files..."));

    const int32_t s = pairSegmentsPerSide(oData, oFile);
    PostMap map;
    map.MapWidth = s * kSegmentSide;
    logLine(QStringLiteral("MapWidth is %1").arg(map.MapWidth));
    // The width is refused before any offset is checked or memory is allocated.
    if (widest > 0 && map.MapWidth > widest)
        throw FileError(QStringLiteral("\"%1\" describes a map of %2 × %2 posts; the program can show maps of at "
                                       "most %3 × %3 posts")
                            .arg(shown(oFile), QString::number(map.MapWidth), QString::number(widest)));

    // Every entry is validated before the allocation, so a bad entry fails without a map being
    // built. fillPosts then walks the entries again with fresh readers.
    checkPairOffsets(oData, s, lData.size(), lFile, oFile);
    map.LxArr = allocatePosts(map.MapWidth, oFile);
    logLine(QStringLiteral("Redimed LxArr, 1 to %1").arg(qint64(map.MapWidth) * map.MapWidth));

    fillPosts(map, lData, oData, s, lFile, oFile, progress);
    logLine(QStringLiteral("Loaded L&O Files..."));
    logLine(QStringLiteral("Closed L&O Files..."));
    return map;
}

} // namespace

// Example: 64 bytes hold 16 entries, so s = 4 and the side is 64 posts. 60 bytes hold 15 entries,
// sqrt rounds to 4, 16 ≠ 15, and the file is refused.
int32_t pairSegmentsPerSide(const QByteArray &o, const QString &oFile)
{
    const qint64 length = o.size();
    if (length == 0)
        throw FileError(QStringLiteral("\"%1\": the offset file is empty").arg(shown(oFile)));
    const qint64 entries = length / 4;
    const auto s = qint64(roundHalfEven(std::sqrt(double(entries))));
    if (length % 4 != 0 || s * s != entries)
        throw FileError(QStringLiteral("\"%1\": the offset file is %2 bytes long, which is not 4 × S² bytes "
                                       "for a whole number S of segments per side")
                            .arg(shown(oFile), QString::number(length)));
    // Post serials are signed 32-bit numbers.
    const qint64 side = s * kSegmentSide;
    // The largest s that passes is 2896, for a side of 46336 and 2,147,024,896 posts; s = 2897
    // passes int32 and is refused.
    if (side * side > std::numeric_limits<int32_t>::max())
        throw FileError(QStringLiteral("\"%1\": a map of %2 segments per side is too large")
                            .arg(shown(oFile), QString::number(s)));
    return int32_t(s);
}

void seekPairSegment(BinaryReader &entries, BinaryReader &l, int32_t segX, int32_t segY, const QString &oFile)
{
    // Each call consumes the next 4-byte entry, so calls must follow entry order.
    const qint32 offset = entries.i32();
    if (offset < 0)
        throw FileError(QStringLiteral("\"%1\": segment (%2, %3) has the negative offset %4 in \"%5\"")
                            .arg(l.fileName(), QString::number(segX), QString::number(segY), QString::number(offset), shown(oFile)));
    l.inside("segment (%1, %2) at offset %3", segX, segY, offset);
    l.seek(offset, kSegmentBytes);
}

// Only the L file's size is used here; none of its bytes are read.
void checkPairOffsets(const QByteArray &o, int32_t s, qint64 lSize, const QString &lFile, const QString &oFile)
{
    BinaryReader entries(o, shown(oFile));
    BinaryReader l = BinaryReader::extentOf(lSize, shown(lFile));
    for (int32_t segY = 1; segY <= s; ++segY)
        for (int32_t segX = 1; segX <= s; ++segX)
            seekPairSegment(entries, l, segX, segY, oFile);
}

PostMap LoadLFile(const QString &lFile, const QString &oFile, const Progress &progress)
{
    // This path writes its log to DebugWrite and refuses maps wider than kMaxMapWidth.
    PostMap map = readPair(lFile, oFile, progress, &DebugWrite, QStringLiteral("Loading L2 File..."), kMaxMapWidth);
    DebugWrite(QStringLiteral("Exiting LoadLFile..."));
    return map;
}

PostMap readLxPair(const QString &lFile, const QString &oFile, const Progress &progress)
{
    // No log, no status text, and 0 as widest: only the serial limit of pairSegmentsPerSide bounds
    // the size.
    return readPair(lFile, oFile, progress, &noLog, QString(), 0);
}

} // namespace kv
