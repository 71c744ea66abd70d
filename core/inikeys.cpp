/*
 * Reads and writes single INI keys, either on a document already loaded in memory or by loading
 * the file for one key and saving it again. The file forms wrap the in-memory forms and turn a
 * FileError into an empty text or a false result.
 */
#include "core/inikeys.h"
#include "platform/fileerror.h"
#include "platform/inifile.h"

namespace kv {

namespace {

// Sized like a profile read's character buffer, one character of which holds the terminating NUL.
constexpr qsizetype kReadBufferChars = 750;

} // namespace

QString ReadIniValue(const IniFile &doc, const QString &section, const QString &key)
{
    // The key is looked up in lower case.
    QString v = doc.value(section, key.toLower());
    // Everything from the first NUL on is dropped. For example, "ab\0cd" reads as "ab".
    const qsizetype nul = v.indexOf(QChar(0));
    if (nul >= 0)
        v.truncate(nul);
    // At most 749 characters remain, so a value of 1000 characters reads as its first 749. Shorter
    // values are unchanged.
    v.truncate(kReadBufferChars - 1);
    return v;
}

void WriteIniValue(IniFile &doc, const QString &section, const QString &key, const QString &value)
{
    doc.setValue(section, key.toUpper(), value);
}

QString ReadIniValue(const QString &section, const QString &key, const QString &filePath)
{
    try {
        // A missing or unreadable file reads as an empty text, the same as a missing key.
        return ReadIniValue(IniFile::load(filePath), section, key);
    } catch (const FileError &) {
        return QString();
    }
}

bool WriteIniValue(const QString &section, const QString &key, const QString &value,
                   const QString &filePath)
{
    try {
        // Load, change and save happen in that order; if any of them throws, the function returns
        // false before the save.
        IniFile doc = IniFile::load(filePath);
        WriteIniValue(doc, section, key, value);
        doc.save(filePath);
        return true;
    } catch (const FileError &) {
        return false;
    }
}

} // namespace kv
