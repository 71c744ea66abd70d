// The tile details window and its area and path dialogs, offscreen, over a
// theater of one set whose tile has a 256 × 256 texture.
#include "core/programstate.h"
#include "core/ui/backcolor.h"
#include "core/ui/fittext.h"
#include "platform/colors.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/tst_frmkvmap_theater.h"
#include "tileset/ui/frmbinareasedit.h"
#include "tileset/ui/frmbinpathedit.h"
#include "tileset/ui/frmbintiledet.h"
#include "tileset/ui/frmbintileedit.h"
#include "tileset/ui/tiledetailspicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace kv;

namespace {

// The one tile's day colour. The drawing tests compare pixels with it to tell the plain texture
// from the drawn overlays.
const QRgb kTexture = qRgb(20, 90, 40);

// Builds a plan with a 16-wide map, 256-pixel textures and a single set whose only tile,
// HWATER01.PCX, carries the given areas and paths. open relies on this layout when it selects set
// 1 and tile 0, and the stored copy is then read back as set(1).tile(1).
fixtures::TheaterPlan onePictureTheater(std::vector<fixtures::AreaPlan> areas, std::vector<fixtures::PathPlan> paths)
{
    fixtures::TheaterPlan plan;
    plan.MapWidth = 16;
    plan.TextureSize = 256;
    fixtures::TilePlan tile;
    tile.Name = QStringLiteral("HWATER01.PCX");
    tile.DayColor = kTexture;
    tile.Areas = std::move(areas);
    tile.Paths = std::move(paths);
    plan.Sets = {fixtures::SetPlan{1, {tile}}};
    return plan;
}

// The tile details window the editor opened.
FrmBINTileDet *shownDetails()
{
    // Returns the first visible FrmBINTileDet among the top-level widgets, or null when none is
    // shown. A details window that is closed but not yet deleted is skipped because it is no
    // longer visible.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<FrmBINTileDet *>(top); d && d->isVisible())
            return d;
    return nullptr;
}

// The settings hold colours as BGR integers, while the rendered picture holds QRgb values. This
// converts one to the other, so overlay pixels can be compared with settings such as
// TileAreas_Selected.
QRgb colour(int32_t bgr)
{
    return colorFromBgr(uint32_t(bgr)).rgb();
}

} // namespace

// Most slots start a fresh run through open. The unreadable-texture slot builds its own run.
// Either way, cleanup tears the run down again so no window, tile or locale carries over to the
// next slot.
class TestFrmBINTileDet : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void convertsPictureTwipsToTileFeetAtEveryZoom_data();
    void convertsPictureTwipsToTileFeetAtEveryZoom();
    void drawsAnAreaCircleAndAFiftyFootPathFourPixelsWide();
    void ctrlDragAddsAnAreaAndShiftDragAPath();
    void deleteRemovesExactlyTheSelectedArea();
    void okStoresTheTileAndCancelAsksBeforeDroppingChanges();
    void colourButtonsChangeTheSettingWithoutMarkingTheTile();
    void theShowSwitchesShowTheirWholeText();
    void anUnreadableTextureFallsBackToAGreyPicture();
    void dialogOkConvertsEveryBoxBeforeStoringAny_data();
    void dialogOkConvertsEveryBoxBeforeStoringAny();
    void dialogOpensAnUnknownTypeUnchosenAndStoresZero();
    void dialogReadsTheLocaleDecimalSeparatorAndThePoint();

private:
    // Owns the program run of the current slot. It is reset in cleanup only after the window has
    // been closed and deletions flushed.
    std::unique_ptr<test::MapEditorRun> m_run;
    // Guarded, so it turns null once the window is deleted. The OK test relies on this to prove
    // that OK closed and destroyed the window.
    QPointer<FrmBINTileDet> m_window;
    FrmBINTileDet *open(std::vector<fixtures::AreaPlan> areas = {}, std::vector<fixtures::PathPlan> paths = {});
};

