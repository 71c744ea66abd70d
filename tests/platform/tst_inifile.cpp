/*
 * Exercises kv::IniFile, a line-preserving INI document that is built from bytes or a file,
 * queried by section and key, edited with setValue and written back. The tests fix the lookup
 * rules: names are trimmed and matched without regard to case, the first match wins, and values
 * are trimmed and unquoted. They fix where edits land: in place, after the last non-blank line of
 * the section, or as a new section at the end. Untouched lines must come out byte for byte with CR
 * LF endings. Values read as UTF-8 when valid and as Latin-1 otherwise, and are written in the
 * file name encoding; load and save handle a missing file and a missing folder.
 */
#include "platform/fileerror.h"
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kv::IniFile;

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void findsSectionsAndKeysWithoutRegardToCase_data();
    void findsSectionsAndKeysWithoutRegardToCase();
    void givesTheDefaultForAMissingKeyOrSection();
    void readsValuesWithoutSurroundingBlanksOrMatchingQuotes_data();
    void readsValuesWithoutSurroundingBlanksOrMatchingQuotes();
    void takesTheFirstOfRepeatedSectionsAndKeys();
    void replacesAnExistingValueInPlaceKeepingTheKeySpelling();
    void appendsANewKeyAfterTheLastLineOfItsSection();
    void appendsANewSectionAtTheEndOfTheFile();
    void keepsCommentsBlankAndUnknownLinesByteForByte();
    void writesEveryLineWithCrLf();
    void keepsEveryLatin1Byte();
    void readsAValueAsUtf8WhenValidElseAsLatin1_data();
    void readsAValueAsUtf8WhenValidElseAsLatin1();
    void writesAValueInTheFileNameEncodingAndKeepsOtherLines();
    void writesLineBreaksInAValueAsBlanks();
    void readsAMissingFileAsEmpty();
    void savesAndLoadsAFile();
    void refusesToSaveIntoAMissingFolder();
};

void TestIniFile::findsSectionsAndKeysWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::newRow("as written") << "LAST_SETT" << "ZOOM";
    QTest::newRow("lower case") << "last_sett" << "zoom";
    QTest::newRow("mixed case") << "Last_Sett" << "Zoom";
    QTest::newRow("blanks around the names") << " LAST_SETT " << " Zoom\t";
}

void TestIniFile::findsSectionsAndKeysWithoutRegardToCase()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    // Both sections hold a key spelt like ZOOM, and only the one in [Last_Sett] holds 3. So a
    // match shows that the section, and not only the key, is found regardless of case and
    // surrounding blanks.
    const IniFile doc = IniFile::fromBytes("[SYSTEM]\r\nZOOM=1\r\n[Last_Sett]\r\nzOOm=3\r\n");
    QCOMPARE(doc.value(section, key), QStringLiteral("3"));
}

void TestIniFile::givesTheDefaultForAMissingKeyOrSection()
{
    // EMPTY= is a present key with an empty value, so value returns an empty string rather than
    // the default. A line without '=' is no key at all.
    const IniFile doc = IniFile::fromBytes("[A]\r\nK=1\r\nEMPTY=\r\nNOEQUALS\r\n");
    QCOMPARE(doc.value("A", "MISSING", "dflt"), QStringLiteral("dflt"));
    QCOMPARE(doc.value("B", "K", "dflt"), QStringLiteral("dflt"));
    QCOMPARE(doc.value("A", "NOEQUALS", "dflt"), QStringLiteral("dflt"));
    QCOMPARE(doc.value("A", "EMPTY", "dflt"), QString());
    QVERIFY(doc.find("A", "EMPTY").has_value());
    QVERIFY(!doc.find("A", "MISSING").has_value());
}

