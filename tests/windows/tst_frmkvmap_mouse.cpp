// The map picture under the mouse: painting, picking, the tooltip, the
// pop-up menu and its editors, and the block and feature exports the picks
// lead to.
#include "tests/windows/tst_frmkvmap_theater.h"

#include "colormap/ui/frmmapmain.h"
#include "core/postmapfile.h"
#include "core/ui/backcolor.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvtiledetails.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "mapview/tileblockfile.h"
#include "tests/support/dialogscript.h"
#include "tileset/ui/frmbintileedit.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <functional>

using kv::fixtures::tileNumber;
using kv::test::MapEditorRun;
using kv::test::readAll;
using kv::test::writeFile;

namespace {

// Answers the next post details dialog: fill gets the dialog, then Update
// is clicked (or Close when update is false).
void answerDetails(std::function<void(FrmKVTileDetails *)> fill, bool update = true)
{
    // singleShot with 0 runs the lambda once the event loop turns, which is inside the modal
    // dialog's own loop started by the menu action. The dialog is found among the visible
    // top-level widgets.
    QTimer::singleShot(0, [fill, update] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<FrmKVTileDetails *>(w); d && d->isVisible()) {
                fill(d);
                // Command2 is Update and Command1 is Close.
                QTest::mouseClick(update ? d->Command2 : d->Command1, Qt::LeftButton);
                return;
            }
        // QFAIL returns only from the lambda. The failure is recorded for the running test.
        QFAIL("no post details dialog showed");
    });
}

// Finds a pop-up menu action by its object name among the map window's children, or returns null
// if there is none.
QAction *action(FrmKVMap *map, const char *name)
{
    return map->findChild<QAction *>(QLatin1String(name));
}

// PointCount is set to the number of points given, so the count and the points list agree.
kv::Feature feature(std::initializer_list<kv::FeaturePoint> points, int value, const QString &text = {})
{
    kv::Feature f;
    for (const kv::FeaturePoint &p : points)
        f.Points.push_back(p);
    f.PointCount = int32_t(points.size());
    f.Value = value;
    f.Text = text;
    return f;
}

// Packs each value as 4 little-endian bytes. A block file is laid out as width, height, then one
// tile number per post. For example, int32s({3, 2}) is its 8-byte header.
QByteArray int32s(std::initializer_list<int32_t> values)
{
    QByteArray out;
    for (int32_t v : values) {
        char b[4];
        qToLittleEndian<qint32>(v, b);
        out.append(b, 4);
    }
    return out;
}

} // namespace

// Each test drives the map picture through QTest mouse events or by calling its handlers directly.
// The handlers take twips, so direct calls convert the pixel points first.
class TstFrmKVMapMouse : public QObject {
    Q_OBJECT
private slots:
    void paintsThePaletteTileIntoThePressedPostAndSavesOnlyThatPost();
    void pressesThatPaintNothing();
    void aPositionLeftOfOrBelowThePictureIsOutsideTheTerrain();
    void theTooltipNamesThePostUnderTheMouse();
    void editsThePostDrawnUnderTheMouseFarOutInAZoomedView();
    void aRightPressOpensTheMenuForThePost();
    void tilePropertiesWritesTheEditedPost();
    void locateInBinEditorOpensTheTileSetEditorAtTheTile();
    void locateInBinEditorReportsATileWhoseSetIsMissing();
    void locateInColourMapFlashesThePaletteEntry();
    void flashingCountsTicksToTheLimitAndRestoresTheColour();
    void aRightPressInLevel0ModeEditsTheLevel0Post();
    void exportsThePickedBlockAndImportsItElsewhere();
    void refusesACorruptBlockFileAndChangesNothing();
    void anImportKeepsTheViewBoxOfThePreview();
    void anImportOffTheMapIsReportedAndLeavesTheMapUnchanged_data();
    void anImportOffTheMapIsReportedAndLeavesTheMapUnchanged();
    void anImportPickedBeyondTheTopRightCornerIsReported();
    void exportsTheFeaturesOfThePickedRegion();
    void reportsWhenNoFeatureLiesInTheRegion();
    void exportsToTheChosenNameBesideAFileNamedInAnotherCase();
};

// Painting needs a palette tile selected. With the origin at (10, 12), view cell (2, 1) is post
// (12, 13) 0-based, which is array index 13 × 32 + 12.
void TstFrmKVMapMouse::paintsThePaletteTileIntoThePressedPostAndSavesOnlyThatPost()
{
    MapEditorRun r;
    kv::test::DialogScript script;
    r.Map->show();
    kv::forms().FrmKVTilePal->SelectedPaletteTile = tileNumber(2, 3);
    r.Map->HScroll1->setValue(10);
    r.Map->VScroll1->setValue(-12);
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(2, 1)); // post (13, 14)

    kv::fixtures::Theater &t = r.Theater;
    kv::LxArray expected = t.Posts;
    expected[std::size_t(13 * 32 + 12)].TileOffset = tileNumber(2, 3);
    QVERIFY(kv::state().LxArr == expected);
    QCOMPARE(r.Main->L2Changed, int16_t(-1));

    // Saving and loading the pair back gives the expected array. That shows the one painted post
    // is the only difference that reaches the files.
    QVERIFY(r.Map->SaveTheater(QString()));
    QVERIFY(kv::LoadLFile(t.L2Path, t.O2Path).LxArr == expected);
    QVERIFY(script.verify());
}

