/*
 * Tests the registry layer. SystemRegistry reads values from a Wine prefix's system.reg, in the
 * 64-bit key or its Wow6432Node copy, and keeps the program's own values in a separate INI store.
 * readWineRegistryValue and wineToNativePath, which maps drive paths into the prefix, are also
 * tested on their own. Each test builds a temporary prefix with writeFile and systemReg.
 * SystemRegistry gets an explicit prefix and store path, or takes them from WINEPREFIX and
 * XDG_CONFIG_HOME. The last test installs a MemoryRegistry with setRegistry so that SetKeyValue
 * and QueryValue go through it, then restores the default registry.
 */
#include "platform/registry.h"
#include "platform/wineprefix.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kv;

// Lets addColumn and QFETCH carry std::optional<QString>, used where the expected result may be
// absent.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace QTest {
// Prints an absent optional as "nothing" and a present one as its text, so a failing QCOMPARE on
// optionals shows both sides.
template <>
char *toString(const std::optional<QString> &value)
{
    return value ? QTest::toString(*value) : qstrdup("nothing");
}
} // namespace QTest

namespace {

// Single backslashes here, while system.reg doubles them and may differ in case, so the reader has
// to undouble and compare without regard to case.
const QString kFalcon = QStringLiteral("SOFTWARE\\Microprose\\Falcon\\4.0");

// Makes any missing parent folders and writes the bytes, recording a test failure if the file
// cannot be opened.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Returns empty bytes when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A system.reg as Wine writes it, with the given key and value lines.
QByteArray systemReg(const QByteArray &body)
{
    // The fixed part already holds a baseDir value under another key, so every test also checks
    // that only values under the asked key count.
    return "WINE REGISTRY Version 2\n"
           ";; All keys relative to \\\\Machine\n\n"
           "#arch=win64\n\n"
           "[Software\\\\Classes] 1700000000\n"
           "#time=1d9f0c3a2b4e5f6\n"
           "\"baseDir\"=\"C:\\\\Wrong\"\n\n"
        + body;
}

} // namespace

class TstRegistry : public QObject {
    Q_OBJECT
private slots:
    void readsAValueOfAKeyInEitherView_data();
    void readsAValueOfAKeyInEitherView();
    void unescapesTextAndReadsNumbers_data();
    void unescapesTextAndReadsNumbers();
    void givesNothingForAMissingPrefixKeyOrValue_data();
    void givesNothingForAMissingPrefixKeyOrValue();
    void mapsDrivePathsIntoThePrefix();
    void refusesPathsThatLeadNowhere_data();
    void refusesPathsThatLeadNowhere();
    void readsTheSimulatorsKeyFromThePrefixNamedByTheEnvironment();
    void keepsTheProgramsOwnValuesInItsOwnStore();
    void putsTheOwnStoreInTheUsersConfigurationFolder();
    void neverWritesTheSimulatorsRegistry();
    void routesTheProgramsCallsThroughTheInstalledRegistry();
};

