/*
 * Checks FileExists, FolderExists, DeleteFolder, DeleteFolderForced and CreateFolder against a
 * fresh temporary tree. init runs before each slot and builds Terrain/DDS and Terrain/Theater.L2
 * under m_root, so each test starts from the same tree. The rows show that paths match regardless
 * of letter case and accept backslashes and a trailing separator. Forced deletion is also run in a
 * forked child that drops to an unprivileged user, so that read-only modes really stop the system
 * from removing entries.
 */
#include "core/filemanip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void makeFile(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    // A failed QVERIFY returns from this helper only; the test is marked failed, but the caller
    // carries on.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

void setMode(const QString &path, mode_t mode)
{
    QVERIFY2(::chmod(QFile::encodeName(path).constData(), mode) == 0, qPrintable(path));
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    // Only the permission bits are kept, with the file type masked off; 0 if stat fails.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The forced deletion of folder run by an unprivileged user to whom the
// whole tree under root is given first: only then does the system itself
// refuse to empty a read-only folder.
bool deleteForcedAsOwner(const QString &root, const QString &folder, uid_t uid)
{
    const QByteArray tree = QFile::encodeName(root);
    // The outer child hands the tree over, drops privileges and deletes, while the parent only
    // waits for its exit status.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // chown runs in its own child so the outer child can wait for it before giving up root;
        // 127 means exec failed.
        const pid_t chown = ::fork();
        if (chown == 0) {
            const QByteArray owner = QByteArray::number(uid) + ':' + QByteArray::number(uid);
            ::execlp("chown", "chown", "-R", owner.constData(), tree.constData(), nullptr);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(chown, &status, 0);
        // The group is set before the user because after setuid the process can no longer change
        // its group.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        ::_exit(kv::DeleteFolderForced(folder) ? 0 : 1);
    }
    int status = 0;
    // Succeeds only when the child exited normally with status 0, i.e. chown, the privilege drop
    // and the deletion all worked.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class TstFileManip : public QObject {
    Q_OBJECT
private slots:
    void init();
    void testsFilesAndFolders_data();
    void testsFilesAndFolders();
    void deletesAFolderWithNestedContent();
    void deletesAFolderNamedWithATrailingSeparatorAndOtherCase();
    void doesNotDeleteAMissingFolderOrAFile();
    void removesALinkInsideWithoutTouchingItsTarget();
    void refusesAFolderThatIsItselfALink();
    void leavesATreeWithAReadOnlyFileWhole();
    void forcedDeletionRemovesReadOnlyFilesAndFolders_data();
    void forcedDeletionRemovesReadOnlyFilesAndFolders();
    void createsOneFolder();
    void doesNotCreateAFolderThatExistsOrLacksItsParent();

private:
    // Held by pointer so init can replace it before each test, which removes the previous tree.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
};

void TstFileManip::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = m_dir->path();
    QVERIFY(QDir(m_root).mkpath(QStringLiteral("Terrain/DDS")));
    makeFile(m_root + QStringLiteral("/Terrain/Theater.L2"));
}

void TstFileManip::testsFilesAndFolders_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("isFile");
    QTest::addColumn<bool>("isFolder");
    QTest::newRow("file") << "/Terrain/Theater.L2" << true << false;
    QTest::newRow("folder") << "/Terrain/DDS" << false << true;
    QTest::newRow("missing") << "/Terrain/theater.o2" << false << false;
    // A single trailing backslash or slash after a file name is ignored.
    QTest::newRow("file with a trailing backslash") << "/Terrain/Theater.L2\\" << true << false;
    QTest::newRow("file with a trailing slash") << "/Terrain/Theater.L2/" << true << false;
    // Two trailing backslashes make a file name unfound, while a folder named that way is still
    // found.
    QTest::newRow("file with two trailing backslashes") << "/Terrain/Theater.L2\\\\" << false << false;
    QTest::newRow("folder with a trailing backslash") << "/Terrain/DDS\\" << false << true;
    QTest::newRow("folder with two trailing backslashes") << "/Terrain/DDS\\\\" << false << true;
    QTest::newRow("file in other letter case") << "/TERRAIN/theater.l2" << true << false;
    QTest::newRow("folder in other letter case") << "/terrain/dds" << false << true;
    QTest::newRow("backslash separators") << "\\Terrain\\Theater.L2" << true << false;
}