// All the presses that should paint nothing are made first, then checked together against the
// array taken before them.
void TstFrmKVMapMouse::pressesThatPaintNothing()
{
    MapEditorRun r;
    r.Map->show();
    const kv::LxArray before = kv::state().LxArr;
    // No palette tile.
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(1, 1));
    // Busy.
    kv::forms().FrmKVTilePal->SelectedPaletteTile = tileNumber(4, 2);
    r.Map->Busy = -1;
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(1, 1));
    r.Map->Busy = 0;
    // Beyond the map's east edge (origin 29: the view's columns 3 and 4).
    r.Map->HScroll1->setValue(29);
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(3, 0));
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(4, 4));
    QVERIFY(kv::state().LxArr == before);
    QCOMPARE(r.Main->L2Changed, int16_t(0));
    // A pick takes the press instead of painting it.
    r.Map->PickExportStart = -1;
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(2, 3));
    QCOMPARE(r.Map->ExportX1, 31);
    QCOMPARE(r.Map->ExportY1, 3);
    QCOMPARE(r.Map->PickExportStart, int16_t(0));
    QCOMPARE(r.Map->PickExportEnd, int16_t(-1));
    QVERIFY(kv::state().LxArr == before);
    // Painting the tile a post already has still counts as a change.
    r.Map->PickExportEnd = 0;
    const int32_t has = r.post(30, 1).TileOffset;
    kv::forms().FrmKVTilePal->SelectedPaletteTile = has;
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(0, 0));
    QVERIFY(kv::state().LxArr == before);
    QCOMPARE(r.Main->L2Changed, int16_t(-1));
}

// The positions are given in twips and fed to the handlers directly. The three points lie left of
// the picture, below it, and both.
void TstFrmKVMapMouse::aPositionLeftOfOrBelowThePictureIsOutsideTheTerrain()
{
    MapEditorRun r;
    kv::forms().FrmKVTilePal->SelectedPaletteTile = tileNumber(4, 2);
    const kv::LxArray before = kv::state().LxArr;
    const float bottom = MapEditorRun::twipsY(r.Map->PicShow->height());
    const float left = MapEditorRun::twipsX(-10);
    for (const auto &[x, y] : {std::pair<float, float>{left, 300.f}, {300.f, bottom + 150.f}, {left, bottom + 5.f}}) {
        r.Map->PicShow_MouseMove(x, y);
        QCOMPARE(r.Map->PicShowToolText(), QString("Outside Terrain Area"));
        r.Map->PicShow_MouseDown(Qt::LeftButton, x, y);
        r.Map->PicShow_MouseDown(Qt::RightButton, x, y);
        // A right press outside the terrain does not open the pop-up menu, and a left press paints
        // nothing.
        QVERIFY(!r.Map->mnupup1->isVisible());
    }
    QVERIFY(kv::state().LxArr == before);
    QCOMPARE(r.Main->L2Changed, int16_t(0));
}

// With the origin at (15, 2), view cell (2, 1) is post (17, 3) 0-based, or (18, 4) 1-based. The
// tooltip shows 0-based coordinates, then the tile number, the tile's file and the palette entry.
void TstFrmKVMapMouse::theTooltipNamesThePostUnderTheMouse()
{
    MapEditorRun r;
    r.Map->show();
    r.Map->HScroll1->setValue(15);
    r.Map->VScroll1->setValue(-2);
    r.post(18, 4) = kv::LxPost{tileNumber(3, 2), 500, 77, 0, 0};
    QTest::mouseMove(r.Map->PicShow, r.cellCentre(2, 1)); // tile (17, 3), 0-based
    QCOMPARE(r.Map->PicShowToolText(),
             QString("X:17    Y:3\r\nSegment:1,1\r\nTile #:%1\r\nFRST02.PCX\r\nPalette #:77").arg(tileNumber(3, 2)));
    r.post(18, 4).TileOffset = 999;
    // The same point is passed straight to the move handler, in twips, to build the tooltip again
    // for the changed post.
    r.Map->PicShow_MouseMove(MapEditorRun::twipsX(r.cellCentre(2, 1).x()), MapEditorRun::twipsY(r.cellCentre(2, 1).y()));
    QVERIFY(r.Map->PicShowToolText().contains("\r\nNot Specified in BIN File\r\n"));
    // From origin 29, view column 3 is column 32. That lies past the map, so the tooltip shows
    // only the outside text.
    r.Map->HScroll1->setValue(29);
    QTest::mouseMove(r.Map->PicShow, r.cellCentre(3, 1));
    QCOMPARE(r.Map->PicShowToolText(), QString("Outside Terrain Area"));
}