void TstRegistry::readsAValueOfAKeyInEitherView_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // Key names and string values double their backslashes in the file, and the reader gives back
    // single ones.
    QTest::newRow("64-bit view")
        << QByteArray("[Software\\\\Microprose\\\\Falcon\\\\4.0] 1700000000\n"
                      "#time=1d9\n\"baseDir\"=\"C:\\\\Falcon4\"\n")
        << "C:\\Falcon4";
    QTest::newRow("32-bit view")
        << QByteArray("[Software\\\\Wow6432Node\\\\Microprose\\\\Falcon\\\\4.0] 1700000000\n"
                      "\"baseDir\"=\"C:\\\\Falcon32\"\n")
        << "C:\\Falcon32";
    // When both views hold the value, the Wow6432Node copy wins. When that copy has the key but
    // not the value, the other view is used.
    QTest::newRow("the 32-bit view wins when both hold the value")
        << QByteArray("[Software\\\\Microprose\\\\Falcon\\\\4.0] 1\n\"baseDir\"=\"C:\\\\Native\"\n"
                      "[Software\\\\Wow6432Node\\\\Microprose\\\\Falcon\\\\4.0] 1\n"
                      "\"baseDir\"=\"C:\\\\Falcon32\"\n")
        << "C:\\Falcon32";
    QTest::newRow("the other view when one lacks the value")
        << QByteArray("[Software\\\\Wow6432Node\\\\Microprose\\\\Falcon\\\\4.0] 1\n\"x\"=\"1\"\n"
                      "[Software\\\\Microprose\\\\Falcon\\\\4.0] 1\n\"baseDir\"=\"C:\\\\Native\"\n")
        << "C:\\Native";
    QTest::newRow("key and value names in another case, CR LF lines")
        << QByteArray("[SOFTWARE\\\\MICROPROSE\\\\falcon\\\\4.0] 1700000000\r\n"
                      "\"BASEDIR\"=\"C:\\\\Falcon4\"\r\n")
        << "C:\\Falcon4";
    // The sub-key comes first here, so a lookup that matched on a name prefix alone would reach it
    // before the real key.
    QTest::newRow("a key whose name starts alike is another key")
        << QByteArray("[Software\\\\Microprose\\\\Falcon\\\\4.0\\\\Sub] 1\n\"baseDir\"=\"C:\\\\Sub\"\n"
                      "[Software\\\\Microprose\\\\Falcon\\\\4.0] 1\n\"baseDir\"=\"C:\\\\Falcon4\"\n")
        << "C:\\Falcon4";
}

void TstRegistry::readsAValueOfAKeyInEitherView()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    writeFile(prefix.filePath("system.reg"), systemReg(body));

    SystemRegistry reg(prefix.path(), prefix.filePath("store.ini"));
    // The root may be given as the kLocalMachine constant or as a short name in lower case.
    QCOMPARE(reg.readValue(kLocalMachine, kFalcon, "baseDir"), std::optional<QString>(expected));
    QCOMPARE(reg.readValue("hklm", kFalcon, "baseDir"), std::optional<QString>(expected));
}

void TstRegistry::unescapesTextAndReadsNumbers_data()
{
    QTest::addColumn<QByteArray>("valueLine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<QString>>("expected");

    using V = std::optional<QString>;
    // Text uses C-style escapes. \x takes up to four hex digits, so in "Caf\x00e9a" the escape
    // ends after 00e9 and the 'a' stays a letter, while \xe9 ends at the closing quote.
    QTest::newRow("backslashes") << QByteArray("\"v\"=\"C:\\\\Games\\\\Falcon 4\\\\\"") << "v"
                                 << V("C:\\Games\\Falcon 4\\");
    QTest::newRow("quote") << QByteArray("\"v\"=\"say \\\"hi\\\"\"") << "v" << V("say \"hi\"");
    QTest::newRow("four-digit hex escape before a hex letter")
        << QByteArray("\"v\"=\"Caf\\x00e9a\"") << "v" << V(QString::fromUtf8("Caféa"));
    QTest::newRow("short hex escape") << QByteArray("\"v\"=\"Caf\\xe9\"") << "v"
                                      << V(QString::fromUtf8("Café"));
    QTest::newRow("C escapes") << QByteArray("\"v\"=\"a\\tb\\nc\"") << "v" << V("a\tb\nc");
    QTest::newRow("octal escape") << QByteArray("\"v\"=\"a\\0\"") << "v" << V(QString("a") + QChar(0));
    QTest::newRow("escaped name") << QByteArray("\"my \\\"v\\\"\"=\"x\"") << "my \"v\"" << V("x");
    // '@' names the default value, which is asked for with an empty name.
    QTest::newRow("default value") << QByteArray("@=\"def\"") << "" << V("def");
    // dword values come back as unsigned decimal text: 0000001f gives "31", and ffffffff gives
    // "4294967295".
    QTest::newRow("32-bit number") << QByteArray("\"v\"=dword:0000001f") << "v" << V("31");
    QTest::newRow("largest number") << QByteArray("\"v\"=dword:ffffffff") << "v" << V("4294967295");
    // Only plain strings and dwords are read. str(2), hex and an unterminated string give nothing,
    // while an empty string is a present empty value.
    QTest::newRow("expandable text is another type") << QByteArray("\"v\"=str(2):\"%x%\"") << "v" << V();
    QTest::newRow("binary is another type") << QByteArray("\"v\"=hex:01,02,\\\n  03") << "v" << V();
    QTest::newRow("unterminated text") << QByteArray("\"v\"=\"abc") << "v" << V();
    QTest::newRow("empty text") << QByteArray("\"v\"=\"\"") << "v" << V("");
}

void TstRegistry::unescapesTextAndReadsNumbers()
{
    QFETCH(QByteArray, valueLine);
    QFETCH(QString, name);
    QFETCH(std::optional<QString>, expected);
    QTemporaryDir prefix;
    writeFile(prefix.filePath("system.reg"),
              systemReg("[Software\\\\Microprose\\\\Falcon\\\\4.0] 1700000000\n" + valueLine + "\n"));

    QCOMPARE(readWineRegistryValue(prefix.filePath("system.reg"), kFalcon, name), expected);
}

void TstRegistry::givesNothingForAMissingPrefixKeyOrValue_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no system.reg at all
    QTest::addColumn<QString>("name");

    const QByteArray falcon =
        systemReg("[Software\\\\Microprose\\\\Falcon\\\\4.0] 1\n\"curTheater\"=\"korea\"\n");
    QTest::newRow("no registry file") << QByteArray() << "baseDir";
    QTest::newRow("key missing (only another key holds the name)") << systemReg("") << "baseDir";
    QTest::newRow("value missing") << falcon << "baseDir";
    // The explicit length keeps the leading NUL byte in the data.
    QTest::newRow("garbage file") << QByteArray("\0\xff[\"\\", 5) << "baseDir";
}

