/*
 * Reads and writes the tile-set binary: a header of set count and tile count, then for each set a
 * tile count and a type byte, then for each tile a fixed-width name, area and path counts and
 * their records. ParseBinFile checks each count against the bytes left before sizing any vector.
 * EncodeBinFile refuses sets that ParseBinFile would refuse and writes the fields in the same
 * order. OpenBinFile chains reading, parsing, name checks and texture index building with
 * progress. SaveBinFile encodes completely before it replaces the file.
 */
#include "core/texturebin.h"
#include "core/binaryreader.h"
#include "core/binarywriter.h"
#include "core/debuglog.h"
#include "core/numtext.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "platform/readfile.h"
#include "platform/savefile.h"

#include <utility>

namespace kv {

namespace {

TileRecord readTile(BinaryReader &r, int set, int tile)
{
    r.enter(kTileHeaderBytes, "tile %1 of set %2", tile, set);
    TileRecord rec;
    QByteArray name = r.bytes(kTileNameBytes);
    // The file stores blanks as NUL bytes.
    name.replace('\0', ' ');
    rec.Name = QString::fromLatin1(name);

    const int32_t numAreas = r.i32();
    const int32_t numPaths = r.i32();
    if (numAreas < 0)
        r.fail(QStringLiteral("tile %1 of set %2 has a negative number of areas (%3)").arg(tile).arg(set).arg(numAreas));
    if (numPaths < 0)
        r.fail(QStringLiteral("tile %1 of set %2 has a negative number of paths (%3)").arg(tile).arg(set).arg(numPaths));
    // Widened to 64 bits so that counts near the int32 maximum times the record sizes cannot
    // overflow; a claim beyond the remaining bytes is rejected before resize allocates for it.
    const qint64 need = qint64(numAreas) * kAreaBytes + qint64(numPaths) * kPathBytes;
    const qint64 left = r.size() - r.pos();
    if (need > left)
        r.fail(QStringLiteral("tile %1 of set %2 has %3 areas and %4 paths, which need %5 bytes, but only %6 remain")
                   .arg(tile).arg(set).arg(numAreas).arg(numPaths).arg(need).arg(left));

    rec.Areas.resize(std::size_t(numAreas));
    for (TileArea &a : rec.Areas) {
        a.Type = r.i32();
        a.Radius = r.f32();
        a.CenterX = r.f32();
        a.CenterY = r.f32();
    }
    rec.Paths.resize(std::size_t(numPaths));
    for (TilePath &p : rec.Paths) {
        p.Type = r.i32();
        p.Width = r.f32();
        p.StartX = r.f32();
        p.StartY = r.f32();
        p.EndX = r.f32();
        p.EndY = r.f32();
    }
    return rec;
}

TileSet readSet(BinaryReader &r, int set)
{
    r.enter(kSetHeaderBytes, "set %1", set);
    // The count comes before the type byte in the file, so both are read before the checks below
    // look at the count.
    const int32_t tileCount = r.i32();
    TileSet ts;
    ts.SetType = r.u8();
    if (tileCount < 0)
        r.fail(QStringLiteral("set %1 has a negative number of tiles (%2)").arg(set).arg(tileCount));
    // Five bytes of an empty set would each claim 16 tile numbers: a small
    // file of them would build an index of many millions of entries.
    if (tileCount == 0)
        r.fail(QStringLiteral("set %1 has no tiles; a set holds 1 to %2").arg(set).arg(kTilesPerSet));
    if (tileCount > kTilesPerSet)
        r.fail(QStringLiteral("set %1 has %2 tiles; a set holds at most %3").arg(set).arg(tileCount).arg(kTilesPerSet));
    // Each tile needs at least its header, so this bound rejects an oversized count before
    // reserve; areas and paths are checked tile by tile.
    const qint64 need = qint64(tileCount) * kTileHeaderBytes;
    const qint64 left = r.size() - r.pos();
    if (need > left)
        r.fail(QStringLiteral("the %1 tiles of set %2 need at least %3 bytes, but only %4 remain")
                   .arg(tileCount).arg(set).arg(need).arg(left));

    ts.Tiles.reserve(std::size_t(tileCount));
    for (int t = 1; t <= tileCount; ++t)
        ts.Tiles.push_back(readTile(r, set, t));
    return ts;
}

QByteArray nameBytes(const QString &name)
{
    // FixedTileName pads or cuts the name to kTileNameBytes, so the field always has its fixed
    // width; spaces then become NUL, undoing readTile's NUL-to-space swap.
    QByteArray bytes = FixedTileName(name).toLatin1();
    bytes.replace(' ', '\0');
    return bytes;
}

qint64 encodedSize(const BinData &bin)
{
    // Sums the same pieces that EncodeBinFile writes, so the writer is sized once; a tile with 2
    // areas and 1 path adds kTileHeaderBytes + 2*kAreaBytes + kPathBytes.
    qint64 size = kBinHeaderBytes;
    for (const TileSet &ts : bin.TileSets) {
        size += kSetHeaderBytes;
        for (const TileRecord &tile : ts.Tiles)
            size += kTileHeaderBytes + qint64(tile.NumAreas()) * kAreaBytes + qint64(tile.NumPaths()) * kPathBytes;
    }
    return size;
}

} // namespace

const TileRecord *BinData::findTile(int64_t tileNumber) const
{
    if (tileNumber < 0)
        return nullptr;
    // Tile numbers run across the sets in blocks of kTilesPerSet, counted from zero: were
    // kTilesPerSet 16, number 35 would give set index 2 and tile index 3. A number past the last
    // set or past a short set's tiles gives null.
    const int64_t s = tileNumber / kTilesPerSet;
    const int64_t t = tileNumber % kTilesPerSet;
    if (s >= int64_t(TileSets.size()) || t >= int64_t(TileSets[std::size_t(s)].Tiles.size()))
        return nullptr;
    return &TileSets[std::size_t(s)].Tiles[std::size_t(t)];
}

TileRecord *BinData::findTile(int64_t tileNumber)
{
    // Shares the const lookup; casting the result back is allowed because this overload runs on a
    // non-const object.
    return const_cast<TileRecord *>(std::as_const(*this).findTile(tileNumber));
}

QString FixedTileName(const QString &name)
{
    // Were the width 8, "AB" would become "AB" followed by six spaces, and a longer name would
    // lose its tail.
    return name.left(kTileNameBytes).leftJustified(kTileNameBytes, QLatin1Char(' '));
}

BinData ParseBinFile(const QByteArray &bytes, const QString &fileName)
{
    BinaryReader r(bytes, fileName);
    if (!r.canRead(kBinHeaderBytes))
        r.fail(QStringLiteral("the file is %1 bytes long, too short for its %2-byte header").arg(r.size()).arg(kBinHeaderBytes));
    // NumTiles is kept as read and is never checked against the sets; only the set count drives
    // the parse.
    const int32_t numSets = r.i32();
    BinData bin;
    bin.NumTiles = r.i32();
    if (numSets < 1)
        r.fail(QStringLiteral("the number of sets is %1; there must be at least 1").arg(numSets));
    const qint64 need = qint64(numSets) * kSetHeaderBytes;
    const qint64 left = r.size() - r.pos();
    if (need > left)
        r.fail(QStringLiteral("%1 sets need at least %2 bytes, but only %3 follow the header").arg(numSets).arg(need).arg(left));

    bin.TileSets.reserve(std::size_t(numSets));
    for (int s = 1; s <= numSets; ++s)
        bin.TileSets.push_back(readSet(r, s));
    return bin;
}

QByteArray EncodeBinFile(const BinData &bin, const QString &fileName)
{
    // Refuse what our own reader would refuse rather than write a file
    // that cannot be opened again.
    if (bin.NumSets() < 1)
        throw FileError(QStringLiteral("\"%1\": cannot write a tile set without sets").arg(fileName));
    // Set numbers here start at 1, as in the reader's messages.
    for (int s = 1; s <= bin.NumSets(); ++s)
        if (bin.set(s).TileCount() < 1 || bin.set(s).TileCount() > kTilesPerSet)
            throw FileError(QStringLiteral("\"%1\": cannot write set %2 with %3 tiles; a set holds 1 to %4")
                                .arg(fileName).arg(s).arg(bin.set(s).TileCount()).arg(kTilesPerSet));

    // Sized up front from encodedSize; the writes below must stay in step with it and with readSet
    // and readTile.
    BinaryWriter w(encodedSize(bin));
    w.i32(bin.NumSets());
    // NumTiles is written back unchanged, not recounted from the sets.
    w.i32(bin.NumTiles);
    for (const TileSet &ts : bin.TileSets) {
        w.i32(ts.TileCount());
        w.u8(ts.SetType);
        for (const TileRecord &tile : ts.Tiles) {
            w.bytes(nameBytes(tile.Name));
            w.i32(tile.NumAreas());
            w.i32(tile.NumPaths());
            for (const TileArea &a : tile.Areas) {
                w.i32(a.Type);
                w.f32(a.Radius);
                w.f32(a.CenterX);
                w.f32(a.CenterY);
            }
            for (const TilePath &p : tile.Paths) {
                w.i32(p.Type);
                w.f32(p.Width);
                w.f32(p.StartX);
                w.f32(p.StartY);
                w.f32(p.EndX);
                w.f32(p.EndY);
            }
        }
    }
    return w.take();
}

OpenedBinFile OpenBinFile(const QString &binPath, const QString &ddsFolder, const Progress &progress)
{
    progress.say(QStringLiteral("Loading Tiles..."));
    progress.set(0);

    const QByteArray bytes = readWholeFile(resolvePath(binPath));
    DebugWrite(QStringLiteral("Opened BinPath..."));
    // The header is read here only for the debug log; a shorter file is left to ParseBinFile to
    // reject.
    if (bytes.size() >= kBinHeaderBytes) {
        BinaryReader header(bytes, binPath);
        const int32_t numSets = header.i32();
        const int32_t numTiles = header.i32();
        DebugWrite(QStringLiteral("Number of Sets: %1").arg(numSets));
        DebugWrite(QStringLiteral("Number of Tiles: %1").arg(numTiles));
    }

    OpenedBinFile opened;
    opened.Bin = ParseBinFile(bytes, binPath);

    // Every tile name must yield texture names; check them all before the
    // user is asked anything about textures.
    for (int s = 1; s <= opened.Bin.NumSets(); ++s)
        for (int t = 1; t <= opened.Bin.set(s).TileCount(); ++t)
            if (TrimTileName(opened.Bin.set(s).tile(t).Name).size() < 4)
                throw FileError(QStringLiteral("\"%1\": tile %2 of set %3 is named \"%4\", too short to name its textures")
                                    .arg(binPath).arg(t).arg(s).arg(TrimTileName(opened.Bin.set(s).tile(t).Name)));

    const int32_t numSets = opened.Bin.NumSets();
    const FolderListingScope listings; // the DDS folder is listed once for all sets
    // EmptyTileIndex is sized by the set count before FillSetEntries fills it one set after
    // another.
    opened.Index = EmptyTileIndex(numSets);
    for (int s = 1; s <= numSets; ++s) {
        FillSetEntries(opened.Index, opened.Bin, s, ddsFolder, true);
        // Progress rises once per set: with 3 sets it reports 33, 67, then 100, and exact halves
        // round to even.
        progress.set(roundHalfEven(s * 100.0 / numSets));
    }

    DebugWrite(QStringLiteral("Closed BinPath..."));
    DebugWrite(QStringLiteral("Exiting OpenBinFile..."));
    return opened;
}

void SaveBinFile(const QString &binPath, const BinData &bin)
{
    // Encoding first means that a set ParseBinFile would refuse throws FileError before the file
    // on disk is touched.
    const QByteArray bytes = EncodeBinFile(bin, binPath);
    // Replaces the file atomically instead of deleting it first, so a
    // failed write never costs the user the old tile set.
    DebugWrite(QStringLiteral("Opened BinPath..."));
    saveFileAtomically(resolvePath(binPath), bytes);
    DebugWrite(QStringLiteral("Closed BinPath..."));
    DebugWrite(QStringLiteral("Exiting SaveBinFile..."));
}

} // namespace kv
