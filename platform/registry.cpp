/*
 * Routes registry reads and writes either to a text store of the program's own or to the Wine
 * prefix's registry files, and keeps an in-memory Registry for tests. QueryValue and SetKeyValue
 * go through registry(), which is an installed Registry or a process-wide SystemRegistry.
 * SystemRegistry sends keys at or below kOwnKey to a UTF-8 store file, which each read loads in
 * full and each write rewrites whole through saveFileAtomically; other keys are only read, from
 * the Wine registry file chosen by hive. Hive and key path pass through canonicalHive and
 * normalKeyPath, so "hkcu" with "/Software/Kelvane/" names the same entry as "HKEY_CURRENT_USER"
 * with "Software\Kelvane".
 */
#include "platform/registry.h"
#include "platform/fileerror.h"
#include "platform/savefile.h"
#include "platform/wineprefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <vector>

namespace kv {

namespace {

// Expands the short forms to the full names; any other hive is only upper-cased, so
// "hkey_local_machine" becomes "HKEY_LOCAL_MACHINE" and an unknown name passes through as it is.
QString canonicalHive(const QString &hive)
{
    const QString h = hive.toUpper();
    if (h == QLatin1String("HKLM"))
        return QString::fromLatin1(kLocalMachine);
    if (h == QLatin1String("HKCU"))
        return QString::fromLatin1(kCurrentUser);
    return h;
}

// Turns "/SOFTWARE/Kelvane/" into "SOFTWARE\Kelvane": forward slashes become backslashes and every
// leading and trailing backslash goes, so section names and map keys do not depend on how callers
// wrote the path. Doubled separators inside the path are kept.
QString normalKeyPath(QString keyPath)
{
    keyPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (keyPath.startsWith(QLatin1Char('\\')))
        keyPath.remove(0, 1);
    while (keyPath.endsWith(QLatin1Char('\\')))
        keyPath.chop(1);
    return keyPath;
}

// True for the own key itself and for anything below it, in either hive; requiring the backslash
// after the prefix keeps "SOFTWARE\KelvaneX" out.
bool isOwnKey(const QString &keyPath)
{
    const QString own = QString::fromLatin1(kOwnKey);
    const QString key = normalKeyPath(keyPath);
    return key.compare(own, Qt::CaseInsensitive) == 0
        || key.startsWith(own + QLatin1Char('\\'), Qt::CaseInsensitive);
}

// --- The own store: "[HIVE\key\path]" sections of "name=value" lines, UTF-8.
// Backslash escapes keep line ends, '=' and brackets out of the structure.

QString escaped(const QString &text)
{
    // Escaping '[' also means a written name never starts its line with a bare '[', so loadStore
    // cannot mistake a value line for a section header; "a=b" is written as "a\=b".
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\\': case '=': case '[': case ']':
            out += QLatin1Char('\\');
            out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

// Unescapes from pos up to an unescaped stop character (or the end when stop
// is null); pos is left on the stop character.
QString unescaped(const QString &line, qsizetype &pos, QChar stop)
{
    // A backslash takes the next character literally, except n and r, which become line ends; a
    // backslash at the very end of the line is kept as itself. An escaped stop character, as in
    // "a\=b", does not end the scan.
    QString out;
    while (pos < line.size()) {
        QChar c = line.at(pos);
        if (!stop.isNull() && c == stop)
            break;
        ++pos;
        if (c == QLatin1Char('\\') && pos < line.size()) {
            c = line.at(pos++);
            if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
            else if (c == QLatin1Char('r'))
                c = QLatin1Char('\r');
        }
        out += c;
    }
    return out;
}

struct StoreSection {
    QString key; // "HIVE\key\path"
    std::vector<std::pair<QString, QString>> values;
};

std::vector<StoreSection> loadStore(const QString &path)
{
    std::vector<StoreSection> sections;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sections;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // CRLF files are read the same as LF ones.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        qsizetype pos = 0;
        // The key runs to the first unescaped ']'; anything after it on the line is ignored.
        if (line.startsWith(QLatin1Char('['))) {
            pos = 1;
            sections.push_back({unescaped(line, pos, QLatin1Char(']')), {}});
            continue;
        }
        const QString name = unescaped(line, pos, QLatin1Char('='));
        if (pos >= line.size() || sections.empty())
            continue; // no '=' or no section: not a value line
        ++pos;
        // With no stop character the value runs to the end of the line, so an unescaped '=' there
        // is kept as text.
        sections.back().values.emplace_back(name, unescaped(line, pos, QChar()));
    }
    return sections;
}

// Sections and values are written in the order loaded, so a write keeps every untouched entry in
// its place.
QByteArray storeText(const std::vector<StoreSection> &sections)
{
    QString text;
    for (const auto &section : sections) {
        text += QLatin1Char('[') + escaped(section.key) + QLatin1String("]\n");
        for (const auto &[name, value] : section.values)
            text += escaped(name) + QLatin1Char('=') + escaped(value) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

// Hive "hkcu" and path "Software/Kelvane" give "HKEY_CURRENT_USER\Software\Kelvane", the text
// stored between the brackets.
QString sectionKey(const QString &hive, const QString &keyPath)
{
    return canonicalHive(hive) + QLatin1Char('\\') + normalKeyPath(keyPath);
}

std::optional<QString> readStore(const QString &path, const QString &hive,
                                 const QString &keyPath, const QString &name)
{
    const QString key = sectionKey(hive, keyPath);
    std::optional<QString> result;
    // Every matching section is searched, so with a key repeated in the file the last value for
    // the name wins; writeStore updates the last matching section, so a read sees what was just
    // written.
    for (const auto &section : loadStore(path)) {
        if (section.key.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto &[n, v] : section.values)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                result = v; // a name given twice keeps the later value
    }
    return result;
}

bool writeStore(const QString &path, const QString &hive, const QString &keyPath,
                const QString &name, const QString &value)
{
    // The whole store is loaded and rewritten for one value, keeping every other key and value.
    auto sections = loadStore(path);
    const QString key = sectionKey(hive, keyPath);
    StoreSection *target = nullptr;
    // No break: the last section with this key is the one updated.
    for (auto &section : sections)
        if (section.key.compare(key, Qt::CaseInsensitive) == 0)
            target = &section;
    if (!target) {
        sections.push_back({key, {}});
        target = &sections.back();
    }
    bool replaced = false;
    // Every entry of the name is replaced, so duplicates in the file all take the new value.
    for (auto &[n, v] : target->values) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            replaced = true;
        }
    }
    if (!replaced)
        target->values.emplace_back(name, value);

    // The configuration folder may not exist yet on first use.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // saveFileAtomically reports failure by throwing FileError; the caller sees only false.
    try {
        saveFileAtomically(path, storeText(sections));
    } catch (const FileError &) {
        return false;
    }
    return true;
}

// Built on first use with the default constructor, so prefix and store file are looked up from the
// environment at every call.
SystemRegistry &systemRegistry()
{
    static SystemRegistry instance;
    return instance;
}

// Null until setRegistry installs one; not owned here.
Registry *g_registry = nullptr;

} // namespace

// --- SystemRegistry

SystemRegistry::SystemRegistry(const QString &prefix, const QString &storeFile)
    : m_prefix(prefix), m_storeFile(storeFile)
{
}

QString SystemRegistry::ownStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Kelvane/registry.ini");
}

