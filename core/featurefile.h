#pragma once
#include "core/featurepoint.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

// Feature files (".tdf"): one map feature per line, a keyword, a point count,
// the points as x,y, a value and, for airports and labels, a name.
//
// Lists here keep the program's counting: element 0 of a layer and of a
// feature's point list is an unused placeholder, items follow from index 1.

struct Feature {
    int32_t PointCount = 0;
    // [0] placeholder; empty for a feature whose line gave a negative count
    std::vector<FeaturePoint> Points = std::vector<FeaturePoint>(1);
    int32_t Value = 0;
    QString Text;
};

// One layer: element 0 is a placeholder feature, features follow from 1.
using FeatureLayer = std::vector<Feature>;

// Kind numbers as the line builder and the exporter count them.
enum class FeatureKind : int { Airport = 1, City = 2, Coast = 3, Label = 4, River = 5, Road = 6 };

// A layer's index is a signed 16-bit number.
constexpr int MaxFeaturesPerLayer = 32767;

// The keyword of a kind ("AIRPORT" ... "ROAD"); empty for a number outside 1..6.
QString featureKeyword(int kind);

// A layer holding the placeholder alone.
FeatureLayer emptyFeatureLayer();

// The six layers, for callers that keep them together.
struct FeatureLayers {
    FeatureLayer AirportFeatures = emptyFeatureLayer();
    FeatureLayer CityFeatures = emptyFeatureLayer();
    FeatureLayer CoastFeatures = emptyFeatureLayer();
    FeatureLayer LabelFeatures = emptyFeatureLayer();
    FeatureLayer RiverFeatures = emptyFeatureLayer();
    FeatureLayer RoadFeatures = emptyFeatureLayer();

    FeatureLayer &layer(FeatureKind kind);
    void clear();
};

// Where the reader puts a feature of each kind.
using FeatureLayerOf = std::function<FeatureLayer &(FeatureKind)>;

// A line that could not be read, with the classic run-time error number and
// description (6 Overflow, 9 Subscript out of range, 13 Type mismatch).
struct TDFLineError {
    int number = 0;
    QString description;
    int lineNumber = 0; // counted from 1 within the file; 0 for a single line
    QString line;

    // "ERROR number 9\nSubscript out of range"
    QString message() const;
};

// Title of the critical message box that shows a TDFLineError.
inline const QString TDFErrorTitle = QStringLiteral("Error...");

using TDFLineErrorHandler = std::function<void(const TDFLineError &)>;

// One token "x,y": the first two comma-separated parts as decimal numbers
// (decimal point '.'); parts after the second are ignored. Throws
// TDFLineError on a missing part (9) or a part that is not a number (13).
FeaturePoint ParseXYPair(const QString &token);

// Parses one line and appends its feature to the layer of its keyword. A
// blank line or one whose first word is no keyword is skipped. The count and
// the value are read as sign, digits and fraction ("2e1" is 2, "&H10" is 0).
// A line that cannot be read is reported to onError (when given); a feature
// begun before the error stays, with the points and value read so far
// (unread points 0,0, an unread value 0; a negative count leaves no point
// list). A count greater than the line's length in characters (more points
// than the line could hold) is reported as 9 and adds no feature. The
// function itself always returns normally. True when a feature was added.
bool ParseTDFLine(const QString &line, const FeatureLayerOf &layerOf,
                  const TDFLineErrorHandler &onError = {});
bool ParseTDFLine(const QString &line, FeatureLayers &layers,
                  const TDFLineErrorHandler &onError = {});

// Reads a whole feature file (Latin-1) and appends its features. Lines end in
// CR LF, CR or LF. Bad lines are reported one by one as ParseTDFLine says; a file that
// cannot be opened or read throws kv::FileError naming it. Returns the number
// of features added.
int LoadTDFFile(const QString &path, const FeatureLayerOf &layerOf,
                const TDFLineErrorHandler &onError = {});
int LoadTDFFile(const QString &path, FeatureLayers &layers,
                const TDFLineErrorHandler &onError = {});

// One line of a feature file for the feature, without a line end:
// "AIRPORT 2 10,20 11,21 5 Some Name". Coordinates are rounded halves to even.
QString FeatureToTDFLine(const Feature &feature, int kind);

} // namespace kv