void TstFrmKVMapMouse::editsThePostDrawnUnderTheMouseFarOutInAZoomedView()
{
    // The map here is 128 posts square. Tile width index 2 is 64 pixels, and zooming out until
    // there are 10 tiles per side gives a 640-pixel picture.
    MapEditorRun r(kv::fixtures::defaultTheaterPlan(128));
    r.Map->show();
    // 10 × 10 tiles of 64 pixels at zoom 11: 110 cells of 5.82 pixels, each
    // drawn from its unrounded edge rounded up to a whole pixel.
    r.Main->ComTileWidth->setCurrentIndex(2);
    while (r.Map->TilesPerSide < 10)
        QTest::mouseClick(r.Main->CmdZoomOut, Qt::LeftButton);
    r.Main->ZoomScroll->setValue(11);
    QCOMPARE(r.Map->PicShowImage().width(), 640);

    // Pixel 633 lies in the cell drawn for column 108 (pixels 629 to 634),
    // and in row 1 from the bottom; dividing by a rounded cell width of 87
    // twips put it in column 109.
    const QPoint at(633, 633);
    QTest::mouseMove(r.Map->PicShow, at);
    QVERIFY2(r.Map->PicShowToolText().startsWith("X:108    Y:1\r\n"), qPrintable(r.Map->PicShowToolText()));
    QTest::mouseClick(r.Map->PicShow, Qt::RightButton, {}, at);
    // MenuSerial is the 1-based column plus the map width times the 0-based row. For column 108
    // and row 1 that is 109 + 128.
    QCOMPARE(r.Map->MenuSerial, 109 + 128 * 1);
    r.Map->mnupup1->hide();

    const QRgb shown = r.Map->PicShowImage().pixel(at);
    kv::LxArray expected = kv::state().LxArr;
    kv::forms().FrmKVTilePal->SelectedPaletteTile = tileNumber(4, 2);
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, at);
    // Only post (108, 1), 0-based, takes the tile, the same post the tooltip named.
    expected[std::size_t(1 * 128 + 108)].TileOffset = tileNumber(4, 2);
    QVERIFY(kv::state().LxArr == expected);
    QVERIFY(r.Map->PicShowImage().pixel(at) != shown); // the new tile shows under the mouse

    // The top pixel row is the view's top row, not the one above it.
    QTest::mouseMove(r.Map->PicShow, QPoint(3, 0));
    // The view has 110 rows, 0 to 109, so the top pixel row is row 109.
    QVERIFY2(r.Map->PicShowToolText().startsWith("X:0    Y:109\r\n"), qPrintable(r.Map->PicShowToolText()));

    // Level-0 posts: pixel 633 lies past the cell's third inner line (at
    // 633) and above its bottom one, so the post is the cell's last across
    // and first up.
    r.Main->L0Mode = -1;
    // The level-0 grid has four posts per map post along each side, 512 × 512 for this map. Column
    // 108 × 4 + 3 = 435 and row 1 × 4 = 4.
    kv::state().L0ElvArr.assign(std::size_t(512 * 512), 0);
    QTest::mouseMove(r.Map->PicShow, at);
    QVERIFY2(r.Map->PicShowToolText().contains("X:435    Y:4\r\nHeight"), qPrintable(r.Map->PicShowToolText()));
}

// The menu's actions are listed with each separator as an empty string.
void TstFrmKVMapMouse::aRightPressOpensTheMenuForThePost()
{
    MapEditorRun r;
    r.Map->show();
    const QStringList items = {"Tile's Properties", "", "Locate Tile in BIN Editor", "Locate tile's Palette Color in MAP"};
    QStringList shown;
    for (QAction *a : r.Map->mnupup1->actions())
        shown << (a->isSeparator() ? QString() : a->text());
    QCOMPARE(shown, items);

    QTest::mouseClick(r.Map->PicShow, Qt::RightButton, {}, r.cellCentre(4, 2));
    // Cell (4, 2) at origin 0 gives 5 + 32 × 2.
    QCOMPARE(r.Map->MenuSerial, 5 + 32 * 2);
    QVERIFY(r.Map->mnupup1->isVisible());
    r.Map->mnupup1->hide();

    // From origin 30, view column 4 is column 34, off the map. No menu opens and MenuSerial stays
    // as it was set.
    r.Map->HScroll1->setValue(30);
    r.Map->MenuSerial = 0;
    QTest::mouseClick(r.Map->PicShow, Qt::RightButton, {}, r.cellCentre(4, 2));
    QCOMPARE(r.Map->MenuSerial, 0);
    QVERIFY(!r.Map->mnupup1->isVisible());
}