void TestIniFile::readsValuesWithoutSurroundingBlanksOrMatchingQuotes_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");
    // The value is trimmed of blanks first. Then one pair of matching quotes, single or double, is
    // stripped from both ends, which keeps the blanks inside them. Quotes that don't pair or that
    // sit inside the value stay, and only the first '=' separates key from value.
    QTest::newRow("blanks") << QByteArray("K =  a b \t") << "a b";
    QTest::newRow("double quotes") << QByteArray("K=\" a \"") << " a ";
    QTest::newRow("single quotes") << QByteArray("K='x'") << "x";
    QTest::newRow("empty quotes") << QByteArray("K=\"\"") << "";
    QTest::newRow("unmatched quotes kept") << QByteArray("K=\"x'") << "\"x'";
    QTest::newRow("lone quote kept") << QByteArray("K=\"") << "\"";
    QTest::newRow("inner quotes kept") << QByteArray("K=a\"b\"") << "a\"b\"";
    QTest::newRow("second equals is value") << QByteArray("K=a=b") << "a=b";
    QTest::newRow("ctrl-z counts as blank") << QByteArray("K=v\x1a") << "v";
}

void TestIniFile::readsValuesWithoutSurroundingBlanksOrMatchingQuotes()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    const IniFile doc = IniFile::fromBytes("[S]\r\n" + line + "\r\n");
    QCOMPARE(doc.value("S", "K", "dflt"), expected);
}

void TestIniFile::takesTheFirstOfRepeatedSectionsAndKeys()
{
    // [S] and [s] are one section, and K and k one key, so only the first occurrence is read. That
    // makes ONLY in the repeated header invisible, and setValue rewrites just the first K line.
    IniFile doc = IniFile::fromBytes("[S]\r\nK=1\r\nk=2\r\n[s]\r\nK=3\r\nONLY=4\r\n");
    QCOMPARE(doc.value("S", "K"), QStringLiteral("1"));
    QCOMPARE(doc.value("S", "ONLY", "dflt"), QStringLiteral("dflt"));
    doc.setValue("S", "K", "9");
    QCOMPARE(doc.toBytes(), QByteArray("[S]\r\nK=9\r\nk=2\r\n[s]\r\nK=3\r\nONLY=4\r\n"));
}

void TestIniFile::replacesAnExistingValueInPlaceKeepingTheKeySpelling()
{
    // The edited line becomes key=value with the key spelt as in the file but with the blanks
    // around key and value dropped.
    IniFile doc = IniFile::fromBytes("[Last_Sett]\r\n  Zoom = 1 \r\nX=2\r\n");
    doc.setValue("LAST_SETT", "ZOOM", "4");
    QCOMPARE(doc.toBytes(), QByteArray("[Last_Sett]\r\nZoom=4\r\nX=2\r\n"));
    QCOMPARE(doc.value("last_sett", "zoom"), QStringLiteral("4"));
}

void TestIniFile::appendsANewKeyAfterTheLastLineOfItsSection()
{
    // The new key in [A] goes right after "; note", the last non-blank line, so both blank lines
    // stay between it and [B]. In [B], the last section, the new key goes at the end of the file.
    IniFile doc = IniFile::fromBytes("[A]\r\nK1=1\r\n; note\r\n\r\n\r\n[B]\r\nK=2\r\n");
    doc.setValue("a", "K2", "x");
    doc.setValue("B", "K3", "y");
    QCOMPARE(doc.toBytes(),
             QByteArray("[A]\r\nK1=1\r\n; note\r\nK2=x\r\n\r\n\r\n[B]\r\nK=2\r\nK3=y\r\n"));
    QCOMPARE(doc.value("A", "K2"), QStringLiteral("x"));
    // The moved blank lines are no keys: an existing key is still found and
    // replaced in its place.
    doc.setValue("A", "K1", "z");
    QCOMPARE(doc.toBytes(),
             QByteArray("[A]\r\nK1=z\r\n; note\r\nK2=x\r\n\r\n\r\n[B]\r\nK=2\r\nK3=y\r\n"));
}

