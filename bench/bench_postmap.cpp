// Saves and loads an L2/O2 pair of MapWidth 2048 (about 37.7 MB) and compares
// each with moving the same bytes plainly: the load with reading both files
// into memory, the save with writing them with one write each. Prints the
// medians of several repetitions and the ratios (goal: at most 1.5 each).
#include "bench/benchtiming.h"
#include "core/postmapfile.h"
#include "mapview/postmapwriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace kv;
using kv::bench::median;
using kv::bench::timeMs;

namespace {

constexpr int32_t kMapWidth = 2048;
constexpr int kRepetitions = 15;

// Varied posts; one segment in 11 empty, some of those with a palette of their own.
LxArray makeMap()
{
    LxArray posts(std::size_t(kMapWidth) * kMapWidth);
    for (int32_t y = 0; y < kMapWidth; ++y) {
        for (int32_t x = 0; x < kMapWidth; ++x) {
            const int32_t seg = (y / 16) * (kMapWidth / 16) + x / 16;
            LxPost &p = posts[std::size_t(y) * kMapWidth + x];
            if (seg % 11 == 3)
                p = LxPost{0, 0, uint8_t(seg % 5 == 0 ? 9 : 0), 0, 0};
            else
                p = LxPost{(x * 7 + y * 13) % 2000, int16_t((x * y) % 9000 - 500), uint8_t(x + y), uint8_t(x), uint8_t(y)};
        }
    }
    return posts;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

void writePlain(const QString &path, const QByteArray &data, bool sync)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    f.flush();
    if (sync)
        ::fdatasync(f.handle());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString l = dir.filePath(QStringLiteral("theater.l2"));
    const QString o = dir.filePath(QStringLiteral("theater.o2"));
    const QString plainL = dir.filePath(QStringLiteral("plain.l2"));
    const QString plainO = dir.filePath(QStringLiteral("plain.o2"));
    const LxArray posts = makeMap();

    savePostMap(l, o, kMapWidth, posts);  // warm-up; the files stay in the page cache
    const QByteArray lBytes = readAll(l), oBytes = readAll(o);
    std::printf("L2 %lld bytes, O2 %lld bytes, %d repetitions (medians)\n", qint64(lBytes.size()),
                qint64(oBytes.size()), kRepetitions);

    std::vector<double> save, build, plainWrite, plainWriteSync, load, plainRead;
    PostMap loaded;
    for (int i = 0; i < kRepetitions; ++i) {
        save.push_back(timeMs([&] { savePostMap(l, o, kMapWidth, posts); }));
        build.push_back(timeMs([&] { buildPostMapFiles(kMapWidth, posts); }));
        plainWrite.push_back(timeMs([&] {
            writePlain(plainL, lBytes, false);
            writePlain(plainO, oBytes, false);
        }));
        plainWriteSync.push_back(timeMs([&] {
            writePlain(plainL, lBytes, true);
            writePlain(plainO, oBytes, true);
        }));
        plainRead.push_back(timeMs([&] {
            const QByteArray a = readAll(l), b = readAll(o);
            if (a.size() + b.size() == 0)
                qFatal("empty");
        }));
        load.push_back(timeMs([&] { loaded = LoadLFile(l, o); }));
    }
    if (loaded.LxArr != posts)
        qFatal("the loaded map differs from the saved one");

    const double loadRatio = median(load) / median(plainRead);
    const double saveRatio = median(save) / median(plainWrite);
    std::printf("load  %8.2f ms   plain read             %8.2f ms   ratio %.2f (goal <= 1.5)\n", median(load),
                median(plainRead), loadRatio);
    std::printf("save  %8.2f ms   plain write            %8.2f ms   ratio %.2f (goal <= 1.5)\n", median(save),
                median(plainWrite), saveRatio);
    std::printf("      building both files in memory %8.2f ms\n", median(build));
    std::printf("      plain write with fdatasync    %8.2f ms   save ratio to it %.2f\n", median(plainWriteSync),
                median(save) / median(plainWriteSync));
    std::printf("first repetition: load %.2f ms, save %.2f ms\n", load.front(), save.front());
    return 0;
}
