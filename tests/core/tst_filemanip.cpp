#include "core/filemanip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void makeFile(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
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
    void createsOneFolder();
    void doesNotCreateAFolderThatExistsOrLacksItsParent();

private:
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
    QTest::newRow("file with a trailing backslash") << "/Terrain/Theater.L2\\" << true << false;
    QTest::newRow("file with a trailing slash") << "/Terrain/Theater.L2/" << true << false;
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
    QVERIFY(QFileInfo::exists(m_root + QStringLiteral("/Terrain/Theater.L2")));
}

void TstFileManip::deletesAFolderNamedWithATrailingSeparatorAndOtherCase()
{
    const QString work = m_root + QStringLiteral("/Temp");
    QVERIFY(QDir().mkdir(work));
    makeFile(work + QStringLiteral("/f"));
    QVERIFY(kv::DeleteFolder(m_root + QStringLiteral("/TEMP\\")));
    QVERIFY(!QFileInfo::exists(work));
}

void TstFileManip::doesNotDeleteAMissingFolderOrAFile()
{
    QVERIFY(!kv::DeleteFolder(m_root + QStringLiteral("/NoSuchFolder")));
    QVERIFY(!kv::DeleteFolder(m_root + QStringLiteral("/Terrain/Theater.L2")));
    QVERIFY(QFileInfo::exists(m_root + QStringLiteral("/Terrain/Theater.L2")));
    QVERIFY(!kv::DeleteFolder(QString()));
}

void TstFileManip::removesALinkInsideWithoutTouchingItsTarget()
{
    const QString outside = m_root + QStringLiteral("/Terrain");
    const QString work = m_root + QStringLiteral("/Temp");
    QVERIFY(QDir().mkdir(work));
    QVERIFY(QFile::link(outside, work + QStringLiteral("/folderlink")));
    QVERIFY(QFile::link(outside + QStringLiteral("/Theater.L2"), work + QStringLiteral("/filelink")));
    QVERIFY(QFile::link(m_root + QStringLiteral("/gone"), work + QStringLiteral("/dangling")));

    QVERIFY(kv::DeleteFolder(work));
    QVERIFY(!QFileInfo::exists(work));
    QVERIFY(QFileInfo(outside + QStringLiteral("/DDS")).isDir());
    QVERIFY(QFileInfo(outside + QStringLiteral("/Theater.L2")).isFile());
}

void TstFileManip::refusesAFolderThatIsItselfALink()
{
    const QString link = m_root + QStringLiteral("/TerrainLink");
    QVERIFY(QFile::link(m_root + QStringLiteral("/Terrain"), link));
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

    QVERIFY(!kv::DeleteFolder(work));
    QVERIFY(QFileInfo::exists(work + QStringLiteral("/a.txt")));
    QVERIFY(QFileInfo::exists(locked));

    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(kv::DeleteFolder(work));
}

void TstFileManip::createsOneFolder()
{
    QVERIFY(kv::CreateFolder(m_root + QStringLiteral("/Temp")));
    QVERIFY(QFileInfo(m_root + QStringLiteral("/Temp")).isDir());
    QVERIFY(kv::CreateFolder(m_root + QStringLiteral("/UpdateTemp\\")));
    QVERIFY(QFileInfo(m_root + QStringLiteral("/UpdateTemp")).isDir());
    // The parent is found without regard to case; the new name is kept as given.
    QVERIFY(kv::CreateFolder(m_root + QStringLiteral("/TERRAIN/Work")));
    QVERIFY(QFileInfo(m_root + QStringLiteral("/Terrain/Work")).isDir());
}

void TstFileManip::doesNotCreateAFolderThatExistsOrLacksItsParent()
{
    QVERIFY(!kv::CreateFolder(m_root + QStringLiteral("/Terrain")));
    QVERIFY(!kv::CreateFolder(m_root + QStringLiteral("/terrain")));
    QVERIFY(!kv::CreateFolder(m_root + QStringLiteral("/Terrain/Theater.L2")));
    QVERIFY(!kv::CreateFolder(m_root + QStringLiteral("/Missing/Child")));
    QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/Missing")));
    QVERIFY(!kv::CreateFolder(QString()));
}

QTEST_GUILESS_MAIN(TstFileManip)
#include "tst_filemanip.moc"
