// The feature layer options: every control where the window shows it, the
// switches, colours, fonts and sizes written into the settings with a
// redraw, feature files loaded (bad lines told in one box) and cleared, and
// the loaded features drawn and exported.
#include "core/ui/backcolor.h"
#include "editor/ui/frmkvfeatures.h"
#include "platform/colors.h"
#include "platform/inifile.h"
#include "tests/fixtures/featurefixture.h"
#include "tests/fixtures/samplefeatures.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/colourdialogs_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>

using kv::test::click;
using kv::test::LoadedEditor;
using kv::test::pixelsIn;
using kv::test::readAll;
using kv::test::writeFile;

namespace {

// Every test here reads and writes this single global record.
kv::SettingsRecord &settings()
{
    return kv::state().Settings;
}

FrmKVFeatures *window()
{
    // One instance held by kv::forms(), shared by every control lookup in this file.
    return kv::forms().FrmKVFeatures;
}

template <typename T> T *control(const QString &name)
{
    // qFatal stops the whole run when a name is not found, so a renamed control fails loudly
    // rather than yielding a null pointer.
    T *c = window()->findChild<T *>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// The sizes of the six layers, placeholders included, airports to roads.
QList<size_t> layerSizes()
{
    // With nothing loaded each layer holds one placeholder, so a list of six 1s means the layers
    // are empty.
    const kv::SettingsRecord &s = settings();
    return {s.AirportFeatures.size(), s.CityFeatures.size(),  s.CoastFeatures.size(),
            s.LabelFeatures.size(),   s.RiverFeatures.size(), s.RoadFeatures.size()};
}

QString featureFile(const LoadedEditor &e, const QByteArray &bytes, const char *name = "features.tdf")
{
    // The file goes into the run's "features" scratch directory; writing under the same name again
    // replaces it.
    const QString path = QDir(e.run.scratch(QStringLiteral("features"))).filePath(QLatin1String(name));
    writeFile(path, bytes);
    return path;
}

void loadFeatures(kv::test::DialogScript &script, const QString &path)
{
    // The answer has to be queued before the click, because the click opens the file dialog and
    // the script answers dialogs in the order they were queued.
    script.answerOpenFile(path);
    click(window()->CmdLoadFeatures);
}

// The setting each control writes, by the control's name.
int16_t &switchOf(const QString &box)
{
    // The map is built on each call from the current record, so each reference points into the
    // live settings; only these seven control names are known.
    kv::SettingsRecord &s = settings();
    const QMap<QString, int16_t *> fields = {
        {"Check", &s.ShowFeatures}, {"CheckAirports", &s.ShowAirports}, {"CheckCity", &s.ShowCities},
        {"CheckCoast", &s.ShowCoasts}, {"CheckLabel", &s.ShowLabels}, {"CheckRiver", &s.ShowRivers},
        {"CheckRoads", &s.ShowRoads}};
    return *fields.value(box);
}

int32_t &sizeOf(const QString &slider)
{
    kv::SettingsRecord &s = settings();
    const QMap<QString, int32_t *> fields = {
        {"SliderAirport", &s.Airports_Size}, {"SliderCities", &s.City_Size},   {"SliderCoasts", &s.Coast_Size},
        {"SliderLabels", &s.Labels_Size},    {"SliderRivers", &s.Rivers_Size}, {"SliderRoads", &s.Roads_Size}};
    return *fields.value(slider);
}

int32_t &colorOf(const QString &button)
{
    kv::SettingsRecord &s = settings();
    const QMap<QString, int32_t *> fields = {
        {"CmdAirportCol", &s.Airports_Color}, {"CmdCityColor", &s.City_Color},     {"CmdCoastsColor", &s.Coast_Color},
        {"CmdLabelsColor", &s.Labels_Color},  {"CmdRiversColor", &s.Rivers_Color}, {"CmdRoadsColor", &s.Roads_Color}};
    return *fields.value(button);
}

// Builds the data table for the name-driven tests: one "name" column, with each row tagged by that
// same name.
void namesTable(std::initializer_list<const char *> names)
{
    QTest::addColumn<QString>("name");
    for (const char *name : names)
        QTest::newRow(name) << QString::fromLatin1(name);
}

} // namespace

class TstFrmKVFeatures : public QObject {
    Q_OBJECT
private slots:
    void showsEveryControlInItsFrameAndColumn();
    void switchesSetTheirSettingAndRedrawOnlyAfterStartUp_data();
    void switchesSetTheirSettingAndRedrawOnlyAfterStartUp();
    void slidersStoreTheSizeAndRedrawOnlyOutsideTheSettingsLoad_data();
    void slidersStoreTheSizeAndRedrawOnlyOutsideTheSettingsLoad();
    void colourButtonsStoreTheChosenColourAndACancelChangesNothing_data();
    void colourButtonsStoreTheChosenColourAndACancelChangesNothing();
    void fontButtonsStoreTheChosenFontAndACancelChangesNothing_data();
    void fontButtonsStoreTheChosenFontAndACancelChangesNothing();
    void aFontColourChosenColoursTheNamesOnTheMapAndIsWrittenAtTheExit_data();
    void aFontColourChosenColoursTheNamesOnTheMapAndIsWrittenAtTheExit();
    void loadingTwiceDoublesTheLayersAndClearingEmptiesThem();
    void badLinesAreToldInOneBoxAfterTheFile();
    void anUnreadableFileIsReportedNamingIt();
    void theSampleTheatersFeatureFileLoadsWithoutABadLine();
    void aLayerIsDrawnOnlyWithTheMasterSwitch();
    void loadedFeaturesAreExported();
    void closingHidesTheWindowAndUnticksItsSwitch();
};

void TstFrmKVFeatures::showsEveryControlInItsFrameAndColumn()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    FrmKVFeatures *w = window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Features"));

