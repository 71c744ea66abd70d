/*
 * Checks the reading and writing of TDF feature lines. ParseTDFLine puts one line into the layer
 * its keyword selects: 1 airport, 2 city, 3 coast, 4 label, 5 river, 6 road. It reports a bad line
 * through a callback as a TDFLineError with a classic error number and text, and returns whether
 * it added a feature. LoadTDFFile runs the parser over each line of a file and returns how many
 * features it added; FeatureToTDFLine builds a line back from a feature. Each layer read here
 * starts with a placeholder at index 0, and each point list the parser fills also has one.
 */
#include "core/featurefile.h"
#include "platform/fileerror.h"
#include "tests/fixtures/fixturefile.h"

#include <QPointF>
#include <QTemporaryDir>
#include <QtTest>

using namespace kv;

namespace {

using Points = QList<QPointF>;

Points pointsOf(const Feature &feature)
{
    Points points;
    // Starting at 1 skips the placeholder point at index 0.
    for (size_t i = 1; i < feature.Points.size(); ++i)
        points.append(QPointF(feature.Points[i].X, feature.Points[i].Y));
    return points;
}

Feature makeFeature(const Points &points, int32_t value, const QString &text = {})
{
    Feature feature;
    feature.PointCount = int32_t(points.size());
    for (const QPointF &p : points)
        feature.Points.push_back({p.x(), p.y()});
    feature.Value = value;
    feature.Text = text;
    return feature;
}

int featureCount(FeatureLayers &layers)
{
    int count = 0;
    for (int kind = 1; kind <= 6; ++kind)
        count += int(layers.layer(FeatureKind(kind)).size()) - 1;
    return count;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // An empty path comes back if the fixture cannot be written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

class TestFeatureFile : public QObject {
    Q_OBJECT

private slots:
    void readsALineIntoTheLayerOfItsKeyword_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<Points>("points");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // The keyword is followed by the point count, that many X,Y points and the value; a city
        // drops the words after the value, while the airport and label rows keep them as the name.
        QTest::newRow("city ignores words after the value")
            << "CITY 3 1,2 3,4 5,6 7 Extra" << 2 << Points{{1, 2}, {3, 4}, {5, 6}} << 7 << "";
        QTest::newRow("airport in lower case carries its name")
            << "airport 2 10,20 11,21 5 Some Name" << 1 << Points{{10, 20}, {11, 21}} << 5 << "Some Name";
        // Runs of blanks and tabs inside a name become one blank.
        QTest::newRow("label name gets single blanks")
            << "LABEL 1 1,1 0 Main \t  Gate\t\tNorth" << 4 << Points{{1, 1}} << 0 << "Main Gate North";
        QTest::newRow("label without a name") << "Label 1 1,1 4" << 4 << Points{{1, 1}} << 4 << "";
        // With a count of 0, the token after the count is the value.
        QTest::newRow("no points, value is the third token") << "COAST 0 9" << 3 << Points{} << 9 << "";
        QTest::newRow("fractions and negatives")
            << "River 2 1.5,2.25 -3,-4.5 12" << 5 << Points{{1.5, 2.25}, {-3, -4.5}} << 12 << "";
        QTest::newRow("leading and trailing blanks and tabs") << "\t  ROAD 1 1,2 3  \t" << 6 << Points{{1, 2}} << 3 << "";
        // Only the leading number of a token counts, so "42abc" gives 42.
        QTest::newRow("value is the leading number of its token") << "ROAD 1 1,2 42abc" << 6 << Points{{1, 2}} << 42 << "";
        // A count of 2.5 rounds to 2, the even neighbour, so two points are read.
        QTest::newRow("count rounds halves to even") << "CITY 2.5 1,2 3,4 8" << 2 << Points{{1, 2}, {3, 4}} << 8 << "";
        // A count that is no number reads as 0, so "5" becomes the value.
        QTest::newRow("count that is no number is zero") << "CITY x 5" << 2 << Points{} << 5 << "";
        QTest::newRow("value rounds halves to even") << "CITY 0 2.5" << 2 << Points{} << 2 << "";
        // Written as -2147483647 - 1 because 2147483648 alone is not an int literal.
        QTest::newRow("negative value") << "CITY 0 -2147483648" << 2 << Points{} << int(-2147483647 - 1) << "";
        QTest::newRow("point parts after the second are ignored") << "CITY 1 1,2,3 4" << 2 << Points{{1, 2}} << 4 << "";
        // Point parts accept exponents and bare fractions, unlike the count and value rows below.
        QTest::newRow("exponents and a bare fraction") << "CITY 1 1e2,.25 4" << 2 << Points{{100, 0.25}} << 4 << "";
        QTest::newRow("keyword followed by tab") << "COAST\t1\t7,8\t9" << 3 << Points{{7, 8}} << 9 << "";
        // Count and value are sign, digits and fraction: nothing more.
        QTest::newRow("count with a plus sign") << "CITY +1 1,2 3" << 2 << Points{{1, 2}} << 3 << "";
        // "1e1" as a count reads as 1, not 10, so one point follows.
        QTest::newRow("count stops before an exponent") << "CITY 1e1 1,2 3" << 2 << Points{{1, 2}} << 3 << "";
        QTest::newRow("value stops before an exponent") << "CITY 0 2e1" << 2 << Points{} << 2 << "";
        // The value's leading number is 3.5, which rounds to the even 4; the exponent is not read.
        QTest::newRow("value with a fraction and an exponent") << "CITY 0 3.5E2" << 2 << Points{} << 4 << "";
        QTest::newRow("hexadecimal value is no number") << "CITY 0 &H10" << 2 << Points{} << 0 << "";
        // "&H1" as a count gives 0, so "7" is the value.
        QTest::newRow("hexadecimal count is no number") << "CITY &H1 7" << 2 << Points{} << 7 << "";
    }
    void readsALineIntoTheLayerOfItsKeyword()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(Points, points);
        QFETCH(int, value);
        QFETCH(QString, text);
        FeatureLayers layers;
        int errors = 0;
        // The callback counts reported errors; a good line reports none and returns true.
        QVERIFY(ParseTDFLine(line, layers, [&](const TDFLineError &) { ++errors; }));
        QCOMPARE(errors, 0);
        QCOMPARE(featureCount(layers), 1);
        const FeatureLayer &layer = layers.layer(FeatureKind(kind));
        QCOMPARE(layer.size(), size_t(2));
        const Feature &feature = layer[1];
        QCOMPARE(feature.PointCount, int32_t(points.size()));
        // The point list holds the placeholder plus one entry per counted point.
        QCOMPARE(feature.Points.size(), size_t(points.size() + 1));
        QCOMPARE(pointsOf(feature), points);
        QCOMPARE(feature.Value, value);
        QCOMPARE(feature.Text, text);
    }

