/*
 * Packs a map's posts into the level (L) and offset (O) files of a post map, and works out where a
 * save writes them. buildPostMapFiles first checks the map's shape with checkMap. It then walks
 * the segments from the bottom segment row upward, copying each segment's posts into L and storing
 * its byte offset in O as a little-endian 32-bit value. An empty segment whose bytes match the
 * first empty segment reuses that stored copy. savePostMap adds path checks and a paired atomic
 * write, while o2PathForSaveAs and saveTheaterTarget only derive the file names.
 */
#include "mapview/postmapwriter.h"
#include "platform/memoryhint.h"
#include "core/numtext.h"
#include "library/gridmath.h"
#include "platform/fileerror.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kv {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// With an empty lFile the message names no file.
[[noreturn]] void refuse(const QString &lFile, const QString &why)
{
    if (lFile.isEmpty())
        throw FileError(QStringLiteral("Cannot save the post map: %1").arg(why));
    throw FileError(QStringLiteral("Cannot save \"%1\": %2").arg(shown(lFile), why));
}

void checkMap(int32_t mapWidth, const LxArray &posts, const QString &lFile)
{
    // The width must split into whole segments: 1000 is refused, while 1008 = 63 × 16 is accepted.
    if (mapWidth <= 0 || mapWidth % kSegmentSide != 0)
        refuse(lFile, QStringLiteral("the map width %1 is not a positive multiple of 16").arg(mapWidth));
    // Computed in 64 bits so the check itself cannot overflow; width 46352 gives 2148507904 posts,
    // above 2147483647, and is refused.
    const qint64 count = qint64(mapWidth) * mapWidth;
    // Post serials are signed 32-bit numbers.
    if (count > std::numeric_limits<int32_t>::max())
        refuse(lFile, QStringLiteral("a map of %1 × %1 posts is too large").arg(mapWidth));
    if (qint64(posts.size()) != count)
        refuse(lFile, QStringLiteral("the map holds %1 posts, not %2 × %2").arg(posts.size()).arg(mapWidth));
}

// In memory a post's fields lie in the order and at the offsets of its 9
// bytes on disk, so on a little-endian machine they are copied as they are.
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(LxPost, TileOffset) == 0 && offsetof(LxPost, Elevation) == 4 && offsetof(LxPost, Palette) == 6 &&
              offsetof(LxPost, X1) == 7 && offsetof(LxPost, X2) == 8);

// Copies only the first kPostBytes bytes of the struct, which the asserts above pin to the five
// fields in file order; any padding after X2 is left out.
void putPost(char *out, const LxPost &p)
{
    std::memcpy(out, &p, kPostBytes);
}

// Index in posts of post (1, 1) of segment (segX, segY).
std::size_t segmentStart(int32_t mapWidth, int32_t segX, int32_t segY)
{
    return std::size_t(uint32_t(SegToSerial(segX, segY, 1, 1, mapWidth))) - 1;
}

// start is the index of the segment's lower-left post, and each higher row of the segment lies
// mapWidth posts further on.
bool isEmptySegment(int32_t mapWidth, const LxArray &posts, std::size_t start)
{
    for (int inY = 0; inY < kSegmentSide; ++inY) {
        const LxPost *row = posts.data() + start + std::size_t(inY) * std::size_t(mapWidth);
        for (int inX = 0; inX < kSegmentSide; ++inX)
            if (row[inX].TileOffset != 0 || row[inX].Elevation != 0)
                return false;
    }
    return true;
}

// Writes the segment's 256 posts as stored: rows from the bottom, each row from the left.
void putSegment(char *out, int32_t mapWidth, const LxArray &posts, std::size_t start)
{
    for (int inY = 0; inY < kSegmentSide; ++inY) {
        const LxPost *row = posts.data() + start + std::size_t(inY) * std::size_t(mapWidth);
        for (int inX = 0; inX < kSegmentSide; ++inX, out += kPostBytes)
            putPost(out, row[inX]);
    }
}

} // namespace

QByteArray encodePosts(const LxArray &posts)
{
    QByteArray out;
    // The size is posts × kPostBytes, so an empty array gives an empty result.
    out.resize(qsizetype(posts.size()) * kPostBytes);
    char *at = out.data();
    for (const LxPost &p : posts) {
        putPost(at, p);
        at += kPostBytes;
    }
    return out;
}