    // font is null for layers without a font button; column and row give where the frame is
    // expected in the two-by-three grid.
    struct Layer {
        const char *frame, *caption, *box, *color, *slider, *font;
        int column, row;
    };
    const Layer layers[] = {
        {"FrameAirport", "Airports", "CheckAirports", "CmdAirportCol", "SliderAirport", "CmdAirportFont", 0, 0},
        {"FrameCities", "Cities", "CheckCity", "CmdCityColor", "SliderCities", nullptr, 0, 1},
        {"FrameCoast", "Coasts", "CheckCoast", "CmdCoastsColor", "SliderCoasts", nullptr, 0, 2},
        {"FrameLabels", "Labels", "CheckLabel", "CmdLabelsColor", "SliderLabels", "CmdLabelsFont", 1, 0},
        {"FrameRivers", "Rivers", "CheckRiver", "CmdRiversColor", "SliderRivers", nullptr, 1, 1},
        {"Frame2", "Roads", "CheckRoads", "CmdRoadsColor", "SliderRoads", nullptr, 1, 2},
    };
    auto *frame1 = control<QGroupBox>("Frame1");
    QCOMPARE(frame1->title(), QStringLiteral("Show Features"));
    QCOMPARE(control<QCheckBox>("Check")->parentWidget(), frame1);
    QVERIFY(!control<QCheckBox>("Check")->isChecked());
    // Frames are appended in the order of layers, so within a column the list index equals the
    // row.
    QMap<int, QList<QRect>> columns;
    for (const Layer &l : layers) {
        auto *f = control<QGroupBox>(l.frame);
        QCOMPARE(f->parentWidget(), frame1);
        QCOMPARE(f->title(), QLatin1String(l.caption));
        auto *box = control<QCheckBox>(l.box);
        QCOMPARE(box->parentWidget(), f);
        QVERIFY(!box->isChecked());
        QCOMPARE(box->accessibleName(), QLatin1String(l.caption));
        auto *color = control<QPushButton>(l.color);
        auto *slider = control<QSlider>(l.slider);
        QCOMPARE(color->parentWidget(), f);
        QCOMPARE(slider->parentWidget(), f);
        // The switch sits on the caption line, above the colour and the size.
        QVERIFY(box->geometry().bottom() <= color->geometry().top() + 2);
        QVERIFY(color->geometry().bottom() < slider->geometry().top());
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), 10);
        QCOMPARE(slider->singleStep(), 1);
        QCOMPARE(slider->pageStep(), 5);
        QVERIFY(slider->orientation() == Qt::Horizontal);
        bool sizeLabel = false;
        for (const QLabel *label : f->findChildren<QLabel *>())
            sizeLabel = sizeLabel || (label->text() == QStringLiteral("Size") && label->buddy() == slider);
        QVERIFY(sizeLabel);
        if (l.font) {
            QCOMPARE(control<QPushButton>(l.font)->text(), QStringLiteral("Font..."));
            QCOMPARE(control<QPushButton>(l.font)->parentWidget(), f);
        }
        columns[l.column] << f->geometry();
    }
    // In both columns, rows 1 and 2 lie below the row above and share its left edge.
    for (int c : {0, 1})
        for (int row = 1; row < 3; ++row) {
            QVERIFY(columns[c][row].top() > columns[c][row - 1].bottom());
            QCOMPARE(columns[c][row].left(), columns[c][0].left());
        }
    QVERIFY(columns[1][0].left() > columns[0][0].right());
    QCOMPARE(w->CmdLoadFeatures->text(), QStringLiteral("Load Features"));
    QCOMPARE(w->CmdClearFeatures->text(), QStringLiteral("Clear Features"));
    QVERIFY(w->CmdLoadFeatures->geometry().top() > frame1->geometry().bottom());
    QVERIFY(w->CmdClearFeatures->geometry().left() > w->CmdLoadFeatures->geometry().right());
}

