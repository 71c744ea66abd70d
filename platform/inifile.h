#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace kv {

// An INI document that follows the rules of the Windows profile functions
// (GetPrivateProfileString / WritePrivateProfileString), so that settings
// files written on Windows read the same here and ours read the same there:
// - section and key names match without regard to letter case; the first
//   matching section and the first matching key in it win;
// - names and values are read without the blanks around them, and a value
//   enclosed in a matching pair of quotes (' or ") is read without them;
// - a key that is missing gives the caller's default;
// - writing an existing key replaces its value and keeps its line where it
//   is; a new key goes after the last line of its section, a new section at
//   the end of the document;
// - every line we do not change (comments, blank lines, anything that is not
//   a section or key) is written back as it was;
// - lines end in CR LF; values are often paths, so a line reads and a new
//   or changed line is written by the rule of encodeNameText/decodeNameText
//   (UTF-8 here, a Windows file's Latin-1 still read), and every line we do
//   not change is written back byte for byte.
class IniFile {
public:
    IniFile() = default;

    static IniFile fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

    // A missing file is an empty document. Throws FileError when the file
    // exists but cannot be read.
    static IniFile load(const QString &path);
    // Writes the whole document through saveFileAtomically; throws
    // FileError and leaves the old file as it was on failure.
    void save(const QString &path) const;

    bool isEmpty() const { return m_sections.size() == 1 && m_sections[0].lines.empty(); }

    // The value as the profile functions return it, or the default when the
    // section or key is missing.
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    // The same, telling a missing key apart from an empty value.
    std::optional<QString> find(const QString &section, const QString &key) const;

    // Sets the key to value, creating the key and the section when missing.
    // The key is written with the letters the caller gives; it must be a
    // plain name (no '=', not starting with '[' or ';'). Line breaks in
    // the value would start new lines of the file, so each is written as a
    // blank.
    void setValue(const QString &section, const QString &key, const QString &value);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QString text;  // the line as in the file, without its line end
        std::optional<QByteArray> bytes; // text's bytes while the line is as read
        Kind kind = Kind::Other;
        QString name;  // section or key name, trimmed
        QString value; // key value, trimmed (quotes kept)
    };
    struct Section {
        Line header;              // unused for the lines before the first section
        std::vector<Line> lines;  // everything up to the next header
        QHash<QString, size_t> keys; // folded key name -> its first line
    };

    static Line parseLine(const QString &text);
    static QString fold(const QString &name);
    void append(Line line);
    const Line *findKey(const QString &section, const QString &key) const;

    // Element 0 holds the lines before the first section header. Lookups go
    // through hashes so that files of many thousand keys stay fast.
    std::vector<Section> m_sections = std::vector<Section>(1);
    QHash<QString, size_t> m_sectionIndex; // folded name -> first such section
};

} // namespace kv