// Starts a run over onePictureTheater and shows the tile-set editor with set 1 and tile 0
// selected. It then calls the edit-tile handler directly and picks up the details window that the
// handler showed. The result is null when no window appeared, which every caller checks with
// QVERIFY.
FrmBINTileDet *TestFrmBINTileDet::open(std::vector<fixtures::AreaPlan> areas, std::vector<fixtures::PathPlan> paths)
{
    m_run = std::make_unique<test::MapEditorRun>(onePictureTheater(std::move(areas), std::move(paths)));
    FrmBINTileEdit *editor = forms().FrmBINTileEdit;
    editor->show();
    editor->SelSet = 1;
    editor->SelTile = 0;
    // The handler is called directly, not clicked, so the button is put in the enabled state it
    // would have with a tile selected.
    editor->cmdEditTile->setEnabled(true);
    editor->cmdEditTile_Click();
    m_window = shownDetails();
    return m_window;
}

// Changed is cleared first so the close is not held up by the discard question that an edited
// window asks. Deferred deletes then run while the program state still exists, and the default
// locale is put back after the German-locale slot.
void TestFrmBINTileDet::cleanup()
{
    if (m_window) {
        m_window->Changed = false;
        m_window->close();
    }
    test::flushDeletes();
    m_run.reset();
    QLocale::setDefault(QLocale::c());
}

void TestFrmBINTileDet::convertsPictureTwipsToTileFeetAtEveryZoom_data()
{
    QTest::addColumn<int>("zoomIns");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("tileY");   // PicToTileX(x)
    QTest::addColumn<float>("tileX");   // PicToTileY(x)
    QTest::addColumn<float>("feet");
    QTest::addColumn<float>("picX");    // TileToPicX(feet)
    QTest::addColumn<float>("picY");    // TileToPicY(feet)
    // 256 pixels at 15 twips: 3840 twips at zoom 1, 30720 at zoom 8.
    QTest::newRow("zoom 1, middle") << 0 << 1920.f << 1640.42f << 1640.42f << 1640.42f << 1920.f << 1920.f;
    // At zoom 1 the picture is 3840 twips wide. Twip 0 is tile Y 0 but tile X 3280.84, because
    // tile X runs up the picture from its bottom edge. For the same reason, 3280.84 feet maps to
    // picture X 3840 and picture Y 0.
    QTest::newRow("zoom 1, corner") << 0 << 0.f << 0.f << 3280.84f << 3280.84f << 3840.f << 0.f;
    // After three clicks the picture is 30720 twips wide. 410.105 feet is one eighth of 3280.84,
    // so TileToPicX gives 30720 ÷ 8 = 3840 and TileToPicY gives 30720 − 3840 = 26880.
    QTest::newRow("zoom 8, middle") << 3 << 15360.f << 1640.42f << 1640.42f << 410.105f << 3840.f << 26880.f;
    // One pixel is 15 twips, and 15 ÷ 30720 × 3280.84 = 1.60197. From the bottom edge the tile X
    // value is 3280.84 − 1.602 = 3279.238, and 0 feet lands at picture Y 30720.
    QTest::newRow("zoom 8, one pixel") << 3 << 15.f << 1.6019727f << 3279.238f << 0.f << 0.f << 30720.f;
}

void TestFrmBINTileDet::convertsPictureTwipsToTileFeetAtEveryZoom()
{
    QFETCH(int, zoomIns);
    QFETCH(float, x);
    QFETCH(float, tileY);
    QFETCH(float, tileX);
    QFETCH(float, feet);
    QFETCH(float, picX);
    QFETCH(float, picY);
    FrmBINTileDet *w = open();
    QVERIFY(w);
    // Each click doubles the zoom: 1, 2, 4, then 8 after three clicks. This matches the expected
    // picture width of 256 << zoomIns.
    for (int i = 0; i < zoomIns; ++i)
        QTest::mouseClick(w->cmdZoomin, Qt::LeftButton);
    // The data uses only 0 and 3 clicks, so only the labels 1.000 and 8.000 are checked.
    QCOMPARE(w->lblZoom->text(), zoomIns ? QString("8.000") : QString("1.000"));
    QCOMPARE(w->TilePic->width(), 256 << zoomIns);
    QVERIFY(qAbs(w->PicToTileX(x) - tileY) < 1e-2f);
    QVERIFY(qAbs(w->PicToTileY(x) - tileX) < 1e-2f);
    QVERIFY(qAbs(w->TileToPicX(feet) - picX) < 1e-2f);
    QVERIFY(qAbs(w->TileToPicY(feet) - picY) < 1e-2f);
}