void TstFrmKVFeatures::switchesSetTheirSettingAndRedrawOnlyAfterStartUp_data()
{
    namesTable({"Check", "CheckAirports", "CheckCity", "CheckCoast", "CheckLabel", "CheckRiver", "CheckRoads"});
}

void TstFrmKVFeatures::switchesSetTheirSettingAndRedrawOnlyAfterStartUp()
{
    QFETCH(QString, name);
    LoadedEditor e;
    QVERIFY(e.loaded());
    auto *box = control<QCheckBox>(name);
    // A loaded run starts with every switch off, whatever was saved before.
    QCOMPARE(switchOf(name), int16_t(0)); // never kept from the last run

    // While StartingUp is -1 the switch still writes its setting, but no redraw is asked for.
    kv::state().StartingUp = -1;
    box->setChecked(true);
    QCOMPARE(switchOf(name), int16_t(-1));
    QCOMPARE(e.redraws->count(), 0);

    kv::state().StartingUp = 0;
    // The window is shown so that the click reaches the box.
    window()->show();
    click(box);
    QVERIFY(!box->isChecked());
    QCOMPARE(switchOf(name), int16_t(0));
    QCOMPARE(e.redraws->count(), 1);
}

void TstFrmKVFeatures::slidersStoreTheSizeAndRedrawOnlyOutsideTheSettingsLoad_data()
{
    namesTable({"SliderAirport", "SliderCities", "SliderCoasts", "SliderLabels", "SliderRivers", "SliderRoads"});
}