bool IsCommonSeg(int32_t mapWidth, const LxArray &posts, int32_t segX, int32_t segY)
{
    // The same shape rules as checkMap, answered with false instead of a throw, so a bad map
    // simply reports no empty segment.
    if (mapWidth <= 0 || mapWidth % kSegmentSide != 0 || qint64(posts.size()) != qint64(mapWidth) * mapWidth)
        return false;
    const int32_t s = mapWidth / kSegmentSide;
    if (segX < 1 || segX > s || segY < 1 || segY > s)
        return false;
    return isEmptySegment(mapWidth, posts, segmentStart(mapWidth, segX, segY));
}

PostMapBytes buildPostMapFiles(int32_t mapWidth, const LxArray &posts, const Progress &progress,
                               const QString &lFileForMessages)
{
    checkMap(mapWidth, posts, lFileForMessages);
    progress.set(0);

    const int32_t s = mapWidth / kSegmentSide;
    const qint64 segments = qint64(s) * s;
    PostMapBytes out;
    // Sized for the worst case once; cut to what was stored at the end.
    out.L.resize(segments * kSegmentBytes);
    preferHugePages(out.L.data(), out.L.size());
    out.O.resize(segments * 4);
    char *const l = out.L.data();
    char *o = out.O.data();

    qint64 written = 0;  // bytes of the L file so far
    // Stays −1 until the first empty segment is found.
    qint64 shared = -1;  // where the first empty segment is stored
    for (int32_t segY = 1; segY <= s; ++segY) {
        for (int32_t segX = 1; segX <= s; ++segX) {
            // Checked before each segment, so an offset is written only if it fits in qint32.
            if (written > std::numeric_limits<int32_t>::max())
                refuse(lFileForMessages, QStringLiteral("the level file would outgrow its 32-bit offsets"));
            const std::size_t start = segmentStart(mapWidth, segX, segY);
            // Put the segment at the end first; a repeat of the shared copy is dropped again.
            putSegment(l + written, mapWidth, posts, start);
            qint64 offset = written;
            if (isEmptySegment(mapWidth, posts, start)) {
                if (shared < 0)
                    shared = written;
                else if (std::memcmp(l + shared, l + written, kSegmentBytes) == 0)
                    offset = shared;
            }
            // Only a newly stored copy moves written forward; a shared one leaves its bytes to be
            // overwritten by the next segment. Three identical empty segments at the start all get
            // offset 0, and written stays at kSegmentBytes.
            if (offset == written)
                written += kSegmentBytes;
            qToLittleEndian<qint32>(qint32(offset), o);
            o += 4;
        }
        // One report per segment row: with s = 4 this gives 25, 50, 75 and 100.
        progress.set(roundHalfEven(double(segY) / double(s) * 100.0));
    }
    // Trims the unused tail of the worst-case allocation.
    out.L.resize(written);
    return out;
}

void savePostMap(const QString &lPath, const QString &oPath, int32_t mapWidth, const LxArray &posts,
                 const Progress &progress)
{
    // When lPath is empty, refuse falls back to its message without a file name.
    if (lPath.isEmpty() || oPath.isEmpty())
        refuse(lPath, QStringLiteral("no file name was given for the level or the offset file"));
    // Both paths are made absolute before the compare, so a relative and an absolute spelling of
    // the same file are caught.
    if (QFileInfo(lPath).absoluteFilePath() == QFileInfo(oPath).absoluteFilePath())
        refuse(lPath, QStringLiteral("the level file and the offset file would be one file"));
    // Everything is built in memory before anything is written, so a FileError from building
    // touches neither file.
    const PostMapBytes files = buildPostMapFiles(mapWidth, posts, progress, lPath);
    saveFilePairAtomically(lPath, files.L, oPath, files.O);
}

std::optional<QString> o2PathForSaveAs(const QString &chosenL2Path)
{
    if (!chosenL2Path.endsWith(QLatin1String(".l2"), Qt::CaseInsensitive))
        return std::nullopt;
    QString out = chosenL2Path;
    // The second-to-last character is the 'l' of ".l2"; only it changes, and the dot and the '2'
    // stay as chosen.
    QChar &l = out[out.size() - 2];
    l = l == QLatin1Char('L') ? QLatin1Char('O') : QLatin1Char('o');
    return out;
}

std::optional<PostMapPaths> saveTheaterTarget(const QString &name, const QString &lFilename,
                                              const QString &oFilename)
{
    if (name.isEmpty()) {
        // Equal loaded names are refused as well, so one file never takes both roles.
        if (lFilename.isEmpty() || oFilename.isEmpty() || lFilename == oFilename)
            return std::nullopt;
        return PostMapPaths{lFilename, oFilename};
    }
    const auto o = o2PathForSaveAs(name);
    if (!o)
        return std::nullopt;
    return PostMapPaths{name, *o};
}

} // namespace kv