void TstFrmKVMapMouse::tilePropertiesWritesTheEditedPost()
{
    MapEditorRun r;
    // The menu acts on the post that MenuSerial names. Setting it directly stands for a right
    // press on that post.
    r.Map->MenuSerial = 3 + 32 * 5; // post (3, 6)
    const kv::LxPost before = r.post(3, 6);
    QString shownTile;
    answerDetails([&](FrmKVTileDetails *d) {
        shownTile = d->Text1->text();
        d->Text1->setText("19");
        d->Text2->setText("-40");
        d->Text3->setText("200");
        d->Text4->setText("3");
        d->Text5->setText("4");
    });
    action(r.Map, "mnuTileProperties")->trigger();
    QCOMPARE(shownTile, QString::number(before.TileOffset));
    // The boxes are taken into the post in the order tile, elevation, then the remaining three
    // fields.
    QCOMPARE(r.post(3, 6), (kv::LxPost{19, -40, 200, 3, 4}));
    QCOMPARE(r.Main->L2Changed, int16_t(-1));

    // Closed without Update: nothing changes.
    r.Main->L2Changed = 0;
    // Close leaves the post and the changed flag as they were, even though a box was edited.
    answerDetails([](FrmKVTileDetails *d) { d->Text2->setText("1"); }, false);
    action(r.Map, "mnuTileProperties")->trigger();
    QCOMPARE(r.post(3, 6).Elevation, int16_t(-40));
    QCOMPARE(r.Main->L2Changed, int16_t(0));
}

// Locating the tile opens the tile-set editor at the tile's set and slot. It hides the map and the
// other editor windows, including ones that were shown before.
void TstFrmKVMapMouse::locateInBinEditorOpensTheTileSetEditorAtTheTile()
{
    MapEditorRun r;
    kv::test::DialogScript script;
    const kv::Forms &f = kv::forms();
    r.Main->show();
    r.Map->show();
    f.FrmKVTilePal->show();
    r.post(7, 7).TileOffset = 35;
    r.post(8, 7).TileOffset = 35; // counted below
    r.Map->MenuSerial = 7 + 32 * 6;
    action(r.Map, "mnuLocInBIN")->trigger();
    QVERIFY(script.verify());
    QVERIFY(f.FrmBINTileEdit->isVisible());
    QCOMPARE(f.FrmBINTileEdit->SelSet, 3);
    QCOMPARE(f.FrmBINTileEdit->SelTile, int16_t(3));
    for (QWidget *w : std::initializer_list<QWidget *>{f.FrmKVTheaterPreview, r.Map, f.FrmKVTilePal,
                                                        f.FrmKVFeatures, r.Main})
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    // The tile counts were brought up to date (tile 35 lies in an empty slot of set 3).
    int uses = 0;
    // The expected count is taken over the whole map. It includes the second post and any post
    // that already used tile 35.
    for (const kv::LxPost &p : kv::state().LxArr)
        uses += p.TileOffset == 35;
    QCOMPARE(kv::state().TileIndex.at(35).UseCount, uses);
}

void TstFrmKVMapMouse::locateInBinEditorReportsATileWhoseSetIsMissing()
{
    MapEditorRun r; // four sets
    kv::test::DialogScript script;
    r.Main->show();
    // Tile 64 lies past the four sets, and -3 is negative. Each gets the same message and leaves
    // the control window up.
    for (int32_t tile : {64, -3}) {
        r.post(2, 2).TileOffset = tile;
        r.Map->MenuSerial = 2 + 32;
        script.answerMessage(kv::MsgAnswer::OK);
        action(r.Map, "mnuLocInBIN")->trigger();
        QCOMPARE(script.calls().last().text, QString("The Set number for this tile doesn't exist"));
        QCOMPARE(script.calls().last().title, QString("Error"));
        QCOMPARE(script.calls().last().icon, kv::MsgIcon::Information);
    }
    QVERIFY(!kv::forms().FrmBINTileEdit->isVisible());
    QVERIFY(r.Main->isVisible());
}

// The colour map editor opens in place of the map and control windows. It starts flashing the
// post's palette entry with a 100 ms interval and a limit of 50 ticks.
void TstFrmKVMapMouse::locateInColourMapFlashesThePaletteEntry()
{
    MapEditorRun r;
    const kv::Forms &f = kv::forms();
    r.Main->show();
    r.Map->show();
    r.post(4, 4).Palette = 9;
    r.Map->MenuSerial = 4 + 32 * 3;
    action(r.Map, "mnuLocColMAP")->trigger();
    QVERIFY(f.frmMAPMain->isVisible());
    QVERIFY(!r.Map->isVisible());
    QVERIFY(!r.Main->isVisible());
    QVERIFY(f.frmMAPMain->isFlashing());
    QCOMPARE(f.frmMAPMain->FlashInterval(), 100);
    QCOMPARE(f.frmMAPMain->FlashTickLimit(), 50);
    QCOMPARE(f.frmMAPMain->FlashTicks(), 0);
}

