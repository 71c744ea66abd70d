#include "mapview/texturecache.h"

#include "platform/paths.h"

#include <FreeImage.h>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace kv {

namespace {

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;
using Memory = std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)>;

Bitmap bitmap(FIBITMAP *dib)
{
    return Bitmap(dib, &FreeImage_Unload);
}

// The DirectDraw surface header: its fields at fixed places.
constexpr qsizetype kDdsHeaderBytes = 128;
constexpr qsizetype kDdsHeightAt = 12;
constexpr qsizetype kDdsWidthAt = 16;
constexpr qsizetype kDdsFormatFlagsAt = 80;
constexpr qsizetype kDdsFourCCAt = 84;
constexpr qsizetype kDdsBitCountAt = 88;
constexpr quint32 kDdpfFourCC = 0x4;

quint32 u32At(const QByteArray &file, qsizetype at)
{
    return qFromLittleEndian<quint32>(file.constData() + at);
}

// The picture's size as its header declares it, read without its pixels;
// an empty size when the header cannot be read.
QSize declaredSize(FIMEMORY *memory, FREE_IMAGE_FORMAT format)
{
    Bitmap header = bitmap(FreeImage_LoadFromMemory(format, memory, FIF_LOAD_NOPIXELS));
    FreeImage_SeekMemory(memory, 0, SEEK_SET);
    if (!header || FreeImage_GetWidth(header.get()) > INT_MAX || FreeImage_GetHeight(header.get()) > INT_MAX)
        return {};
    return QSize(int(FreeImage_GetWidth(header.get())), int(FreeImage_GetHeight(header.get())));
}

// The night texture's lights become its alpha: the texture is thresholded
// at grey 127 to a 1-bit mask, widened to 8-bit grey (0 or 255) and put
// into the alpha channel, all by FreeImage so the mask is FreeImage's own.
// False when the texture cannot take the mask (it is then drawn opaque).
bool maskNightLights(FIBITMAP *night)
{
    if (FreeImage_GetBPP(night) != 32)
        return false;
    Bitmap copy = bitmap(FreeImage_Clone(night));
    if (!copy)
        return false;
    Bitmap mask = bitmap(FreeImage_Threshold(copy.get(), 127));
    if (!mask)
        return false;
    Bitmap grey = bitmap(FreeImage_ConvertToGreyscale(mask.get()));
    return grey && FreeImage_SetChannel(night, grey.get(), FICC_ALPHA);
}

// FreeImage's rows run from the bottom; the QImage's from the top.
QImage toQImage(FIBITMAP *dib, bool opaque) // opaque: alpha 255 everywhere
{
    Bitmap owned(nullptr, &FreeImage_Unload);
    if (FreeImage_GetBPP(dib) != 32 || FreeImage_GetImageType(dib) != FIT_BITMAP) {
        owned = bitmap(FreeImage_ConvertTo32Bits(dib));
        if (!owned)
            return {};
        dib = owned.get();
    }
    // Whatever FreeImage made must be the 32-bit rows read below.
    if (FreeImage_GetBPP(dib) != 32 || FreeImage_GetWidth(dib) > INT_MAX / 4 || FreeImage_GetHeight(dib) > INT_MAX
        || FreeImage_GetPitch(dib) < 4 * FreeImage_GetWidth(dib))
        return {};
    const int width = int(FreeImage_GetWidth(dib));
    const int height = int(FreeImage_GetHeight(dib));
    QImage image(width, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        const BYTE *src = FreeImage_GetScanLine(dib, height - 1 - y);
        auto *dst = reinterpret_cast<uint32_t *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const BYTE *p = src + 4 * x;
            const uint32_t a = opaque ? 0xFFu : p[FI_RGBA_ALPHA];
            dst[x] = (a << 24) | (uint32_t(p[FI_RGBA_RED]) << 16) | (uint32_t(p[FI_RGBA_GREEN]) << 8)
                     | uint32_t(p[FI_RGBA_BLUE]);
        }
    }
    return image;
}

int64_t imageBytes(const QImage &image)
{
    return image.isNull() ? 0 : int64_t(image.sizeInBytes());
}

} // namespace

