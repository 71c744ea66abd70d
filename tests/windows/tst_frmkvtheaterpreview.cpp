// The theater preview: the overview drawn by the theater load, the view and
// export boxes, a click moving the map view, "Save Pic" and hiding on close.
#include "core/lxpost.h"
#include "core/programstate.h"
#include "core/ui/forms.h"
#include "core/ui/frmstartup.h"
#include "editor/ui/frmkvmain.h"
#include "mapview/ui/frmkvmap.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "tests/fixtures/theaterbuilder.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/programfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using kv::test::ProgramRun;
using kv::test::readAll;

namespace {

// Band colours, 0x00BBGGRR, all different.
constexpr uint32_t kSea = 0x720000;
constexpr uint32_t kLevel[9] = {0, 0xD3F7FF, 0xABF2FF, 0x99E0FF, 0x86CDED, 0x75BCDC, 0x5FA6C6, 0x488FAF, 0x206787};

// Writes the sea colour and the eight level colours into the program state, so a drawn pixel can
// be compared with rgbOf of these constants. previewOf calls it before ShowLfile, so the overview
// is drawn with these colours.
void setPreviewColours()
{
    kv::ProgramState &s = kv::state();
    s.Preview_Sea = int32_t(kSea);
    // The pointer array lets one loop fill the eight separately named fields in order, so
    // kLevel[n] becomes the colour of level n for n from 1 to 8.
    int32_t *levels[8] = {&s.Preview_Level_1, &s.Preview_Level_2, &s.Preview_Level_3, &s.Preview_Level_4,
                          &s.Preview_Level_5, &s.Preview_Level_6, &s.Preview_Level_7, &s.Preview_Level_8};
    for (int i = 0; i < 8; ++i)
        *levels[i] = int32_t(kLevel[i + 1]);
}

QRgb rgbOf(uint32_t bgr)
{
    // Unpacks 0x00BBGGRR with red in the low byte. For example, kSea 0x720000 gives red 0, green 0
    // and blue 0x72.
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Elevations along a map row and the colour each gets.
const int16_t kBandHeights[16] = {0, 49, -10, 50, 100, 101, 500, 501, 1000, 1001, 1500, 1501, 3000, 3001, 5000, 5001};
// kBandColours[i] is the colour expected for kBandHeights[i]. Each pair marks a band edge: only 0
// is sea, -10 and 49 are level 1, 50 to 100 level 2, 101 to 500 level 3, and so on up to 5001,
// which is level 8.
const uint32_t kBandColours[16] = {kSea,      kLevel[1], kLevel[1], kLevel[2], kLevel[2], kLevel[3],
                                   kLevel[3], kLevel[4], kLevel[4], kLevel[5], kLevel[5], kLevel[6],
                                   kLevel[6], kLevel[7], kLevel[7], kLevel[8]};

// A loaded map of mapWidth² posts whose elevation is its row number y.
void loadFlatMap(int mapWidth)
{
    // The map is kept in row-major order with post (1, 1) at index 0. For mapWidth 64, post (3, 2)
    // is at index (2 − 1) × 64 + (3 − 1) = 66.
    kv::ProgramState &s = kv::state();
    s.MapWidth = mapWidth;
    // Resets every post to its default before the elevations are set, so no post from an earlier
    // map is left over.
    s.LxArr.assign(std::size_t(mapWidth) * std::size_t(mapWidth), kv::LxPost{});
    for (int y = 1; y <= mapWidth; ++y)
        for (int x = 1; x <= mapWidth; ++x)
            s.LxArr[std::size_t(y - 1) * std::size_t(mapWidth) + std::size_t(x - 1)].Elevation = int16_t(y);
}

// The map window with scroll bars over a map of mapWidth posts: its own
// when it has them, else stand-ins with its names and ranges.
struct MapBars {
    QScrollBar *h = nullptr;
    QScrollBar *v = nullptr;
    bool real = false;
};

// Creates the map window if it is not there yet. If either named bar is missing, it makes a fresh
// pair with those names as children of the window. Either way it sets the ranges the click test
// relies on.
MapBars mapBars(int mapWidth)
{
    kv::Forms &f = kv::forms();
    if (!f.FrmKVMap)
        f.FrmKVMap = new FrmKVMap;
    MapBars bars;
    bars.h = f.FrmKVMap->findChild<QScrollBar *>("HScroll1");
    bars.v = f.FrmKVMap->findChild<QScrollBar *>("VScroll1");
    bars.real = bars.h && bars.v;
    if (!bars.real) {
        bars.h = new QScrollBar(Qt::Horizontal, f.FrmKVMap);
        bars.h->setObjectName("HScroll1");
        bars.v = new QScrollBar(Qt::Vertical, f.FrmKVMap);
        bars.v->setObjectName("VScroll1");
    }
    bars.h->setRange(0, mapWidth - 1);
    // The vertical value is minus the view's row, so for 64 posts the horizontal bar runs from 0
    // to 63 and the vertical bar from −63 to 0.
    bars.v->setRange(1 - mapWidth, 0);
    return bars;
}

// ShowLfile(true) is expected to create and register the preview form. The caller gets it back
// through the form registry, and sizesThePreviewAQuarterOfTheMap checks that the registry was
// empty before.
FrmKVTheaterPreview *previewOf(int mapWidth)
{
    loadFlatMap(mapWidth);
    setPreviewColours();
    MdlFalcon::ShowLfile(true);
    return kv::forms().FrmKVTheaterPreview;
}

bool isGreen(QRgb c)
{
    // Only pure green counts, the colour the view box is expected in.
    return c == qRgb(0, 255, 0);
}

} // namespace

class TstFrmKVTheaterPreview : public QObject {
    Q_OBJECT
private slots:
    void theTheaterLoadDrawsTheOverviewByHeightBand();
    void sizesThePreviewAQuarterOfTheMap();
    void outlinesTheViewAndTheExportRegion();
    void aLeftClickMovesTheMapViewThereWithinTheScrollRanges_data();
    void aLeftClickMovesTheMapViewThereWithinTheScrollRanges();
    void ignoresOtherButtonsAndClicksWhileTheMapIsBusy();
    void savePicWritesTheFullOverviewAsABitmap();
    void savePicWritesNothingWhenCancelled();
    void savePicReportsAFileThatCannotBeWritten();
    void closingHidesThePreviewAndUnticksItsSwitch();
};

// Loads a 32-post theatre through the start-up form, as a user would, and checks that post (x, y)
// lands at pixel (x − 1, 32 − y) of the overview in its height band's colour.
void TstFrmKVTheaterPreview::theTheaterLoadDrawsTheOverviewByHeightBand()
{
    ProgramRun run;
    kv::test::DialogScript script;
    kv::fixtures::TheaterPlan plan = kv::fixtures::defaultTheaterPlan(32);
    const auto land = plan.PostAt;
    plan.PostAt = [land](int x, int y) {
        kv::LxPost p = land(x, y);
        // Columns cycle through the 16 sample heights twice. For example, x = 20 gives index 3,
        // height 50, which is level 2.
        p.Elevation = kBandHeights[(x - 1) % 16];
        // The two corner overrides test the image's orientation. Row 10, checked below, is not one
        // of the corner rows.
        if (x == 1 && y == 1)
            p.Elevation = 5001;
        if (x == 32 && y == 32)
            p.Elevation = 0;
        return p;
    };
    const kv::fixtures::Theater t = kv::fixtures::buildTheater(run.scratch("theater"), plan);
    setPreviewColours();
    kv::state().StartingUp = -1;
    kv::forms().FrmStartUp = new FrmStartUp;
    FrmStartUp *w = kv::forms().FrmStartUp;
    w->Text1->setText(t.L2Path);
    w->Text2->setText(t.TextureBinPath);
    w->Text4->setText(t.MapPath);
    w->Text5->setText(t.DdsFolder);
    // The log check at the end reads Debug.txt, which this test expects only when the debug box is
    // ticked.
    w->CheckDebug->setChecked(true);
    w->show();
    QTest::mouseClick(w->CmdShowTheater, Qt::LeftButton);
    QVERIFY(script.verify());
    QVERIFY(!kv::forms().FrmStartUp); // loaded and handed over

    const QImage overview = kv::forms().FrmKVTheaterPreview->Picture0();
    QCOMPARE(overview.size(), QSize(32, 32));
    QCOMPARE(overview.pixel(0, 31), rgbOf(kLevel[8])); // post (1, 1): bottom left
    QCOMPARE(overview.pixel(31, 0), rgbOf(kSea));      // post (32, 32): top right
    // Post row y is drawn at image row 32 − y, so y = 10 lands on row 22.
    const int row = 32 - 10;                          // posts of y = 10
    for (int x = 1; x <= 32; ++x)
        QCOMPARE(overview.pixel(x - 1, row), rgbOf(kBandColours[(x - 1) % 16]));

    const QString log = QString::fromLatin1(readAll(run.programFile("Debug.txt")));
    // The load has to write these three lines back to back with CRLF endings.
    QVERIFY2(log.contains("Starting ShowLFile...\r\nExiting ShowLfile...\r\nComparing L2 Tiles\r\n"),
             qPrintable(log));
}

// For 64 posts the overview is 64 × 64 and the preview shown is a quarter of that, 16 × 16. The
// form is expected to stay hidden until shown.
void TstFrmKVTheaterPreview::sizesThePreviewAQuarterOfTheMap()
{
    ProgramRun run;
    QVERIFY(!kv::forms().FrmKVTheaterPreview);
    FrmKVTheaterPreview *p = previewOf(64); // made when first needed
    QVERIFY(p);
    QVERIFY(!p->isVisible());
    QCOMPARE(p->Picture0().size(), QSize(64, 64));
    QCOMPARE(p->Picture1->size(), QSize(16, 16));
    QCOMPARE(p->shownPicture().size(), QSize(16, 16));
    // At 15 twips per pixel, 90 twips is 6 pixels.
    QCOMPARE(p->Command1->y(), 16 + 6); // 90 twips below the picture
    QCOMPARE(p->Command1->text(), QString("Save Pic"));
    // Row 64 (the top) is the highest band drawn, row 1 the lowest.
    QCOMPARE(p->Picture0().pixel(0, 0), rgbOf(kLevel[2]));
    QCOMPARE(p->Picture0().pixel(0, 63), rgbOf(kLevel[1]));
}

void TstFrmKVTheaterPreview::outlinesTheViewAndTheExportRegion()
{
    ProgramRun run;
    // 256 posts shown on 64 pixels gives 4 posts per pixel.
    FrmKVTheaterPreview *p = previewOf(256); // a 64 × 64 preview
    kv::forms().FrmKVMap = new FrmKVMap;
    FrmKVMap *map = kv::forms().FrmKVMap;
    // The view's side is the third argument of MakeViewPort times TilesPerSide, here 2 × 4 = 8
    // posts.
    map->TilesPerSide = 4;
    map->ShowExpArea = 0;
    // Red in the program's 0x00BBGGRR form.
    kv::state().ExpAreaColor = 0x0000FF; // red

    // View of 2 × 4 posts a side from post (40, 80): left 150, right 180,
    // bottom 960 − 300 = 660, top 630 twips.
    p->MakeViewPort(40, 80, 2);
    // In pixels: x runs from 40 / 4 = 10 to 48 / 4 = 12, and y from 64 − 88 / 4 = 42 to 64 − 80 /
    // 4 = 44. Only the outline is green, so the centre (11, 43) and the points just outside are
    // not.
    QImage shown = p->shownPicture();
    QCOMPARE(shown.size(), QSize(64, 64));
    for (QPoint corner : {QPoint(10, 42), QPoint(12, 42), QPoint(10, 44), QPoint(12, 44), QPoint(11, 42)})
        QVERIFY2(isGreen(shown.pixel(corner)), qPrintable(QString("%1,%2").arg(corner.x()).arg(corner.y())));
    QVERIFY(!isGreen(shown.pixel(11, 43)));
    QVERIFY(!isGreen(shown.pixel(13, 44)));
    QVERIFY(!isGreen(shown.pixel(10, 41)));
    // The picture box must show exactly the image that shownPicture returns.
    QCOMPARE(p->Picture1->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             shown.convertToFormat(QImage::Format_RGB32));

    // The export box between the corners as picked: (4, 40) and (20, 8).
    map->ShowExpArea = -1;
    map->ExportX1 = 4;
    map->ExportY1 = 8;
    map->ExportX2 = 20;
    map->ExportY2 = 40;
    p->MakeViewPort(40, 80, 2);
    shown = p->shownPicture();
    // x runs from 4 / 4 = 1 to 20 / 4 = 5, and y from 64 − 40 / 4 = 54 to 64 − 8 / 4 = 62. The
    // test picks corners with Y1 below Y2, and the box still comes out between them.
    for (QPoint corner : {QPoint(1, 54), QPoint(5, 54), QPoint(1, 62), QPoint(5, 62)})
        QCOMPARE(shown.pixel(corner), qRgb(255, 0, 0));
    QVERIFY(shown.pixel(3, 58) != qRgb(255, 0, 0));
    QVERIFY(isGreen(shown.pixel(10, 42))); // the view box is drawn again too

    // A new drawing starts from the overview again: the old boxes go.
    map->ShowExpArea = 0;
    // With the export box off and the view moved to the origin, neither earlier outline may
    // remain.
    p->MakeViewPort(0, 0, 1);
    shown = p->shownPicture();
    QVERIFY(!isGreen(shown.pixel(10, 42)));
    QVERIFY(shown.pixel(1, 54) != qRgb(255, 0, 0));
}

void TstFrmKVTheaterPreview::aLeftClickMovesTheMapViewThereWithinTheScrollRanges_data()
{
    QTest::addColumn<QPoint>("pixel"); // on the 16 × 16 preview of a 64-post map
    QTest::addColumn<QPoint>("origin"); // the view's new lower-left post
    // Each preview pixel covers 4 posts, so the origin is (4·px, 4·(16 − py)). For example, (5,
    // 10) gives (20, 24), and (15, 0) gives y = 64, which the vertical bar's range of −63 to 0
    // holds at 63.
    QTest::newRow("inside") << QPoint(5, 10) << QPoint(20, 24);
    QTest::newRow("top right: as far as the bars go") << QPoint(15, 0) << QPoint(60, 63);
    QTest::newRow("bottom left") << QPoint(0, 15) << QPoint(0, 4);
}

void TstFrmKVTheaterPreview::aLeftClickMovesTheMapViewThereWithinTheScrollRanges()
{
    QFETCH(QPoint, pixel);
    QFETCH(QPoint, origin);
    ProgramRun run;
    FrmKVTheaterPreview *p = previewOf(64);
    const MapBars bars = mapBars(64);
    FrmKVMap *map = kv::forms().FrmKVMap;
    // Starting away from every expected origin makes each bar change value, so each one emits
    // valueChanged exactly once.
    bars.h->setValue(33); // away from every place clicked
    bars.v->setValue(-33);
    QList<int16_t> busyWhileMoving;
    for (QScrollBar *bar : {bars.h, bars.v})
        connect(bar, &QScrollBar::valueChanged, bar, [&busyWhileMoving, map] { busyWhileMoving << map->Busy; });
    p->show();

    QTest::mouseClick(p->Picture1, Qt::LeftButton, {}, pixel);
    QCOMPARE(bars.h->value(), origin.x());
    QCOMPARE(bars.v->value(), -origin.y());
    // Busy must read −1 while both bars move and drop back to 0 after the click.
    QCOMPARE(busyWhileMoving, (QList<int16_t>{-1, -1})); // the bars do not draw
    QCOMPARE(map->Busy, int16_t(0));
    if (bars.real) {
        QCOMPARE(kv::state().ViewOriginX, origin.x());
        QCOMPARE(kv::state().ViewOriginY, origin.y());
    }
}

void TstFrmKVTheaterPreview::ignoresOtherButtonsAndClicksWhileTheMapIsBusy()
{
    ProgramRun run;
    FrmKVTheaterPreview *p = previewOf(64);
    const MapBars bars = mapBars(64);
    bars.h->setValue(3);
    bars.v->setValue(-5);
    p->show();

    // A right click must not move the view.
    QTest::mouseClick(p->Picture1, Qt::RightButton, {}, QPoint(5, 10));
    QCOMPARE(bars.h->value(), 3);
    QCOMPARE(bars.v->value(), -5);
    kv::forms().FrmKVMap->Busy = -1;
    QTest::mouseClick(p->Picture1, Qt::LeftButton, {}, QPoint(5, 10));
    QCOMPARE(bars.h->value(), 3);
    QCOMPARE(bars.v->value(), -5);
    // A click refused while the map is busy must leave Busy as it was.
    QCOMPARE(kv::forms().FrmKVMap->Busy, int16_t(-1));
}

void TstFrmKVTheaterPreview::savePicWritesTheFullOverviewAsABitmap()
{
    ProgramRun run;
    kv::test::DialogScript script;
    FrmKVTheaterPreview *p = previewOf(64);
    // Puts the boxes on the shown preview, so the comparison with Picture0 below shows they are
    // left out of the saved image.
    p->MakeViewPort(8, 8, 1); // boxes on the preview only
    const QString path = run.scratch("out") + "/overview.bmp";
    script.answerSaveFile(path);
    QTest::mouseClick(p->Command1, Qt::LeftButton);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).file.filter, QString("Bitmap files (*.bmp)|*.bmp"));
    QVERIFY(script.calls().at(0).file.overwritePrompt);

    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith("BM"));
    QImage saved;
    QVERIFY(saved.loadFromData(bytes, "BMP"));
    QCOMPARE(saved.size(), QSize(64, 64));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), p->Picture0().convertToFormat(QImage::Format_RGB32));
    // No other file may be written beside the chosen one.
    QCOMPARE(QDir(run.scratch("out")).entryList(QDir::Files), QStringList{"overview.bmp"});
}