// The tick limit is the ticks per second, rounded, times the second argument. For example, 1000 /
// 100 = 10 times 5 gives 50. Odd ticks show the inverted colour (0xFFFFFF minus it) and even ticks
// restore it.
void TstFrmKVMapMouse::flashingCountsTicksToTheLimitAndRestoresTheColour()
{
    MapEditorRun r;
    frmMAPMain *editor = kv::forms().frmMAPMain;
    QPushButton *button = editor->Command1.at(3);
    kv::setBackColor(button, 0x102030);
    editor->StartFlashing(3, 5, 100);
    for (int tick = 1; tick <= 51; ++tick) {
        editor->FlashTick();
        QCOMPARE(kv::backColor(button), tick % 2 ? 0xFFFFFF - 0x102030 : 0x102030);
        QVERIFY(editor->isFlashing());
    }
    QCOMPARE(editor->FlashTicks(), 51);
    // The flashing is still on after the 51st tick, one past the limit. It is the next tick that
    // stops it and restores the colour.
    editor->FlashTick();
    QVERIFY(!editor->isFlashing());
    QCOMPARE(kv::backColor(button), 0x102030);

    editor->StartFlashing(3, -1, -1);
    QCOMPARE(editor->FlashInterval(), 500);
    QCOMPARE(editor->FlashTickLimit(), 6);
    // 1000 / 300 is 3.33, which rounds to 3, times 2 gives 6.
    editor->StartFlashing(3, 2, 300); // round(3.33) × 2
    QCOMPARE(editor->FlashTickLimit(), 6);
    editor->StartFlashing(3, 1, 400); // round(2.5) is 2
    QCOMPARE(editor->FlashTickLimit(), 2);
}

// The level-0 grid here is 128 × 128, four posts per map post along each side. The helper indexes
// it 1-based.
void TstFrmKVMapMouse::aRightPressInLevel0ModeEditsTheLevel0Post()
{
    MapEditorRun r;
    kv::ProgramState &s = kv::state();
    r.Map->show();
    s.L0ElvArr.assign(std::size_t(128 * 128), 0);
    const auto at = [&](int x0, int y0) -> int16_t & { return s.L0ElvArr[std::size_t((y0 - 1) * 128 + (x0 - 1))]; };
    at(4, 4) = 250;
    r.Main->L0Mode = -1;
    // The upper-right quarter of the lower-left cell (32 pixels, 8 per level-0 post).
    const QPoint press(28, 160 - 28);
    QTest::mouseMove(r.Map->PicShow, press);
    QCOMPARE(r.Map->PicShowToolText(), QString("L0/ELV File\r\nX:3    Y:3\r\nHeight: 250ft"));
    QString shown;
    answerDetails([&](FrmKVTileDetails *d) {
        shown = d->Text2->text();
        // The tile box is disabled in level-0 mode, and only the height is offered for editing.
        QVERIFY(!d->Text1->isEnabled());
        d->Text2->setText("-75");
    });
    QTest::mouseClick(r.Map->PicShow, Qt::RightButton, {}, press);
    QCOMPARE(shown, QString("250"));
    QCOMPARE(at(4, 4), int16_t(-75));
    QCOMPARE(r.Main->L0Changed, int16_t(-1));
    QCOMPARE(r.Main->L2Changed, int16_t(0));
    // In level-0 mode a right press opens the details dialog instead of the menu, and it flags
    // only the level-0 data as changed.
    QVERIFY(!r.Map->mnupup1->isVisible());

    // Without a level-0 grid of the map's size nothing is read or written.
    s.L0ElvArr.resize(10);
    r.Map->PicShow_MouseMove(MapEditorRun::twipsX(press.x()), MapEditorRun::twipsY(press.y()));
    QCOMPARE(r.Map->PicShowToolText(), QString("L0/ELV File\r\nOutside Terrain Area"));
    QTest::mouseClick(r.Map->PicShow, Qt::RightButton, {}, press); // no dialog: the test would hang
}

