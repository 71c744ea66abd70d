// The tile palette: the grid of one terrain type's tiles, the pick, the
// pictures (a tile without a readable texture shows "NoTile.jpg"), the
// mouse wheel, resizing and hiding on close.
#include "core/programstate.h"
#include "core/tileindex.h"
#include "core/ui/forms.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvtilepal.h"
#include "tests/fixtures/ddswriter.h"
#include "tests/fixtures/fixturefile.h"
#include "tests/fixtures/notile.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/programfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

using kv::test::ProgramRun;

namespace {

constexpr int kCell = 64; // 960 twips at 96 dpi
constexpr QRgb kRed = 0xFFC81E1E;
constexpr QRgb kBlue = 0xFF1E32C8;

// A program run with a tile index built by hand and its day textures in a
// DDS folder of their own.
class PaletteRun {
public:
    PaletteRun()
    {
        kv::state().DDSFolder = run.scratch("dds") + "/";
        kv::state().TileIndex = kv::EmptyTileIndex(8);
    }

    // Tile number n of setType; its texture (16 × 16 of colour) is written
    // under fileOnDisk, which may differ from DayDds in letter case, or not
    // at all when fileOnDisk is empty.
    void tile(int n, const QString &name, int16_t setType, QRgb colour = kRed, int16_t ddsFound = 1,
              QString fileOnDisk = QStringLiteral("*"))
    {
        kv::TileIndexEntry &e = kv::state().TileIndex.at(std::size_t(n));
        e.Name = name;
        e.DayDds = name.left(name.size() - 4) + ".dds";
        e.SetType = setType;
        e.UseCount = 0;
        e.DdsFound = ddsFound;
        if (fileOnDisk == "*")
            fileOnDisk = e.DayDds;
        if (!fileOnDisk.isEmpty())
            kv::fixtures::writeFixtureFile(kv::state().DDSFolder + fileOnDisk,
                                           kv::fixtures::encodeDds(16, 16, [colour](int, int) { return colour; }));
    }

    // count tiles of setType from tile number first on.
    void tiles(int first, int count, int16_t setType)
    {
        for (int n = first; n < first + count; ++n)
            tile(n, QStringLiteral("T%1.PCX").arg(n, 3, 10, QChar('0')), setType);
    }

    FrmKVTilePal *palette()
    {
        if (!kv::forms().FrmKVTilePal)
            kv::forms().FrmKVTilePal = new FrmKVTilePal;
        return kv::forms().FrmKVTilePal;
    }

