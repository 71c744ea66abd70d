// Writes every target's starting inputs into <folder>/<target>/seed-N,
// made from the test fixtures, so no corpus is kept as binaries.
#include "fuzz/fuzztarget.h"
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_fuzzseeds <folder>\n");
        return 2;
    }
    kv::fuzz::initialize();
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const kv::fuzz::Target &target : kv::fuzz::targets()) {
        const QString folder = root + "/" + target.name;
        // Old seeds are removed first, so seed files from an earlier, longer run do not linger
        // beside the new ones.
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
            return 1;
        }
        int n = 0;
        for (const QByteArray &seed : target.seeds()) {
            // Seeds are numbered from 1 in the order seeds() returns them.
            QFile file(folder + "/seed-" + QString::number(++n));
            // A short write or a failed flush stops with status 1, as a folder that cannot be made
            // does; wrong usage gives 2.
            if (!file.open(QIODevice::WriteOnly) || file.write(seed) != seed.size() || !file.flush()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                return 1;
            }
        }
    }
    return 0;
}
