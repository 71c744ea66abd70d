#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kv {

// What a texture file is decoded as.
enum class TextureKind : uint8_t {
    Day,    // a DDS day texture; drawn opaque (its alpha is ignored)
    Night,  // a DDS night texture with its lights mask in the alpha
    NoTile, // the JPEG shown for a tile without texture; drawn opaque
};

// When a file was last seen: enough to notice that it was written,
// replaced or removed.
struct FileStamp {
    bool Exists = false;
    int64_t Size = -1;
    int64_t Modified = 0; // since the epoch, as finely as the system keeps it
    int64_t Changed = 0;  // metadata change (moves when a file is renamed over)
    int64_t File = 0;     // the file's identity where the system has one (a replaced file is another)
    bool operator==(const FileStamp &) const = default;
};

FileStamp fileStampOf(const QString &path);

// "NoTile.jpg" in the program folder: the picture shown for a tile without
// a texture.
QString noTilePicturePath(const QString &appPath);

// The largest no-tile picture decoded: a JPEG can declare any size in a
// few bytes, and FreeImage allocates and decodes what it declares. The
// picture is a placeholder painted into one tile's place.
constexpr int64_t kMaxNoTilePixels = int64_t(2048) * 2048;

// A DDS file fit to hand to FreeImage: it starts with the DDS magic and is
// long enough for its top picture at the size and pixel format its header
// gives. FreeImage's DDS reader checks neither and sizes its bitmap from
// the header alone.
bool ddsHoldsItsPicture(const QByteArray &file);

// The picture of a FreeImage-readable file as a top-down QImage, or a null
// image when it cannot be read. Day and NoTile give Format_RGB32; Night
// gives Format_ARGB32 whose alpha is 255 where the night texture is bright
// (grey 127 or more) and 0 elsewhere, or Format_RGB32 (alpha 255
// everywhere) for a texture that cannot take that mask (not 32-bit).
QImage decodeTexture(const QString &path, TextureKind kind);

// src stretched to width × height by sampling the source pixel under each
// destination pixel's centre (no smoothing). Keeps src's format.
QImage nearestScaled(const QImage &src, int width, int height);

// Decoded textures, each file decoded once and kept while it stays as it
// was on disk, with its copies scaled to the cell sizes in use. Bounded by
// bytes: least recently used files and sizes go first.
//
// A drawing calls beginDrawing() first. Each file is then compared with the
// disk at its first use in that drawing (a file written, replaced or
// removed since it was decoded is decoded again or dropped). Pictures
// handed out stay valid until the next beginDrawing(): nothing is evicted
// during a drawing.
//
// A name not found as spelt is looked up without regard to letter case,
// which lists its folder. A drawing of many textures keeps a
// FolderListingScope open while it asks for them, so the folder is listed
// once for the drawing, not once per name; the scope closes with the
// drawing, and the next drawing sees what was added or removed meanwhile.
class TextureCache {
public:
    static constexpr int64_t kDefaultMaxBytes = int64_t(256) << 20;

    explicit TextureCache(int64_t maxBytes = kDefaultMaxBytes);
    ~TextureCache();
    TextureCache(const TextureCache &) = delete;
    TextureCache &operator=(const TextureCache &) = delete;

    void beginDrawing();

    // The file (looked up without regard to letter case) decoded; nullptr
    // when it is missing or unreadable.
    const QImage *decoded(const QString &path, TextureKind kind);
    // The same scaled to size; nullptr as above or for an empty size.
    const QImage *scaled(const QString &path, TextureKind kind, QSize size);

    int64_t bytes() const { return m_bytes; }
    int64_t maxBytes() const { return m_maxBytes; }
    // Files decoded since construction (a measure for tests and benchmarks).
    int64_t decodeCount() const { return m_decodes; }

private:
    struct Variant;
    struct Entry;
    Entry *validEntry(const QString &path, TextureKind kind);
    void evictToBudget();

    std::unordered_map<QString, std::unique_ptr<Entry>> m_entries;
    int64_t m_maxBytes;
    int64_t m_bytes = 0;
    int64_t m_decodes = 0;
    uint64_t m_drawing = 0;
};

} // namespace kv
