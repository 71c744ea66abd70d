// The rebuild's elevation work at full size.
// (a) The pyramid of a 4096 × 4096 ELV grid down to 128 × 128: read the
//     grid, make levels 1 to 5 and write them to one file, for each method;
//     compared with gdaladdo -r average -ro (levels 2 4 8 16 32) on the same
//     heights as an ENVI raw file when gdaladdo is on the PATH, and with a
//     plain read of the ELV file plus a plain write of the level bytes.
// (b) The whole elevation run of a MapWidth 1024 theater whose six pairs
//     all exist, compared with copying the source and the six pairs once.
// Medians of several runs.
#include "bench/benchtiming.h"
#include "core/levelpair.h"
#include "rebuild/rebuildruns.h"
#include "tests/fixtures/levelpairs.h"
#include "tests/fixtures/theaterbuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

using namespace kv;
using namespace kv::rebuild;
using kv::bench::median;
using kv::bench::timeMs;

namespace {

// Each ELV file here is 4096 × 4096 heights of two bytes, 33,554,432 bytes; the pyramid stops at
// level 5, 4096 >> 5 = 128 per side.
constexpr int32_t kSide = 4096;
constexpr int kRepetitions = 5;

struct Quiet : BuilderReport {
    void SetPB1_Max(int32_t) override {}
    void SetPB1_val(int32_t) override {}
    void Increase_PBs() override {}
    void SetStatus(const QString &) override {}
};

// A varied test height from the position alone, from -200 to 5799. The sum stays below 6000 before
// the modulo: at x = y = 4095 it is 151,515 + 372,645 + a remainder under 977, well inside int.
int16_t height(int x, int y)
{
    return int16_t((x * 37 + y * 91 + (x * y) % 977) % 6000 - 200);
}

// Builds the whole grid row by row, index y * kSide + x, before writing it. benchRun reads this
// same grid.elv, so it must exist before benchRun starts.
void writeGrid(const QString &path)
{
    std::vector<int16_t> h(std::size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            h[std::size_t(y) * kSide + x] = height(x, y);
    kv::fixtures::writeElvFile(path, h);
}

void writeBytes(const QString &path, const char *data, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data, size) != size)
        qFatal("cannot write %s", qPrintable(path));
}

// Levels 1 to 5 of the grid into one file.
void pyramid(const QString &elv, const QString &out, int32_t method)
{
    // The builder's shared arrays hold the pyramid. Slot 0 is the full grid and slot k is level k,
    // which DownsampleElevation fills for each k in order from 1.
    auto &arr = modTheaterBuilder().BldElvArr;
    // Resets before loading so the timed work does not reuse levels left by an earlier repetition.
    ResetElvArrays();
    arr[0] = readElvGrid(elv, kSide);
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(out));
    for (int k = 1; k <= 5; ++k) {
        DownsampleElevation(k, method, kSide / 4);
        // The arrays hold int16 heights, hence size * 2 bytes per level.
        f.write(reinterpret_cast<const char *>(arr[std::size_t(k)].data()), qint64(arr[std::size_t(k)].size()) * 2);
    }
    // Reset again so the next method, and benchRun, start from the same empty state.
    ResetElvArrays();
}

// The floor for (a): one read of the ELV plus one write of exactly as many bytes as the five
// levels take. The levels take 2048² + 1024² + 512² + 256² + 128² heights times 2, that is
// 11,173,888 bytes. This is a prefix of the 33,554,432 bytes read, so the buffer always has
// enough.
double plainReadWrite(const QString &elv, const QString &out)
{
    return timeMs([&] {
        QFile in(elv);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        qint64 levels = 0;
        for (int k = 1; k <= 5; ++k)
            levels += qint64(kSide >> k) * (kSide >> k) * 2;
        writeBytes(out, bytes.constData(), levels);
    });
}

