/*
 * Converts the program's "description|patterns|..." filter strings into Qt name filters, and maps
 * the selected filter between Qt's string and a 1-based index. parseFileFilter splits the string
 * into pairs with splitPatterns. qtNameFilter then builds "Description (patterns)", using
 * withoutOwnPatterns to avoid listing the patterns twice. Indexes are positions in the list that
 * qtNameFilters builds, so both directions must use the same filter string.
 */
#include "platform/filefilter.h"

#include <QRegularExpression>

namespace kv {

namespace {

QStringList splitPatterns(const QString &text)
{
    // Any run of ';', ',' or blanks separates patterns, and SkipEmptyParts drops the empty pieces
    // left by separators at the ends: " *.l2; *.bin " gives "*.l2" and "*.bin".
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    QStringList patterns = text.split(separators, Qt::SkipEmptyParts);
    for (QString &p : patterns) {
        // Windows matches "*.*" against every name, with or without a dot.
        if (p == QLatin1String("*.*"))
            p = QStringLiteral("*");
    }
    return patterns;
}

// The description without a trailing "(patterns)" that repeats its patterns.
QString withoutOwnPatterns(const QString &description, const QStringList &patterns)
{
    if (!description.endsWith(u')'))
        return description;
    const qsizetype open = description.lastIndexOf(u'(');
    if (open < 0)
        return description;
    // The text between the last '(' and the final ')'.
    const QString inside = description.mid(open + 1, description.size() - open - 2);
    // Its patterns go through splitPatterns too, so a "(*.*)" matches patterns in which "*.*"
    // became "*".
    QStringList own = splitPatterns(inside);
    QStringList wanted = patterns;
    own.sort(Qt::CaseInsensitive);
    wanted.sort(Qt::CaseInsensitive);
    // The two lists are compared as sorted, case-blind sets: "L2 Files (*.L2)" with patterns
    // "*.l2" becomes "L2 Files".
    if (own.join(u' ').compare(wanted.join(u' '), Qt::CaseInsensitive) != 0)
        return description;
    return description.left(open).trimmed();
}

} // namespace

QList<FileFilter> parseFileFilter(const QString &filter)
{
    QList<FileFilter> result;
    const QStringList parts = filter.split(u'|');
    // The loop stops before an unpaired last part: "A|*.a|B" gives three parts and one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter entry{parts.at(i).trimmed(), splitPatterns(parts.at(i + 1))};
        // An empty pattern part, as in "All|", matches every name.
        if (entry.patterns.isEmpty())
            entry.patterns << QStringLiteral("*");
        result << entry;
    }
    return result;
}

QString qtNameFilter(const FileFilter &filter)
{
    const QString patterns = filter.patterns.join(u' ');
    const QString description = withoutOwnPatterns(filter.description, filter.patterns);
    if (description.isEmpty())
        return patterns;
    return QStringLiteral("%1 (%2)").arg(description, patterns);
}

QStringList qtNameFilters(const QString &filter)
{
    QStringList result;
    for (const FileFilter &entry : parseFileFilter(filter))
        result << qtNameFilter(entry);
    return result;
}

int filterIndexFromQt(const QStringList &qtFilters, const QString &selected)
{
    // A string that is not in the list has indexOf -1, which gives 0.
    return int(qtFilters.indexOf(selected)) + 1;
}

QString qtFilterForIndex(const QStringList &qtFilters, int filterIndex)
{
    if (qtFilters.isEmpty())
        return {};
    if (filterIndex < 1 || filterIndex > qtFilters.size())
        return qtFilters.first();
    return qtFilters.at(filterIndex - 1);
}

} // namespace kv