void TstFrmKVMapMouse::exportsThePickedBlockAndImportsItElsewhere()
{
    MapEditorRun r;
    kv::test::DialogScript script;
    r.Map->show();
    const QString file = r.Run.scratch("blocks") + "/coast.exp";
    // Corners picked from the upper right to the lower left.
    r.Map->PickExportStart = -1;
    // The picks are cells (3, 2) and then (1, 1). The second pick asks for the file name and
    // writes the block, normalising the corners so that the file covers columns 1 to 3 and rows 1
    // to 2, 0-based.
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(3, 2)); // (3, 2)
    script.answerSaveFile(file);
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(1, 1)); // (1, 1)
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(0).title, QString("Save Export file as..."));
    QCOMPARE(script.calls().at(0).file.filter, QString("Export Files | *.exp"));
    QVERIFY(!script.calls().at(0).file.fileMustExist);
    QCOMPARE(r.Map->PickExportEnd, int16_t(0));
    QCOMPARE(r.Map->ExportX1, 3);
    QCOMPARE(r.Map->ExportX2, 1);

    // The file holds a width of 3 and a height of 2, then the tile numbers row by row from the
    // bottom, each row west to east.
    QByteArray expected = int32s({3, 2});
    for (int y = 2; y <= 3; ++y)
        for (int x = 2; x <= 4; ++x)
            expected += int32s({r.post(x, y).TileOffset});
    QCOMPARE(readAll(file), expected);
    QCOMPARE(r.Main->L2Changed, int16_t(0));

    // Placed with its lower-left post at (11, 21), 0-based (10, 20).
    const kv::LxArray before = kv::state().LxArr;
    r.Map->HScroll1->setValue(10);
    r.Map->VScroll1->setValue(-20);
    r.Map->PickImport = -1;
    script.answerOpenFile(file);
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(0, 0));
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(1).title, QString("Open file to import..."));
    // It opens in the folder the block was just saved into.
    QCOMPARE(script.calls().at(1).file.initialDir, QFileInfo(file).absolutePath());
    QCOMPARE(r.Map->PickImport, int16_t(0));
    QCOMPARE(r.Map->ImportX, 10);
    QCOMPARE(r.Map->ImportY, 20);
    for (int y = 1; y <= 32; ++y)
        for (int x = 1; x <= 32; ++x) {
            kv::LxPost want = before[std::size_t((y - 1) * 32 + (x - 1))];
            if (x >= 11 && x <= 13 && y >= 21 && y <= 22)
                want.TileOffset = before[std::size_t((y - 20) * 32 + (x - 10))].TileOffset;
            QCOMPARE(r.post(x, y), want);
        }
    QCOMPARE(r.Main->L2Changed, int16_t(-1));

    // At the north-east corner the block is cut at the map's edges.
    const kv::LxPost corner = r.post(32, 32);
    // A cancelled open dialog imports nothing.
    script.cancelOpenFile();
    r.Map->ImportTiles(31, 31);
    QVERIFY(script.verify());
    QCOMPARE(r.post(32, 32), corner);
    script.answerOpenFile(file);
    r.Map->ImportTiles(31, 31);
    // At (31, 31), 0-based, only the block's bottom-left tile lands on the map, at post (32, 32).
    // That tile came from array index 33. The other five are cut off, and the array keeps its
    // size.
    QCOMPARE(r.post(32, 32).TileOffset, before[std::size_t(32 + 1)].TileOffset);
    QCOMPARE(kv::state().LxArr.size(), std::size_t(32 * 32));
}

// The preview outlines the map's view in pure green. Counting those pixels before and after the
// import shows whether the outline survives the rebuild.
void TstFrmKVMapMouse::anImportKeepsTheViewBoxOfThePreview()
{
    MapEditorRun r;
    kv::test::DialogScript script;
    MdlFalcon::ShowLfile(false); // as the theater load builds it
    FrmKVTheaterPreview *preview = kv::forms().FrmKVTheaterPreview;
    const auto greenPixels = [preview] {
        const QImage shown = preview->shownPicture();
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += (shown.pixel(x, y) & 0xFFFFFFu) == 0x00FF00u;
        return n;
    };
    QCOMPARE(greenPixels(), 0); // no view until the map is drawn
    r.Map->RefreshPicArray(r.Map->Zoom);
    const int viewBox = greenPixels();
    QVERIFY(viewBox > 0);

    // The import redraws the map and then rebuilds the overview: the preview
    // keeps outlining the view.
    kv::TileBlock block;
    block.Width = 1;
    block.Height = 1;
    // The block's tile is the post's own tile plus one, so the import visibly changes post (9, 9).
    block.Tiles = {r.post(9, 9).TileOffset + 1};
    const QString file = r.Run.scratch("blocks") + "/one.exp";
    kv::saveTileBlockFile(file, block);
    script.answerOpenFile(file);
    r.Map->ImportTiles(8, 8);
    QVERIFY(script.verify());
    QCOMPARE(r.post(9, 9).TileOffset, block.Tiles.front());
    QCOMPARE(greenPixels(), viewBox);
    // The overview keeps one pixel per post of the 32 × 32 map after it is rebuilt.
    QCOMPARE(preview->Picture0().size(), QSize(32, 32));
}

void TstFrmKVMapMouse::anImportOffTheMapIsReportedAndLeavesTheMapUnchanged_data()
{
    // A 3 × 2 block on the 32 × 32 map, placed with its lower-left post at
    // (x, y), 0-based; placed: how many of its posts land on the map.
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("placed");
    // For example, x = 30 puts columns 30 and 31 on the map, with rows 10 and 11: 4 posts. The
    // corner cases (31, 31) and (-2, -1) each leave 1 post on the map.
    QTest::newRow("beyond the right edge") << 32 << 10 << 0;
    QTest::newRow("beyond the top edge") << 10 << 32 << 0;
    QTest::newRow("beyond the top-right corner") << 40 << 33 << 0;
    QTest::newRow("left of the left edge") << -3 << 10 << 0;
    QTest::newRow("below the bottom edge") << 10 << -2 << 0;
    QTest::newRow("far beyond") << 2000000000 << 2000000000 << 0;
    QTest::newRow("partly over the right edge") << 30 << 10 << 4;
    QTest::newRow("partly over the top-right corner") << 31 << 31 << 1;
    QTest::newRow("partly over the bottom-left corner") << -2 << -1 << 1;
}