void TstFrmKVFeatures::slidersStoreTheSizeAndRedrawOnlyOutsideTheSettingsLoad()
{
    QFETCH(QString, name);
    LoadedEditor e;
    QVERIFY(e.loaded());
    auto *slider = control<QSlider>(name);
    QCOMPARE(slider->value(), sizeOf(name)); // from the settings load

    // While LoadingSettings is -1 the slider stores its value without a redraw.
    window()->LoadingSettings = -1;
    // The new value always differs from the current one (7, or 8 when it is already 7), so the
    // change actually fires.
    slider->setValue(sizeOf(name) == 7 ? 8 : 7);
    QCOMPARE(sizeOf(name), slider->value());
    QCOMPARE(e.redraws->count(), 0);

    // The sliders look at the settings load, not at the start-up.
    window()->LoadingSettings = 0;
    kv::state().StartingUp = -1;
    // A page step of 5 from 7 or 8 would reach 12 or 13, which the maximum clamps to 10; this time
    // a redraw follows even though StartingUp is -1.
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(slider->value(), 10);
    QCOMPARE(sizeOf(name), 10);
    QCOMPARE(e.redraws->count(), 1);
    // Reset so later code in the run sees a finished start-up.
    kv::state().StartingUp = 0;
}

void TstFrmKVFeatures::colourButtonsStoreTheChosenColourAndACancelChangesNothing_data()
{
    namesTable({"CmdAirportCol", "CmdCityColor", "CmdCoastsColor", "CmdLabelsColor", "CmdRiversColor",
                "CmdRoadsColor"});
}

void TstFrmKVFeatures::colourButtonsStoreTheChosenColourAndACancelChangesNothing()
{
    QFETCH(QString, name);
    LoadedEditor e;
    QVERIFY(e.loaded());
    auto *button = control<QPushButton>(name);
    // The setting and the button start at the same colour, so both can be checked after the
    // cancel.
    colorOf(name) = 0x123456;
    kv::setBackColor(button, 0x123456);
    kv::test::DialogScript script;
    // The first click is cancelled and the second answered.
    script.cancelColor().answerColor(0x0A0B0C);

    click(button);
    QCOMPARE(colorOf(name), 0x123456);
    QCOMPARE(kv::backColor(button), 0x123456);
    QCOMPARE(e.redraws->count(), 0);

    click(button);
    QVERIFY(script.verify());
    // The second dialog opens on the stored colour, which the cancel left at 0x123456.
    QCOMPARE(script.calls().at(1).initialColor, 0x123456u);
    QCOMPARE(colorOf(name), 0x0A0B0C);
    QCOMPARE(kv::backColor(button), 0x0A0B0C);
    QCOMPARE(e.redraws->count(), 1);
}

void TstFrmKVFeatures::fontButtonsStoreTheChosenFontAndACancelChangesNothing_data()
{
    namesTable({"CmdAirportFont", "CmdLabelsFont"});
}

void TstFrmKVFeatures::fontButtonsStoreTheChosenFontAndACancelChangesNothing()
{
    QFETCH(QString, name);
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::FontSetting &font = name == "CmdAirportFont" ? settings().Airports_Font : settings().Labels_Font;
    // The preset check below expects bold on and italic off for this setting, in blue 0x0000FF.
    font = kv::FontSetting{QStringLiteral("Arial"), 9.0f, -1, 0, 0, 0, 0x0000FF};
    const kv::FontSetting before = font;
    kv::FontChoice chosen;
    chosen.name = QStringLiteral("Courier New");
    chosen.size = 12;
    chosen.italic = chosen.underline = chosen.strikeout = true;
    chosen.color = 0x00FF00;
    kv::test::DialogScript script;
    script.cancelFont().answerFont(chosen);

    click(control<QPushButton>(name));
    // After the cancel the stored font keeps every field it had.
    QVERIFY(font.Name == before.Name && font.Size == before.Size && font.Bold == before.Bold
            && font.Color == before.Color && font.Italic == before.Italic);
    QCOMPARE(e.redraws->count(), 0);

    click(control<QPushButton>(name));
    QVERIFY(script.verify());
    const kv::FontChoice &preset = script.calls().at(1).initialFont;
    QCOMPARE(preset.name, QStringLiteral("Arial"));
    QCOMPARE(preset.size, 9.0);
    QVERIFY(preset.bold && !preset.italic);
    QCOMPARE(preset.color, 0x0000FFu);
    QCOMPARE(font.Name, QStringLiteral("Courier New"));
    QCOMPARE(font.Size, 12.0f);
    // chosen never sets bold, so Bold becomes 0, while each flag set true is stored as -1.
    QCOMPARE(font.Bold, int16_t(0));
    QCOMPARE(font.Italic, int16_t(-1));
    QCOMPARE(font.Underline, int16_t(-1));
    QCOMPARE(font.Strike, int16_t(-1));
    QCOMPARE(font.Color, 0x00FF00);
    QCOMPARE(e.redraws->count(), 1);
}