void TstFileManip::testsFilesAndFolders()
{
    QFETCH(QString, relative);
    const QString path = m_root + relative;
    QTEST(kv::FileExists(path), "isFile");
    QTEST(kv::FolderExists(path), "isFolder");
    // An empty path is neither a file nor a folder.
    QVERIFY(!kv::FileExists(QString()));
    QVERIFY(!kv::FolderExists(QString()));
}

void TstFileManip::deletesAFolderWithNestedContent()
{
    const QString work = m_root + QStringLiteral("/Temp");
    QVERIFY(QDir(work).mkpath(QStringLiteral("a/b/c")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("empty")));
    makeFile(work + QStringLiteral("/run.bat"));
    makeFile(work + QStringLiteral("/a/one.dds"));
    makeFile(work + QStringLiteral("/a/b/c/deep.tga"));
    makeFile(work + QStringLiteral("/.hidden"));

    QVERIFY(kv::DeleteFolder(work));
    QVERIFY(!QFileInfo::exists(work));
    // Deleting the folder leaves its sibling tree untouched.
    QVERIFY(QFileInfo::exists(m_root + QStringLiteral("/Terrain/Theater.L2")));
}

void TstFileManip::deletesAFolderNamedWithATrailingSeparatorAndOtherCase()
{
    const QString work = m_root + QStringLiteral("/Temp");
    QVERIFY(QDir().mkdir(work));
    makeFile(work + QStringLiteral("/f"));
    // An upper-case name with a trailing backslash still names Temp.
    QVERIFY(kv::DeleteFolder(m_root + QStringLiteral("/TEMP\\")));
    QVERIFY(!QFileInfo::exists(work));
}

void TstFileManip::doesNotDeleteAMissingFolderOrAFile()
{
    QVERIFY(!kv::DeleteFolder(m_root + QStringLiteral("/NoSuchFolder")));
    QVERIFY(!kv::DeleteFolder(m_root + QStringLiteral("/Terrain/Theater.L2")));
    QVERIFY(QFileInfo::exists(m_root + QStringLiteral("/Terrain/Theater.L2")));
    // A missing folder, a file and an empty path all give false.
    QVERIFY(!kv::DeleteFolder(QString()));
}

void TstFileManip::removesALinkInsideWithoutTouchingItsTarget()
{
    const QString outside = m_root + QStringLiteral("/Terrain");
    const QString work = m_root + QStringLiteral("/Temp");
    QVERIFY(QDir().mkdir(work));
    QVERIFY(QFile::link(outside, work + QStringLiteral("/folderlink")));
    QVERIFY(QFile::link(outside + QStringLiteral("/Theater.L2"), work + QStringLiteral("/filelink")));
    // A link to a folder, a link to a file and a dangling link are all removed as links.
    QVERIFY(QFile::link(m_root + QStringLiteral("/gone"), work + QStringLiteral("/dangling")));

    QVERIFY(kv::DeleteFolder(work));
    QVERIFY(!QFileInfo::exists(work));
    // Link targets outside the folder survive.
    QVERIFY(QFileInfo(outside + QStringLiteral("/DDS")).isDir());
    QVERIFY(QFileInfo(outside + QStringLiteral("/Theater.L2")).isFile());
}

void TstFileManip::refusesAFolderThatIsItselfALink()
{
    const QString link = m_root + QStringLiteral("/TerrainLink");
    QVERIFY(QFile::link(m_root + QStringLiteral("/Terrain"), link));
    // A folder given as a symlink is refused, leaving both the link and its target.
    QVERIFY(!kv::DeleteFolder(link));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(m_root + QStringLiteral("/Terrain/Theater.L2")).isFile());
}

void TstFileManip::leavesATreeWithAReadOnlyFileWhole()
{
    const QString work = m_root + QStringLiteral("/Temp");
    QVERIFY(QDir(work).mkpath(QStringLiteral("sub")));
    makeFile(work + QStringLiteral("/a.txt"));
    const QString locked = work + QStringLiteral("/sub/locked.txt");
    makeFile(locked);
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadUser));

    // Plain deletion fails on the read-only file and removes nothing, not even a.txt elsewhere in
    // the same tree.
    QVERIFY(!kv::DeleteFolder(work));
    QVERIFY(QFileInfo::exists(work + QStringLiteral("/a.txt")));
    QVERIFY(QFileInfo::exists(locked));

    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Once write permission is back, the same tree deletes.
    QVERIFY(kv::DeleteFolder(work));
}

