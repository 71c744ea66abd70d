// Compresses 80 TGA pictures (256 × 256, 64 × 64 and 32 × 32 in turn) into
// DXT1 textures twice in the same run: once as 80 runs of the compressor one
// after another (kv::runHidden) and once through mdl7Zip::RunNvCompress,
// which runs them in parallel. Prints the medians, the ratio parallel /
// one-after-another (goal: at most 0.7 on four or more cores), the cores used
// and where the time goes: the compressor's own start-up, a bare process
// start, the CPU time the compressors spent, and the machine's load.
//
// Then an Append Set of 16 pictures of 1024 × 1024 without night partners
// (16 × 5 = 80 jobs: medium and low day, the black full-size night, medium
// and low night): the jobs one after another against the batch's finish
// (the parallel run, every output checked and moved into the DDS folder).
#include "bench/benchtiming.h"
#include "core/mdl7zip.h"
#include "core/programstate.h"
#include "tests/fixtures/ddswriter.h"
#include "tests/fixtures/fixturefile.h"
#include "tests/fixtures/tgawriter.h"
#include "tileset/tiletextures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <sys/resource.h>

using namespace kv;
using kv::bench::median;
using kv::bench::timeMs;

namespace {

// The job count is also the number of pictures. Sizes go round kSizes by i % 3, so the 80 pictures
// are 27 of 256 px, 27 of 64 px and 26 of 32 px.
constexpr int kJobs = 80;
// median() sorts and takes element size / 2, so with three runs it reports the middle one.
constexpr int kRepetitions = 3;
constexpr int kSizes[] = {256, 64, 32};

// CPU seconds (user + system) of every ended child so far.
double childCpuSeconds()
{
    // RUSAGE_CHILDREN counts only children that have ended and been waited for. A child still
    // running adds nothing to the total yet.
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    // Seconds and microseconds are summed apart. For example, 1 s 600000 µs user plus 0 s 500000
    // µs system gives 1 + 1.1 = 2.1 s.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    // The first field of /proc/loadavg is the one-minute load average. "?" is shown when the file
    // cannot be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 0)
                                          : QStringLiteral("?");
}

void fail(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    // Exits at once with status 1, so any failed job or run ends the whole benchmark.
    std::exit(1);
}

// An Append Set of 16 pictures of 1024 × 1024 without night partners.
void appendSet(const QString &program, const QString &root)
{
    constexpr int kPictures = 16;
    constexpr int kSide = 1024;
    const QString pictures = root + QStringLiteral("/pictures/");
    const QString ddsFolder = root + QStringLiteral("/dds/");
    const QString workFolder = root + QStringLiteral("/work/");
    // One-after-another outputs go here, apart from the batch's DDS and work folders, so the two
    // measurements never write the same files.
    const QString oneFolder = root + QStringLiteral("/append-one/");
    for (const QString &folder : {pictures, ddsFolder, workFolder, oneFolder})
        QDir().mkpath(folder);
    for (int p = 0; p < kPictures; ++p)
        fixtures::writeFixtureFile(pictures + QStringLiteral("Tile%1.dds").arg(p),
                                   fixtures::encodeDds(kSide, kSide, [p](int x, int y) {
                                       return qRgb((x * 3 + p) & 255, (y * 5 + x) & 255, (x ^ y) & 255);
                                   }));
    std::vector<double> one, batchFinish, staging, runnerOnly;
    size_t jobs = 0;
    for (int r = 0; r < kRepetitions; ++r) {
        // Each repetition gets a new batch, so staging, job list and finish are all repeated from
        // the start.
        TileTextureBatch batch(ddsFolder, workFolder, 64, 32);
        staging.push_back(timeMs([&] {
            batch.begin();
            for (int p = 0; p < kPictures; ++p)
                batch.MakeTileTextures(chosenPicture(pictures + QStringLiteral("Tile%1.dds").arg(p)));
        }));
        // A copy of the job list the batch filled. Slot 0 is not a job: the count and the loop
        // both start at index 1.
        const std::vector<DdsJob> list = state().DdsJobList;
        jobs = list.size() - 1;
        one.push_back(timeMs([&] {
            for (size_t j = 1; j < list.size(); ++j)
                if (!runHidden(program, {QStringLiteral("-nomips"), QStringLiteral("-bc1a"), list[j].Source,
                                         oneFolder + QFileInfo(list[j].Target).fileName()}).ok())
                    fail(QStringLiteral("nvcompress failed on %1").arg(list[j].Source));
        }));
        runnerOnly.push_back(timeMs([&] {
            RunnerReport report;
            // RunNvCompress takes only a report, so it runs the jobs now in state().DdsJobList. A
            // non-zero result ends the benchmark with the report's text.
            if (mdl7Zip::RunNvCompress(&report) != 0)
                fail(report.ErrorText);
        }));
        batchFinish.push_back(timeMs([&] {
            try {
                // finish() runs after the runner alone has already written the targets. A
                // FileError from its checks or moves ends the benchmark.
                batch.finish();
            } catch (const FileError &e) {
                fail(e.message());
            }
        }));
    }
    // For example, 2000 ms one after another and 1500 ms for the batch finish gives a ratio of
    // 0.75, inside this set's goal of 0.80.
    const double seq = median(one), par = median(batchFinish);
    std::printf("\nAppend Set of %d pictures of %d x %d without night partners: %zu jobs, median of %d runs\n",
                kPictures, kSide, kSide, jobs, kRepetitions);
    std::printf("work files (copies, scaled and black TGAs):  %8.1f ms\n", median(staging));
    std::printf("jobs one after another (runHidden):          %8.1f ms\n", seq);
    std::printf("batch finish (parallel run, checks, moves):  %8.1f ms\n", par);
    std::printf("of which the parallel run alone:             %8.1f ms\n", median(runnerOnly));
    std::printf("ratio batch finish / one after another: %.2f (goal <= 0.80 on 4+ cores); run alone %.2f; "
                "load average now %s\n",
                par / seq, median(runnerOnly) / seq, qPrintable(loadAverage()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Searched on PATH; an empty result means the compressor is missing, and nothing is measured.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("nvcompress"));
    if (program.isEmpty())
        fail(QStringLiteral("nvcompress is not installed (package libnvtt-bin)"));
    QTemporaryDir dir;
    // The two runs write into separate subfolders, so neither finds the other's outputs already
    // there.
    QDir(dir.path()).mkdir(QStringLiteral("one"));
    QDir(dir.path()).mkdir(QStringLiteral("parallel"));

    QStringList sources;
    for (int i = 0; i < kJobs; ++i) {
        const int size = kSizes[i % 3];
        sources << dir.filePath(QStringLiteral("tile%1.tga").arg(i));
        // A texture with detail, as tile textures have, not a flat colour.
        fixtures::writeTga(sources.last(), size, size, [i](int x, int y) {
            return qRgb((x * 7 + i) & 255, (y * 5 + x * y) & 255, (x ^ y) & 255);
        });
    }
    // A flat 4 × 4 picture, used only below to time the compressor's start-up with almost no work.
    fixtures::writeTga(dir.filePath(QStringLiteral("tiny.tga")), 4, 4, [](int, int) { return qRgb(1, 2, 3); });

    std::vector<DdsJob> &list = state().DdsJobList;
    // Keeps one entry as slot 0 and drops any others. After the loop the list holds 81 entries:
    // slot 0 and jobs 1 to 80.
    list.resize(1);
    for (int i = 0; i < kJobs; ++i)
        list.push_back({sources[i], dir.filePath(QStringLiteral("parallel/tile%1.dds").arg(i))});

    std::vector<double> oneAfterAnother, parallel, oneCpu, parallelCpu, perSize[3];
    for (int r = 0; r < kRepetitions; ++r) {
        double cpu = childCpuSeconds();
        oneAfterAnother.push_back(timeMs([&] {
            for (int i = 0; i < kJobs; ++i) {
                const QString target = dir.filePath(QStringLiteral("one/tile%1.dds").arg(i));
                // Each run's time goes into the bucket of its size, i % 3, matching kSizes. Over
                // three repetitions the 256 px bucket gets 27 × 3 = 81 times.
                perSize[i % 3].push_back(timeMs([&] {
                    if (!runHidden(program, {QStringLiteral("-nomips"), QStringLiteral("-bc1a"), sources[i], target}).ok())
                        fail(QStringLiteral("nvcompress failed on %1").arg(sources[i]));
                }));
            }
        }));
        oneCpu.push_back(childCpuSeconds() - cpu);
        // A new snapshot, so the parallel CPU figure excludes the one-after-another compressors.
        cpu = childCpuSeconds();
        parallel.push_back(timeMs([&] {
            RunnerReport report;
            if (mdl7Zip::RunNvCompress(&report) != 0)
                fail(report.ErrorText);
        }));
        parallelCpu.push_back(childCpuSeconds() - cpu);
    }

    std::vector<double> startUp, bareStart;
    // Twenty rounds each. The results are not checked, since only the time of starting and ending
    // a process is wanted.
    for (int r = 0; r < 20; ++r) {
        startUp.push_back(timeMs([&] {
            runHidden(program, {QStringLiteral("-nomips"), QStringLiteral("-bc1a"), dir.filePath(QStringLiteral("tiny.tga")),
                                dir.filePath(QStringLiteral("tiny.dds"))});
        }));
        bareStart.push_back(timeMs([] { runHidden(QStringLiteral("/bin/true"), {}); }));
    }

    const int cores = QThread::idealThreadCount();
    const double seq = median(oneAfterAnother), par = median(parallel);
    std::printf("%d jobs (256, 64 and 32 pixels square in turn), median of %d runs, load average before %s\n", kJobs,
                kRepetitions, qPrintable(loadAverage()));
    std::printf("one after another (runHidden):   %8.1f ms   compressor CPU %6.2f s\n", seq, median(oneCpu));
    std::printf("RunNvCompress on %d cores:        %8.1f ms   compressor CPU %6.2f s\n", cores, par, median(parallelCpu));
    // With 8 cores a perfect spread would give 1 / 8 = 0.125; with more than 80 cores it stays at
    // 1 / 80.
    std::printf("ratio parallel / one after another: %.2f (goal <= 0.70 on 4+ cores); perfect spread would give %.2f\n",
                par / seq, 1.0 / std::min(cores, kJobs));
    std::printf("per job, one after another: 256 px %.1f ms, 64 px %.1f ms, 32 px %.1f ms\n", median(perSize[0]),
                median(perSize[1]), median(perSize[2]));
    std::printf("compressor start-up (4 x 4 picture): %.1f ms; bare process start (/bin/true): %.1f ms\n",
                median(startUp), median(bareStart));
    // For example, 12 s of compressor CPU on 8 cores cannot finish in less than 1500 ms.
    std::printf("floor on %d idle cores from the compressors' CPU time: %.1f ms; the rest is waiting for a core\n",
                cores, 1000.0 * median(parallelCpu) / cores);
    // For example, a start-up of 15 ms times 80 jobs is 1200 ms. Out of 3000 ms one after another,
    // that is 40 %.
    std::printf("start-up share of the one-after-another time: %.0f %%\n", 100.0 * median(startUp) * kJobs / seq);
    // Runs after main's figures are printed, in subfolders of the same temporary folder. Its batch
    // refills state().DdsJobList.
    appendSet(program, dir.path());
    return 0;
}
