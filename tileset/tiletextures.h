#pragma once
#include "core/ddsjob.h"
#include "core/tileindex.h"
#include "platform/fileerror.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace kv {

// The six texture files of a tile made from a chosen day picture named F:
// the stem S is F less its extension, with "H" put in front unless F begins
// with a capital "H"; the medium and low names replace that first letter.
struct TileTextureNames {
    QString Stem;        // S
    QString FullDay;     // S + the extension of F
    QString FullNight;   // S + "N.dds"
    QString MediumDay;   // "M" + s + ".dds"
    QString LowDay;      // "L" + s + ".dds"
    QString MediumNight; // "M" + s + "N.dds"
    QString LowNight;    // "L" + s + "N.dds"
};
TileTextureNames tileTextureNames(const QString &fileName);

// A refusal of the texture commands, with the title of its message box.
class TileTextureError : public FileError {
public:
    TileTextureError(const QString &message, const QString &title)
        : FileError(message), m_title(title) {}
    const QString &title() const { return m_title; }

private:
    QString m_title;
};

// The tile record holds 20 Latin-1 characters, and the texture names are
// derived from the name less its last four: a longer stem or another
// character would leave the tile without its textures.
constexpr int kMaxTileStem = 16;

// A chosen picture split into its real folder (with a trailing separator)
// and its file name.
struct ChosenPicture {
    QString Folder;
    QString FileName;
};
ChosenPicture chosenPicture(const QString &path);

// The slot an Append/Replace Tile uses: the selected slot when it holds a
// tile, else the slot right after the set's last tile (never below 0, also
// in a set without tiles).
int16_t appendTileSlot(const TileIndex &index, int32_t set, int16_t selTile);

// The textures of one command (Append Set or Append/Replace Tile), made in
// the work folder and moved into the DDS folder only when every one of them
// was made and checked. Nothing half-made reaches the DDS folder; every work
// file is deleted when the batch goes, whatever happened.
class TileTextureBatch {
public:
    TileTextureBatch(const QString &ddsFolder, const QString &workFolder, int mediumSide, int lowSide);
    ~TileTextureBatch();
    TileTextureBatch(const TileTextureBatch &) = delete;
    TileTextureBatch &operator=(const TileTextureBatch &) = delete;

    // Before anything is copied: the compressor is there. Throws
    // TileTextureError ("Kelvane") when it is not.
    static void checkCompressor();

    // Before anything is copied: the picture's name suits a tile and the
    // picture and a night partner beside it decode. Throws TileTextureError.
    static void checkPicture(const ChosenPicture &picture);

    // Empties state().DdsJobList; call before the command's first picture.
    void begin();

    // Copies the picture (and its night partner) into the work folder,
    // writes the scaled and black work files and appends their jobs to
    // state().DdsJobList (4 or 5). Returns the full-day name. Throws
    // FileError.
    QString MakeTileTextures(const ChosenPicture &picture);

    // Runs the compressor over the jobs, checks every output (made, whole,
    // FreeImage reads it at its work file's size) and then moves every file
    // into the DDS folder, over an existing file whose name matches without
    // regard to case. On any failure the DDS folder keeps what it had and
    // FileError says which file failed and why.
    void finish();

    // The work files made so far (tests).
    QStringList workFiles() const { return m_workFiles; }

private:
    struct Staged {
        QString WorkPath; // in the work folder
        QString Name;     // its name in the DDS folder
        QSize Size;       // for compressor outputs: the size FreeImage must read
    };
    QString workPath(const QString &name);
    void stageCopy(const QString &source, const QString &name);
    void stageJob(const QString &tgaName, const QByteArray &tga, QSize size, const QString &ddsName);
    void commit();

    QString m_ddsFolder;
    QString m_workFolder;
    int m_mediumSide;
    int m_lowSide;
    std::vector<Staged> m_staged;
    QStringList m_workFiles;
};

} // namespace kv