// Area fields are type, radius, centre X and centre Y. Path fields are type, width, then X and Y
// for each end. Since tile X runs up the picture and tile Y across it, the path with X 820.21 lies
// on picture row 192 and crosses the full width. The radius of 820.21 feet is 820.21 × 256 ÷
// 3280.84 = 64 pixels.
void TestFrmBINTileDet::drawsAnAreaCircleAndAFiftyFootPathFourPixelsWide()
{
    // Centre in the middle, radius a quarter of the tile; a path across at a quarter height.
    FrmBINTileDet *w = open({{1, 820.21f, 1640.42f, 1640.42f}}, {{10, 50.f, 820.21f, 0.f, 820.21f, 3280.84f}});
    QVERIFY(w);
    const QImage shown = w->TilePic->rendered();
    QCOMPARE(shown.size(), QSize(256, 256));
    const QRgb area = colour(state().Settings.TileAreas_Selected); // the first area is the selected one
    const QRgb path = colour(state().Settings.TilePaths_Selected);
    // The centre still shows the texture, so the circle is drawn as an outline rather than filled.
    QCOMPARE(shown.pixel(128, 128), kTexture);
    QCOMPARE(shown.pixel(128 + 64, 128), area);
    QCOMPARE(shown.pixel(128 - 64, 128), area);
    QCOMPARE(shown.pixel(128, 128 - 64), area);
    // Counts path-coloured pixels down column 40. Only the path's band should match there.
    int wide = 0;
    for (int y = 0; y < 256; ++y)
        wide += shown.pixel(40, y) == path;
    QCOMPARE(wide, 4); // 50 × 256 ÷ 3280.84 = 3.9
}

void TestFrmBINTileDet::ctrlDragAddsAnAreaAndShiftDragAPath()
{
    FrmBINTileDet *w = open();
    QVERIFY(w);
    const QString caption = w->windowTitle();
    // Pressing at the centre and releasing 64 pixels to the right makes an area centred at
    // 1640.42, 1640.42 with a radius of 64 × 3280.84 ÷ 256 = 820.21.
    QTest::mousePress(w->TilePic, Qt::LeftButton, Qt::ControlModifier, QPoint(128, 128));
    QTest::mouseRelease(w->TilePic, Qt::LeftButton, Qt::ControlModifier, QPoint(192, 128));
    const TileRecord &tile = state().WorkingTile;
    QCOMPARE(tile.NumAreas(), 1);
    // The new area is given type 1.
    QCOMPARE(tile.Areas[0], (TileArea{1, 820.21f, 1640.42f, 1640.42f}));
    QCOMPARE(w->ListAreas->topLevelItemCount(), 1);
    // The list shows the radius with five decimals; the last digits come from the float value of
    // 820.21.
    QCOMPARE(w->ListAreas->topLevelItem(0)->text(1), QString("820.21002"));
    QCOMPARE(w->windowTitle(), "*" + caption);

    // With the combo at index 0, the new path is stored with type 2, as the comparison below
    // expects.
    w->ComboPathType->setCurrentIndex(0); // River
    // Picture row 192 is tile X 3280.84 × (1 − 192 ÷ 256) = 820.21. Picture columns 0 and 128
    // become tile Y 0 and 1640.42.
    QTest::mousePress(w->TilePic, Qt::LeftButton, Qt::ShiftModifier, QPoint(0, 192));
    QTest::mouseRelease(w->TilePic, Qt::LeftButton, Qt::ShiftModifier, QPoint(128, 192));
    QCOMPARE(tile.NumPaths(), 1);
    QCOMPARE(tile.Paths[0], (TilePath{2, 50.f, 820.21f, 0.f, 820.21f, 1640.42f}));
    QCOMPARE(w->windowTitle(), "*" + caption); // marked once
    // The drags change only state().WorkingTile. tile(1) is the stored tile that the editor had
    // selected as SelTile 0.
    QCOMPARE(state().BinData.set(1).tile(1).NumAreas(), 0); // not stored before OK
}

