// Feature export: which features a region selects and the files written.
#include "mapview/featureexport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kv::Feature;
using kv::FeatureLayer;

namespace {

// Keeps PointCount equal to the points given, and sets the value and text the export writes.
Feature feature(std::initializer_list<kv::FeaturePoint> points, int value = 0, const QString &text = {})
{
    Feature f;
    for (const kv::FeaturePoint &p : points)
        f.Points.push_back(p);
    f.PointCount = int32_t(points.size());
    f.Value = value;
    f.Text = text;
    return f;
}

// Features are added after what emptyFeatureLayer puts in the layer, which is why l.airports[1]
// below is the first feature added.
FeatureLayer layer(std::initializer_list<Feature> features)
{
    FeatureLayer l = kv::emptyFeatureLayer();
    for (const Feature &f : features)
        l.push_back(f);
    return l;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing file reads as "<missing>", so a failed comparison shows a readable value.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct Layers {
    FeatureLayer airports, cities, coasts, labels, rivers, roads;
    // This order fixes the kind indices: airports 0, cities 1, coasts 2, labels 3, rivers 4 and
    // roads 5, as Kinds[0] and Kinds[5] below rely on.
    kv::FeatureLayerSet set() const { return {&airports, &cities, &coasts, &labels, &rivers, &roads}; }
};

} // namespace

class TstFeatureExport : public QObject {
    Q_OBJECT
private slots:
    void selectsAFeatureWholeByOnePointInside();
    void pointsOnTheBorderCountAndCornersMayComeInAnyOrder();
    void aLineCrossingTheRegionWithoutAPointInsideIsLeftOut();
    void theSingleFileHoldsTheKindsInKindOrder();
    void perKindFilesAreWrittenOnlyForKindsWithFeatures();
};

void TstFeatureExport::selectsAFeatureWholeByOnePointInside()
{
    Layers l;
    // Only (15, 15) of the first road lies inside 10..20. The second road, at (50, 50), lies
    // wholly outside.
    l.roads = layer({feature({{0, 0}, {15, 15}, {40, 40}}, 3), feature({{50, 50}})});
    const kv::FeatureSelection s = kv::SelectFeaturesInRegion(l.set(), 10, 10, 20, 20);
    QCOMPARE(s.Kinds[5].size(), std::size_t(1));
    // The points outside the region, (0, 0) and (40, 40), are kept in the copy too.
    QCOMPARE(s.Kinds[5][0].Points.size(), std::size_t(4)); // placeholder and all three points
    QVERIFY(!s.empty());
    // An empty layer set selects nothing, even over a large region.
    QVERIFY(kv::SelectFeaturesInRegion({}, 0, 0, 100, 100).empty());
}

void TstFeatureExport::pointsOnTheBorderCountAndCornersMayComeInAnyOrder()
{
    Layers l;
    // (20, 10) lies on the region's edge and counts, 20.5 lies just past it, and a feature without
    // points is never selected.
    l.airports = layer({feature({{20, 10}}, 1, "On the edge"), feature({{20.5, 10}}, 2, "Just outside"),
                        feature({}, 3, "No points")});
    // The same region is given corner first, corners swapped, and corners mixed; each must select
    // the same single airport.
    for (auto c : {std::array<int, 4>{10, 10, 20, 20}, {20, 20, 10, 10}, {20, 10, 10, 20}}) {
        const kv::FeatureSelection s = kv::SelectFeaturesInRegion(l.set(), c[0], c[1], c[2], c[3]);
        QCOMPARE(s.Kinds[0].size(), std::size_t(1));
        QCOMPARE(s.Kinds[0][0].Text, QString("On the edge"));
    }
}

void TstFeatureExport::aLineCrossingTheRegionWithoutAPointInsideIsLeftOut()
{
    Layers l;
    // Both river points lie outside 10..20 although the segment between them crosses the region:
    // only the points decide.
    l.rivers = layer({feature({{0, 15}, {30, 15}})});
    QVERIFY(kv::SelectFeaturesInRegion(l.set(), 10, 10, 20, 20).empty());
}

void TstFeatureExport::theSingleFileHoldsTheKindsInKindOrder()
{
    Layers l;
    // The layers are filled out of kind order, so the file's order can only come from the kinds.
    l.roads = layer({feature({{1, 1}, {2, 2}}, 4)});
    l.airports = layer({feature({{3, 3}}, 1, "Base")});
    l.cities = layer({feature({{1, 2}, {2, 2}, {2, 1}}, 0)});
    const kv::FeatureSelection s = kv::SelectFeaturesInRegion(l.set(), 0, 0, 5, 5);
    QTemporaryDir dir;
    const QString path = dir.filePath("all.tdf");
    kv::SaveTDFSingleFile(path, s);
    // The second argument is the kind index plus one: 1 for airports, 2 for cities, 6 for roads.
    // Each line ends with CR LF.
    const QByteArray expected = kv::FeatureToTDFLine(l.airports[1], 1).toLatin1() + "\r\n"
                                + kv::FeatureToTDFLine(l.cities[1], 2).toLatin1() + "\r\n"
                                + kv::FeatureToTDFLine(l.roads[1], 6).toLatin1() + "\r\n";
    QCOMPARE(readAll(path), expected);
    // The number after the kind name is the point count, as the CITY 3 prefix of a three-point
    // city with value 0 shows.
    QVERIFY(readAll(path).startsWith("AIRPORT 1 3,3 1 Base\r\nCITY 3 "));
}

void TstFeatureExport::perKindFilesAreWrittenOnlyForKindsWithFeatures()
{
    Layers l;
    l.airports = layer({feature({{3, 3}}, 1, "Base"), feature({{4, 4}}, 2, "Other")});
    // This city lies outside 0..10, so the cities kind is empty and its old file must stay as it
    // was.
    l.cities = layer({feature({{90, 90}, {91, 91}, {90, 91}})}); // outside
    QTemporaryDir dir;
    QFile old(dir.filePath("Cities.tdf"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old cities\r\n");
    old.close();
    // Here the folder is passed with a trailing slash, and in the second call without one; both
    // must name files inside it.
    const QStringList written =
        kv::SaveTDFKindFiles(dir.path() + "/", kv::SelectFeaturesInRegion(l.set(), 0, 0, 10, 10));
    // Only kinds with selected features are written and returned.
    QCOMPARE(written, QStringList{dir.filePath("Airports.tdf")}); // one separator, not two
    QCOMPARE(readAll(dir.filePath("Airports.tdf")), QByteArray("AIRPORT 1 3,3 1 Base\r\nAIRPORT 1 4,4 2 Other\r\n"));
    QCOMPARE(readAll(dir.filePath("Cities.tdf")), QByteArray("old cities\r\n"));
    // Airports.tdf and the untouched Cities.tdf; no file is made for any empty kind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // An existing file of another letter case is replaced, not doubled.
    QVERIFY(QFile::rename(dir.filePath("Airports.tdf"), dir.filePath("airports.tdf")));
    // Region 0..3 selects only Base at (3, 3), so the file shrinks to one line.
    kv::SaveTDFKindFiles(dir.path(), kv::SelectFeaturesInRegion(l.set(), 0, 0, 3, 3));
    QCOMPARE(readAll(dir.filePath("airports.tdf")), QByteArray("AIRPORT 1 3,3 1 Base\r\n"));
    QVERIFY(!QFile::exists(dir.filePath("Airports.tdf")));
}

QTEST_GUILESS_MAIN(TstFeatureExport)
#include "tst_featureexport.moc"