void TstFrmKVFeatures::aFontColourChosenColoursTheNamesOnTheMapAndIsWrittenAtTheExit_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("key"); // of the [FONT_COLOR] section
    QTest::newRow("airports") << "CmdAirportFont" << "CheckAirports" << "CmdAirportCol" << "Airports";
    QTest::newRow("labels") << "CmdLabelsFont" << "CheckLabel" << "CmdLabelsColor" << "Labels";
}

// The name beside the circle takes the font's colour; the circle keeps the
// layer's.
void TstFrmKVFeatures::aFontColourChosenColoursTheNamesOnTheMapAndIsWrittenAtTheExit()
{
    QFETCH(QString, font);
    QFETCH(QString, layer);
    QFETCH(QString, color);
    QFETCH(QString, key);
    constexpr int32_t kRed = 0x0000FF;    // 0x00BBGGRR
    constexpr int32_t kCircle = 0xFF00FF; // nothing else on the map is magenta
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::FontSetting &setting = font == "CmdAirportFont" ? settings().Airports_Font : settings().Labels_Font;
    // Grey, so the font colour differs both from red and from the circle.
    setting.Color = 0x808080;
    colorOf(color) = kCircle;
    kv::test::DialogScript script;
    loadFeatures(script, featureFile(e, kv::fixtures::smallFeatureFile()));
    window()->show();
    // Zoom 13 brings the whole map into view, so every loaded feature can be counted.
    e.main->ZoomScroll->setValue(13); // the whole map in view
    click(window()->Check);
    click(control<QCheckBox>(layer));
    const int circle = pixelsIn(e.map->PicShowImage(), kCircle);
    QVERIFY(circle > 0);
    // Before the font colour changes, no pixel on the map is red.
    QCOMPARE(pixelsIn(e.map->PicShowImage(), kRed), 0);

    kv::FontChoice chosen;
    // Only the colour changes; name and size stay as they are.
    chosen.name = setting.Name;
    chosen.size = setting.Size;
    chosen.color = kRed;
    script.answerFont(chosen);
    click(control<QPushButton>(font));
    QVERIFY(script.verify());
    QCOMPARE(script.calls().last().initialFont.color, 0x808080u);
    QCOMPARE(setting.Color, kRed);

    // Red pixels above and to the right of the circle, which is as it was.
    const QImage picture = e.map->PicShowImage().convertToFormat(QImage::Format_RGB32);
    // Bounding boxes of all red pixels (the name) and all magenta pixels (the circle), grown one
    // pixel at a time.
    QRect name, ring;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The pixel colour is turned into the same 0x00BBGGRR form the settings use, so it
            // compares directly with kRed and kCircle.
            const uint32_t bgr = kv::bgrFromColor(picture.pixelColor(x, y));
            if (bgr == uint32_t(kRed))
                name |= QRect(x, y, 1, 1);
            else if (bgr == uint32_t(kCircle))
                ring |= QRect(x, y, 1, 1);
        }
    QVERIFY(!name.isEmpty());
    QVERIFY2(name.center().x() > ring.right() && name.center().y() < ring.top(),
             qPrintable(QStringLiteral("name %1,%2 %3×%4, circle %5,%6 %7×%8")
                            .arg(name.x()).arg(name.y()).arg(name.width()).arg(name.height())
                            .arg(ring.x()).arg(ring.y()).arg(ring.width()).arg(ring.height())));
    // The circle keeps exactly the pixel count it had before the font colour changed.
    QCOMPARE(pixelsIn(picture, kCircle), circle);

    // Exiting writes KV.ini and records exit code 0.
    Module1::ExitProgram();
    QCOMPARE(e.run.exits, QList<int>{0});
    const kv::IniFile ini = kv::IniFile::load(e.run.programFile(QStringLiteral("KV.ini")));
    // Red 0x0000FF is written in hex as "FF", with no leading zeros.
    QCOMPARE(ini.value(QStringLiteral("FONT_COLOR"), key), QStringLiteral("FF"));
}