void TstRegistry::givesNothingForAMissingPrefixKeyOrValue()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QTemporaryDir prefix;
    // The empty row writes no file, so the prefix has no system.reg.
    if (!file.isEmpty())
        writeFile(prefix.filePath("system.reg"), file);

    SystemRegistry reg(prefix.path(), prefix.filePath("store.ini"));
    QCOMPARE(reg.readValue(kLocalMachine, kFalcon, name), std::nullopt);
    // A prefix folder that does not exist also gives nothing rather than an error.
    SystemRegistry noPrefix(prefix.filePath("nowhere"), prefix.filePath("store.ini"));
    QCOMPARE(noPrefix.readValue(kLocalMachine, kFalcon, name), std::nullopt);
}

void TstRegistry::mapsDrivePathsIntoThePrefix()
{
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath("drive_c/Games/Falcon4");
    const QString falcon = prefix.filePath("drive_c/Games/Falcon4");

    // Without dosdevices, drive C is drive_c; the rest is found whatever its case.
    QCOMPARE(wineToNativePath(prefix.path(), "C:\\GAMES\\falcon4"), std::optional<QString>(falcon));
    // A trailing backslash becomes a trailing '/', also for the bare drive root.
    QCOMPARE(wineToNativePath(prefix.path(), "c:\\games\\falcon4\\"),
             std::optional<QString>(falcon + "/"));
    QCOMPARE(wineToNativePath(prefix.path(), "C:\\"),
             std::optional<QString>(prefix.filePath("drive_c") + "/"));

    // With dosdevices, each drive letter is its symbolic link.
    QDir(prefix.path()).mkpath("dosdevices");
    QDir(prefix.path()).mkpath("elsewhere/Sim");
    // The c: link is relative to dosdevices and the d: link is absolute, and both are followed.
    // The result keeps the link in the path instead of its target.
    QVERIFY(QFile::link("../drive_c", prefix.filePath("dosdevices/c:")));
    QVERIFY(QFile::link(prefix.filePath("elsewhere"), prefix.filePath("dosdevices/d:")));
    QCOMPARE(wineToNativePath(prefix.path(), "C:\\Games\\Falcon4"),
             std::optional<QString>(prefix.filePath("dosdevices/c:/Games/Falcon4")));
    QCOMPARE(wineToNativePath(prefix.path(), "D:\\SIM"),
             std::optional<QString>(prefix.filePath("dosdevices/d:/Sim")));
    QVERIFY(QFileInfo(*wineToNativePath(prefix.path(), "D:\\SIM")).isDir());

    // A native path passes through, found without regard to case.
    QCOMPARE(wineToNativePath(prefix.path(), prefix.path() + "/DRIVE_C/games"),
             std::optional<QString>(prefix.filePath("drive_c/Games")));
}

