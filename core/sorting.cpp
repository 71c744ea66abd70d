#include "core/sorting.h"

#include <QRandomGenerator>

#include <algorithm>

namespace kv {

namespace detail {

qsizetype randomIndexIn(qsizetype low, qsizetype high)
{
    const qsizetype n = high - low + 1;
    const double r = QRandomGenerator::global()->generateDouble();
    // r * n can round up to n for large n; keep the index inside.
    const qsizetype offset = std::min(qsizetype(r * double(n)), n - 1);
    return low + offset;
}

} // namespace detail

void CompareSortedLists(const QStringList &first, const QStringList &second, QStringList &secondOnly,
                        QStringList *firstOnly)
{
    // Built aside so that a result may be one of the input lists.
    QStringList onlyInSecond{QString()};
    QStringList onlyInFirst{QString()};

    qsizetype i = 0;
    qsizetype j = 0;
    while (i < first.size() && j < second.size()) {
        const QString a = first.at(i).toUpper();
        const QString b = second.at(j).toUpper();
        const int order = QString::compare(a, b, Qt::CaseSensitive);
        if (order < 0) {
            onlyInFirst.append(first.at(i));
            ++i;
        } else if (order > 0) {
            onlyInSecond.append(second.at(j));
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    for (; i < first.size(); ++i)
        onlyInFirst.append(first.at(i));
    for (; j < second.size(); ++j)
        onlyInSecond.append(second.at(j));

    secondOnly = onlyInSecond;
    if (firstOnly)
        *firstOnly = onlyInFirst;
}

} // namespace kv