void TstFrmKVFeatures::loadingTwiceDoublesTheLayersAndClearingEmptiesThem()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    const QString path = featureFile(e, kv::fixtures::smallFeatureFile());
    kv::test::DialogScript script;
    // The cancelled open loads nothing and asks for no redraw, so each layer keeps only its
    // placeholder.
    script.cancelOpenFile();
    click(window()->CmdLoadFeatures);
    QCOMPARE(layerSizes(), (QList<size_t>{1, 1, 1, 1, 1, 1}));
    QCOMPARE(e.redraws->count(), 0);

    loadFeatures(script, path);
    loadFeatures(script, path);
    QVERIFY(script.verify());
    // Call 0 was the cancelled open, so call 1 is the first real one.
    const kv::FileDialogOptions &asked = script.calls().at(1).file;
    QCOMPARE(asked.title, QStringLiteral("Open terrain features file..."));
    QCOMPARE(asked.filter, QStringLiteral("Terrain Features Files | *.tdf"));
    // The file holds one feature per layer, so two loads give 1 placeholder + 2 = 3 in each layer;
    // index 2 of the labels comes from the second load.
    QCOMPARE(layerSizes(), (QList<size_t>{3, 3, 3, 3, 3, 3}));
    QCOMPARE(settings().LabelFeatures[2].Text, QStringLiteral("North Ridge"));
    QCOMPARE(e.redraws->count(), 2);

    // Both switches are set on first, to show that clearing the features leaves them on.
    window()->Check->setChecked(true);
    window()->CheckRoads->setChecked(true);
    e.redraws->clear();
    click(window()->CmdClearFeatures);
    QCOMPARE(layerSizes(), (QList<size_t>{1, 1, 1, 1, 1, 1}));
    // After clearing, the road placeholder holds a single point.
    QCOMPARE(settings().RoadFeatures[0].Points.size(), size_t(1));
    QCOMPARE(settings().ShowFeatures, int16_t(-1));
    QCOMPARE(settings().ShowRoads, int16_t(-1));
    QCOMPARE(e.redraws->count(), 1);
}

void TstFrmKVFeatures::badLinesAreToldInOneBoxAfterTheFile()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    const QString path = featureFile(e, kv::fixtures::featureFileWithBadLines());
    kv::test::DialogScript script;
    script.answerOpenFile(path).answerMessage(kv::MsgAnswer::OK);
    click(window()->CmdLoadFeatures);
    QVERIFY(script.verify());
    // Just two dialogs, the open and one message box, however many lines are bad.
    QCOMPARE(script.calls().size(), 2);
    const kv::DialogCall &box = script.calls().at(1);
    QCOMPARE(box.title, QStringLiteral("Error..."));
    QCOMPARE(box.icon, kv::MsgIcon::Critical);
    // The box names the first bad line with its error and the file, then counts the remaining bad
    // lines instead of listing them.
    QCOMPARE(box.text, QStringLiteral("ERROR number 9\nSubscript out of range\r\nLine 2 of \"%1\" could not be read."
                                      "\r\n2 more bad lines were skipped.")
                           .arg(QDir::toNativeSeparators(path)));
    // Every good line is in, and what the bad ones gave before they failed.
    QCOMPARE(layerSizes(), (QList<size_t>{2, 3, 2, 2, 2, 3}));
    // One redraw after the load, even though the box was shown.
    QCOMPARE(e.redraws->count(), 1);
}