void TestFrmBINTileDet::deleteRemovesExactlyTheSelectedArea()
{
    // An entry read with type -1 must survive the delete of another one.
    FrmBINTileDet *w = open({{-1, 1, 1, 1}, {1, 2, 2, 2}, {7, 3, 3, 3}});
    QVERIFY(w);
    // List row 1 is the second area, and selectedArea counts from 1, so it reads 2.
    w->ListAreas->setCurrentItem(w->ListAreas->topLevelItem(1));
    // setCurrentItem does not emit itemClicked, so the signal is emitted by hand to run the
    // window's click handler.
    emit w->ListAreas->itemClicked(w->ListAreas->topLevelItem(1), 0);
    QCOMPARE(w->selectedArea(), 2);
    // Queues Yes for the confirmation and records the text and title of each question asked.
    test::DialogScript script;
    script.answerMessage(MsgAnswer::Yes);
    QTest::mouseClick(w->cmdAreaDelete, Qt::LeftButton);
    QCOMPARE(script.calls().at(0).text, QString("Are you sure you want to delete the selected Area?"));
    QCOMPARE(script.calls().at(0).title, QString("Please Confirm"));
    const auto &areas = state().WorkingTile.Areas;
    // Only the type-1 entry is gone; the entries of type -1 and type 7 keep their order.
    QCOMPARE(areas.size(), size_t(2));
    QCOMPARE(areas[0].Type, -1);
    QCOMPARE(areas[1].Type, 7);
    QCOMPARE(w->ListAreas->topLevelItemCount(), 2);
    // After the delete, the selection is on area 1.
    QCOMPARE(w->selectedArea(), 1);
}

void TestFrmBINTileDet::okStoresTheTileAndCancelAsksBeforeDroppingChanges()
{
    FrmBINTileDet *w = open();
    QVERIFY(w);
    FrmBINTileEdit *editor = forms().FrmBINTileEdit;
    // The editor is hidden while the details window is open.
    QVERIFY(!editor->isVisible());
    // A Ctrl drag adds an area, so the window has changes when Cancel is pressed.
    QTest::mousePress(w->TilePic, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    QTest::mouseRelease(w->TilePic, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 10));
    {
        test::DialogScript script;
        // Answering No keeps the window open with the working area intact.
        script.answerMessage(MsgAnswer::No);
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        QCOMPARE(script.calls().size(), 1);
        QCOMPARE(script.calls().at(0).text, QString("You have made some changes. Are you sure you want to discard them?\n"
                                                    "Press Yes to discard them.\nPress No to return to the form."));
        QVERIFY(w->isVisible());
        QCOMPARE(state().WorkingTile.NumAreas(), 1);
    }
    // OK copies the working tile into the stored tile, closes the window and shows the editor
    // again. The editor's label then reports the new count, and BinChanged becomes -1.
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    // The window is deleted later, so deletions are flushed before the QPointer is tested.
    test::flushDeletes();
    QVERIFY(!m_window);
    QVERIFY(editor->isVisible());
    QCOMPARE(state().BinData.set(1).tile(1).NumAreas(), 1);
    QCOMPARE(editor->lblAreasPaths->text(), QString("1 Areas and 0 Paths"));
    QCOMPARE(editor->BinChanged, int16_t(-1));

    // Yes drops the working copy.
    editor->cmdEditTile_Click();
    // Reopened through the same handler. m_window is pointed at the new window so that cleanup
    // closes it.
    w = shownDetails();
    QVERIFY(w);
    m_window = w;
    QTest::mousePress(w->TilePic, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    QTest::mouseRelease(w->TilePic, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 10));
    test::DialogScript script;
    script.answerMessage(MsgAnswer::Yes);
    // Answering Yes lets close return true. The stored tile still holds only the area from the
    // first OK, so the second drag was dropped.
    QVERIFY(w->close());
    QCOMPARE(state().BinData.set(1).tile(1).NumAreas(), 1);
}

