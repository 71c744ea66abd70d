#include "editor/sidefiles.h"

#include "core/numtext.h"

#include <QDir>
#include <QtEndian>

#include <algorithm>
#include <stdexcept>

namespace kv {

namespace {

constexpr int kMeaCell = 8;
constexpr int32_t kTcPostsPerStep = 1000;

void requireMap(const LxArray &posts, int32_t mapWidth)
{
    if (mapWidth < 0 || mapWidth % kSegmentSide != 0
        || posts.size() != size_t(int64_t(mapWidth) * int64_t(mapWidth)))
        throw std::invalid_argument("side files need a map of MapWidth² posts, MapWidth a multiple of 16");
}

void stepTo(const SideFileStep &step, int32_t value)
{
    if (step)
        step(value);
}

// The post of a 0-based element, as the user counts it.
SideFileRefusal refusal(size_t element, int32_t mapWidth, int32_t tile)
{
    SideFileRefusal r;
    r.X = int32_t(element % size_t(mapWidth)) + 1;
    r.Y = int32_t(element / size_t(mapWidth)) + 1;
    r.TileNumber = tile;
    return r;
}

} // namespace

QString SideFileRefusal::message(const QString &path) const
{
    return QStringLiteral("ERROR number %1\r\n%2: post (%3, %4) has the tile number %5; %6.\r\n\"%7\" was not written.")
        .arg(ErrorNumber)
        .arg(Description)
        .arg(X)
        .arg(Y)
        .arg(TileNumber)
        .arg(Limits, QDir::toNativeSeparators(path));
}

int32_t meaProgressRange()
{
    return 100;
}

int32_t tcProgressRange(const LxArray &posts)
{
    // The whole thousands of posts, but never 0: the bar divides by its range.
    return int32_t(std::max<size_t>(1, posts.size() / size_t(kTcPostsPerStep)));
}

int32_t tmProgressRange(int32_t mapWidth)
{
    return std::max<int32_t>(1, mapWidth - 1);
}

QByteArray MeaFileBytes(const LxArray &posts, int32_t mapWidth, const SideFileStep &step)
{
    requireMap(posts, mapWidth);
    const int32_t cells = mapWidth / kMeaCell;
    // Every cell starts at 0, so a cell that is all sea or lower stays 0.
    std::vector<int16_t> highest(size_t(cells) * size_t(cells), 0);
    const int32_t segmentRows = mapWidth / kSegmentSide;
    for (int32_t sy = 1; sy <= segmentRows; ++sy) {
        for (int32_t y = (sy - 1) * kSegmentSide; y < sy * kSegmentSide; ++y) {
            const LxPost *row = posts.data() + size_t(y) * size_t(mapWidth);
            int16_t *cellRow = highest.data() + size_t(y / kMeaCell) * size_t(cells);
            for (int32_t cx = 0; cx < cells; ++cx) {
                int16_t top = cellRow[cx];
                for (int32_t a = 0; a < kMeaCell; ++a)
                    top = std::max(top, row[cx * kMeaCell + a].Elevation);
                cellRow[cx] = top;
            }
        }
        stepTo(step, int32_t(roundHalfEven(double(sy) * 100.0 / double(segmentRows))));
    }
    QByteArray bytes(qsizetype(highest.size() * 2), Qt::Uninitialized);
    qToLittleEndian<int16_t>(highest.data(), qsizetype(highest.size()), bytes.data());
    return bytes;
}

QByteArray TcFileBytes(const LxArray &posts, int32_t mapWidth, const TileIndex &index, const SideFileStep &step)
{
    requireMap(posts, mapWidth);
    std::vector<int64_t> counts(index.size(), 0);
    const size_t n = posts.size();
    for (size_t i = 0; i < n; ++i) {
        const int32_t tile = posts[i].TileOffset;
        if (uint32_t(tile) >= counts.size()) {
            SideFileRefusal r = refusal(i, mapWidth, tile);
            r.ErrorNumber = 9;
            r.Description = QStringLiteral("Subscript out of range");
            r.Limits = index.empty() ? QStringLiteral("the tile index is empty")
                                     : QStringLiteral("the tile index holds the numbers 0 to %1").arg(index.size() - 1);
            throw r;
        }
        ++counts[size_t(tile)];
        if ((i + 1) % size_t(kTcPostsPerStep) == 0)
            stepTo(step, int32_t((i + 1) / size_t(kTcPostsPerStep)));
    }

    QString text;
    for (size_t t = 0; t < counts.size(); ++t) {
        if (counts[t] == 0)
            continue;
        text += QString::number(qulonglong(t), 16).toUpper() + QStringLiteral("\t ") + index[t].Name
                + QStringLiteral("\t | Used ") + QString::number(counts[t]) + QStringLiteral(" times\r\n");
    }
    text += QStringLiteral("FFFF     END MARK    | Used 0 times\r\n");
    return text.toLatin1();
}

QByteArray TmFileBytes(const LxArray &posts, int32_t mapWidth, const SideFileStep &step)
{
    requireMap(posts, mapWidth);
    QByteArray bytes(qsizetype(posts.size() * 2), Qt::Uninitialized);
    char *out = bytes.data();
    for (int32_t y = mapWidth; y >= 1; --y) {
        const size_t first = size_t(y - 1) * size_t(mapWidth);
        for (size_t e = first; e < first + size_t(mapWidth); ++e) {
            const int32_t tile = posts[e].TileOffset;
            if (tile < INT16_MIN || tile > INT16_MAX) {
                SideFileRefusal r = refusal(e, mapWidth, tile);
                r.ErrorNumber = 6;
                r.Description = QStringLiteral("Overflow");
                r.Limits = QStringLiteral("a tm file holds the numbers -32768 to 32767");
                throw r;
            }
            qToLittleEndian<int16_t>(int16_t(tile), out);
            out += 2;
        }
        stepTo(step, mapWidth - y);
    }
    return bytes;
}

} // namespace kv
