/*
 * Parses update.lst text into an ordered list of entries, and names the file each entry concerns.
 * ReadUpdateList splits each starred line on "*" and keeps the command in capitals. EntryFileName
 * maps an entry back to the field that holds its file.
 */
#include "updater/updatelist.h"
#include "loader/listtext.h"
#include "platform/fileerror.h"

#include <QStringList>

namespace kv {

UpdateFileList ReadUpdateList(const QByteArray &bytes, const QString &fileName)
{
    UpdateFileList list;
    int lineNumber = 0;
    for (const QString &rawLine : splitListLines(bytes)) {
        ++lineNumber;
        const QString line = trimSpaces(rawLine);
        // A line without "*" is skipped, so split always yields at least two fields and
        // fields.at(1) below exists.
        if (line.isEmpty() || !line.contains(QLatin1Char('*')))
            continue;
        // The count is checked before adding, so the list holds at most kMaxListEntries entries
        // and the next starred line throws.
        if (qsizetype(list.size()) == kMaxListEntries)
            throw FileError(QStringLiteral("\"%1\" holds more than %2 entries.").arg(fileName).arg(kMaxListEntries));
        const QStringList fields = line.split(QLatin1Char('*'));
        UpdateEntry entry;
        entry.Command = trimSpaces(fields.at(0)).toUpper();
        if (entry.Command == QLatin1String("COPY")) {
            if (fields.size() < 3)
                throw FileError(QStringLiteral("\"%1\", line %2: the COPY entry has no digest.")
                                    .arg(fileName).arg(lineNumber));
            entry.File = trimSpaces(fields.at(1));
            entry.MD5 = trimSpaces(fields.at(2));
        } else {
            entry.Param = trimSpaces(fields.at(1));
        }
        list.push_back(entry);
    }
    return list;
}

QString EntryFileName(const UpdateEntry &entry)
{
    if (entry.Command == QLatin1String("COPY"))
        return entry.File;
    if (entry.Command == QLatin1String("README") || entry.Command == QLatin1String("DELETE"))
        return entry.Param;
    return {};
}

} // namespace kv