void TstRegistry::refusesPathsThatLeadNowhere_data()
{
    QTest::addColumn<QString>("path");
    // Only C has a mapping here, through drive_c, so E leads nowhere. Relative, UNC and empty
    // paths are refused outright.
    QTest::newRow("drive without a mapping") << "E:\\Falcon4";
    QTest::newRow("relative path") << "Falcon4\\bin";
    QTest::newRow("UNC path") << "\\\\server\\share\\Falcon4";
    QTest::newRow("empty") << "";
}

void TstRegistry::refusesPathsThatLeadNowhere()
{
    QFETCH(QString, path);
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath("drive_c");
    QCOMPARE(wineToNativePath(prefix.path(), path), std::nullopt);
    // Without a prefix no drive leads anywhere.
    QCOMPARE(wineToNativePath(QString(), "C:\\Falcon4"), std::nullopt);
}

void TstRegistry::readsTheSimulatorsKeyFromThePrefixNamedByTheEnvironment()
{
    QTemporaryDir prefix;
    writeFile(prefix.filePath("system.reg"),
              systemReg("[Software\\\\Wow6432Node\\\\Microprose\\\\Falcon\\\\4.0] 1\n"
                        "\"baseDir\"=\"C:\\\\Falcon4\"\n"));
    QDir(prefix.path()).mkpath("drive_c/falcon4");

    const QByteArray saved = qgetenv("WINEPREFIX");
    // With no arguments, SystemRegistry takes its prefix from WINEPREFIX. The variable is put back
    // before any check runs. baseDir then maps to drive_c/falcon4, a folder spelt in another case
    // than the stored value.
    qputenv("WINEPREFIX", prefix.path().toLocal8Bit());
    SystemRegistry reg;
    const auto baseDir = reg.readValue(kLocalMachine, kFalcon, "baseDir");
    const auto native = reg.toNativePath(baseDir.value_or(QString()));
    qputenv("WINEPREFIX", saved);

    QCOMPARE(baseDir, std::optional<QString>("C:\\Falcon4"));
    QCOMPARE(native, std::optional<QString>(prefix.filePath("drive_c/falcon4")));
    // An empty saved WINEPREFIX counts as unset, and winePrefix then falls back to .wine in the
    // home folder.
    QCOMPARE(winePrefix(), saved.isEmpty() ? QDir::homePath() + "/.wine" : QString(saved));
}

void TstRegistry::keepsTheProgramsOwnValuesInItsOwnStore()
{
    QTemporaryDir dir;
    // None of the store's folders exist yet. The writeValue call below has to create them, which
    // the check right after it confirms.
    const QString store = dir.filePath("cfg/Kelvane/registry.ini");
    SystemRegistry reg(dir.filePath("prefix"), store);

    QCOMPARE(reg.readValue(kLocalMachine, kOwnKey, "Version"), std::nullopt);
    QVERIFY(reg.writeValue(kLocalMachine, kOwnKey, "Version", "3.0.2"));
    QVERIFY(QFileInfo::exists(store));
    // Key and value names in the store match without regard to case.
    QCOMPARE(reg.readValue(kLocalMachine, "software\\kelvane", "VERSION"),
             std::optional<QString>("3.0.2"));

    // Rewriting replaces the value; awkward characters survive the round trip.
    const QString awkward = QStringLiteral("a=b\\c\r\n[d]é");
    QVERIFY(reg.writeValue(kLocalMachine, kOwnKey, "Version", "3.1.0"));
    // The value name holds '[' and '='. The value holds a backslash, CR LF and a non-ASCII letter,
    // and all of these must come back unchanged through the INI store.
    QVERIFY(reg.writeValue(kLocalMachine, kOwnKey, "[odd=name]", awkward));
    QVERIFY(reg.writeValue(kCurrentUser, "SOFTWARE\\Kelvane\\Sub", "Version", "user"));

    // A second instance over the same store reads the values, so each write has reached the file
    // already.
    SystemRegistry again(dir.filePath("prefix"), store);
    QCOMPARE(again.readValue(kLocalMachine, kOwnKey, "Version"), std::optional<QString>("3.1.0"));
    QCOMPARE(again.readValue(kLocalMachine, kOwnKey, "[odd=name]"), std::optional<QString>(awkward));
    QCOMPARE(again.readValue("HKCU", "SOFTWARE\\Kelvane\\Sub", "Version"),
             std::optional<QString>("user"));
    // HKLM and HKCU are kept apart, and so are a key and its sub-key.
    QCOMPARE(again.readValue(kCurrentUser, kOwnKey, "Version"), std::nullopt);
    // The rewrite replaced the value in place, so "Version=" occurs only once for the HKLM key and
    // once for the HKCU sub-key.
    QCOMPARE(readFile(store).count("Version="), 2);
}

