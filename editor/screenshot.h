#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace kv {

// Map screenshots: the picture of the map window saved as a 24-bit BMP or
// JPEG file through FreeImage.
enum class ScreenshotFormat { None, Bmp, Jpeg };

// The save dialog's filter list; the chosen entry decides the format, not
// the name the user typed.
inline constexpr char kScreenshotFilter[] = "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg";

// Filter entry 1 is BMP, 2 JPEG; any other entry saves nothing.
ScreenshotFormat screenshotFormatForFilter(int filterIndex);

// The picture encoded at 24 bits per pixel: BMP without compression, JPEG
// at FreeImage's good quality. Throws FileError for an empty picture or when
// the encoder fails; empty bytes for ScreenshotFormat::None.
QByteArray encodeScreenshot(const QImage &picture, ScreenshotFormat format);

// Encodes and writes the file whole (the old file stays until the new one is
// complete). Nothing is written for ScreenshotFormat::None. Throws FileError.
void saveScreenshot(const QString &path, const QImage &picture, ScreenshotFormat format);

} // namespace kv
