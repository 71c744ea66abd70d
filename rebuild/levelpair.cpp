#include "rebuild/levelpair.h"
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

void decodeSegment(const uchar *src, LxPost *posts)
{
    for (int r = 0; r < kSegmentPosts; ++r, src += kPostBytes) {
        posts[r].TileOffset = qFromLittleEndian<qint32>(src);
        posts[r].Elevation = qFromLittleEndian<qint16>(src + 4);
        posts[r].Palette = src[6];
        posts[r].X1 = src[7];
        posts[r].X2 = src[8];
    }
}

void encodeSegment(const LxPost *posts, char *out)
{
    for (int r = 0; r < kSegmentPosts; ++r, out += kPostBytes) {
        qToLittleEndian<qint32>(posts[r].TileOffset, out);
        qToLittleEndian<qint16>(posts[r].Elevation, out + 4);
        out[6] = char(posts[r].Palette);
        out[7] = char(posts[r].X1);
        out[8] = char(posts[r].X2);
    }
}

// The existing pair: its O entries in memory, its L file mapped, both checked
// against the level before anything is read through them.
class ExistingPair {
public:
    ExistingPair(const LevelPairPaths &paths, int32_t segments) : m_l(paths.L)
    {
        m_o = readWholeFile(paths.O);
        const qint64 entries = qint64(segments) * segments;
        if (m_o.size() != entries * 4)
            refuse(paths.O, QStringLiteral("the offset file is %1 bytes long; this level needs %2 entries of 4 bytes")
                                .arg(m_o.size()).arg(entries));
        if (!m_l.open(QIODevice::ReadOnly))
            refuse(paths.L, m_l.errorString());
        const qint64 size = m_l.size();
        if (size > 0) {
            m_data = m_l.map(0, size);
            if (!m_data)
                refuse(paths.L, m_l.errorString());
        }
        for (qint64 e = 0; e < entries; ++e) {
            const qint32 offset = entry(e);
            if (offset < 0 || qint64(offset) + kSegmentBytes > size)
                refuse(paths.O, QStringLiteral("segment (%1, %2) lies at offset %3, outside the level file \"%4\" (%5 bytes)")
                                    .arg(e % segments + 1).arg(e / segments + 1).arg(offset).arg(shown(paths.L)).arg(size));
        }
    }
    qint32 entry(qint64 e) const { return qFromLittleEndian<qint32>(m_o.constData() + e * 4); }
    const uchar *segment(qint64 e) const { return m_data + entry(e); }

private:
    QFile m_l;
    QByteArray m_o;
    const uchar *m_data = nullptr;
};

} // namespace

int32_t levelSide(int32_t mapWidth, int level)
{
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
    std::optional<ExistingPair> old;
    if (paths.Exists)
        old.emplace(paths, s);
    const int l = set.stage(paths.L);
    const int o = set.stage(paths.O);

    QByteArray entries(qsizetype(s) * s * 4, Qt::Uninitialized);
    QByteArray row(qsizetype(s) * kSegmentBytes, Qt::Uninitialized);
    QByteArray sharedBytes;
    qint64 shared = -1;
    LxPost posts[kSegmentPosts];
    for (int32_t sy = 1; sy <= s; ++sy) {
        char *out = row.data();
        for (int32_t sx = 1; sx <= s; ++sx) {
            const qint64 e = qint64(sy - 1) * s + (sx - 1);
            if (old)
                decodeSegment(old->segment(e), posts);
            else
                std::fill(std::begin(posts), std::end(posts), LxPost{});
            rule(sx, sy, posts);
            encodeSegment(posts, out);
            qint64 offset = set.size(l) + (out - row.constData());
            if (empty(sx, sy, posts)) {
                if (shared < 0) {
                    shared = offset;
                    sharedBytes = QByteArray(out, kSegmentBytes);
                } else if (std::memcmp(sharedBytes.constData(), out, kSegmentBytes) == 0) {
                    offset = -1;
                }
            }
            if (offset < 0) {
                offset = shared;
            } else {
                if (offset > std::numeric_limits<qint32>::max())
                    refuse(paths.L, QStringLiteral("the level file would outgrow its 32-bit offsets"));
                out += kSegmentBytes;
            }
            qToLittleEndian<qint32>(qint32(offset), entries.data() + e * 4);
        }
        set.write(l, row.constData(), out - row.constData());
        segmentRowDone(report);
    }
    set.write(o, entries);
}

void checkStagedPair(const QString &lStaged, const QString &oStaged, int32_t segments, const QString &lTarget)
{
    const QByteArray o = readWholeFile(oStaged);
    QFile l(lStaged);
    const qint64 size = l.size();
    const qint64 count = qint64(segments) * segments;
    if (o.size() != count * 4)
        refuse(lTarget, QStringLiteral("the new offset file is %1 bytes long, not %2").arg(o.size()).arg(count * 4));
    if (size % kSegmentBytes != 0)
        refuse(lTarget, QStringLiteral("the new level file is %1 bytes long, not whole segments").arg(size));
    std::vector<bool> named(std::size_t(size / kSegmentBytes), false);
    for (qint64 e = 0; e < count; ++e) {
        const qint32 offset = qFromLittleEndian<qint32>(o.constData() + e * 4);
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
