/*
 * Parses settings text into sections of lines and looks values up by the Windows profile rules.
 * Each line keeps its original bytes, so unchanged lines are written back exactly. fromBytes
 * splits the file into lines, parseLine classifies each one, and append files it under the current
 * section and indexes first occurrences. find and value read through the folded-name hashes,
 * setValue edits or inserts lines and keeps those hashes in step, and toBytes writes every section
 * back with CR LF. Section 0 holds the lines before the first header: no header is written for it
 * and no keys are indexed in it.
 */
#include "platform/inifile.h"
#include "platform/nametext.h"
#include "platform/readfile.h"
#include "platform/savefile.h"

#include <QFileInfo>

namespace kv {

namespace {

// The profile functions count Ctrl-Z, the old end-of-file mark, as a blank.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r'
        || u == 0x1A;
}

QString trimmed(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

QString withoutQuotes(const QString &v)
{
    // Both ends must carry the same quote and there must be at least two characters: "\"\"" reads
    // as empty, while a value opening with one kind of quote and closing with the other is kept as
    // it is.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniFile::Line IniFile::parseLine(const QString &text)
{
    Line line;
    line.text = text;
    const QString t = trimmed(text);
    // A header runs from the leading '[' to the last ']', and what follows that ']' is ignored. A
    // '[' with no ']' after it falls through to the key rules.
    if (t.startsWith(u'[')) {
        const qsizetype close = t.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = trimmed(t.mid(1, close - 1));
            return line;
        }
    }
    if (t.startsWith(u';'))
        return line;
    const qsizetype eq = t.indexOf(u'=');
    // eq > 0 rejects a line that starts with '=', and a name made only of blanks is not a key
    // either; both stay Other lines.
    if (eq > 0) {
        const QString name = trimmed(t.left(eq));
        if (!name.isEmpty()) {
            line.kind = Kind::Key;
            line.name = name;
            line.value = trimmed(t.mid(eq + 1));
        }
    }
    return line;
}

QString IniFile::fold(const QString &name)
{
    return trimmed(name).toCaseFolded();
}

void IniFile::append(Line line)
{
    if (line.kind == Kind::Section) {
        const QString key = fold(line.name);
        m_sections.push_back(Section{std::move(line), {}, {}});
        // value() returns the existing index for a repeated section name, so the first such
        // section keeps winning. Later duplicates are still stored and written back.
        m_sectionIndex.insert(key, m_sectionIndex.value(key, m_sections.size() - 1));
        return;
    }
    // m_sections starts with one element, so back() always exists, even before any header.
    Section &section = m_sections.back();
    if (line.kind == Kind::Key && &section != &m_sections.front()) {
        const QString key = fold(line.name);
        // Only the first line of a key name is indexed, which makes the first one win.
        if (!section.keys.contains(key))
            section.keys.insert(key, section.lines.size());
    }
    section.lines.push_back(std::move(line));
}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile doc;
    if (bytes.isEmpty())
        return doc;
    // Line by line: a file edited on both systems may mix the encodings.
    QList<QByteArray> pieces = bytes.split('\n');
    // A file ending in '\n' leaves one empty last piece, which is dropped. A file without a final
    // line end keeps its last line.
    if (pieces.back().isEmpty())
        pieces.removeLast(); // the final line end
    for (QByteArray &piece : pieces) {
        // Removing '\r' lets CR LF and LF files read alike.
        if (piece.endsWith('\r'))
            piece.chop(1);
        Line line = parseLine(decodeNameText(piece));
        line.bytes = std::move(piece);
        doc.append(std::move(line));
    }
    return doc;
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    const auto put = [&out](const Line &line) {
        // Lines from fromBytes carry their bytes. Lines rebuilt by setValue have none and are
        // encoded anew.
        out += line.bytes ? *line.bytes : encodeNameText(line.text);
        out += "\r\n";
    };
    for (size_t i = 0; i < m_sections.size(); ++i) {
        // Section 0 has no header line of its own, so nothing is written for it.
        if (i > 0)
            put(m_sections[i].header);
        for (const Line &line : m_sections[i].lines)
            put(line);
    }
    return out;
}

IniFile IniFile::load(const QString &path)
{
    if (!QFileInfo::exists(path))
        return IniFile();
    return fromBytes(readWholeFile(path));
}

void IniFile::save(const QString &path) const
{
    saveFileAtomically(path, toBytes());
}

const IniFile::Line *IniFile::findKey(const QString &section, const QString &key) const
{
    const auto s = m_sectionIndex.constFind(fold(section));
    if (s == m_sectionIndex.cend())
        return nullptr;
    const Section &sec = m_sections[*s];
    const auto k = sec.keys.constFind(fold(key));
    return k == sec.keys.cend() ? nullptr : &sec.lines[*k];
}

std::optional<QString> IniFile::find(const QString &section, const QString &key) const
{
    const Line *line = findKey(section, key);
    if (!line)
        return std::nullopt;
    // Quotes are removed only on reading; the stored value keeps them.
    return withoutQuotes(line->value);
}

QString IniFile::value(const QString &section, const QString &key,
                       const QString &defaultValue) const
{
    return find(section, key).value_or(defaultValue);
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    QString v = value;
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    // The key must parse back as a key with the same folded name, or later lookups would not find
    // it.
    Q_ASSERT(parseLine(key + u'=').kind == Kind::Key && fold(parseLine(key + u'=').name) == fold(key));

    const auto s = m_sectionIndex.constFind(fold(section));
    if (s == m_sectionIndex.cend()) {
        // A new section goes at the end, and append puts the key line into it because it is now
        // the last section.
        append(parseLine(QLatin1Char('[') + section + QLatin1Char(']')));
        append(parseLine(key + u'=' + v));
        return;
    }
    Section &sec = m_sections[*s];
    const QString folded = fold(key);
    const auto k = sec.keys.constFind(folded);
    if (k != sec.keys.cend()) {
        Line &line = sec.lines[*k];
        // The rebuilt line keeps the name as written in the file, but loses any indentation and
        // its original bytes. It stays at the same index, so the key hash stays valid.
        line = parseLine(line.name + u'=' + v);
        return;
    }
    // After the section's last non-blank line, so blank lines that part it
    // from the next section stay where they are. Only blank lines move, and
    // they are not keys, so the key hash stays right.
    size_t at = sec.lines.size();
    // For lines "a=1", "", "" the new key goes in at index 1, and the two blank lines move to 2
    // and 3.
    while (at > 0 && trimmed(sec.lines[at - 1].text).isEmpty())
        --at;
    sec.lines.insert(sec.lines.begin() + qsizetype(at), parseLine(key + u'=' + v));
    sec.keys.insert(folded, at);
}

} // namespace kv
