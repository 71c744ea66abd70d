#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace kv {

// One entry of a file dialog's type list.
struct FileFilter {
    QString description;   // as written, trimmed
    QStringList patterns;  // e.g. "*.l2"; Windows' "*.*" is given as "*"
};

// Splits the program's filter form "L2 Files | *.l2|Bin Files | *.bin" into
// its pairs. Blanks around '|' are allowed; several patterns of one entry
// are separated by ';' (blanks and ',' are accepted too). A trailing
// description without a pattern is dropped, as the Windows dialog does.
QList<FileFilter> parseFileFilter(const QString &filter);

// The same filter as Qt file dialogs want it: "L2 Files (*.l2)". A
// description that already ends in its own "(patterns)" is not given them twice.
QString qtNameFilter(const FileFilter &filter);
QStringList qtNameFilters(const QString &filter);

// The 1-based index of the Qt filter the user left selected, or 0 when it is
// not one of the list.
int filterIndexFromQt(const QStringList &qtFilters, const QString &selected);

// The Qt filter to preselect for a 1-based index; an index outside the list
// selects the first entry. Empty when the list is.
QString qtFilterForIndex(const QStringList &qtFilters, int filterIndex);

} // namespace kv
