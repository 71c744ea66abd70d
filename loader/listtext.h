#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv {

// The update's lists ("update.lst", "Loader.lst") are 8-bit text files from
// Windows or elsewhere: lines end at CR LF, LF or a lone CR, bytes are
// Latin-1, and positions are counted in 16 bits.
inline constexpr qsizetype kMaxListEntries = 32767;

// The text without the spaces around it (other blanks, a tab say, stay):
// how the lists' and the version page's fields are trimmed, and the
// simulator's catalogue lines.
QString trimSpaces(const QString &text);

// The lines of list text, without their line ends; a last line without an
// end counts, an empty text has no lines.
QStringList splitListLines(const QByteArray &bytes);

// The entries of "Loader.lst": one per line, every line kept as it is
// (empty lines and lines of other kinds are the loader's to skip). Throws
// FileError naming fileName when it holds more than kMaxListEntries lines.
QStringList ReadLoaderList(const QByteArray &bytes, const QString &fileName);

// "Loader.lst" from its entries: Latin-1, each line ending in CR LF.
QByteArray LoaderListBytes(const QStringList &entries);

// The list's file name in the program folder.
inline constexpr char kLoaderListName[] = "Loader.lst";

} // namespace kv