FileStamp fileStampOf(const QString &path)
{
    FileStamp stamp;
#if defined(Q_OS_UNIX)
    // One stat call: every drawing asks this once per texture in view, and
    // QFileInfo's local-time dates cost ten times the call itself.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.Exists = true;
    stamp.Size = int64_t(st.st_size);
    stamp.Modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.Changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp.File = int64_t(st.st_ino);
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return stamp;
    stamp.Exists = true;
    stamp.Size = info.size();
    stamp.Modified = info.lastModified().toMSecsSinceEpoch();
    stamp.Changed = info.metadataChangeTime().toMSecsSinceEpoch();
#endif
    return stamp;
}

QString noTilePicturePath(const QString &appPath)
{
    return joinPath(appPath, QStringLiteral("NoTile.jpg"));
}

bool ddsHoldsItsPicture(const QByteArray &file)
{
    if (file.size() < kDdsHeaderBytes || !file.startsWith("DDS "))
        return false;
    const quint64 width = u32At(file, kDdsWidthAt);
    const quint64 height = u32At(file, kDdsHeightAt);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        return false;
    // Rows of 4 × 4 blocks (8 bytes each in DXT1, 16 in the others) or of
    // pixels; FreeImage reads no more than 32 bits per pixel.
    quint64 rows = height;
    quint64 rowBytes = 0;
    if (u32At(file, kDdsFormatFlagsAt) & kDdpfFourCC) {
        rows = (height + 3) / 4;
        rowBytes = (width + 3) / 4 * (file.mid(kDdsFourCCAt, 4) == "DXT1" ? 8 : 16);
    } else {
        rowBytes = (width * std::min<quint64>(u32At(file, kDdsBitCountAt), 32) + 7) / 8;
    }
    const quint64 available = quint64(file.size() - kDdsHeaderBytes);
    return rowBytes > 0 && rowBytes <= available && rows <= available / rowBytes;
}

QImage decodeTexture(const QString &path, TextureKind kind)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray file = in.readAll();
    const FREE_IMAGE_FORMAT format = kind == TextureKind::NoTile ? FIF_JPEG : FIF_DDS;
    if (format == FIF_DDS && !ddsHoldsItsPicture(file))
        return {};
    Memory memory(FreeImage_OpenMemory(reinterpret_cast<BYTE *>(file.data()), DWORD(file.size())),
                  &FreeImage_CloseMemory);
    if (!memory)
        return {};
    if (format == FIF_JPEG) {
        const QSize size = declaredSize(memory.get(), format);
        if (size.isEmpty() || int64_t(size.width()) * size.height() > kMaxNoTilePixels)
            return {};
    }
    Bitmap dib = bitmap(FreeImage_LoadFromMemory(format, memory.get(), 0));
    if (!dib || !FreeImage_HasPixels(dib.get()))
        return {};
    const bool masked = kind == TextureKind::Night && maskNightLights(dib.get());
    return toQImage(dib.get(), !masked);
}

QImage nearestScaled(const QImage &src, int width, int height)
{
    if (src.isNull() || width < 1 || height < 1)
        return {};
    const QImage in = src.depth() == 32 ? src : src.convertToFormat(QImage::Format_ARGB32);
    QImage out(width, height, in.format());
    if (out.isNull())
        return {};
    const int64_t sw = in.width(), sh = in.height();
    std::vector<int> column(std::size_t(width), 0);
    for (int x = 0; x < width; ++x)
        column[std::size_t(x)] = int((2 * int64_t(x) + 1) * sw / (2 * int64_t(width)));
    for (int y = 0; y < height; ++y) {
        const int sy = int((2 * int64_t(y) + 1) * sh / (2 * int64_t(height)));
        const auto *srow = reinterpret_cast<const uint32_t *>(in.constScanLine(sy));
        auto *drow = reinterpret_cast<uint32_t *>(out.scanLine(y));
        for (int x = 0; x < width; ++x)
            drow[x] = srow[column[std::size_t(x)]];
    }
    return out;
}

struct TextureCache::Variant {
    QImage Image;
    uint64_t LastUse = 0;
};

struct TextureCache::Entry {
    QString Resolved;   // the path as found on disk
    FileStamp Stamp;    // the file when it was decoded
    QImage Image;       // null when the file could not be read
    bool Loaded = false;  // Stamp and Image describe the file
    uint64_t Checked = 0; // drawing in which the file was last compared with the disk
    uint64_t LastUse = 0;
    std::vector<std::unique_ptr<Variant>> Variants;