void TstFrmKVTheaterPreview::savePicWritesNothingWhenCancelled()
{
    ProgramRun run;
    kv::test::DialogScript script;
    FrmKVTheaterPreview *p = previewOf(32);
    script.cancelSaveFile();
    QTest::mouseClick(p->Command1, Qt::LeftButton);
    QVERIFY(script.verify());
    // A single call means the save dialog was shown and no error message followed it.
    QCOMPARE(script.calls().size(), 1); // the dialog, and no message after it
    QVERIFY(QDir(run.scratch("out")).isEmpty());
}

void TstFrmKVTheaterPreview::savePicReportsAFileThatCannotBeWritten()
{
    ProgramRun run;
    kv::test::DialogScript script;
    FrmKVTheaterPreview *p = previewOf(32);
    // A path below an ordinary file cannot be created, so the save must fail.
    const QString notAFolder = run.scratch("out") + "/plain.txt";
    kv::test::writeFile(notAFolder, "keep");
    const QString path = notAFolder + "/overview.bmp";
    script.answerSaveFile(path).answerMessage(kv::MsgAnswer::OK);
    QTest::mouseClick(p->Command1, Qt::LeftButton);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().size(), 2);
    const kv::DialogCall &message = script.calls().at(1);
    QCOMPARE(message.kind, kv::DialogKind::Message);
    QCOMPARE(message.title, QString("Error..."));
    QCOMPARE(message.icon, kv::MsgIcon::Critical);
    QVERIFY2(message.text.contains(path), qPrintable(message.text));
    // The failed save must leave the existing file's contents untouched.
    QCOMPARE(readAll(notAFolder), QByteArray("keep"));
}

void TstFrmKVTheaterPreview::closingHidesThePreviewAndUnticksItsSwitch()
{
    ProgramRun run;
    kv::test::DialogScript script;
    kv::forms().FrmKVMain = new FrmKVMain;
    FrmKVTheaterPreview *p = previewOf(32);
    const QImage overview = p->Picture0();
    kv::forms().FrmKVMain->chkShowTheater->setChecked(true);
    p->show();

    // Closing by the user is refused: the form hides, unticks the main window's switch, stays
    // registered, and keeps its overview for the next show.
    QVERIFY(!p->close());
    QVERIFY(!p->isVisible());
    QVERIFY(!kv::forms().FrmKVMain->chkShowTheater->isChecked());
    QCOMPARE(kv::forms().FrmKVTheaterPreview, p);
    p->show();
    QCOMPARE(p->Picture0(), overview); // shown again with the same image

    // With Exiting set to −1 the close is accepted. The script expects no dialogs along the way.
    kv::state().Exiting = -1; // the program's own unload closes it
    QVERIFY(p->close());
    QVERIFY(script.verify());
}

QTEST_MAIN(TstFrmKVTheaterPreview)
#include "tst_frmkvtheaterpreview.moc"
