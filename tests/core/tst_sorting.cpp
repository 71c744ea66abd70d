/*
 * Tests kv::QuickSort and kv::CompareSortedLists. QuickSort sorts a QStringList or a std::vector
 * in place between two inclusive indexes. It compares texts by their upper-cased form unless a
 * comparator is given, and a high index of 0 means the whole list. CompareSortedLists walks two
 * lists sorted that way side by side, matching items regardless of case, and writes the items only
 * one of them holds into output lists. Each output starts with an empty placeholder, the same
 * convention that makes callers sort their lists from index 1.
 */
#include "core/sorting.h"

#include <QTest>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

class TstSorting : public QObject {
    Q_OBJECT
private slots:
    void sortsTextsByTheirUpperCasedForm_data();
    void sortsTextsByTheirUpperCasedForm();
    void sortsOnlyBetweenTheGivenIndexes();
    void highIndexZeroSortsTheWholeListWhateverTheLowIndex();
    void sortsLargeListsOfNumbersWithManyEqualValues();
    void sortsSortedAndReversedListsWithoutDeepRecursion();
    void aSortedListIsWalkedWithoutReportingPresentNamesMissing();
    void sortsByAGivenOrder();
    void refusesIndexesOutsideTheList();
    void collectsTheItemsOfEachListThatTheOtherLacks_data();
    void collectsTheItemsOfEachListThatTheOtherLacks();
    void makesTheResultsAnewEvenWithoutAFirstOnlyList();
    void mayWriteItsResultOverAnInputList();
};

void TstSorting::sortsTextsByTheirUpperCasedForm_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one element") << QStringList{"x"} << QStringList{"x"};
    QTest::newRow("all equal") << QStringList{"b", "b", "b", "b"} << QStringList{"b", "b", "b", "b"};
    QTest::newRow("letter case is ignored")
        << QStringList{"b", "C", "a", "D"} << QStringList{"a", "b", "C", "D"};
    QTest::newRow("underscore sorts after letters, as upper-cased")
        << QStringList{"_x", "B", "a"} << QStringList{"a", "B", "_x"};
    // "10.dds" precedes "2.dds" because characters are compared rather than numbers, and the empty
    // text comes first as the shortest.
    QTest::newRow("placeholder sorts first") << QStringList{"", "N2.dds", "1.dds", "10.dds", "2.dds"}
                                             << QStringList{"", "1.dds", "10.dds", "2.dds", "N2.dds"};
    QTest::newRow("empty list") << QStringList{} << QStringList{};
}

void TstSorting::sortsTextsByTheirUpperCasedForm()
{
    QFETCH(QStringList, list);
    kv::QuickSort(list, 0, 0);
    QTEST(list, "expected");
}

void TstSorting::sortsOnlyBetweenTheGivenIndexes()
{
    QStringList list{"z", "d", "c", "b", "a", "0"};
    // Both indexes are included: positions 1 to 4 get sorted, while "z" at 0 and "0" at 5 stay
    // put.
    kv::QuickSort(list, 1, 4);
    QCOMPARE(list, (QStringList{"z", "a", "b", "c", "d", "0"}));
}

void TstSorting::highIndexZeroSortsTheWholeListWhateverTheLowIndex()
{
    QStringList list{"c", "b", "a"};
    kv::QuickSort(list, 2, 0);
    QCOMPARE(list, (QStringList{"a", "b", "c"}));
}

void TstSorting::sortsLargeListsOfNumbersWithManyEqualValues()
{
    // The fixed seed gives every run the same values. Values range from -25 to 24, so the lists of
    // 1000 and 5000 repeat each value many times.
    std::mt19937 generator(7);
    for (int size : {2, 3, 17, 1000, 5000}) {
        std::vector<int> values(size);
        for (int &v : values)
            v = int(generator() % 50) - 25;
        std::vector<int> expected = values;
        std::sort(expected.begin(), expected.end());
        kv::QuickSort(values, 0, 0);
        QCOMPARE(values, expected);
    }
}

void TstSorting::sortsSortedAndReversedListsWithoutDeepRecursion()
{
    // 200000 elements in reversed order and then all equal. Only the result is checked; the test
    // relies on the sort finishing at this size.
    std::vector<int> ascending(200000);
    for (int i = 0; i < int(ascending.size()); ++i)
        ascending[i] = i;
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    kv::QuickSort(descending, 0, 0);
    QCOMPARE(descending, ascending);
    std::vector<int> same(200000, 3);
    kv::QuickSort(same, 0, 0);
    QVERIFY(std::all_of(same.begin(), same.end(), [](int v) { return v == 3; }));
}