void TestFrmBINTileDet::colourButtonsChangeTheSettingWithoutMarkingTheTile()
{
    FrmBINTileDet *w = open({{1, 820.21f, 1640.42f, 1640.42f}});
    QVERIFY(w);
    test::DialogScript script;
    // The answers are used in click order: blue for the selected-area colour, a cancel for the
    // path colour, then green for the selected-path colour.
    script.answerColor(0x0000FF).cancelColor().answerColor(0x00FF00);
    QTest::mouseClick(w->CmdAreaColSel, Qt::LeftButton);
    QCOMPARE(state().Settings.TileAreas_Selected, 0x0000FF);
    QCOMPARE(backColor(w->CmdAreaColSel), 0x0000FF);
    // The setting 0x0000FF is BGR, so the circle's pixel 64 pixels right of the centre renders as
    // pure red.
    QCOMPARE(w->TilePic->rendered().pixel(192, 128), qRgb(255, 0, 0));
    QTest::mouseClick(w->cmdPathCol, Qt::LeftButton); // cancelled: as it was
    // The cancel leaves TilePaths at the value the run started with.
    QCOMPARE(state().Settings.TilePaths, 0x5BF46F);
    QTest::mouseClick(w->CmdPathColSel, Qt::LeftButton);
    QCOMPARE(state().Settings.TilePaths_Selected, 0x00FF00);
    // Colours are settings, not tile data, so none of the clicks marks the tile as changed.
    QVERIFY(!w->Changed);
}

void TestFrmBINTileDet::theShowSwitchesShowTheirWholeText()
{
    FrmBINTileDet *w = open();
    QVERIFY(w);
    // Each switch's text, measured with its own font, must fit the width that checkBoxTextSpace
    // allows. A failure names the offending text.
    for (QCheckBox *show : {w->chkShowAreas, w->chkShowPaths})
        QVERIFY2(show->fontMetrics().horizontalAdvance(show->text()) <= kv::checkBoxTextSpace(show),
                 qPrintable(show->text()));
}

// The run is built without the editor. NoTile.jpg is removed and the tile's DDS is overwritten
// with bytes that are not a texture, then the details window is opened directly for set 1, tile 0.
void TestFrmBINTileDet::anUnreadableTextureFallsBackToAGreyPicture()
{
    m_run = std::make_unique<test::MapEditorRun>(onePictureTheater({}, {}));
    QFile::remove(m_run->Run.programFile("NoTile.jpg"));
    test::writeFile(m_run->Theater.DdsFolder + "HWATER01.dds", "not a texture");
    m_window = FrmBINTileDet::open(1, 0, nullptr);
    QCOMPARE(m_window->TilePic->size(), QSize(256, 256));
    // With neither texture nor NoTile.jpg available, the picture keeps its 256-pixel size and is
    // filled with mid grey.
    QCOMPARE(m_window->TilePic->rendered().pixel(5, 5), qRgb(128, 128, 128));
    float right = 3840.f;
    // The conversions still use the 256-pixel width: the right edge at 3840 twips gives the full
    // 3280.84.
    QCOMPARE(m_window->PicToTileX(right), 3280.84f);
}

// Only the CenterY text varies. CenterX gets the valid 1.5 and Radius gets -4, so any failure
// comes from CenterY alone.
void TestFrmBINTileDet::dialogOkConvertsEveryBoxBeforeStoringAny_data()
{
    QTest::addColumn<QString>("centerY");
    QTest::addColumn<QString>("message");
    QTest::newRow("valid") << "2.5" << "";
    QTest::newRow("empty") << "" << "There is an error in your inputs";
    QTest::newRow("minus alone") << "-" << "There is an error in your inputs";
    QTest::newRow("point alone") << "." << "There is an error in your inputs";
    QTest::newRow("two points") << "1.2.3" << "There is an error in your inputs";
    // Forty nines overflow during conversion and give a message of their own, not the general
    // input error.
    QTest::newRow("forty digits") << QString(40, '9') << "6\nOverflow";
}