// A block with no post on the map shows a message and changes nothing. A block partly on the map
// writes only the tiles that land on it.
void TstFrmKVMapMouse::anImportOffTheMapIsReportedAndLeavesTheMapUnchanged()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, placed);
    MapEditorRun r;
    kv::test::DialogScript script;
    kv::TileBlock block;
    block.Width = 3;
    block.Height = 2;
    block.Tiles = {101, 102, 103, 104, 105, 106};
    const QString file = r.Run.scratch("blocks") + "/block.exp";
    kv::saveTileBlockFile(file, block);
    const kv::LxArray before = kv::state().LxArr;
    const QString title = r.Main->windowTitle();
    const QString mapTitle = r.Map->windowTitle();

    script.answerOpenFile(file);
    if (placed == 0)
        script.answerMessage(kv::MsgAnswer::OK);
    r.Map->ImportTiles(x, y);
    QVERIFY(script.verify());

    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const kv::LxPost &now = kv::state().LxArr[i];
        if (now == before[i])
            continue;
        // Only the tile number of a post the block covers changes.
        const int px = int(i % 32), py = int(i / 32);
        QVERIFY2(px >= x && px < x + 3 && py >= y && py < y + 2, qPrintable(QString("post %1, %2").arg(px).arg(py)));
        kv::LxPost want = before[i];
        // The block's tiles are stored row by row from its bottom row, three to a row.
        want.TileOffset = block.Tiles[std::size_t((py - y) * 3 + (px - x))];
        QCOMPARE(now, want);
        ++changed;
    }
    QCOMPARE(changed, placed);
    if (placed == 0) {
        QCOMPARE(script.calls().size(), 2);
        QCOMPARE(script.calls().at(1).text,
                 QString("The block placed there lies outside the map: nothing was imported."));
        QCOMPARE(script.calls().at(1).title, QString("Info..."));
        QCOMPARE(r.Main->L2Changed, int16_t(0));
        QCOMPARE(r.Main->windowTitle(), title);
        QCOMPARE(r.Map->windowTitle(), mapTitle);
        QVERIFY(!r.Main->CmdSaveTheater->isEnabled());
    } else {
        QCOMPARE(script.calls().size(), 1);
        QCOMPARE(r.Main->L2Changed, int16_t(-1));
        // A partial import marks the window title with an asterisk and enables saving.
        QVERIFY(r.Main->windowTitle().contains(u'*'));
        QVERIFY(r.Main->CmdSaveTheater->isEnabled());
    }
    // PB3 is hidden after the import whether or not anything was placed.
    QVERIFY(r.Main->PB3->isHidden());
}

void TstFrmKVMapMouse::anImportPickedBeyondTheTopRightCornerIsReported()
{
    MapEditorRun r;
    kv::test::DialogScript script;
    r.Map->show();
    kv::TileBlock block;
    block.Width = 1;
    block.Height = 1;
    block.Tiles = {77};
    const QString file = r.Run.scratch("blocks") + "/one.exp";
    kv::saveTileBlockFile(file, block);
    const kv::LxArray before = kv::state().LxArr;

    // The view at the map's top-right corner shows cells beyond both edges.
    r.Map->HScroll1->setValue(r.Map->HScroll1->maximum());
    r.Map->VScroll1->setValue(r.Map->VScroll1->minimum());
    // n is the number of cells across the view.
    const int n = r.Map->TilesPerSide * r.Map->Zoom;
    r.Map->PickImport = -1;
    script.answerOpenFile(file).answerMessage(kv::MsgAnswer::OK);
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(n - 1, n - 1));
    QVERIFY(script.verify());
    QVERIFY2(r.Map->ImportX >= 32 || r.Map->ImportY >= 32,
             qPrintable(QString("picked %1, %2").arg(r.Map->ImportX).arg(r.Map->ImportY)));
    QCOMPARE(script.calls().at(1).text, QString("The block placed there lies outside the map: nothing was imported."));
    QVERIFY(kv::state().LxArr == before);
    QCOMPARE(r.Main->L2Changed, int16_t(0));
    QVERIFY(!r.Main->CmdSaveTheater->isEnabled());
}

void TstFrmKVMapMouse::refusesACorruptBlockFileAndChangesNothing()
{
    MapEditorRun r;
    kv::test::DialogScript script;
    const QString file = r.Run.scratch("blocks") + "/short.exp";
    // The header asks for a 4 × 4 block, 16 tiles, but only three follow. The file is refused with
    // an error that names it, and no post changes.
    writeFile(file, int32s({4, 4, 1, 2, 3}));
    const kv::LxArray before = kv::state().LxArr;
    script.answerOpenFile(file).answerMessage(kv::MsgAnswer::OK);
    r.Map->ImportTiles(2, 2);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().size(), 2);
    QVERIFY(script.calls().at(1).text.contains(file));
    QCOMPARE(script.calls().at(1).title, QString("Error..."));
    QVERIFY(kv::state().LxArr == before);
    QCOMPARE(r.Main->L2Changed, int16_t(0));
}