    ProgramRun run;
};

QPoint cellOf(const QAbstractButton *b)
{
    return QPoint(b->x() / kCell, b->y() / kCell);
}

void turnWheel(QWidget *target, QPoint delta)
{
    const QPointF at(2, 2);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

bool isReddish(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80;
}

// The pixels a button carries on its face.
QImage iconPicture(const QAbstractButton *b)
{
    return b->icon().pixmap(QSize(kCell, kCell)).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TstFrmKVTilePal : public QObject {
    Q_OBJECT
private slots:
    void showsTheNamedTilesOfOneTypeInTileNumberOrder_data();
    void showsTheNamedTilesOfOneTypeInTileNumberOrder();
    void fillsRowsAsTheyFitTheGridWidth_data();
    void fillsRowsAsTheyFitTheGridWidth();
    void pressingAButtonPicksItsTileAndEveryRebuildPicksNone();
    void refreshBuildsTheTypeChosenInTheList();
    void drawsEachTileFromItsDayTextureFoundInAnyLetterCase();
    void showsNoTileForATextureThatCannotBeRead_data();
    void showsNoTileForATextureThatCannotBeRead();
    void wheelScrollsOneRowPerTurnWithinTheRows();
    void keepsTheScrollBarAndGridInsideTheWindowWhenResized();
    void closingHidesThePaletteAndUnticksItsSwitch();
};

void TstFrmKVTilePal::showsTheNamedTilesOfOneTypeInTileNumberOrder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("tiles");
    QTest::newRow("Plains, over two sets") << 4 << QList<int>{0, 1, 2, 32, 33};
    QTest::newRow("Water") << 1 << QList<int>{16, 17};
    QTest::newRow("Urban") << 9 << QList<int>{48};
    QTest::newRow("Swamp, none in the set") << 3 << QList<int>{};
}

void TstFrmKVTilePal::showsTheNamedTilesOfOneTypeInTileNumberOrder()
{
    QFETCH(int, type);
    QFETCH(QList<int>, tiles);
    PaletteRun p;
    p.tile(32, "PLNS10.PCX", 4);
    p.tile(33, "PLNS11.PCX", 4);
    p.tile(0, "PLNS01.PCX", 4);
    p.tile(1, "PLNS02.PCX", 4);
    p.tile(2, "PLNS03.PCX", 4);
    p.tile(3, "PLNS04.PCX", 4);
    kv::state().TileIndex.at(3).Name.clear(); // a slot without a name is never shown
    p.tile(16, "WATR01.PCX", 1);
    p.tile(17, "WATR02.PCX", 1);
    p.tile(48, "URBN01.PCX", 9);
    FrmKVTilePal *pal = p.palette();

    pal->Refresh_Pal(int16_t(type));
    const std::vector<int32_t> expected(tiles.begin(), tiles.end());
    QCOMPARE(pal->shownTiles(), expected);
    QCOMPARE(pal->Frame1->findChildren<QAbstractButton *>().size(), tiles.size() + 1);
    QVERIFY(pal->Op2(0));
    for (int t : tiles) {
        QAbstractButton *b = pal->Op2(t + 1);
        QVERIFY(b);
        const QString name = kv::state().TileIndex.at(std::size_t(t)).Name;
        QCOMPARE(b->toolTip(), QString("%1 | Tile #:%2").arg(name).arg(t));
    }
    QVERIFY(!pal->Op2(4)); // tile 3: no name
    QCOMPARE(pal->VScroll->minimum(), 0);
    QCOMPARE(pal->VScroll->maximum(), 0); // all on the first row
}

void TstFrmKVTilePal::fillsRowsAsTheyFitTheGridWidth_data()
{
    QTest::addColumn<int>("windowWidth"); // pixels; the grid is 23 pixels (345 twips) narrower
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QPoint>>("cells"); // column, row of each tile in order
    // 2055 twips: two cells fit, three do not.
    QTest::newRow("two cells wide") << 160 << 5
                                    << QList<QPoint>{{1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
    QTest::newRow("narrower than two cells") << 123 << 3 << QList<QPoint>{{0, 1}, {0, 2}, {0, 3}};
    QTest::newRow("nine cells wide") << 618 << 10
                                     << QList<QPoint>{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0},
                                                      {6, 0}, {7, 0}, {8, 0}, {0, 1}, {1, 1}};
}

void TstFrmKVTilePal::fillsRowsAsTheyFitTheGridWidth()
{
    QFETCH(int, windowWidth);
    QFETCH(int, count);
    QFETCH(QList<QPoint>, cells);
    PaletteRun p;
    p.tiles(16, count, 4);
    FrmKVTilePal *pal = p.palette();
    pal->resize(windowWidth, 400); // hidden: the grid still takes the new width
    pal->Refresh_Pal(4);

    QCOMPARE(pal->Frame1->width(), windowWidth - 23);
    QCOMPARE(cellOf(pal->Op2(0)), QPoint(0, 0));
    for (int i = 0; i < count; ++i)
        QCOMPARE(cellOf(pal->Op2(16 + i + 1)), cells.at(i));
    const int rows = cells.last().y() + 1;
    QCOMPARE(pal->Frame1->height(), rows * kCell);
    QCOMPARE(pal->VScroll->maximum(), rows - 1);

    // A wider window later does not move the buttons.
    pal->show();
    pal->resize(windowWidth + 400, 400);
    QApplication::processEvents();
    QCOMPARE(pal->Frame1->width(), windowWidth + 400 - 23);
    for (int i = 0; i < count; ++i)
        QCOMPARE(cellOf(pal->Op2(16 + i + 1)), cells.at(i));
}

void TstFrmKVTilePal::pressingAButtonPicksItsTileAndEveryRebuildPicksNone()
{
    PaletteRun p;
    p.tiles(16, 3, 1);
    p.tiles(32, 2, 4);
    FrmKVTilePal *pal = p.palette();
    pal->show();
    QCOMPARE(pal->SelectedPaletteTile, -1); // the Water grid of the load
    QVERIFY(pal->Op2(0)->isChecked());

    QTest::mouseClick(pal->Op2(18), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(pal->SelectedPaletteTile, 17);
    QVERIFY(pal->Op2(18)->isChecked());
    QVERIFY(!pal->Op2(0)->isChecked());
    QTest::mouseClick(pal->Op2(0), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(pal->SelectedPaletteTile, -1);

    // Refreshing the same type again also picks no tile.
    QTest::mouseClick(pal->Op2(17), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(pal->SelectedPaletteTile, 16);
    pal->Refresh_Pal(1);
    QCOMPARE(pal->SelectedPaletteTile, -1);
    QVERIFY(pal->Op2(0)->isChecked());
    QVERIFY(!pal->Op2(17)->isChecked());
}

void TstFrmKVTilePal::refreshBuildsTheTypeChosenInTheList()
{
    PaletteRun p;
    p.tiles(16, 2, 1);
    p.tiles(48, 3, 9);
    FrmKVTilePal *pal = p.palette();
    QCOMPARE(pal->Combo1->count(), 8);
    QCOMPARE(pal->Combo1->itemText(3), QString("Bush"));
    QCOMPARE(pal->shownTiles(), (std::vector<int32_t>{16, 17}));

    pal->Combo1->setCurrentIndex(7); // "Urban": choosing alone changes nothing
    QCOMPARE(pal->shownTiles(), (std::vector<int32_t>{16, 17}));
    QTest::mouseClick(pal->Command1, Qt::LeftButton);
    QCOMPARE(pal->shownTiles(), (std::vector<int32_t>{48, 49, 50}));
    QVERIFY(!pal->Op2(17));
    QCOMPARE(pal->Combo1->currentIndex(), 7);
}

void TstFrmKVTilePal::drawsEachTileFromItsDayTextureFoundInAnyLetterCase()
{
    PaletteRun p;
    p.tile(16, "WATR01.PCX", 1, kRed, 1, "watr01.DDS");
    p.tile(17, "WATR02.PCX", 1, kBlue);
    FrmKVTilePal *pal = p.palette();
    const QImage red = pal->tilePicture(16);
    const QImage blue = pal->tilePicture(17);
    QCOMPARE(red.size(), QSize(kCell, kCell));
    QCOMPARE(red.pixel(0, 0), kRed);
    QCOMPARE(red.pixel(63, 63), kRed);
    QCOMPARE(blue.pixel(32, 32), kBlue);
    QCOMPARE(iconPicture(pal->Op2(18)), blue);
}

void TstFrmKVTilePal::showsNoTileForATextureThatCannotBeRead_data()
{
    QTest::addColumn<bool>("noTileJpg"); // "NoTile.jpg" in the program folder
    QTest::newRow("with NoTile.jpg") << true;
    QTest::newRow("without NoTile.jpg") << false;
}

void TstFrmKVTilePal::showsNoTileForATextureThatCannotBeRead()
{
    QFETCH(bool, noTileJpg);
    PaletteRun p;
    if (noTileJpg)
        kv::fixtures::writeNoTilePicture(p.run.programFile("NoTile.jpg"), 64);
    // Each unreadable texture follows a red tile, whose picture it must not show.
    p.tile(16, "WATR01.PCX", 1, kRed);
    p.tile(17, "WATR02.PCX", 1, kRed, 1, QString()); // listed as found, gone since
    p.tile(18, "WATR03.PCX", 1, kRed);
    p.tile(19, "WATR04.PCX", 1, kRed, 1, QString());
    kv::fixtures::writeFixtureFile(kv::state().DDSFolder + "WATR04.dds", "DDS |not a picture");
    p.tile(20, "WATR05.PCX", 1, kRed);
    p.tile(21, "WATR06.PCX", 1, kRed, 0, QString()); // never found: no tile by design
    FrmKVTilePal *pal = p.palette();

    const QImage noTile = pal->tilePicture(21);
    QCOMPARE(noTile.size(), QSize(kCell, kCell));
    for (int t : {17, 19, 21}) {
        const QImage shown = pal->tilePicture(t);
        QCOMPARE(shown, noTile);
        QCOMPARE(iconPicture(pal->Op2(t + 1)), shown);
        int red = 0;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                red += isReddish(shown.pixel(x, y)) ? 1 : 0;
        QCOMPARE(red, 0);
        QVERIFY(shown != pal->tilePicture(t - 1));
    }
    if (noTileJpg) {
        // "NoTile.jpg": mid grey crossed by dark diagonals.
        const QRgb grey = noTile.pixel(16, 40);
        QVERIFY2(qAbs(qGray(grey) - 160) < 24, qPrintable(QString::number(qGray(grey))));
        QVERIFY(qGray(noTile.pixel(32, 32)) < 90);
    } else {
        QVERIFY(noTile != pal->tilePicture(16));
        QVERIFY(qGray(noTile.pixel(16, 40)) > 200); // a plain white face
    }
}

void TstFrmKVTilePal::wheelScrollsOneRowPerTurnWithinTheRows()
{
    PaletteRun p;
    p.tiles(16, 7, 1);
    FrmKVTilePal *pal = p.palette();
    pal->resize(160, 400); // two cells a row: rows 0 to 3
    pal->Refresh_Pal(1);
    pal->show();
    QCOMPARE(pal->VScroll->maximum(), 3);
    QCOMPARE(pal->Frame1->y(), 64); // 960 twips until the first scroll

    turnWheel(pal->Op2(17), QPoint(0, 120)); // away from the user at the top
    QCOMPARE(pal->VScroll->value(), 0);
    turnWheel(pal->Op2(17), QPoint(0, -120)); // towards the user, over a tile
    QCOMPARE(pal->VScroll->value(), 1);
    QCOMPARE(pal->Frame1->y(), 16); // 1200 − 960 twips
    turnWheel(pal->VScroll, QPoint(0, -120)); // over the scroll bar: still one row
    QCOMPARE(pal->VScroll->value(), 2);
    QCOMPARE(pal->Frame1->y(), -48); // 1200 − 1920 = −720 twips
    turnWheel(pal, QPoint(120, 0)); // sideways
    QCOMPARE(pal->VScroll->value(), 2);
    turnWheel(pal, QPoint(0, -120));
    turnWheel(pal, QPoint(0, -120));
    QCOMPARE(pal->VScroll->value(), 3); // held at the last row
    turnWheel(pal->Frame1, QPoint(0, 120));
    QCOMPARE(pal->VScroll->value(), 2);

    // A rebuild with fewer rows pulls the position back and moves the grid.
    for (int t = 19; t <= 22; ++t)
        kv::state().TileIndex.at(std::size_t(t)).Name.clear();
    pal->Refresh_Pal(1);
    QCOMPARE(pal->VScroll->maximum(), 1);
    QCOMPARE(pal->VScroll->value(), 1);
    QCOMPARE(pal->Frame1->y(), 16);
}

void TstFrmKVTilePal::keepsTheScrollBarAndGridInsideTheWindowWhenResized()
{
    PaletteRun p;
    FrmKVTilePal *pal = p.palette();
    pal->show();
    pal->resize(300, 250);
    QApplication::processEvents();
    QCOMPARE(pal->VScroll->x(), 300 - 17 - 6); // 255 + 90 twips from the right edge
    QCOMPARE(pal->VScroll->width(), 17);
    QCOMPARE(pal->Frame1->width(), pal->VScroll->x());
    QCOMPARE(pal->Frame2->width(), 300);
    QCOMPARE(pal->Frame2->height(), 65); // 975 twips
    QCOMPARE(pal->VScroll->y(), pal->Frame2->height());
    QCOMPARE(pal->VScroll->y() + pal->VScroll->height(), pal->StatusBar1->y());
    QCOMPARE(pal->StatusBar1->y() + pal->StatusBar1->height(), 250);

    pal->resize(12, 12); // nothing becomes negative
    QApplication::processEvents();
    QCOMPARE(pal->Frame1->width(), 0);
    QVERIFY(pal->VScroll->height() >= 0);
}

void TstFrmKVTilePal::closingHidesThePaletteAndUnticksItsSwitch()
{
    PaletteRun p;
    kv::test::DialogScript script;
    kv::forms().FrmKVMain = new FrmKVMain;
    FrmKVTilePal *pal = p.palette();
    kv::forms().FrmKVMain->chkShowTile->setChecked(true);
    pal->show();

    QVERIFY(!pal->close());
    QVERIFY(!pal->isVisible());
    QVERIFY(!kv::forms().FrmKVMain->chkShowTile->isChecked());
    QCOMPARE(kv::forms().FrmKVTilePal, pal);

    pal->show();
    kv::state().Exiting = -1; // the program's own unload closes it
    QVERIFY(pal->close());
    QVERIFY(script.verify());
}

QTEST_MAIN(TstFrmKVTilePal)
#include "tst_frmkvtilepal.moc"