void TstFrmKVFeatures::anUnreadableFileIsReportedNamingIt()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    const QString path = QDir(e.run.scratch(QStringLiteral("features"))).filePath(QStringLiteral("gone.tdf"));
    kv::test::DialogScript script;
    script.answerOpenFile(path).answerMessage(kv::MsgAnswer::OK);
    click(window()->CmdLoadFeatures);
    QVERIFY(script.verify());
    const kv::DialogCall &box = script.calls().at(1);
    QCOMPARE(box.title, QStringLiteral("Error..."));
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(path)), qPrintable(box.text));
    QCOMPARE(layerSizes(), (QList<size_t>{1, 1, 1, 1, 1, 1}));
    // After the error the window is still enabled and can be used.
    QVERIFY(window()->isEnabled());
}

void TstFrmKVFeatures::theSampleTheatersFeatureFileLoadsWithoutABadLine()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    loadFeatures(script, featureFile(e, kv::fixtures::sampleFeatureFile()));
    QVERIFY(script.verify());
    // Each count includes the one placeholder per layer.
    QCOMPARE(layerSizes(), (QList<size_t>{3, 4, 2, 3, 2, 3}));
}

void TstFrmKVFeatures::aLayerIsDrawnOnlyWithTheMasterSwitch()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    constexpr int32_t kRoadColor = 0xFF00FF; // nothing else on the map is magenta
    settings().Roads_Color = kRoadColor;
    settings().Roads_Size = 3;
    kv::test::DialogScript script;
    loadFeatures(script, featureFile(e, kv::fixtures::smallFeatureFile()));
    QVERIFY(script.verify());
    window()->show();

    // The road switch on its own draws nothing; the master Check has to be on as well, and
    // clearing removes the roads again.
    click(window()->CheckRoads);
    QCOMPARE(pixelsIn(e.map->PicShowImage(), kRoadColor), 0);
    click(window()->Check);
    QVERIFY(pixelsIn(e.map->PicShowImage(), kRoadColor) > 0);
    click(window()->CmdClearFeatures);
    QCOMPARE(pixelsIn(e.map->PicShowImage(), kRoadColor), 0);
}

void TstFrmKVFeatures::loadedFeaturesAreExported()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    kv::test::DialogScript script;
    loadFeatures(script, featureFile(e, kv::fixtures::smallFeatureFile()));
    const QString out = QDir(e.run.scratch(QStringLiteral("export"))).filePath(QStringLiteral("all.tdf"));
    // The script answers Yes to the message box first, then gives the save path.
    script.answerMessage(kv::MsgAnswer::Yes).answerSaveFile(out);
    e.map->SubExportTDFs(63, 63, 0, 0);
    QVERIFY(script.verify());
    // One line per layer, with no placeholders and each ending in CRLF.
    QCOMPARE(readAll(out), QByteArray("AIRPORT 1 20,20 6 Home Field\r\n"
                                      "CITY 1 44,44 5\r\n"
                                      "COAST 2 1,20 20,1 4\r\n"
                                      "LABEL 1 12,40 3 North Ridge\r\n"
                                      "RIVER 2 30,50 50,30 2\r\n"
                                      "ROAD 3 4,4 20,8 40,8 1\r\n"));
}

void TstFrmKVFeatures::closingHidesTheWindowAndUnticksItsSwitch()
{
    LoadedEditor e;
    QVERIFY(e.loaded());
    // Ticking the main window's switch shows the features window.
    e.main->chkShowFeatures->setChecked(true);
    QVERIFY(window()->isVisible());
    window()->close();
    QVERIFY(!window()->isVisible());
    QVERIFY(!e.main->chkShowFeatures->isChecked());
    // Closing only hides the window; the instance in kv::forms() stays.
    QVERIFY(kv::forms().FrmKVFeatures);
}

QTEST_MAIN(TstFrmKVFeatures)
#include "tst_frmkvfeatures.moc"
