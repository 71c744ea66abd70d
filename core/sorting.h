#pragma once
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace kv {

namespace detail {
// A uniform pseudo-random index in low..high for the pivot choice.
qsizetype randomIndexIn(qsizetype low, qsizetype high);
} // namespace detail

// The order CompareSortedLists walks in: texts by their upper-cased form, so
// that a list sorted here is walked without reporting present names missing.
// Other element types use their own less-than.
struct SortLess {
    bool operator()(const QString &a, const QString &b) const { return a.toUpper() < b.toUpper(); }
    template <typename T> bool operator()(const T &a, const T &b) const { return a < b; }
};

// Sorts list[low..high] in place, ascending by less (texts by their
// upper-cased form, anything else by its own less-than).
// A high index of 0 sorts the whole list and ignores low. Indexes outside the
// list throw std::out_of_range. The pivot is the median-like pick of three
// random elements; the shorter side is sorted first and the longer one in
// the loop, so the depth stays logarithmic.
template <typename List, typename Less = SortLess>
void QuickSort(List &list, qsizetype low, qsizetype high, Less less = Less())
{
    const qsizetype count = qsizetype(list.size());
    if (high == 0) {
        low = 0;
        high = count - 1;
    }
    if (low > high)
        return;
    if (low < 0 || high >= count)
        throw std::out_of_range("QuickSort: index outside the list");

    while (low < high) {
        const qsizetype a = detail::randomIndexIn(low, high);
        const qsizetype b = detail::randomIndexIn(low, high);
        const qsizetype c = detail::randomIndexIn(low, high);
        const auto lessOrEqual = [&](qsizetype x, qsizetype y) { return !less(list[y], list[x]); };
        qsizetype pick = c;
        if (lessOrEqual(a, b) && lessOrEqual(b, c))
            pick = b;
        else if (lessOrEqual(b, a) && lessOrEqual(a, c))
            pick = a;
        const auto pivot = list[pick];

        qsizetype i = low;
        qsizetype j = high;
        do {
            while (less(list[i], pivot) && i < high)
                ++i;
            while (less(pivot, list[j]) && j > low)
                --j;
            if (i <= j) {
                using std::swap;
                swap(list[i], list[j]);
                ++i;
                --j;
            }
        } while (i <= j);

        // Recurse into the shorter side first, then go on with the longer one.
        if (j - low < high - i) {
            if (low < j)
                QuickSort(list, low, j, less);
            low = i;
        } else {
            if (i < high)
                QuickSort(list, i, high, less);
            high = j;
        }
    }
}

// Walks two lists sorted ascending by their upper-cased texts, from index 0
// of each, and collects the items of second that first lacks into
// secondOnly and, when firstOnly is given, the items of first that second
// lacks into it. Both results are made anew with an empty element 0; items
// follow from index 1 in walking order.
void CompareSortedLists(const QStringList &first, const QStringList &second, QStringList &secondOnly,
                        QStringList *firstOnly = nullptr);

} // namespace kv
