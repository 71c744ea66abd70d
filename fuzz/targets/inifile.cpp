// "KV.ini" through the INI engine, read and rewritten as the program does.
#include "core/inikeys.h"
#include "core/settings.h"
#include "fuzz/fuzztarget.h"
#include "platform/inifile.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// A key the program has just written reads back as written, before and
// after the document goes through its bytes.
void expectValue(const kv::IniFile &doc, const QString &section, const QString &key,
                 const QString &expected)
{
    // A key that is missing reads as nullopt, which also differs from expected and aborts.
    if (doc.find(section, key) != std::optional<QString>(expected)) {
        std::fprintf(stderr, "[%s] %s does not read back as written\n", qPrintable(section),
                     qPrintable(key));
        std::abort();
    }
}

} // namespace

static void run(const uint8_t *data, size_t size)
{
    // Any bytes give a document. The reads that follow are made only to exercise the parser, and
    // their results are discarded.
    kv::IniFile doc = kv::IniFile::fromBytes(kv::fuzz::bytes(data, size));
    (void)doc.isEmpty();
    (void)doc.value("SYSTEM", "Version", "none");
    (void)doc.find("files", "L2_FILE");
    (void)kv::ReadIniValue(doc, "COLORS", "Airports");
    (void)kv::ReadIniValue(doc, "HEIGHT_COL_LIST", "ListNumber");

    kv::WriteIniValue(doc, "SYSTEM", "Version", "1.2.3");
    // The value holds a CR and an LF. The checks below require each to read back as a space, so a
    // value can never break its line and start a new key.
    kv::WriteIniValue(doc, "FILES", "DDS_Path", "/home/u/t\r\nexture/");
    doc.setValue("New Section", "key", "value");
    // Going through the bytes and back checks that the serialised form keeps what was just
    // written, whatever the fuzzed input held.
    const kv::IniFile again = kv::IniFile::fromBytes(doc.toBytes());
    for (const kv::IniFile *d : {static_cast<const kv::IniFile *>(&doc), &again}) {
        // The lookups use a different letter case from the writes, so this aborts unless section
        // and key names match regardless of case.
        expectValue(*d, "system", "version", "1.2.3");
        expectValue(*d, "Files", "dds_path", "/home/u/t  exture/");
        expectValue(*d, "NEW SECTION", "KEY", "value");
    }
}

static std::vector<QByteArray> seeds()
{
    // The file the program writes with every option at its default.
    kv::IniFile written;
    // This seed mixes strings, a path with backslashes, hex colours and a number, as the program
    // writes them.
    kv::WriteIniValue(written, "SYSTEM", "Application", "Kelvane");
    kv::WriteIniValue(written, "SYSTEM", "Version", "1.0.0");
    kv::WriteIniValue(written, "FILES", "L2_file", "C:\\Falcon4\\terrdata\\korea\\terrain\\theater.l2");
    kv::WriteIniHex(written, "COLORS", "Airports", 0x808000);
    kv::WriteIniNumber(written, "HEIGHT_COL_LIST", "ListNumber", 2);
    kv::WriteIniHex(written, "HEIGHT_COL_LIST", "ListCol1", 0xD3F7FF);
    // The hand-written seeds cover comments, quoted values, padding, a section repeated in another
    // case, a key before any section, an unclosed bracket, an empty key name and bytes outside
    // ASCII.
    return {
        written.toBytes(),
        "; comment\r\n[System]\r\n  version = \"2.0\" \r\n\r\n[files]\nl2_file='/t/theater.l2'\n"
        "[SYSTEM]\r\nVersion=shadowed\r\n",
        "key before=any section\r\n[unclosed\r\n=no name\r\n[ Colors ]\r\nAIRPORTS=\xe9\xff\x1a\r\n",
    };
}

// Registered under the name "inifile".
KV_FUZZ_TARGET(inifile, run, seeds);
