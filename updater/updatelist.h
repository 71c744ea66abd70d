#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

namespace kv {

// One accepted line of "update.lst": "COMMAND*field2*field3", fields
// trimmed, the command taken in capitals ("copy" counts as "COPY").
struct UpdateEntry {
    QString Command;
    QString File;  // COPY: the file's name, in the update folder and in the program folder
    QString MD5;   // COPY: the expected digest, exactly as written
    QString Param; // every other command
};

// Entries in file order; entry position k (as logged, from 1) is index k - 1.
using UpdateFileList = std::vector<UpdateEntry>;

inline constexpr char kUpdateListName[] = "update.lst";

// Reads update.lst text: lines end at CR LF, LF or CR; Latin-1; empty
// lines and lines without "*" skipped. Throws FileError naming fileName for
// a COPY line without its digest field and for more than 32767 entries.
UpdateFileList ReadUpdateList(const QByteArray &bytes, const QString &fileName);

// The names an entry takes from the program folder or the update folder
// (COPY's File, README's and DELETE's Param); empty for other commands.
QString EntryFileName(const UpdateEntry &entry);

} // namespace kv
