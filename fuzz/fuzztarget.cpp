/*
 * Keeps the table of fuzz targets that Registration objects fill in during static initialization,
 * along with the helpers every target shares: one Qt application object, a per-process scratch
 * folder, and the split of one input into two files. The registry is a function-local static, so
 * registrations from other files can run before anything else here. The std::map keeps one target
 * per name, in name order.
 */
#include "fuzz/fuzztarget.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace kv::fuzz {

namespace {

std::map<std::string, Target> &registry()
{
    static std::map<std::string, Target> all;
    return all;
}

} // namespace

Registration::Registration(const char *name, RunFn run, SeedsFn seeds)
{
    // A second registration under the same name replaces the first.
    registry()[name] = Target{name, run, seeds};
}

std::vector<Target> targets()
{
    std::vector<Target> list;
    for (const auto &entry : registry())
        list.push_back(entry.second);
    return list;
}

const Target *findTarget(std::string_view name)
{
    auto it = registry().find(std::string(name));
    return it == registry().end() ? nullptr : &it->second;
}

void initialize()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "kv_fuzz";
        static char *argv[] = {name, nullptr};
        // argc and argv are static because QCoreApplication keeps references to them for as long
        // as it lives.
        static QCoreApplication app(argc, argv);
    }
}

QString scratchFolder()
{
    static const QString folder = [] {
        // The process id in the name keeps fuzzing processes that run side by side out of each
        // other's files.
        QString path = QDir::tempPath() + "/kv_fuzz_" + QString::number(QCoreApplication::applicationPid());
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

QString scratchFile(const QString &name, const QByteArray &content)
{
    const QString path = scratchFolder() + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("fuzz: cannot write the scratch file %s", qPrintable(path));
    return path;
}

std::pair<QByteArray, QByteArray> splitInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return {QByteArray(), bytes(data, size)};
    uint32_t cut = 0;
    std::memcpy(&cut, data, 4);
    const size_t rest = size - 4;
    // Taking cut modulo rest + 1 makes any 4 bytes a valid cut from 0 to rest. For example, rest
    // 10 and cut 25 give at 3: the first file is 3 bytes and the second is 7.
    const size_t at = rest == 0 ? 0 : cut % (rest + 1);
    return {bytes(data + 4, at), bytes(data + 4 + at, rest - at)};
}

QByteArray joinForSplit(const QByteArray &first, const QByteArray &second)
{
    const uint32_t cut = static_cast<uint32_t>(first.size());
    QByteArray joined(reinterpret_cast<const char *>(&cut), 4);
    return joined + first + second;
}

} // namespace kv::fuzz