void TestIniFile::appendsANewSectionAtTheEndOfTheFile()
{
    // The first setValue for a section appends its header at the end. Later keys for that section
    // join it there even after another section was added, as VERSION shows, and an empty value is
    // written as "KEY=".
    IniFile doc;
    QVERIFY(doc.isEmpty());
    doc.setValue("SYSTEM", "APPLICATION", "Kelvane");
    doc.setValue("FILES", "L2_FILE", "");
    doc.setValue("SYSTEM", "VERSION", "1.0.0");
    QCOMPARE(doc.toBytes(), QByteArray("[SYSTEM]\r\nAPPLICATION=Kelvane\r\nVERSION=1.0.0\r\n"
                                       "[FILES]\r\nL2_FILE=\r\n"));

    // Input whose last line has no line break still gets CR LF after that line before the new
    // section.
    IniFile withText = IniFile::fromBytes("; only a comment");
    withText.setValue("NEW", "K", "v");
    QCOMPARE(withText.toBytes(), QByteArray("; only a comment\r\n[NEW]\r\nK=v\r\n"));
}

void TestIniFile::keepsCommentsBlankAndUnknownLinesByteForByte()
{
    // A comment, text before any section and a header without ']' are kept verbatim, and so are
    // the inner blanks of a key line that is never edited.
    const QByteArray text = "; header comment\r\n"
                            "stray line before any section\r\n"
                            "\r\n"
                            "[S]\r\n"
                            "  ; indented comment = not a key\r\n"
                            "   Key   =   spaced value   \r\n"
                            "line without equals\r\n"
                            "[broken header\r\n"
                            "\t\r\n";
    IniFile doc = IniFile::fromBytes(text);
    QCOMPARE(doc.toBytes(), text);
    // A line starting with ';' is not a key even when it contains '='.
    QCOMPARE(doc.value("S", "; indented comment", "dflt"), QStringLiteral("dflt"));
    // "[broken header" is no header, so OTHER still belongs to [S]. It lands after that line,
    // ahead of the tab-only line, which counts as blank.
    doc.setValue("S", "OTHER", "1");
    QCOMPARE(doc.toBytes(), QByteArray("; header comment\r\n"
                                       "stray line before any section\r\n"
                                       "\r\n"
                                       "[S]\r\n"
                                       "  ; indented comment = not a key\r\n"
                                       "   Key   =   spaced value   \r\n"
                                       "line without equals\r\n"
                                       "[broken header\r\n"
                                       "OTHER=1\r\n"
                                       "\t\r\n"));
}

void TestIniFile::writesEveryLineWithCrLf()
{
    // Bare LF and CR LF are both accepted as line ends, and a last line without a break is still
    // read. Output ends every line with CR LF, and empty input gives empty output.
    const IniFile doc = IniFile::fromBytes("[S]\nA=1\r\n\nB=2");
    QCOMPARE(doc.value("S", "B"), QStringLiteral("2"));
    QCOMPARE(doc.toBytes(), QByteArray("[S]\r\nA=1\r\n\r\nB=2\r\n"));
    QCOMPARE(IniFile::fromBytes(QByteArray()).toBytes(), QByteArray());
}

void TestIniFile::keepsEveryLatin1Byte()
{
    QByteArray value;
    // Collects every byte from 1 to 255 except CR and LF. Many of these bytes are not valid UTF-8,
    // so the whole value must come back through the Latin-1 path.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            value.append(char(b));
    }
    // Bracket the bytes so that the trimming of blanks does not touch them.
    const QByteArray text = "[S\xe9]\r\n; \xff\xfe comment\r\nK\xe4=<" + value + ">\r\n";
    IniFile doc = IniFile::fromBytes(text);
    QCOMPARE(doc.toBytes(), text);
    // Header and key are Latin-1 bytes in the file and are looked up by Latin-1 strings in another
    // case.
    QCOMPARE(doc.value(QString::fromLatin1("S\xc9"), QString::fromLatin1("K\xc4")).toLatin1(),
             "<" + value + ">");

    // A value set here is written in the file name encoding and reads back.
    doc.setValue("T", "K", QString::fromLatin1("\xa0\xe9\xff"));
    // Each of the three characters becomes two bytes in the expected output, and reading those
    // bytes back decodes them as UTF-8.
    QVERIFY(doc.toBytes().endsWith("[T]\r\nK=\xc2\xa0\xc3\xa9\xc3\xbf\r\n"));
    QCOMPARE(IniFile::fromBytes(doc.toBytes()).value("T", "K"), QString::fromLatin1("\xa0\xe9\xff"));
}

