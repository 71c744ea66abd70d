#include "editor/screenshot.h"
#include "platform/fileerror.h"
#include "platform/savefile.h"

#include <FreeImage.h>
#include <QDir>
#include <memory>

namespace kv {

namespace {

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;
using Memory = std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)>;

// FreeImage keeps 24-bit pixels as blue, green, red on little-endian
// machines, which is QImage's BGR888 byte order.
#if FREEIMAGE_COLORORDER == FREEIMAGE_COLORORDER_RGB
constexpr QImage::Format kFreeImage24 = QImage::Format_RGB888;
#else
constexpr QImage::Format kFreeImage24 = QImage::Format_BGR888;
#endif

Bitmap toFreeImage(const QImage &picture)
{
    const QImage bgr = picture.convertToFormat(kFreeImage24);
    return Bitmap(FreeImage_ConvertFromRawBits(const_cast<BYTE *>(bgr.constBits()), bgr.width(), bgr.height(),
                                               int(bgr.bytesPerLine()), 24, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                               FI_RGBA_BLUE_MASK, TRUE),
                  &FreeImage_Unload);
}

} // namespace

ScreenshotFormat screenshotFormatForFilter(int filterIndex)
{
    switch (filterIndex) {
    case 1:
        return ScreenshotFormat::Bmp;
    case 2:
        return ScreenshotFormat::Jpeg;
    default:
        return ScreenshotFormat::None;
    }
}

QByteArray encodeScreenshot(const QImage &picture, ScreenshotFormat format)
{
    if (format == ScreenshotFormat::None)
        return {};
    if (picture.isNull())
        throw FileError(QStringLiteral("There is no picture of the map to save."));

    Bitmap bitmap = toFreeImage(picture);
    Memory memory(FreeImage_OpenMemory(), &FreeImage_CloseMemory);
    const bool jpeg = format == ScreenshotFormat::Jpeg;
    const QString kind = jpeg ? QStringLiteral("JPEG") : QStringLiteral("BMP");
    if (!bitmap || !memory
        || !FreeImage_SaveToMemory(jpeg ? FIF_JPEG : FIF_BMP, bitmap.get(), memory.get(),
                                   jpeg ? JPEG_QUALITYGOOD : BMP_DEFAULT))
        throw FileError(QStringLiteral("The picture of the map (%1 × %2 pixels) could not be encoded as %3.")
                            .arg(picture.width())
                            .arg(picture.height())
                            .arg(kind));

    BYTE *data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || !data)
        throw FileError(QStringLiteral("The %1 picture of the map could not be read back from memory.").arg(kind));
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

void saveScreenshot(const QString &path, const QImage &picture, ScreenshotFormat format)
{
    if (format == ScreenshotFormat::None)
        return;
    const QByteArray bytes = encodeScreenshot(picture, format);
    saveFileAtomically(path, bytes);
}

} // namespace kv