// A prefix given to the second constructor wins over winePrefix().
QString SystemRegistry::prefix() const
{
    return m_prefix ? *m_prefix : winePrefix();
}

QString SystemRegistry::storeFile() const
{
    return m_storeFile ? *m_storeFile : ownStorePath();
}

std::optional<QString> SystemRegistry::readValue(const QString &hive, const QString &keyPath,
                                                 const QString &name)
{
    // The own key is decided from the path alone, so both hives reach the store, each in its own
    // section.
    if (isOwnKey(keyPath))
        return readStore(storeFile(), hive, keyPath, name);
    return readWineRegistryValue(wineRegistryFile(prefix(), canonicalHive(hive)),
                                 normalKeyPath(keyPath), name);
}

bool SystemRegistry::writeValue(const QString &hive, const QString &keyPath,
                                const QString &name, const QString &value)
{
    // Keys outside the own key are never written; the result is the same false as a failed save.
    if (!isOwnKey(keyPath))
        return false;
    return writeStore(storeFile(), hive, keyPath, name, value);
}

std::optional<QString> SystemRegistry::toNativePath(const QString &windowsPath)
{
    return wineToNativePath(prefix(), windowsPath);
}

// --- MemoryRegistry

MemoryRegistry::Key MemoryRegistry::keyOf(const QString &hive, const QString &keyPath,
                                          const QString &name)
{
    // Lower-casing path and name makes the map lookup case-insensitive; canonicalHive has already
    // upper-cased the hive. Unlike SystemRegistry, any key may be written here.
    return {canonicalHive(hive), normalKeyPath(keyPath).toLower(), name.toLower()};
}

std::optional<QString> MemoryRegistry::readValue(const QString &hive, const QString &keyPath,
                                                 const QString &name)
{
    const auto it = m_values.find(keyOf(hive, keyPath, name));
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

bool MemoryRegistry::writeValue(const QString &hive, const QString &keyPath,
                                const QString &name, const QString &value)
{
    // A refused write leaves every stored value as it was.
    if (!m_writable)
        return false;
    m_values[keyOf(hive, keyPath, name)] = value;
    return true;
}

std::optional<QString> MemoryRegistry::toNativePath(const QString &windowsPath)
{
    return wineToNativePath(m_prefix, windowsPath);
}

// --- The registry in use

Registry &registry()
{
    // With nothing installed, the function-local SystemRegistry is used.
    return g_registry ? *g_registry : systemRegistry();
}

void setRegistry(Registry *registry)
{
    g_registry = registry;
}

std::optional<QString> QueryValue(const QString &hive, const QString &keyPath,
                                  const QString &name)
{
    return registry().readValue(hive, keyPath, name);
}

bool SetKeyValue(const QString &hive, const QString &keyPath, const QString &name,
                 const QString &value)
{
    return registry().writeValue(hive, keyPath, name, value);
}

} // namespace kv