void TestIniFile::readsAValueAsUtf8WhenValidElseAsLatin1_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("value");
    // Valid UTF-8 decodes as UTF-8. Bytes that are not valid UTF-8, including a sequence cut off
    // at the end, decode one character per byte as Latin-1.
    QTest::newRow("Cyrillic in UTF-8") << QByteArray("/home/maker/\xd0\xa2\xd0\xb5\xd0\xb0\xd1\x82\xd1\x80/")
                                       << QStringLiteral("/home/maker/Театр/");
    QTest::newRow("Latin-1 from Windows") << QByteArray("C:\\Th\xe9\xe2tre") << QStringLiteral("C:\\Théâtre");
    QTest::newRow("cut-off UTF-8 sequence") << QByteArray("a\xd0") << QStringLiteral("aÐ");
    QTest::newRow("plain ASCII") << QByteArray("/a/b.l2") << QStringLiteral("/a/b.l2");
}

void TestIniFile::readsAValueAsUtf8WhenValidElseAsLatin1()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, value);
    const QByteArray text = "[FILES]\r\nL2_file=" + bytes + "\r\n";
    const IniFile doc = IniFile::fromBytes(text);
    QCOMPARE(doc.value("FILES", "L2_file"), value);
    // However a value was decoded, an unedited document reproduces the input bytes.
    QCOMPARE(doc.toBytes(), text);
}

void TestIniFile::writesAValueInTheFileNameEncodingAndKeepsOtherLines()
{
    // A file edited on both systems: the Latin-1 line stays as it was.
    const QByteArray windowsLine = "BIN_file=C:\\Th\xe9\xe2tre\\texture.bin";
    // Only the edited line is re-encoded, so a file can keep both encodings side by side.
    IniFile doc = IniFile::fromBytes("[FILES]\r\n" + windowsLine + "\r\nL2_file=x\r\n");
    const QString path = QStringLiteral("/home/maker/Театр/theater.l2");
    doc.setValue("FILES", "L2_file", path);
    QCOMPARE(doc.toBytes(), "[FILES]\r\n" + windowsLine + "\r\nL2_file=" + QFile::encodeName(path) + "\r\n");
    QCOMPARE(IniFile::fromBytes(doc.toBytes()).value("FILES", "L2_file"), path);
}

void TestIniFile::writesLineBreaksInAValueAsBlanks()
{
    IniFile doc;
    // CR and LF each become one blank, so "\r\n" gives two blanks. The text after them stays in
    // the value and cannot open a section or a key.
    doc.setValue("S", "K", "a\r\n[EVIL]\nX=1");
    QCOMPARE(doc.toBytes(), QByteArray("[S]\r\nK=a  [EVIL] X=1\r\n"));
    QCOMPARE(doc.value("EVIL", "X", "dflt"), QStringLiteral("dflt"));
}

void TestIniFile::readsAMissingFileAsEmpty()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A path that does not exist loads as an empty document rather than failing.
    const IniFile doc = IniFile::load(dir.filePath("absent.ini"));
    QVERIFY(doc.isEmpty());
    QCOMPARE(doc.value("S", "K", "dflt"), QStringLiteral("dflt"));
}

void TestIniFile::savesAndLoadsAFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("KV.ini");
    IniFile doc;
    doc.setValue("S", "K", QString::fromLatin1("v\xe9"));
    doc.save(path);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[S]\r\nK=v\xc3\xa9\r\n"));
    // The file holds exactly the toBytes form, and lookup after load still ignores case.
    QCOMPARE(IniFile::load(path).value("s", "k"), QString::fromLatin1("v\xe9"));
}

void TestIniFile::refusesToSaveIntoAMissingFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("missing/KV.ini");
    IniFile doc;
    doc.setValue("S", "K", "v");
    // save signals failure by throwing kv::FileError, whose message must name the path; reaching
    // QFAIL means nothing was thrown.
    try {
        doc.save(path);
        QFAIL("saving into a missing folder succeeded");
    } catch (const kv::FileError &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