void benchPyramid(const QString &dir)
{
    const QString elv = QDir(dir).filePath("grid.elv");
    const QString out = QDir(dir).filePath("levels.bin");
    writeGrid(elv);
    std::vector<double> plain;
    for (int i = 0; i < kRepetitions; ++i)
        plain.push_back(plainReadWrite(elv, out));
    const double plainMs = median(plain);

    // A negative value marks gdaladdo as not measured; the printing below keys on it.
    double gdalMs = -1;
    const QString gdaladdo = QStandardPaths::findExecutable(QStringLiteral("gdaladdo"));
    const QString raw = QDir(dir).filePath("grid.raw");
    if (!gdaladdo.isEmpty()) {
        // gdaladdo reads the same heights through an ENVI header: data type 2 is signed 16-bit,
        // byte order 0 is little-endian, and header offset 0 means the raw copy is the ELV bytes
        // as they are.
        QFile::copy(elv, raw);
        QFile hdr(QDir(dir).filePath("grid.hdr"));
        hdr.open(QIODevice::WriteOnly);
        hdr.write(QStringLiteral("ENVI\nsamples = %1\nlines = %1\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\n"
                                 "data type = 2\ninterleave = bsq\nbyte order = 0\n").arg(kSide).toLatin1());
        hdr.close();
        std::vector<double> gdal;
        for (int i = 0; i < kRepetitions; ++i) {
            // Removes the overview file of the last run, so each timed run builds all five
            // overview levels from scratch.
            QFile::remove(raw + QStringLiteral(".ovr"));
            gdal.push_back(timeMs([&] {
                QProcess::execute(gdaladdo, {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("average"),
                                             QStringLiteral("-ro"), raw, QStringLiteral("2"), QStringLiteral("4"),
                                             QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32")});
            }));
        }
        gdalMs = median(gdal);
    }
    std::printf("(a) pyramid of %d x %d down to %d x %d, median of %d runs\n", kSide, kSide, kSide >> 5, kSide >> 5,
                kRepetitions);
    std::printf("    plain read of the ELV + plain write of the level bytes: %.1f ms\n", plainMs);
    if (gdalMs < 0)
        std::printf("    gdaladdo is not on the PATH: no ratio to it, own times only\n");
    else
        std::printf("    gdaladdo -r average -ro 2 4 8 16 32: %.1f ms\n", gdalMs);
    // The label is names[method - 1], so it assumes the method constants run 1 to 3 in the order
    // RMS, Simple Mean, Max.
    const char *names[] = {"RMS", "Simple Mean", "Max"};
    for (int32_t method : {MethodSimpleMean, MethodRMS, MethodMax}) {
        std::vector<double> t;
        for (int i = 0; i < kRepetitions; ++i)
            t.push_back(timeMs([&] { pyramid(elv, out, method); }));
        const double ms = median(t);
        std::printf("    %-11s %.1f ms  = %.2f x plain (goal <= 2)", names[method - 1], ms, ms / plainMs);
        if (gdalMs > 0)
            std::printf("  = %.2f x gdaladdo (goal < 1.0 for Simple Mean)", ms / gdalMs);
        std::printf("\n");
    }
}

void copyFiles(const QStringList &files, const QString &to)
{
    for (const QString &f : files) {
        // QFile::copy does not overwrite an existing file, so the target is removed first;
        // otherwise every copy after the first would do nothing and look free.
        const QString target = QDir(to).filePath(QFileInfo(f).fileName());
        QFile::remove(target);
        QFile::copy(f, target);
    }
}

void benchRun(const QString &dir)
{
    const int32_t w = 1024;
    kv::fixtures::TheaterPlan plan = kv::fixtures::defaultTheaterPlan(w);
    const kv::fixtures::Theater theater = kv::fixtures::buildTheater(QDir(dir).filePath("theater"), plan);
    const QString terrain = QFileInfo(theater.L2Path).absolutePath() + QLatin1Char('/');
    // The theater already has its L2/O2 pair; these five make all six pairs, each with posts that
    // differ per level k.
    for (int k : {0, 1, 3, 4, 5})
        kv::fixtures::writeLevelPair(terrain, k, w, [k](int x, int y) {
            return LxPost{(x + y) % 3000 + k, int16_t(x - y), uint8_t(x), uint8_t(y), uint8_t(k)};
        });
    // This is the grid written by benchPyramid, or by main when "run" is given.
    const QString elv = QDir(dir).filePath("grid.elv");
    const RunInput in{w, theater.Posts, terrain, theater.L2Path, theater.O2Path};
    Quiet quiet;
    std::vector<double> run, copy;
    QStringList files{elv};
    // The reference set is the source ELV plus L0 to L5 and O0 to O5, thirteen files.
    for (int k = 0; k <= 5; ++k)
        files << terrain + QStringLiteral("theater.l%1").arg(k) << terrain + QStringLiteral("theater.o%1").arg(k);
    const QString copies = QDir(dir).filePath("copies");
    QDir().mkpath(copies);
    for (int i = 0; i < 3; ++i) {
        // The timed run includes reloading the L2/O2 pair afterwards, so the copy of thirteen
        // files is measured against both together.
        run.push_back(timeMs([&] {
            runElevation(in, SourceELV, elv, MethodSimpleMean, quiet);
            kv::rebuild::LoadLFile(theater.L2Path, theater.O2Path, quiet);
        }));
        copy.push_back(timeMs([&] { copyFiles(files, copies); }));
    }
    const double runMs = median(run), copyMs = median(copy);
    std::printf("(b) elevation run of a MapWidth %d theater, all six pairs present, median of 3 runs\n", w);
    std::printf("    run with reload %.1f ms, copying the source and the six pairs once %.1f ms: %.2f x (goal <= 3)\n",
                runMs, copyMs, runMs / copyMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // "run" measures (b) alone.
    if (argc > 1 && QByteArray(argv[1]) == "run")
        writeGrid(QDir(dir.path()).filePath("grid.elv"));
    else
        benchPyramid(dir.path());
    benchRun(dir.path());
    return 0;
}