void TestFrmBINTileDet::dialogOkConvertsEveryBoxBeforeStoringAny()
{
    QFETCH(QString, centerY);
    QFETCH(QString, message);
    FrmBINTileDet *w = open({{1, 10, 20, 30}});
    QVERIFY(w);
    const TileArea before = state().WorkingTile.Areas[0];
    // A dialog on area 1 of the window. CenterX shows 20, the area's third field, with five
    // decimals.
    FrmBINAreasEdit dialog(w, 1, w);
    QCOMPARE(dialog.windowTitle(), QString("Area Details"));
    QCOMPARE(dialog.txtCenterX->text(), QString("20.00000"));
    dialog.show();
    dialog.txtCenterX->setText("1.5");
    dialog.txtCenterY->setText(centerY);
    dialog.txtRadius->setText("-4");
    test::DialogScript script;
    // An OK answer is queued only for the rows that expect an error message.
    if (!message.isEmpty())
        script.answerMessage(MsgAnswer::OK);
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    if (message.isEmpty()) {
        // A negative radius is stored as typed. Each box goes into its own field of the working
        // area.
        QCOMPARE(state().WorkingTile.Areas[0], (TileArea{1, -4.f, 1.5f, 2.5f}));
        QVERIFY(w->Changed);
        QCOMPARE(w->ListAreas->topLevelItem(0)->text(2), QString("1.50000"));
        return;
    }
    QCOMPARE(script.calls().at(0).text, message);
    QCOMPARE(script.calls().at(0).title, QString("Kelvane"));
    // CenterX had a valid new value, yet it is unchanged. Every box is converted before any value
    // is written.
    QCOMPARE(state().WorkingTile.Areas[0], before); // CenterX not stored either
    // The box that failed is recoloured to mark it; the dialog stays open for the correction.
    QCOMPARE(backColor(dialog.txtCenterY), 0xC0C0FF);
    QVERIFY(dialog.isVisible());
    QVERIFY(!w->Changed);
}

void TestFrmBINTileDet::dialogOpensAnUnknownTypeUnchosenAndStoresZero()
{
    FrmBINTileDet *w = open({}, {{99, 50, 1, 2, 3, 4}});
    QVERIFY(w);
    FrmBINPathEdit dialog(w, 1, w);
    QCOMPARE(dialog.windowTitle(), QString("Path Details"));
    // No combo entry has type 99, so the dialog opens with nothing chosen (index -1).
    QCOMPARE(dialog.ComPathType->currentIndex(), -1);
    dialog.show();
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    // OK with nothing chosen stores type 0 and keeps the width and both ends unchanged.
    QCOMPARE(state().WorkingTile.Paths[0], (TilePath{0, 50, 1, 2, 3, 4}));
    QCOMPARE(w->ListPaths->topLevelItem(0)->text(0), QString("0"));
}

void TestFrmBINTileDet::dialogReadsTheLocaleDecimalSeparatorAndThePoint()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    FrmBINTileDet *w = open({{1, 10, 20, 30}});
    QVERIFY(w);
    FrmBINAreasEdit dialog(w, 1, w);
    // Values are shown in the default locale: German writes the radius as 10,00000.
    QCOMPARE(dialog.txtRadius->text(), QString("10,00000"));
    dialog.show();
    // A comma is read as the German decimal separator, so 1,5 becomes 1.5.
    dialog.txtCenterX->setText("1,5");
    dialog.txtCenterY->setText("1.5"); // never 15
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    // Both spellings store 1.5. The point is read as a decimal point, not as a thousands
    // separator.
    QCOMPARE(state().WorkingTile.Areas[0], (TileArea{1, 10, 1.5f, 1.5f}));
}

QTEST_MAIN(TestFrmBINTileDet)
#include "tst_frmbintiledet.moc"