void TstFileManip::forcedDeletionRemovesReadOnlyFilesAndFolders_data()
{
    QTest::addColumn<bool>("asOwner"); // by an unprivileged owner when we are root
    QTest::newRow("by this user") << false;
    QTest::newRow("by an unprivileged owner") << true;
}

void TstFileManip::forcedDeletionRemovesReadOnlyFilesAndFolders()
{
    QFETCH(bool, asOwner);
    // The owner row needs root to chown the tree and switch users.
    if (asOwner && ::geteuid() != 0)
        QSKIP("needs root to hand the tree to another user; the other row runs as this user");
    const QString outside = m_root + QStringLiteral("/Terrain/Theater.L2");
    // The outside file is read-only so its mode can be checked after deleting a symlink and a hard
    // link to it.
    setMode(outside, 0444);
    const QString work = m_root + QStringLiteral("/UpdateTemp");
    QVERIFY(QDir(work).mkpath(QStringLiteral("locked/deeper")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("closed")));
    makeFile(work + QStringLiteral("/readonly.txt"));
    setMode(work + QStringLiteral("/readonly.txt"), 0444);
    makeFile(work + QStringLiteral("/locked/deeper/inner.txt"));
    setMode(work + QStringLiteral("/locked/deeper/inner.txt"), 0400);
    setMode(work + QStringLiteral("/locked/deeper"), 0555);
    setMode(work + QStringLiteral("/locked"), 0500);
    makeFile(work + QStringLiteral("/closed/hidden.txt"));
    // Mode 0000 hides the folder's contents until permissions change.
    setMode(work + QStringLiteral("/closed"), 0000);
    QVERIFY(QFile::link(outside, work + QStringLiteral("/link")));
    QVERIFY(::link(QFile::encodeName(outside).constData(), QFile::encodeName(work + "/hardlink").constData()) == 0);
    // The work folder itself is made read-only last, after everything inside it exists.
    setMode(work, 0555);

    if (asOwner)
        QVERIFY(deleteForcedAsOwner(m_root, work, 65534));
    else
        QVERIFY(kv::DeleteFolderForced(m_root + QStringLiteral("/updatetemp/")));
    QVERIFY(!QFileInfo::exists(work));
    // A link's target and a hard link's other name keep their mode.
    QCOMPARE(modeOf(outside), mode_t(0444));
    // Once the folder is gone, forced deletion of it returns false.
    QVERIFY(!kv::DeleteFolderForced(m_root + QStringLiteral("/UpdateTemp")));
}

void TstFileManip::createsOneFolder()
{
    QVERIFY(kv::CreateFolder(m_root + QStringLiteral("/Temp")));
    QVERIFY(QFileInfo(m_root + QStringLiteral("/Temp")).isDir());
    // A trailing backslash is dropped from the new folder's name.
    QVERIFY(kv::CreateFolder(m_root + QStringLiteral("/UpdateTemp\\")));
    QVERIFY(QFileInfo(m_root + QStringLiteral("/UpdateTemp")).isDir());
    // The parent is found without regard to case; the new name is kept as given.
    QVERIFY(kv::CreateFolder(m_root + QStringLiteral("/TERRAIN/Work")));
    QVERIFY(QFileInfo(m_root + QStringLiteral("/Terrain/Work")).isDir());
}

void TstFileManip::doesNotCreateAFolderThatExistsOrLacksItsParent()
{
    // An existing folder in any case, a file in the way, a missing parent (which is not created)
    // and an empty path all give false.
    QVERIFY(!kv::CreateFolder(m_root + QStringLiteral("/Terrain")));
    QVERIFY(!kv::CreateFolder(m_root + QStringLiteral("/terrain")));
    QVERIFY(!kv::CreateFolder(m_root + QStringLiteral("/Terrain/Theater.L2")));
    QVERIFY(!kv::CreateFolder(m_root + QStringLiteral("/Missing/Child")));
    QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/Missing")));
    QVERIFY(!kv::CreateFolder(QString()));
}

QTEST_GUILESS_MAIN(TstFileManip)
#include "tst_filemanip.moc"