void TstFrmKVMapMouse::exportsTheFeaturesOfThePickedRegion()
{
    MapEditorRun r;
    kv::test::DialogScript script;
    kv::SettingsRecord &set = kv::state().Settings;
    // The road has a point at (2, 2) inside the picked region and one at (20, 20) outside it, and
    // it is still exported whole. The airport at (9, 9) lies outside the region and is left out.
    set.RoadFeatures.push_back(feature({{2, 2}, {20, 20}}, 1));
    set.AirportFeatures.push_back(feature({{4, 3}}, 7, "Field"));
    set.AirportFeatures.push_back(feature({{9, 9}}, 8, "Far"));
    const QString folder = r.Run.scratch("features");
    writeFile(folder + "/Cities.tdf", "old\r\n");

    // Through the picks, in feature-export mode: one file.
    r.Map->show();
    r.Main->ExportTDFMode = -1;
    r.Map->PickExportStart = -1;
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(1, 1));
    // Answering Yes writes every kind into one file. Airports come before roads, and each line
    // ends in CR LF.
    script.answerMessage(kv::MsgAnswer::Yes).answerSaveFile(folder + "/all.tdf");
    QTest::mouseClick(r.Map->PicShow, Qt::LeftButton, {}, r.cellCentre(4, 3));
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(0).title, QString("TDF Export"));
    QCOMPARE(script.calls().at(0).buttons, kv::MsgButtons::YesNo);
    QCOMPARE(script.calls().at(1).title, QString("Save Feature File as..."));
    QVERIFY(!script.calls().at(1).file.fileMustExist);
    // Each line gives the kind, the point count, the points, the value and then the text.
    QCOMPARE(readAll(folder + "/all.tdf"), QByteArray("AIRPORT 1 4,3 7 Field\r\nROAD 2 2,2 20,20 1\r\n"));

    // One file per kind into a folder.
    script.answerMessage(kv::MsgAnswer::No).answerFolder(folder);
    // The corners may be given in either order: (10, 10, 0, 0) covers the same region as (0, 0,
    // 10, 10), and now both airports fall inside it.
    r.Map->SubExportTDFs(10, 10, 0, 0);
    QVERIFY(script.verify());
    // The scripted calls add up across the test, so the folder dialog is the fourth call, at index
    // 3.
    QCOMPARE(script.calls().at(3).title, QString("Save TDF Files..."));
    QCOMPARE(readAll(folder + "/Airports.tdf"), QByteArray("AIRPORT 1 4,3 7 Field\r\nAIRPORT 1 9,9 8 Far\r\n"));
    QCOMPARE(readAll(folder + "/Roads.tdf"), QByteArray("ROAD 2 2,2 20,20 1\r\n"));
    // No city features are loaded, so the existing Cities.tdf is not rewritten.
    QCOMPARE(readAll(folder + "/Cities.tdf"), QByteArray("old\r\n"));

    // A cancelled dialog writes nothing and says nothing.
    script.answerMessage(kv::MsgAnswer::No).cancelFolder();
    r.Map->SubExportTDFs(0, 0, 10, 10);
    QVERIFY(script.verify());
    // The four files are Cities.tdf, all.tdf, Airports.tdf and Roads.tdf, so the cancel added
    // none.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 4);
}

void TstFrmKVMapMouse::reportsWhenNoFeatureLiesInTheRegion()
{
    MapEditorRun r;
    kv::test::DialogScript script;
    const QString file = r.Run.scratch("features") + "/none.tdf";
    script.answerMessage(kv::MsgAnswer::Yes)
        .answerSaveFile(file)
        .answerMessage(kv::MsgAnswer::OK);
    // No features are loaded, so the save name is asked for and then only the message is shown. No
    // file is created.
    r.Map->SubExportTDFs(0, 0, 31, 31);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(2).text, QString("No features where found in the area or none where loaded..."));
    QCOMPARE(script.calls().at(2).title, QString("Info..."));
    QVERIFY(!QFile::exists(file));
}

void TstFrmKVMapMouse::exportsToTheChosenNameBesideAFileNamedInAnotherCase()
{
    MapEditorRun r;
    kv::test::DialogScript script;
    kv::state().Settings.AirportFeatures.push_back(feature({{2, 2}}, 7, "Field"));
    const QString folder = r.Run.scratch("exports");
    writeFile(folder + "/BLOCK.EXP", "kept");
    writeFile(folder + "/ALL.TDF", "kept");

    script.answerSaveFile(folder + "/block.exp");
    // A 2 × 2 block is an 8-byte header plus four 4-byte tiles. It goes to the lower-case name,
    // and the upper-case file is left as it was.
    r.Map->ExportTiles(1, 1, 2, 2);
    script.answerMessage(kv::MsgAnswer::Yes).answerSaveFile(folder + "/all.tdf");
    r.Map->SubExportTDFs(1, 1, 2, 2);
    QVERIFY(script.verify());

    QCOMPARE(readAll(folder + "/BLOCK.EXP"), QByteArray("kept"));
    QCOMPARE(readAll(folder + "/ALL.TDF"), QByteArray("kept"));
    QCOMPARE(readAll(folder + "/block.exp").size(), 8 + 4 * 4);
    QCOMPARE(readAll(folder + "/all.tdf"), QByteArray("AIRPORT 1 2,2 7 Field\r\n"));
}

QTEST_MAIN(TstFrmKVMapMouse)
#include "tst_frmkvmap_mouse.moc"
