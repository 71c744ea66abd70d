/*
 * Reads values from Wine's text registry files and maps Windows paths of a Wine prefix to native
 * paths. readWineRegistryValue walks the file line by line: a bracketed key line decides which
 * candidate key, if any, is current, and value lines under it go through valueOfLine, with
 * readEscaped undoing the file's backslash escapes. Values are kept per candidate key, so the
 * preferred view wins whatever the order of keys in the file. wineToNativePath finds the drive's
 * root in the prefix and hands the rest to resolvePath.
 */
#include "platform/wineprefix.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace kv {

namespace {

// Lets a keyPath given as "\Software\X\" compare equal to the key "Software\X" read from a key
// line.
QString withoutOuterBackslashes(QString path)
{
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

// The keys a 32-bit program asking for keyPath may find its values under,
// in the order they are tried.
QStringList candidateKeys(const QString &keyPath)
{
    const QString key = withoutOuterBackslashes(keyPath);
    const QString software = QStringLiteral("Software\\");
    const QString wow = QStringLiteral("Wow6432Node\\");
    QStringList keys;
    // "Software\Foo" gives "Software\Wow6432Node\Foo", then "Software\Foo"; a key already under
    // Wow6432Node, or outside Software, gives itself only.
    if (key.startsWith(software, Qt::CaseInsensitive)
        && !key.mid(software.size()).startsWith(wow, Qt::CaseInsensitive))
        keys << software + wow + key.mid(software.size());
    keys << key;
    return keys;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Reads an escaped text of the registry file from pos up to the unescaped
// terminator; pos is left after the terminator. Nothing when the text is
// not terminated.
std::optional<QString> readEscaped(const QString &line, qsizetype &pos, QChar terminator)
{
    QString out;
    const qsizetype n = line.size();
    while (pos < n) {
        QChar c = line.at(pos++);
        if (c == terminator)
            return out;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash as the line's last character leaves the text unterminated.
        if (pos >= n)
            return std::nullopt;
        c = line.at(pos++);
        switch (c.unicode()) {
        case 'a': out += QChar(7); break;
        case 'b': out += QChar(8); break;
        case 'e': out += QChar(27); break;
        case 'f': out += QChar(12); break;
        case 'n': out += QChar(10); break;
        case 'r': out += QChar(13); break;
        case 't': out += QChar(9); break;
        case 'v': out += QChar(11); break;
        case 'x': {
            int value = 0;
            int digits = 0;
            // Up to four hex digits: "\x41g" gives "A" then "g"; "\xg" has no digits and gives a
            // plain "x".
            while (digits < 4 && pos < n && hexDigit(line.at(pos)) >= 0) {
                value = value * 16 + hexDigit(line.at(pos++));
                ++digits;
            }
            out += digits ? QChar(char16_t(value)) : QChar(u'x');
            break;
        }
        default:
            // Up to three octal digits: "\101" gives "A"; the largest, "\777", is 511 and fits a
            // char16_t.
            if (c >= QLatin1Char('0') && c <= QLatin1Char('7')) {
                int value = c.unicode() - '0';
                for (int digits = 1; digits < 3 && pos < n && line.at(pos) >= QLatin1Char('0')
                                     && line.at(pos) <= QLatin1Char('7');
                     ++digits)
                    value = value * 8 + (line.at(pos++).unicode() - '0');
                out += QChar(char16_t(value));
            } else {
                // Any other escaped character stands for itself, so "\\" gives a backslash and
                // "\"" a quote.
                out += c;
            }
        }
    }
    return std::nullopt;
}

// A key line: "[Software\\Microprose\\Falcon\\4.0] 1700000000".
std::optional<QString> keyOfLine(const QString &line)
{
    qsizetype pos = 1;
    return readEscaped(line, pos, QLatin1Char(']'));
}

struct ValueLine {
    QString name;
    std::optional<QString> value; // nothing for types other than text and number
};

// A value line: "\"name\"=\"text\"", "\"name\"=dword:0000001f" or "@=...".
std::optional<ValueLine> valueOfLine(const QString &line)
{
    ValueLine result;
    qsizetype pos = 0;
    // The default value: its name stays empty, which matches an empty name argument.
    if (line.startsWith(QLatin1Char('@'))) {
        pos = 1;
    } else {
        // The caller passes only lines starting with '"' or '@', so position 1 is just past the
        // name's opening quote.
        pos = 1;
        auto name = readEscaped(line, pos, QLatin1Char('"'));
        if (!name)
            return std::nullopt;
        result.name = *name;
    }
    if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
        return std::nullopt;
    ++pos;
    const QString rest = line.mid(pos);
    if (rest.startsWith(QLatin1Char('"'))) {
        qsizetype p = 1;
        result.value = readEscaped(rest, p, QLatin1Char('"'));
    } else if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        // "dword:0000001f" gives 31 and the text "31"; digits that do not parse leave the value as
        // nothing.
        const uint number = rest.mid(6).trimmed().toUInt(&ok, 16);
        if (ok)
            result.value = QString::number(number);
    }
    return result;
}

} // namespace

QString winePrefix()
{
    const QString fromEnv = qEnvironmentVariable("WINEPREFIX");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir::homePath() + QStringLiteral("/.wine");
}

QString wineRegistryFile(const QString &prefix, const QString &hive)
{
    const QString h = hive.toUpper();
    if (h == QLatin1String("HKEY_LOCAL_MACHINE") || h == QLatin1String("HKLM"))
        return prefix + QStringLiteral("/system.reg");
    if (h == QLatin1String("HKEY_CURRENT_USER") || h == QLatin1String("HKCU"))
        return prefix + QStringLiteral("/user.reg");
    return {};
}

std::optional<QString> readWineRegistryValue(const QString &regFile, const QString &keyPath,
                                             const QString &name)
{
    QFile file(regFile);
    // An empty file name, as wineRegistryFile gives for other hives, returns nothing without
    // opening anything.
    if (regFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList keys = candidateKeys(keyPath);
    // Found values, one slot per candidate key; the first filled slot wins.
    std::vector<std::optional<QString>> found(keys.size());
    qsizetype current = -1; // candidate index of the key being read, -1 for others

    const QByteArray data = file.readAll();
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        // Lines end at '\n'; trimming drops a '\r' before it and any indentation, and only key and
        // value lines are decoded from UTF-8.
        QByteArrayView raw(data.constData() + start, end - start);
        start = end + 1;
        raw = raw.trimmed();
        if (raw.startsWith('[')) {
            // Each key line ends the previous key, so only value lines directly under a matching
            // key are taken; a key line that cannot be read matches nothing.
            current = -1;
            const auto key = keyOfLine(QString::fromUtf8(raw));
            if (!key)
                continue;
            for (qsizetype i = 0; i < keys.size(); ++i)
                if (key->compare(keys.at(i), Qt::CaseInsensitive) == 0)
                    current = i;
        } else if (current >= 0 && (raw.startsWith('"') || raw.startsWith('@'))) {
            const auto value = valueOfLine(QString::fromUtf8(raw));
            // A later line of the same name replaces the slot, even with nothing when its type is
            // neither text nor dword.
            if (value && value->name.compare(name, Qt::CaseInsensitive) == 0)
                found[current] = value->value;
        }
    }
    // Slots are in candidate order, so a Wow6432Node value is preferred even when the plain key
    // comes later in the file.
    for (const auto &value : found)
        if (value)
            return value;
    return std::nullopt;
}

std::optional<QString> wineToNativePath(const QString &prefix, const QString &windowsPath)
{
    if (windowsPath.startsWith(QLatin1Char('/')))
        return resolvePath(windowsPath);
    // Needs a drive letter and colon such as "C:"; "\\server\share" and "Falcon4\x" give nothing.
    if (prefix.isEmpty() || windowsPath.size() < 2 || windowsPath.at(1) != QLatin1Char(':')
        || windowsPath.at(0).unicode() > 127 || !windowsPath.at(0).isLetter())
        return std::nullopt;

    const QString drive = windowsPath.left(1).toLower();
    QString root = prefix + QStringLiteral("/dosdevices/") + drive + QLatin1Char(':');
    // A dosdevices entry that is not a directory falls back to drive_c, for drive C only.
    if (!QFileInfo(root).isDir()) {
        root = prefix + QStringLiteral("/drive_c");
        if (drive != QLatin1String("c") || !QFileInfo(root).isDir())
            return std::nullopt;
    }

    QString rest = windowsPath.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Noted before the separators are stripped: "C:\Falcon4\" becomes root + "/Falcon4" through
    // resolvePath, then "/" is added; "C:\" gives the root itself plus "/".
    const bool trailing = rest.endsWith(QLatin1Char('/'));
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    while (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    QString native = rest.isEmpty() ? root : resolvePath(root + QLatin1Char('/') + rest);
    if (trailing && !native.endsWith(QLatin1Char('/')))
        native += QLatin1Char('/');
    return native;
}

} // namespace kv