    void ignoresLinesThatAreBlankOrHaveNoKeyword_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "    ";
        QTest::newRow("tabs alone") << "\t \t";
        // A line whose first token is not exactly a keyword is skipped without an error and
        // returns false.
        QTest::newRow("comment") << "# CITY 1 1,1 1";
        QTest::newRow("plural keyword") << "AIRPORTS 1 1,1 1";
        QTest::newRow("keyword later in the line") << "REM CITY 1 1,1 1";
    }
    void ignoresLinesThatAreBlankOrHaveNoKeyword()
    {
        QFETCH(QString, line);
        FeatureLayers layers;
        int errors = 0;
        QVERIFY(!ParseTDFLine(line, layers, [&](const TDFLineError &) { ++errors; }));
        QCOMPARE(errors, 0);
        QCOMPARE(featureCount(layers), 0);
    }

    // A bad line keeps the feature it had begun, with what was read before
    // the error: unread points are 0,0, an unread value is 0, and a negative
    // count leaves no point list. An error before the feature began adds nothing.
    void reportsABadLineAndKeepsWhatWasReadBeforeIt_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<Points>("points");
        QTest::addColumn<int>("value");
        // Error 9 goes with this text, 6 with "Overflow" and 13 with "Type mismatch", as the rows
        // show.
        const QString missing = QStringLiteral("Subscript out of range");
        const QString overflow = QStringLiteral("Overflow");
        const QString mismatch = QStringLiteral("Type mismatch");
        // "10;20" has no comma: the first point is already stored, the second stays 0,0, the value
        // stays 0 and error 9 is reported.
        QTest::newRow("point without a comma, after a good point")
            << "CITY 2 1,2 10;20 5" << 9 << missing << true << 2 << 2 << Points{{1, 2}, {0, 0}} << 0;
        // A count above 32767 overflows (error 6) before the feature begins, so nothing is added.
        QTest::newRow("point count above 32767") << "CITY 32768 1,2 5" << 6 << overflow << false << 2 << 0 << Points{} << 0;
        // A count of 20 asks for more tokens than the line has, so error 9 comes before the
        // feature begins.
        QTest::newRow("more points than the line could hold")
            << "ROAD 20 1,2 3,4 5" << 9 << missing << false << 6 << 0 << Points{} << 0;
        // A negative count still begins the feature, with PointCount -1 and no point list.
        QTest::newRow("negative point count") << "CITY -1 5" << 9 << missing << true << 2 << -1 << Points{} << 0;
        QTest::newRow("no count") << "CITY" << 9 << missing << false << 2 << 0 << Points{} << 0;
        QTest::newRow("fewer points than counted")
            << "ROAD 2 1,2" << 9 << missing << true << 6 << 2 << Points{{1, 2}, {0, 0}} << 0;
        QTest::newRow("no value") << "ROAD 1 1,2" << 9 << missing << true << 6 << 1 << Points{{1, 2}} << 0;
        // A part that is no number gives error 13, and the whole point stays 0,0 even though its X
        // was readable.
        QTest::newRow("point part is no number") << "RIVER 1 1,x 5" << 13 << mismatch << true << 5 << 1 << Points{{0, 0}} << 0;
        QTest::newRow("point part with trailing letters")
            << "RIVER 1 1,2m 5" << 13 << mismatch << true << 5 << 1 << Points{{0, 0}} << 0;
        QTest::newRow("empty point part") << "RIVER 1 1, 5" << 13 << mismatch << true << 5 << 1 << Points{{0, 0}} << 0;
        // "inf" is refused as a coordinate with error 13.
        QTest::newRow("infinite coordinate") << "RIVER 1 inf,2 5" << 13 << mismatch << true << 5 << 1 << Points{{0, 0}} << 0;
        // A value beyond 32 bits gives error 6, but the begun feature is kept with value 0.
        QTest::newRow("value beyond 32 bits") << "COAST 0 2147483648" << 6 << overflow << true << 3 << 0 << Points{} << 0;
        // The error comes before the name is reached, so the airport keeps an empty name.
        QTest::newRow("bad airport keeps no name")
            << "AIRPORT 1 1;1 5 Some Name" << 9 << missing << true << 1 << 1 << Points{{0, 0}} << 0;
    }
    void reportsABadLineAndKeepsWhatWasReadBeforeIt()
    {
        QFETCH(QString, line);
        QFETCH(int, number);
        QFETCH(QString, description);
        QFETCH(bool, kept);
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(Points, points);
        QFETCH(int, value);
        FeatureLayers layers;
        QList<TDFLineError> errors;
        QCOMPARE(ParseTDFLine(line, layers, [&](const TDFLineError &e) { errors.append(e); }), kept);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0].number, number);
        QCOMPARE(errors[0].description, description);
        QCOMPARE(errors[0].line, line);
        // message() is "ERROR number N", a newline, then the description.
        QCOMPARE(errors[0].message(), QStringLiteral("ERROR number %1\n%2").arg(number).arg(description));
        QCOMPARE(featureCount(layers), kept ? 1 : 0);
        if (!kept)
            return;
        const FeatureLayer &layer = layers.layer(FeatureKind(kind));
        QCOMPARE(layer.size(), size_t(2));
        const Feature &feature = layer[1];
        QCOMPARE(feature.PointCount, count);
        // A negative count leaves the point list empty; otherwise it holds the placeholder plus
        // count.
        QCOMPARE(feature.Points.size(), count < 0 ? size_t(0) : size_t(count) + 1);
        QCOMPARE(pointsOf(feature), points);
        QCOMPARE(feature.Value, value);
        QCOMPARE(feature.Text, QString());
    }

    void theErrorMessageNamesTheClassicErrorNumberAndText()
    {
        const TDFLineError error{9, QStringLiteral("Subscript out of range"), 3, QStringLiteral("CITY")};
        QCOMPARE(error.message(), QStringLiteral("ERROR number 9\nSubscript out of range"));
        // TDFErrorTitle is the fixed title that goes with these messages.
        QCOMPARE(TDFErrorTitle, QStringLiteral("Error..."));
    }

    void parseXYPairRefusesATokenWithoutASecondPart()
    {
        // "-0,7" gives an X of negative zero, which compares equal to 0.0.
        QCOMPARE(ParseXYPair(QStringLiteral("-0,7")).X, 0.0);
        try {
            // Without a comma, ParseXYPair throws error 9 instead of returning a point.
            ParseXYPair(QStringLiteral("10"));
            QFAIL("a token without a comma was accepted");
        } catch (const TDFLineError &error) {
            QCOMPARE(error.number, 9);
        }
    }

    void aLayerHoldsAtMost32767Features()
    {
        FeatureLayers layers;
        layers.CityFeatures.resize(size_t(MaxFeaturesPerLayer)); // placeholder + 32766
        // One more feature still fits, filling the layer to MaxFeaturesPerLayer features plus the
        // placeholder.
        QVERIFY(ParseTDFLine(QStringLiteral("CITY 0 1"), layers));
        QCOMPARE(layers.CityFeatures.size(), size_t(MaxFeaturesPerLayer) + 1);
        QList<int> numbers;
        // The full layer refuses the next line with error 6 and false, and its last feature is
        // still the one with value 1.
        QVERIFY(!ParseTDFLine(QStringLiteral("CITY 0 2"), layers, [&](const TDFLineError &e) { numbers.append(e.number); }));
        QCOMPARE(numbers, QList<int>{6});
        QCOMPARE(layers.CityFeatures.size(), size_t(MaxFeaturesPerLayer) + 1);
        QCOMPARE(layers.CityFeatures.back().Value, 1);
        QVERIFY(ParseTDFLine(QStringLiteral("ROAD 0 3"), layers)); // other layers are not full
    }

    void anEmptyLayerGetsItsPlaceholderBeforeTheFirstFeature()
    {
        FeatureLayer roads; // no placeholder yet
        // This overload lets a callback pick the layer for each kind; here every kind maps to
        // roads.
        const FeatureLayerOf layerOf = [&](FeatureKind) -> FeatureLayer & { return roads; };
        QVERIFY(ParseTDFLine(QStringLiteral("ROAD 1 4,5 6"), layerOf));
        // The parser adds the placeholder, PointCount 0 with one point, before the first feature
        // of an empty layer.
        QCOMPARE(roads.size(), size_t(2));
        QCOMPARE(roads[0].PointCount, 0);
        QCOMPARE(roads[0].Points.size(), size_t(1));
        QCOMPARE(roads[1].Value, 6);
    }

    void clearingLeavesEveryLayerWithItsPlaceholderAlone()
    {
        FeatureLayers layers;
        for (const char *line : {"AIRPORT 0 1", "CITY 0 1", "COAST 0 1", "LABEL 0 1", "RIVER 0 1", "ROAD 0 1"})
            QVERIFY(ParseTDFLine(QString::fromLatin1(line), layers));
        for (int kind = 1; kind <= 6; ++kind)
            QCOMPARE(layers.layer(FeatureKind(kind)).size(), size_t(2));
        // clear shrinks each layer back to its placeholder, which keeps its single placeholder
        // point.
        layers.clear();
        for (int kind = 1; kind <= 6; ++kind) {
            const FeatureLayer &layer = layers.layer(FeatureKind(kind));
            QCOMPARE(layer.size(), size_t(1));
            QCOMPARE(layer[0].Points.size(), size_t(1));
        }
    }

    void readsAFileWhoseLinesEndInCrLfCrOrLf()
    {
        QTemporaryDir dir;
        // Lines end in CR LF, a lone CR, a lone LF, a blank line and no ending at all; all five
        // features are read and the blank line adds nothing.
        const QString path = writeFile(dir, QStringLiteral("mixed.tdf"),
            "CITY 1 1,1 1\r\nROAD 1 2,2 2\rRIVER 1 3,3 3\nCOAST 1 4,4 4\r\n\r\nCITY 1 5,5 5");
        FeatureLayers layers;
        QCOMPARE(LoadTDFFile(path, layers), 5);
        QCOMPARE(layers.CityFeatures.size(), size_t(3));
        QCOMPARE(layers.CityFeatures[1].Value, 1);
        QCOMPARE(layers.CityFeatures[2].Value, 5);
        QCOMPARE(layers.RoadFeatures[1].Value, 2);
        QCOMPARE(layers.RiverFeatures[1].Value, 3);
        QCOMPARE(layers.CoastFeatures[1].Value, 4);
    }

    void readingTheSameFileTwiceDoublesTheFeatures()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("twice.tdf"), "AIRPORT 1 1,2 3 Home\r\nLABEL 0 4 Here\r\n");
        FeatureLayers layers;
        QCOMPARE(LoadTDFFile(path, layers), 2);
        // Loading appends to the layers, so a second load of the same file doubles the features.
        QCOMPARE(LoadTDFFile(path, layers), 2);
        QCOMPARE(layers.AirportFeatures.size(), size_t(3));
        QCOMPARE(layers.LabelFeatures.size(), size_t(3));
        QCOMPARE(layers.AirportFeatures[2].Text, QStringLiteral("Home"));
    }

    void reportsEachBadLineOfAFileWithItsNumberAndReadsTheRest()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("bad.tdf"),
            "CITY 1 1,1 1\r\nCITY 1 1;1 2\r\n; comment\r\nROAD 99999 3\r\nROAD 1 2,2 4\r\n");
        FeatureLayers layers;
        QList<TDFLineError> errors;
        QCOMPARE(LoadTDFFile(path, layers, [&](const TDFLineError &e) { errors.append(e); }), 3);
        QCOMPARE(errors.size(), 2);
        // lineNumber counts the file's lines from 1.
        QCOMPARE(errors[0].lineNumber, 2);
        QCOMPARE(errors[0].number, 9);
        QCOMPARE(errors[0].line, QStringLiteral("CITY 1 1;1 2"));
        QCOMPARE(errors[1].lineNumber, 4);
        QCOMPARE(errors[1].number, 6);
        QCOMPARE(layers.CityFeatures.size(), size_t(3)); // the bad city line keeps its begun feature
        QCOMPARE(layers.CityFeatures[2].Value, 0);
        QCOMPARE(layers.RoadFeatures.size(), size_t(2));
        QCOMPARE(layers.RoadFeatures[1].Value, 4);
    }

    void keepsEvery8BitByteOfAName()
    {
        QTemporaryDir dir;
        QByteArray name;
        // Every byte from 0x20 to 0xFF except the blank, so the name has no runs of blanks to
        // collapse.
        for (int b = 0x20; b <= 0xFF; ++b)
            if (b != ' ')
                name.append(char(b));
        const QString path = writeFile(dir, QStringLiteral("names.tdf"), "LABEL 1 1,1 0 \xC9glise " + name + "\r\n");
        FeatureLayers layers;
        QCOMPARE(LoadTDFFile(path, layers), 1);
        const QString text = layers.LabelFeatures[1].Text;
        QCOMPARE(text.at(0), QChar(0xC9));
        // Each byte comes back as one Latin-1 character and is written back unchanged.
        QCOMPARE(text.toLatin1(), "\xC9glise " + name);
        QCOMPARE(FeatureToTDFLine(layers.LabelFeatures[1], 4).toLatin1(), "LABEL 1 1,1 0 \xC9glise " + name);
    }

    void anEmptyFileAddsNothing()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("empty.tdf"), QByteArray());
        FeatureLayers layers;
        QCOMPARE(LoadTDFFile(path, layers), 0);
        QCOMPARE(featureCount(layers), 0);
    }

    void aMissingOrUnreadableFileThrowsAnErrorNamingIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << "Nowhere.tdf";
        QTest::newRow("a folder") << "folder.tdf";
        QTest::newRow("a FIFO nobody writes to") << "pipe.tdf";
    }
    void aMissingOrUnreadableFileThrowsAnErrorNamingIt()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // A folder and a FIFO stand at two of the names; the third name does not exist at all.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.tdf")));
        kv::fixtures::putNonFileAt(dir.filePath("pipe.tdf"), "FIFO");
        FeatureLayers layers;
        try {
            LoadTDFFile(dir.filePath(name), layers);
            QFAIL("no error for an unreadable file");
        } catch (const FileError &error) {
            QVERIFY2(error.message().contains(name), qPrintable(error.message()));
        }
        // A load that throws must add no features.
        QCOMPARE(featureCount(layers), 0);
    }

    void buildsOneLinePerFeature_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Points>("points");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("airport with a name")
            << 1 << Points{{10, 20}, {11, 21}} << 5 << "Some Name" << "AIRPORT 2 10,20 11,21 5 Some Name";
        // Coordinates are rounded to integers on output; 10.2 gives 10 and 10.8 gives 11.
        QTest::newRow("coordinates round to the nearest")
            << 2 << Points{{10.2, 10.8}} << 7 << "" << "CITY 1 10,11 7";
        // Halves go to the even neighbour: 10.5 gives 10, 11.5 gives 12 and -2.5 gives -2, while
        // -0.4 gives 0.
        QTest::newRow("halves go to the even neighbour")
            << 3 << Points{{10.5, 11.5}, {-2.5, -0.4}} << -1 << "" << "COAST 2 10,12 -2,0 -1";
        QTest::newRow("label ends with a blank and its name")
            << 4 << Points{{1, 1}} << 0 << "Main Gate" << "LABEL 1 1,1 0 Main Gate";
        // Without a name, a label ends at its value with no trailing blank.
        QTest::newRow("label without a name ends with its value") << 4 << Points{{1, 1}} << 3 << "" << "LABEL 1 1,1 3";
        QTest::newRow("river without points") << 5 << Points{} << 9 << "" << "RIVER 0 9";
        QTest::newRow("road") << 6 << Points{{0, 0}, {63, 64}} << 2 << "" << "ROAD 2 0,0 63,64 2";
    }
    void buildsOneLinePerFeature()
    {
        QFETCH(int, kind);
        QFETCH(Points, points);
        QFETCH(int, value);
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(FeatureToTDFLine(makeFeature(points, value, text), kind), line);
    }

    void aBuiltLineReadsBackAsTheSameFeature_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("airport") << 1 << "North Field";
        QTest::newRow("city") << 2 << "";
        QTest::newRow("coast") << 3 << "";
        QTest::newRow("label") << 4 << QString::fromLatin1("Col du Gal\xe9");
        QTest::newRow("river") << 5 << "";
        QTest::newRow("road") << 6 << "";
    }
    void aBuiltLineReadsBackAsTheSameFeature()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        const Feature written = makeFeature(Points{{1, 2}, {-30, 400}, {5000, 6}}, -77, text);
        QTemporaryDir dir;
        // The built line is written twice as Latin-1 with CR LF endings, and both copies must be
        // read.
        const QByteArray bytes = FeatureToTDFLine(written, kind).toLatin1() + "\r\n";
        const QString path = writeFile(dir, QStringLiteral("round.tdf"), bytes + bytes);
        FeatureLayers layers;
        QCOMPARE(LoadTDFFile(path, layers), 2);
        const FeatureLayer &layer = layers.layer(FeatureKind(kind));
        QCOMPARE(layer.size(), size_t(3));
        for (size_t i = 1; i <= 2; ++i) {
            QCOMPARE(layer[i].PointCount, written.PointCount);
            QCOMPARE(pointsOf(layer[i]), pointsOf(written));
            QCOMPARE(layer[i].Value, written.Value);
            QCOMPARE(layer[i].Text, text);
        }
    }
};

QTEST_GUILESS_MAIN(TestFeatureFile)
#include "tst_featurefile.moc"