void TstRegistry::putsTheOwnStoreInTheUsersConfigurationFolder()
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The store path follows XDG_CONFIG_HOME: a fixed subfolder of it, holding registry.ini.
    const QString path = SystemRegistry::ownStorePath();
    SystemRegistry reg;
    const bool written = reg.writeValue(kLocalMachine, kOwnKey, "Version", "1.2.3");
    const auto read = reg.readValue(kLocalMachine, kOwnKey, "Version");
    qputenv("XDG_CONFIG_HOME", saved);

    QCOMPARE(path, config.filePath("Kelvane/registry.ini"));
    QVERIFY(written);
    QCOMPARE(read, std::optional<QString>("1.2.3"));
    QVERIFY(readFile(path).contains("Version=1.2.3"));
}

void TstRegistry::neverWritesTheSimulatorsRegistry()
{
    QTemporaryDir prefix;
    const QByteArray reg = systemReg("[Software\\\\Microprose\\\\Falcon\\\\4.0] 1\n"
                                     "\"baseDir\"=\"C:\\\\Falcon4\"\n");
    writeFile(prefix.filePath("system.reg"), reg);
    SystemRegistry registry(prefix.path(), prefix.filePath("store.ini"));

    // Writing the simulator's key is refused. Neither system.reg nor the store is touched, and the
    // store file is not even created.
    QVERIFY(!registry.writeValue(kLocalMachine, kFalcon, "baseDir", "C:\\Other"));
    QCOMPARE(readFile(prefix.filePath("system.reg")), reg);
    QVERIFY(!QFileInfo::exists(prefix.filePath("store.ini")));

    // A store that cannot be written reports it.
    writeFile(prefix.filePath("blocker"), "file");
    // The store lies under a regular file, so its folder cannot be made and writeValue returns
    // false.
    SystemRegistry blocked(prefix.path(), prefix.filePath("blocker/registry.ini"));
    QVERIFY(!blocked.writeValue(kLocalMachine, kOwnKey, "Version", "1"));
}

void TstRegistry::routesTheProgramsCallsThroughTheInstalledRegistry()
{
    MemoryRegistry memory;
    // While installed, the memory registry answers the free functions. Lookup there ignores case
    // and a trailing backslash in the key.
    setRegistry(&memory);
    QVERIFY(SetKeyValue(kLocalMachine, kOwnKey, "Version", "2.0.0"));
    QCOMPARE(QueryValue("hklm", "Software\\KELVANE\\", "version"), std::optional<QString>("2.0.0"));
    QCOMPARE(QueryValue(kCurrentUser, kOwnKey, "Version"), std::nullopt);
    // Once the registry is not writable, SetKeyValue returns false and the stored value stays.
    memory.setWritable(false);
    QVERIFY(!SetKeyValue(kLocalMachine, kOwnKey, "Version", "2.0.1"));
    QCOMPARE(QueryValue(kLocalMachine, kOwnKey, "Version"), std::optional<QString>("2.0.0"));
    // Passing nullptr puts the default SystemRegistry back.
    setRegistry(nullptr);
    QVERIFY(dynamic_cast<SystemRegistry *>(&registry()));
}

QTEST_GUILESS_MAIN(TstRegistry)
#include "tst_registry.moc"
