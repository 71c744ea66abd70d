/*
 * Writes and checks the L/O level pairs: levelSide and levelSegments size each level from the L2
 * width, and levelPairPaths finds a level's pair on disk. writeLevelPair passes every segment
 * through the old pair's posts, the caller's rule and its emptiness test, then hands it to
 * writePair, which stages both files. checkStagedPair reads the staged files back from disk, so a
 * pair whose offset table does not match its level file is refused before the set is swapped in.
 */
#include "rebuild/levelpair.h"
#include "core/levelpair.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "platform/readfile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cstring>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace kv::rebuild {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void refuse(const QString &path, const QString &why)
{
    throw FileError(QStringLiteral("\"%1\": %2").arg(shown(path), why));
}

} // namespace

int32_t levelSide(int32_t mapWidth, int level)
{
    // Shifts rather than multiplies: levels 0 to 2 are finer than L2 and 3 to 5 coarser. With
    // mapWidth 1024, level 0 gives 4096 posts and level 5 gives 128.
    return level <= 2 ? mapWidth << (2 - level) : mapWidth >> (level - 2);
}

int32_t levelSegments(int32_t mapWidth, int level)
{
    return levelSide(mapWidth, level) / kSegmentSide;
}

LevelPairPaths levelPairPaths(const QString &lxFolder, int level)
{
    LevelPairPaths p;
    const QString digit = QString::number(level);
    p.L = resolvePath(lxFolder + QStringLiteral("theater.l") + digit);
    p.O = resolvePath(lxFolder + QStringLiteral("theater.o") + digit);
    p.Exists = theaterFileExists(p.L);
    return p;
}

void writeLevelPair(StagedFileSet &set, const LevelPairPaths &paths, int32_t side, const SegmentRule &rule,
                    const SegmentEmpty &empty, BuilderReport &report)
{
    const int32_t s = side / kSegmentSide;
    report.SetPB1_Max(s);
    report.SetPB1_val(0);
    std::optional<StoredPair> old;
    if (paths.Exists)
        old.emplace(paths.L, paths.O, side);
    bool accepted = false; // the emptiness test of the segment just filled
    PairSegments segments;
    // The old pair's posts go in before the rule, so a rule that sets only some fields keeps the
    // rest as stored.
    segments.Fill = [&](int32_t sx, int32_t sy, LxPost *posts) {
        if (old)
            old->read(sx, sy, posts);
        rule(sx, sy, posts);
        accepted = empty(sx, sy, posts);
    };
    // Flat answers from the last Fill, not from its argument. It matches the segment only while
    // writePair asks about a segment right after filling it.
    segments.Flat = [&](const LxPost *) { return accepted; };
    bool started = false;
    Progress rows;
    // The first report comes before any row is done and is skipped; each later one advances the
    // bar by one segment row.
    rows.value = [&](double) {
        if (std::exchange(started, true))
            segmentRowDone(report);
    };
    writePair(set, paths.L, paths.O, side, segments, rows);
}

void checkStagedPair(const QString &lStaged, const QString &oStaged, int32_t segments, const QString &lTarget)
{
    const QByteArray o = readWholeFile(oStaged);
    QFile l(lStaged);
    const qint64 size = l.size();
    // Example: 8 segments per side need 64 entries, so the O file must be exactly 256 bytes.
    const qint64 count = qint64(segments) * segments;
    if (o.size() != count * 4)
        refuse(lTarget, QStringLiteral("the new offset file is %1 bytes long, not %2").arg(o.size()).arg(count * 4));
    if (size % kSegmentBytes != 0)
        refuse(lTarget, QStringLiteral("the new level file is %1 bytes long, not whole segments").arg(size));
    // One flag per stored segment of the L file, set by the entries that point at it, so a stored
    // segment that no entry names is caught below.
    std::vector<bool> named(std::size_t(size / kSegmentBytes), false);
    for (qint64 e = 0; e < count; ++e) {
        const qint32 offset = qFromLittleEndian<qint32>(o.constData() + e * 4);
        // The qint64 sum keeps offset plus segment size from wrapping near the int32 limit; entry
        // numbers in the messages count from 1.
        if (offset < 0 || offset % kSegmentBytes != 0 || qint64(offset) + kSegmentBytes > size)
            refuse(lTarget, QStringLiteral("entry %1 of the new offset file (%2) does not name a whole stored segment")
                                .arg(e + 1).arg(offset));
        named[std::size_t(offset / kSegmentBytes)] = true;
    }
    for (std::size_t i = 0; i < named.size(); ++i)
        if (!named[i])
            refuse(lTarget, QStringLiteral("the new level file stores segment %1, which no entry names").arg(i + 1));
}

} // namespace kv::rebuild
