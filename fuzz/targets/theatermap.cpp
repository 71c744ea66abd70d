// "theater.map" as the colour map editor opens it, shows its header values
// in the boxes and reads them back. The input is two parts (splitInput): the
// file, and lines of text typed over the boxes' texts, one line per box.
#include "colormap/mapheader.h"
#include "core/colormapfile.h"
#include "fuzz/fuzztarget.h"
#include "tests/fixtures/colormapencoder.h"

#include <QLocale>
#include <limits>

static void run(const uint8_t *data, size_t size)
{
    const std::pair<QByteArray, QByteArray> parts = kv::fuzz::splitInput(data, size);
    const QByteArray &file = parts.first;
    const QByteArray &typed = parts.second;
    kv::fuzz::refusesWithFileError([&] {
        const kv::MapFileRecord record = kv::readMapFile(kv::fuzz::scratchFile("theater.map", file));
        const QStringList lines = QString::fromUtf8(typed).split(u'\n');
        // The boxes follow the user's locale: a decimal point and a decimal comma.
        for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
            kv::MapHeaderTexts texts = kv::mapHeaderTexts(record, locale);
            // Saving what was shown unchanged keeps every field to the bit.
            const kv::MapHeaderRead shown = kv::readMapHeaderTexts(record, texts, locale);
            if (shown.badBox != -1 || kv::encodeMapFileRecord(shown.record) != kv::encodeMapFileRecord(record))
                qFatal("theatermap: the shown texts do not read back to the record");
            for (int i = 0; i < kv::kMapHeaderBoxes && i < lines.size(); ++i)
                texts[std::size_t(i)] = lines[i];
            const kv::MapHeaderRead read = kv::readMapHeaderTexts(record, texts, locale);
            if (read.badBox < -1 || read.badBox >= kv::kMapHeaderBoxes)
                qFatal("theatermap: no such box %d", read.badBox);
        }
    });
}

static std::vector<QByteArray> seeds()
{
    using namespace kv::fixtures;
    const QByteArray valid = encodeColorMap(defaultColorMap(64));
    ColorMapPlan odd = defaultColorMap(16);
    odd.Longitude = -0.0f;
    odd.FeetBetweenL0Tiles = 1e-40f; // subnormal
    const float nan = std::numeric_limits<float>::quiet_NaN();
    odd.Latitude = nan;
    odd.Flags = -2147483647 - 1;
    const QByteArray typed = "128\n-1\n2147483648\n\n1.5\n2,5\n1e3\nx\n1.000\n\n\n\n\n\n1e39\n-0\n0,1\n";
    return {
        kv::fuzz::joinForSplit(valid, {}),
        kv::fuzz::joinForSplit(valid + "tail", typed),
        kv::fuzz::joinForSplit(encodeColorMap(odd), "\n\n\n\n\n\n\n\n\n\n\n\n\n\nnan\ninf\n3.4028235e38\n"),
        kv::fuzz::joinForSplit(valid.left(kColorMapBytes - 1), {}),
        kv::fuzz::joinForSplit(valid.left(kPaletteOffset + 2), {}),
    };
}

KV_FUZZ_TARGET(theatermap, run, seeds);