    int64_t bytes() const
    {
        int64_t total = imageBytes(Image);
        for (const auto &v : Variants)
            total += imageBytes(v->Image);
        return total;
    }
};

TextureCache::TextureCache(int64_t maxBytes) : m_maxBytes(maxBytes) {}

TextureCache::~TextureCache() = default;

void TextureCache::beginDrawing()
{
    evictToBudget();
    ++m_drawing;
}

TextureCache::Entry *TextureCache::validEntry(const QString &path, TextureKind kind)
{
    const QString key = QChar(u'0' + int(kind)) + path;
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        it = m_entries.emplace(key, std::make_unique<Entry>()).first;
    Entry &e = *it->second;
    e.LastUse = m_drawing;
    if (e.Loaded && e.Checked == m_drawing)
        return &e;
    e.Checked = m_drawing;

    // Resolve again only when the file we had is gone (a rename, a new
    // letter case, a removal): folder listings stay out of normal drawings.
    FileStamp now = e.Resolved.isEmpty() ? FileStamp{} : fileStampOf(e.Resolved);
    if (!now.Exists) {
        e.Resolved = resolvePath(path);
        now = fileStampOf(e.Resolved);
    }
    if (e.Loaded && now == e.Stamp)
        return &e;

    m_bytes -= e.bytes();
    e.Variants.clear();
    e.Image = now.Exists ? decodeTexture(e.Resolved, kind) : QImage();
    if (now.Exists)
        ++m_decodes;
    e.Stamp = now;
    e.Loaded = true;
    m_bytes += e.bytes();
    return &e;
}

const QImage *TextureCache::decoded(const QString &path, TextureKind kind)
{
    Entry *e = validEntry(path, kind);
    return e->Image.isNull() ? nullptr : &e->Image;
}

const QImage *TextureCache::scaled(const QString &path, TextureKind kind, QSize size)
{
    Entry *e = validEntry(path, kind);
    if (e->Image.isNull() || size.isEmpty())
        return nullptr;
    for (const auto &v : e->Variants)
        if (v->Image.size() == size) {
            v->LastUse = m_drawing;
            return &v->Image;
        }
    auto v = std::make_unique<Variant>();
    v->Image = nearestScaled(e->Image, size.width(), size.height());
    if (v->Image.isNull())
        return nullptr;
    v->LastUse = m_drawing;
    m_bytes += imageBytes(v->Image);
    e->Variants.push_back(std::move(v));
    return &e->Variants.back()->Image;
}

void TextureCache::evictToBudget()
{
    if (m_bytes <= m_maxBytes)
        return;
    // Scaled copies of sizes no longer drawn go first, then whole files,
    // least recently used first.
    struct Item {
        uint64_t LastUse;
        bool Whole;
        Entry *Owner;
        Variant *Copy;
        const QString *Key;
    };
    std::vector<Item> items;
    for (auto &[key, e] : m_entries) {
        for (auto &v : e->Variants)
            items.push_back({v->LastUse, false, e.get(), v.get(), &key});
        items.push_back({e->LastUse, true, e.get(), nullptr, &key});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        return a.LastUse != b.LastUse ? a.LastUse < b.LastUse : (!a.Whole && b.Whole);
    });
    std::vector<QString> dropped;
    for (const Item &item : items) {
        if (m_bytes <= m_maxBytes)
            break;
        if (item.Whole) {
            m_bytes -= item.Owner->bytes();
            dropped.push_back(*item.Key);
            item.Owner->Variants.clear();
            item.Owner->Image = QImage();
        } else if (std::find(dropped.begin(), dropped.end(), *item.Key) == dropped.end()) {
            auto &vs = item.Owner->Variants;
            auto it = std::find_if(vs.begin(), vs.end(), [&](const auto &p) { return p.get() == item.Copy; });
            if (it != vs.end()) {
                m_bytes -= imageBytes((*it)->Image);
                vs.erase(it);
            }
        }
    }
    for (const QString &key : dropped)
        m_entries.erase(key);
}

} // namespace kv
