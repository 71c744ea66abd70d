/*
 * Checks how the program's bar-separated filter string, with descriptions and pattern lists in
 * alternating fields, becomes Qt name filters, and how a chosen Qt filter maps to an index counted
 * from one. kv::parseFileFilter splits the string into description and pattern pairs.
 * kv::qtNameFilters renders those pairs as "Description (patterns)" entries. kv::filterIndexFromQt
 * and kv::qtFilterForIndex translate between an entry of that list and the index, so each test
 * builds the Qt list first and then queries it.
 */
#include "platform/filefilter.h"

#include <QTest>

class TestFileFilter : public QObject {
    Q_OBJECT

private slots:
    void convertsTheProgramsFilterToQtFilters_data();
    void convertsTheProgramsFilterToQtFilters();
    void keepsDescriptionAndPatternsOfEachPair();
    void givesTheChosenQtFilterBackAsAnIndexFromOne();
    void preselectsTheFilterOfAnIndexFromOne_data();
    void preselectsTheFilterOfAnIndexFromOne();
};

// Each row pairs a raw filter with the expected Qt list. Blanks around bars are trimmed. A
// description that already ends with its bracketed pattern gets no second copy, and blanks inside
// that bracket are dropped. Semicolons between patterns become spaces, "*.*" becomes "*", and a
// last description with no pattern field gives no entry.
void TestFileFilter::convertsTheProgramsFilterToQtFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("blanks around bars")
        << "L2 Files | *.l2|Bin Files | *.bin"
        << QStringList{"L2 Files (*.l2)", "Bin Files (*.bin)"};
    QTest::newRow("no blanks") << "Feature Files|*.tdf" << QStringList{"Feature Files (*.tdf)"};
    QTest::newRow("description already names its pattern")
        << "L0 Files (*.l0)|*.l0" << QStringList{"L0 Files (*.l0)"};
    QTest::newRow("blank inside the named pattern")
        << "MAP Files (*.map )|*.map" << QStringList{"MAP Files (*.map)"};
    QTest::newRow("several patterns")
        << "Pictures (*.bmp;*.jpg)|*.bmp;*.jpg" << QStringList{"Pictures (*.bmp *.jpg)"};
    // Brackets whose content is not the pattern list do not count as a named pattern, so the
    // pattern is still appended after them.
    QTest::newRow("a description with other words in brackets")
        << "Bitmap (24 bit)|*.bmp" << QStringList{"Bitmap (24 bit) (*.bmp)"};
    QTest::newRow("star dot star matches every file")
        << "All Files|*.*" << QStringList{"All Files (*)"};
    QTest::newRow("a description without pattern is dropped")
        << "DDS File (*.dds)|*.dds|Orphan" << QStringList{"DDS File (*.dds)"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestFileFilter::convertsTheProgramsFilterToQtFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(kv::qtNameFilters(filter), expected);
}

void TestFileFilter::keepsDescriptionAndPatternsOfEachPair()
{
    // Six fields give three pairs. The description " Bitmap " is trimmed, and a description's own
    // bracketed pattern stays as written.
    const auto filters = kv::parseFileFilter("ACT File (*.act)|*.act|PAL File (*.pal)|*.pal| Bitmap | *.bmp");
    QCOMPARE(filters.size(), 3);
    QCOMPARE(filters.at(2).description, QStringLiteral("Bitmap"));
    QCOMPARE(filters.at(2).patterns, QStringList{"*.bmp"});
    QCOMPARE(filters.at(1).description, QStringLiteral("PAL File (*.pal)"));
}

void TestFileFilter::givesTheChosenQtFilterBackAsAnIndexFromOne()
{
    // Indexes count from one, so zero is free to mean that the name is not in the list.
    const QStringList qt = kv::qtNameFilters("Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg");
    QCOMPARE(kv::filterIndexFromQt(qt, "Bitmap (*.bmp)"), 1);
    QCOMPARE(kv::filterIndexFromQt(qt, "JPEG (*.jpg)"), 2);
    QCOMPARE(kv::filterIndexFromQt(qt, "Something else (*)"), 0);
}

void TestFileFilter::preselectsTheFilterOfAnIndexFromOne_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << 1 << "ACT (*.act)";
    QTest::newRow("third") << 3 << "BMP (*.bmp)";
    QTest::newRow("zero falls back to the first") << 0 << "ACT (*.act)";
    QTest::newRow("past the end falls back to the first") << 4 << "ACT (*.act)";
}

void TestFileFilter::preselectsTheFilterOfAnIndexFromOne()
{
    QFETCH(int, index);
    QFETCH(QString, expected);
    // For three filters, both 0 and 4 fall back to the first entry. An empty list gives an empty
    // string instead.
    const QStringList qt = kv::qtNameFilters("ACT|*.act|PAL|*.pal|BMP|*.bmp");
    QCOMPARE(kv::qtFilterForIndex(qt, index), expected);
    QVERIFY(kv::qtFilterForIndex({}, 1).isEmpty());
}

QTEST_GUILESS_MAIN(TestFileFilter)
#include "tst_filefilter.moc"
