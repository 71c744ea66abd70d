#pragma once
// One fuzz target per input the program reads. A target hands the bytes to
// the same function the program calls; the reader's kv::FileError is its
// clean refusal, anything else (a crash, a sanitizer report, another
// exception escaping, a hang) is a fault of the reader.
#include "platform/fileerror.h"
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace kv::fuzz {

using RunFn = void (*)(const uint8_t *data, size_t size);
// Starting inputs, made in code from the test fixtures.
using SeedsFn = std::vector<QByteArray> (*)();

struct Target {
    const char *name;
    RunFn run;
    SeedsFn seeds;
};

// Every target linked into this program, in name order.
std::vector<Target> targets();
const Target *findTarget(std::string_view name);

struct Registration {
    Registration(const char *name, RunFn run, SeedsFn seeds);
};

// What every target needs before its first input: an application object
// for the Qt classes the readers use. Safe to call more than once.
void initialize();

// Runs the reader; its FileError is the expected refusal of bad input.
template <class F>
void refusesWithFileError(F &&read)
{
    try {
        read();
    } catch (const kv::FileError &) {
    }
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// For readers that open a path: writes the bytes to a file of this name in
// a folder private to the process (emptied at start) and returns its path.
QString scratchFile(const QString &name, const QByteArray &content);
// The private folder itself, for readers that look for several files.
QString scratchFolder();

// Two files in one input: the first 4 bytes (little-endian) choose where
// the rest is cut. joinForSplit makes such an input from two files.
std::pair<QByteArray, QByteArray> splitInput(const uint8_t *data, size_t size);
QByteArray joinForSplit(const QByteArray &first, const QByteArray &second);

} // namespace kv::fuzz

// Registers a target under its name (the file's base name in fuzz/targets/).
#define KV_FUZZ_TARGET(name, run, seeds) \
    static const kv::fuzz::Registration kv_fuzz_registration_##name(#name, run, seeds)