void TstSorting::aSortedListIsWalkedWithoutReportingPresentNamesMissing()
{
    // By plain character codes "_a" sorts before "c", upper-cased after it.
    QStringList used{"", "_a.dds", "B.dds", "c.dds"};
    QStringList onDisk{"", "c.dds", "B.dds", "_a.dds", "d.dds"};
    // Both lists are sorted from index 1, so the placeholder stays at 0, and by the same
    // upper-cased rule the comparison walks by. Only d.dds is extra on disk, and nothing used is
    // reported missing.
    kv::QuickSort(used, 1, used.size() - 1);
    kv::QuickSort(onDisk, 1, onDisk.size() - 1);
    QStringList onDiskOnly;
    QStringList usedOnly;
    kv::CompareSortedLists(used, onDisk, onDiskOnly, &usedOnly);
    QCOMPARE(onDiskOnly, (QStringList{"", "d.dds"}));
    QCOMPARE(usedOnly, (QStringList{""}));
}

void TstSorting::sortsByAGivenOrder()
{
    QStringList list{"b.dds", "C.dds", "a.dds"};
    // A given comparator replaces the default; this one repeats the upper-case rule.
    kv::QuickSort(list, 0, 0, [](const QString &x, const QString &y) { return x.toUpper() < y.toUpper(); });
    QCOMPARE(list, (QStringList{"a.dds", "b.dds", "C.dds"}));
}

void TstSorting::refusesIndexesOutsideTheList()
{
    QStringList list{"b", "a"};
    // Index 2 is one past the end and -1 lies before the start. Each throws std::out_of_range and
    // leaves the list as it was.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, kv::QuickSort(list, 0, 2));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, kv::QuickSort(list, -1, 1));
    QCOMPARE(list, (QStringList{"b", "a"}));
}

void TstSorting::collectsTheItemsOfEachListThatTheOtherLacks_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QStringList>("secondOnly");
    QTest::addColumn<QStringList>("firstOnly");

    QTest::newRow("case is ignored") << QStringList{"", "A", "B"} << QStringList{"", "a", "b", "c"}
                                     << QStringList{"", "c"} << QStringList{""};
    QTest::newRow("nothing in common") << QStringList{"", "A", "Z"} << QStringList{"", "B"}
                                       << QStringList{"", "B"} << QStringList{"", "A", "Z"};
    QTest::newRow("equal lists") << QStringList{"", "1.dds", "2.dds"} << QStringList{"", "1.DDS", "2.dds"}
                                 << QStringList{""} << QStringList{""};
    QTest::newRow("first list empty apart from the placeholder")
        << QStringList{""} << QStringList{"", "x", "y"} << QStringList{"", "x", "y"} << QStringList{""};
    QTest::newRow("second list runs out first")
        << QStringList{"", "a", "m", "n"} << QStringList{"", "b"} << QStringList{"", "b"}
        << QStringList{"", "a", "m", "n"};
    QTest::newRow("items keep their own spelling")
        << QStringList{"", "Foo"} << QStringList{"", "bar", "FOO", "zed"} << QStringList{"", "bar", "zed"}
        << QStringList{""};
    // With no placeholder, the single items "a" and "b" are still compared, and each output still
    // gets its leading "".
    QTest::newRow("lists without a placeholder are walked from their first element")
        << QStringList{"a"} << QStringList{"b"} << QStringList{"", "b"} << QStringList{"", "a"};
}

void TstSorting::collectsTheItemsOfEachListThatTheOtherLacks()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    // Both outputs start with stale items, so the test shows they are cleared and rebuilt.
    QStringList secondOnly{"stale", "items"};
    QStringList firstOnly{"stale"};
    kv::CompareSortedLists(first, second, secondOnly, &firstOnly);
    QTEST(secondOnly, "secondOnly");
    QTEST(firstOnly, "firstOnly");
}

void TstSorting::makesTheResultsAnewEvenWithoutAFirstOnlyList()
{
    QStringList secondOnly{"stale"};
    // Without a firstOnly list, secondOnly is still rebuilt from scratch.
    kv::CompareSortedLists(QStringList{"", "a"}, QStringList{"", "a"}, secondOnly);
    QCOMPARE(secondOnly, QStringList{""});
    QCOMPARE(secondOnly.size() - 1, 0); // upper bound 0: no item
}

void TstSorting::mayWriteItsResultOverAnInputList()
{
    QStringList first{"", "a", "c"};
    QStringList second{"", "b", "c", "d"};
    // second is both an input and the secondOnly output, and first is both an input and the
    // firstOnly output. The results still come out right: "c" is common to both lists and is
    // dropped from each.
    kv::CompareSortedLists(first, second, second, &first);
    QCOMPARE(second, (QStringList{"", "b", "d"}));
    QCOMPARE(first, (QStringList{"", "a"}));
}

QTEST_GUILESS_MAIN(TstSorting)
#include "tst_sorting.moc"
