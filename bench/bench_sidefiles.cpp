// Makes the ".mea", ".tc" and ".tm" side files of a MapWidth 2048 map (4.2
// million posts, 2048 tile numbers in use) as the menu commands do: built in
// memory, then written through the atomic save (temporary file, flush, sync,
// rename). Each is timed against, in the same run, one plain pass over the
// posts plus a plain write of the same number of bytes into a new file (open,
// write, flush, sync, close: the sync is what any safe write pays). Prints the medians and
// the ratios (goal: at most 3 each).
#include "bench/benchtiming.h"
#include "editor/sidefiles.h"
#include "platform/savefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

using namespace kv;
using kv::bench::median;
using kv::bench::timeMs;

namespace {

constexpr int32_t kMapWidth = 2048;
constexpr int kTiles = 2048;
constexpr int kRepetitions = 9;

LxArray makeMap()
{
    LxArray posts(size_t(kMapWidth) * size_t(kMapWidth));
    uint32_t seed = 12345;
    for (size_t i = 0; i < posts.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        posts[i].TileOffset = int32_t((seed >> 8) % kTiles);
        posts[i].Elevation = int16_t(int32_t(seed >> 16) % 9000 - 500);
    }
    return posts;
}

TileIndex makeIndex()
{
    TileIndex index(kTiles);
    for (int t = 0; t < kTiles; ++t)
        index[size_t(t)].Name = QStringLiteral("H%1.PCX").arg(t, 5, 10, QLatin1Char('0'));
    return index;
}

// What any maker of a file from the posts must do at the least.
// One read of every post's tile and height, as cheap as the compiler makes it.
int64_t onePass(const LxArray &posts)
{
    uint32_t mix = 0;
    for (const LxPost &p : posts)
        mix ^= uint32_t(p.TileOffset) ^ uint32_t(uint16_t(p.Elevation));
    return mix;
}

void plainWrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush() || ::fsync(f.handle()) != 0)
        qFatal("cannot write %s", qPrintable(path));
}

volatile int64_t g_sink = 0;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const LxArray posts = makeMap();
    const TileIndex index = makeIndex();
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));

    struct File {
        const char *name;
        std::function<QByteArray()> build;
    };
    const File files[] = {
        {"mea", [&] { return MeaFileBytes(posts, kMapWidth); }},
        {"tc", [&] { return TcFileBytes(posts, kMapWidth, index); }},
        {"tm", [&] { return TmFileBytes(posts, kMapWidth); }},
    };

    std::printf("MapWidth %d (%zu posts), %d repetitions (medians)\n", kMapWidth, posts.size(), kRepetitions);
    for (const File &file : files) {
        const QByteArray bytes = file.build();
        const QString target = dir.filePath(QStringLiteral("theater.") + QLatin1String(file.name));
        std::vector<double> made, built, baseline, pass;
        for (int i = 0; i < kRepetitions; ++i) {
            QFile::remove(plain); // a new file each time, as the save's temporary file is
            baseline.push_back(timeMs([&] {
                g_sink = g_sink + onePass(posts);
                plainWrite(plain, bytes);
            }));
            pass.push_back(timeMs([&] { g_sink = g_sink + onePass(posts); }));
            built.push_back(timeMs([&] { g_sink = g_sink + file.build().size(); }));
            made.push_back(timeMs([&] { saveFileAtomically(target, file.build()); }));
        }
        std::printf("%-4s %9lld bytes  made %7.2f ms (built in memory %6.2f ms)  pass+write %7.2f ms (pass "
                    "%6.2f ms)  ratio %.2f (goal <= 3)\n",
                    file.name, qint64(bytes.size()), median(made), median(built), median(baseline), median(pass),
                    median(made) / median(baseline));
    }
    return 0;
}
