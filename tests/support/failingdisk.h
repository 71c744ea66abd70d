#pragma once
#include "platform/readfile.h"
#include "platform/savefile.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace kv::test {

// A tmpfs of a few pages mounted on a fresh folder for the scope, so that
// writes fail with "No space left on device" on a real file system, or
// mounted read-only, where even root cannot create a file. Mounting
// needs root: elsewhere isMounted() is false and skipReason() says why.
// The disk is unmounted when the object goes.
class SmallDisk {
public:
    enum Access { Writable, ReadOnly };
    explicit SmallDisk(int kilobytes = 256, Access access = Writable);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }
    QString path() const { return m_dir.path(); }

    // Takes every free byte but leaveFree (whole pages) with a filler file,
    // so that the next write fails at once, or part-way once leaveFree bytes
    // are written.
    void fill(qint64 leaveFree = 0);

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_skipReason;
};

// The file bind-mounted onto itself for the scope, as a file mounted into a
// container is: it reads and writes as before, but a rename of it or over it
// fails with "Device or resource busy". Mounting needs root: elsewhere
// isMounted() is false and skipReason() says why.
class MountedFile {
public:
    explicit MountedFile(const QString &path);
    ~MountedFile();
    MountedFile(const MountedFile &) = delete;
    MountedFile &operator=(const MountedFile &) = delete;

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }

private:
    QString m_path;
    bool m_mounted = false;
    QString m_skipReason;
};

// How work run in a child process ended.
struct ChildOutcome {
    enum Kind { Returned, ThrewFileError, ThrewOther, Died } kind = Died;
    QString message; // the FileError's or other exception's text
};

// Runs work in a forked child whose files may grow to at most limitBytes
// (RLIMIT_FSIZE) and that ignores SIGXFSZ, so a write past the limit fails
// with EFBIG instead of killing it. The child reports how the work ended
// through a pipe and leaves with _exit.
ChildOutcome runWithFileSizeLimit(qint64 limitBytes, const std::function<void()> &work);

// The same with the child's address space limited to what it has mapped at
// the fork plus extraBytes, so that a larger allocation fails there (as
// std::bad_alloc) instead of taking the machine's memory.
ChildOutcome runWithMemoryLimit(qint64 extraBytes, const std::function<void()> &work);

// For its scope, the staged set's writes or moves for which fails returns
// true fail as a disk error would.
class FailingStagedStep {
public:
    explicit FailingStagedStep(kv::StagedFileSet::FailureSeam fails) { kv::StagedFileSet::setFailureSeam(std::move(fails)); }
    // By file name: "theater.l3" fails the write of that file, "move
    // theater.l3" its move; anything else fails nothing.
    explicit FailingStagedStep(const QString &failing)
        : FailingStagedStep([failing](kv::StagedFileSet::Step step, const QString &target) {
              const QString name = target.mid(target.lastIndexOf(QLatin1Char('/')) + 1);
              return (step == kv::StagedFileSet::Step::Write && name == failing)
                     || (step == kv::StagedFileSet::Step::Move && QStringLiteral("move ") + name == failing);
          })
    {
    }
    ~FailingStagedStep() { kv::StagedFileSet::setFailureSeam({}); }
    FailingStagedStep(const FailingStagedStep &) = delete;
    FailingStagedStep &operator=(const FailingStagedStep &) = delete;
};

// For its scope, the file at path is cut to length bytes the first time a
// reader has opened and sized it, before it reads: another program rewriting
// or still copying the file. happened() tells that the cut was made.
class FileCutAfterSizing {
public:
    FileCutAfterSizing(const QString &path, qint64 length) : m_cut(std::make_shared<bool>(false))
    {
        kv::setOpenedFileSeam([path, length, cut = m_cut](const QString &opened) {
            if (!*cut && opened == path)
                *cut = QFile::resize(path, length);
        });
    }
    ~FileCutAfterSizing() { kv::setOpenedFileSeam({}); }
    FileCutAfterSizing(const FileCutAfterSizing &) = delete;
    FileCutAfterSizing &operator=(const FileCutAfterSizing &) = delete;
    bool happened() const { return *m_cut; }

private:
    std::shared_ptr<bool> m_cut;
};

// For its scope, the existing file at path cannot be replaced: as root it is
// a mount point (MountedFile); elsewhere, or when asked, the staged set's
// move of it fails through the seam.
class UnreplaceableFile {
public:
    enum Way { MountPoint, RefusedMove };
    UnreplaceableFile(const QString &path, Way way);
    bool isReady() const { return m_mount ? m_mount->isMounted() : true; }
    QString skipReason() const { return m_mount ? m_mount->skipReason() : QString(); }

private:
    std::optional<MountedFile> m_mount;
    std::optional<FailingStagedStep> m_seam;
};

} // namespace kv::test
