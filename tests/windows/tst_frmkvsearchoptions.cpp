// The tile search's pattern window: editing the nine positions, the key
// filters and limits, the close box, and the search it starts.
#include "editor/tilesearch.h"
#include "core/ui/backcolor.h"
#include "editor/ui/frmkvsearchoptions.h"
#include "editor/ui/frmkvsearchresults.h"
#include "tests/windows/tst_frmkvmain_fixture.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <memory>

using kv::test::LoadedEditor;

namespace {

// Finds the descendant of w with this object name and type, and warns with the name when there is
// none, so a null result can be traced back to the control that was missing.
template <typename T> T *child(QWidget *w, const QString &name)
{
    T *found = w->findChild<T *>(name);
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}

// Builds the object name from the field and the position. For example, field "lblTile" and
// position 4 give "lblTile_4": each field has one label per pattern position.
QLabel *label(frmKVSearchOptions *w, const char *field, int position)
{
    return child<QLabel>(w, QStringLiteral("%1_%2").arg(QLatin1String(field)).arg(position));
}

// Each pattern position has its own frame, named "Frame1_" followed by the position, for example
// "Frame1_8"; a click on it selects that position for editing.
QFrame *frame(frmKVSearchOptions *w, int position)
{
    return child<QFrame>(w, QStringLiteral("Frame1_%1").arg(position));
}

// Boxes Text1 to Text5 hold tile offset, elevation, palette, X1 and X2 in that order, as the
// captions checked when the window opens show.
QLineEdit *text(frmKVSearchOptions *w, int n)
{
    return child<QLineEdit>(w, QStringLiteral("Text%1").arg(n));
}

// The old text is erased by a real key press and the new text goes in as key clicks, so every
// character passes through the box's key handling just as a user's would; setText would not
// deliver key events.
void typeInto(QLineEdit *box, const QString &typed)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, typed);
}

// Clicks four pixels inside the top-left corner, a point that lies inside a widget of any size.
void clickOn(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
}

// Every post of the loaded map gets tile 0 except the serials given, which get tile.
void paintMap(const std::vector<int32_t> &serials, int32_t tile)
{
    // Every post is cleared first, so only the listed serials can match a search for this tile.
    for (kv::LxPost &p : kv::state().LxArr)
        p.TileOffset = 0;
    // Serials count from 1, so serial s is element s - 1; for example, serial 1 is LxArr[0].
    for (int32_t s : serials)
        kv::state().LxArr[size_t(s - 1)].TileOffset = tile;
}

} // namespace

// Each test opens the window through the main menu on a freshly loaded editor, which init builds
// and cleanup destroys, so no pattern or result carries over from one test to the next.
class TstFrmKVSearchOptions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensFromTheMenuOnceWithPositionZeroEdited();
    void laysOutThePositionsAsTheyLieOnTheMap();
    void commitsTheEditedTextsNormalised_data();
    void commitsTheEditedTextsNormalised();
    void clickingAPositionStoresTheEditedOneAndShowsItsTexts();
    void dropsKeysOutsideDigitsAndOperators();
    void resetsAValueTypedAboveItsLimit_data();
    void resetsAValueTypedAboveItsLimit();
    void closeBoxHidesAndKeepsThePattern();
    void clearAllEmptiesEveryPositionAndKeepsTheEditedOne();
    void searchFindsThePatternShowsTheResultsAndASecondSearchReplacesThem();
    void aSearchIsRefusedWhileOneRuns();

private:
    // Triggers the tile search menu action and returns the form that kv::forms() holds, so
    // repeated calls show whether the menu reuses one window.
    frmKVSearchOptions *open();
    std::unique_ptr<LoadedEditor> m_editor;
};

void TstFrmKVSearchOptions::init()
{
    m_editor = std::make_unique<LoadedEditor>();
    // Every test needs a loaded map (MapWidth, LxArr); if loading fails, the test stops here.
    QVERIFY(m_editor->loaded());
}

void TstFrmKVSearchOptions::cleanup()
{
    m_editor.reset();
}

frmKVSearchOptions *TstFrmKVSearchOptions::open()
{
    m_editor->main->mnusearchTiles->trigger();
    return kv::forms().frmKVSearchOptions;
}

void TstFrmKVSearchOptions::opensFromTheMenuOnceWithPositionZeroEdited()
{
    frmKVSearchOptions *w = open();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(w->isModal());
    QCOMPARE(w->windowTitle(), QStringLiteral("Search For a Tile..."));
    QCOMPARE(w->SelectedRow(), int16_t(0));
    QCOMPARE(kv::backColor(frame(w, 0)), frmKVSearchOptions::kEditedColor);
    // Every position other than the edited one starts with the other colour.
    for (int i = 1; i < kv::kSearchPositions; ++i)
        QCOMPARE(kv::backColor(frame(w, i)), frmKVSearchOptions::kOtherColor);
    QCOMPARE(child<QLabel>(w, "lblUseAt")->text(),
             QStringLiteral("Use at the beginning of text: \n! (not equal) or < or > \n"));
    QCOMPARE(child<QPushButton>(w, "cmdClearAll")->text(), QStringLiteral("Clear All Tiles"));
    QCOMPARE(child<QPushButton>(w, "cmdSearch")->text(), QStringLiteral("Search"));
    const char *const captions[5] = {"Tile Offset:", "Elevation:", "Palette:", "X1:", "X2:"};
    for (int n = 1; n <= 5; ++n) {
        QLabel *caption = child<QLabel>(w, QStringLiteral("Label%1").arg(n));
        QCOMPARE(caption->text(), QString::fromLatin1(captions[n - 1]));
        // Each caption is its box's buddy, so its mnemonic moves focus to the matching Text box.
        QCOMPARE(caption->buddy(), text(w, n));
    }
    // Hiding the window and opening it again must give back the same form object, not a new one.
    w->hide();
    open();
    QCOMPARE(kv::forms().frmKVSearchOptions, w);
}

void TstFrmKVSearchOptions::laysOutThePositionsAsTheyLieOnTheMap()
{
    frmKVSearchOptions *w = open();
    // Positions lie as on the map: 0 in the centre, 1 above it, then 2 to 8 clockwise, so 8 is at
    // the top left and 4 at the bottom right.
    const int grid[3][3] = {{8, 1, 2}, {7, 0, 3}, {6, 5, 4}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            QFrame *f = frame(w, grid[row][col]);
            // Every frame has the same size, 1575 by 1455 twips, with each axis converted to
            // pixels on its own.
            QCOMPARE(f->size(), QSize(kv::TwipsToPixels(1575, true), kv::TwipsToPixels(1455, false)));
            // Each frame starts strictly past its left neighbour's right edge and its upper
            // neighbour's bottom edge, so no two frames overlap.
            if (col > 0)
                QVERIFY(f->x() > frame(w, grid[row][col - 1])->geometry().right());
            if (row > 0)
                QVERIFY(f->y() > frame(w, grid[row - 1][col])->geometry().bottom());
        }
    // The labels stand one under the other: tile, elevation, palette, X1, X2.
    const char *const order[5] = {"lblTile", "lblElv", "lblPal", "lblX1", "lblX2"};
    // The field order is checked on position 4 only.
    for (int f = 1; f < 5; ++f)
        QVERIFY(label(w, order[f], 4)->y() > label(w, order[f - 1], 4)->y());
}

void TstFrmKVSearchOptions::commitsTheEditedTextsNormalised_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Leading zeros are dropped after an optional operator; text after a later operator is cut, so
    // "12<5" keeps "12". A doubled operator leaves "<0", and a lone "!" stores nothing.
    QTest::newRow("007") << "007" << "7";
    QTest::newRow("!007") << "!007" << "!7";
    QTest::newRow("12<5") << "12<5" << "12";
    QTest::newRow("<<5") << "<<5" << "<0";
    QTest::newRow("lone !") << "!" << "";
}

void TstFrmKVSearchOptions::commitsTheEditedTextsNormalised()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    frmKVSearchOptions *w = open();
    typeInto(text(w, 1), typed);
    typeInto(text(w, 5), typed);
    clickOn(child<QPushButton>(w, "cmdClearAll")); // leaves position 0 edited, boxes empty
    typeInto(text(w, 1), typed);
    typeInto(text(w, 5), typed);
    // A click on the position already being edited still commits the boxes to its labels and
    // reloads them, now normalised, into the boxes.
    clickOn(frame(w, 0));
    QCOMPARE(label(w, "lblTile", 0)->text(), stored);
    QCOMPARE(label(w, "lblX2", 0)->text(), stored);
    QCOMPARE(text(w, 1)->text(), stored);
    QCOMPARE(text(w, 5)->text(), stored);
}

void TstFrmKVSearchOptions::clickingAPositionStoresTheEditedOneAndShowsItsTexts()
{
    frmKVSearchOptions *w = open();
    // A click on one of a position's labels selects that position, just as a click on its frame
    // does.
    clickOn(label(w, "lblPal", 5));
    typeInto(text(w, 2), QStringLiteral("!0"));
    clickOn(frame(w, 3));
    QCOMPARE(w->SelectedRow(), int16_t(3));
    // Position 3 holds nothing yet, so moving to it empties the boxes.
    QCOMPARE(text(w, 2)->text(), QString());
    typeInto(text(w, 1), QStringLiteral("0042"));
    typeInto(text(w, 3), QStringLiteral(">9"));
    clickOn(label(w, "lblX2", 5));
    QCOMPARE(w->SelectedRow(), int16_t(5));
    // Leaving position 3 committed "0042" as "42" and kept ">9" as typed.
    QCOMPARE(label(w, "lblTile", 3)->text(), QStringLiteral("42"));
    QCOMPARE(label(w, "lblPal", 3)->text(), QStringLiteral(">9"));
    QCOMPARE(text(w, 1)->text(), QString());
    // Returning to position 5 brings back the "!0" that was committed when it was left.
    QCOMPARE(text(w, 2)->text(), QStringLiteral("!0"));
    QCOMPARE(kv::backColor(frame(w, 5)), frmKVSearchOptions::kEditedColor);
    QCOMPARE(kv::backColor(frame(w, 3)), frmKVSearchOptions::kOtherColor);
}

void TstFrmKVSearchOptions::dropsKeysOutsideDigitsAndOperators()
{
    frmKVSearchOptions *w = open();
    // Letters, minus, dot and space are dropped; digits and the three operators "!", "<" and ">"
    // are kept.
    typeInto(text(w, 1), QStringLiteral("a-1.2 !<>x"));
    QCOMPARE(text(w, 1)->text(), QStringLiteral("12!<>"));
    // Editing keys such as Backspace still get through the filter.
    QTest::keyClick(text(w, 1), Qt::Key_Backspace);
    QCOMPARE(text(w, 1)->text(), QStringLiteral("12!<"));
}

void TstFrmKVSearchOptions::resetsAValueTypedAboveItsLimit_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Elevation accepts up to 32768 and palette up to 255. X1 and X2 refuse 256 and 999. Text that
    // starts with an operator is not checked against the limit, and tile has no limit at all.
    QTest::newRow("elevation 32768 stays") << 2 << "32768" << "32768";
    QTest::newRow("elevation 32769") << 2 << "32769" << "0";
    QTest::newRow("palette 255 stays") << 3 << "255" << "255";
    QTest::newRow("palette 300") << 3 << "300" << "0";
    QTest::newRow("palette <300 stays") << 3 << "<300" << "<300";
    QTest::newRow("X1 256") << 4 << "256" << "0";
    QTest::newRow("X2 999") << 5 << "999" << "0";
    QTest::newRow("tile has no limit") << 1 << "99999999999" << "99999999999";
}

void TstFrmKVSearchOptions::resetsAValueTypedAboveItsLimit()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    frmKVSearchOptions *w = open();
    // A value above its limit replaces the whole box text with "0".
    typeInto(text(w, box), typed);
    QCOMPARE(text(w, box)->text(), shown);
}

void TstFrmKVSearchOptions::closeBoxHidesAndKeepsThePattern()
{
    frmKVSearchOptions *w = open();
    // Moving from position 8 to position 2 commits tile 7 to position 8.
    clickOn(frame(w, 8));
    typeInto(text(w, 1), QStringLiteral("7"));
    clickOn(frame(w, 2));
    typeInto(text(w, 4), QStringLiteral("3")); // typed, not yet committed
    // close() returns false because the window refuses the close and only hides itself. That is
    // why the uncommitted "3" typed for position 2 is still there after reopening.
    QVERIFY(!w->close());
    QVERIFY(!w->isVisible());
    QCOMPARE(open(), w);
    QCOMPARE(label(w, "lblTile", 8)->text(), QStringLiteral("7"));
    QCOMPARE(w->SelectedRow(), int16_t(2));
    QCOMPARE(text(w, 4)->text(), QStringLiteral("3"));
}

void TstFrmKVSearchOptions::clearAllEmptiesEveryPositionAndKeepsTheEditedOne()
{
    frmKVSearchOptions *w = open();
    // Positions 0, 4 and 8 each get "1" in all five boxes; every click on the next position
    // commits the previous one. Position 8 ends as the edited position, with its text still
    // uncommitted.
    for (int i : {0, 4, 8}) {
        clickOn(frame(w, i));
        for (int n = 1; n <= 5; ++n)
            typeInto(text(w, n), QStringLiteral("1"));
    }
    // Clear All empties the committed labels and also the uncommitted boxes, but keeps position 8
    // selected.
    clickOn(child<QPushButton>(w, "cmdClearAll"));
    QCOMPARE(w->SelectedRow(), int16_t(8));
    for (int i = 0; i < kv::kSearchPositions; ++i)
        for (const char *f : {"lblTile", "lblElv", "lblPal", "lblX1", "lblX2"})
            QCOMPARE(label(w, f, i)->text(), QString());
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(text(w, n)->text(), QString());
}

void TstFrmKVSearchOptions::searchFindsThePatternShowsTheResultsAndASecondSearchReplacesThem()
{
    const int32_t width = kv::state().MapWidth;
    // Serial 5 lies in row 1, width + 1 is the first post of row 2, and 3 * width is the last post
    // of row 3.
    paintMap({5, width + 1, 3 * width}, 5); // rows 1, 2 and 3
    // The switch is unticked first, so the check below shows that the search ticks it itself.
    m_editor->main->chkShowResults->setChecked(false);
    frmKVSearchOptions *w = open();
    typeInto(text(w, 1), QStringLiteral("5"));
    clickOn(child<QPushButton>(w, "cmdSearch"));
    QVERIFY(!w->isVisible());
    QCOMPARE(kv::state().SearchCriteria[0].Tile, QStringLiteral("5"));
    // Results start with a 0 entry followed by the matches in serial order, so the three matches
    // give three rows in the list.
    QCOMPARE(kv::state().SearchResults, (std::vector<int32_t>{0, 5, width + 1, 3 * width}));
    QVERIFY(m_editor->main->chkShowResults->isChecked());
    QVERIFY(kv::forms().frmKVSearchResults->isVisible());
    // The list shows what the scan found: the busy flag is free again for it.
    QCOMPARE(kv::forms().frmKVSearchResults->ListRes->model()->rowCount(), 3);
    QVERIFY(!m_editor->main->PB3->isVisible());

    open();
    clickOn(child<QPushButton>(w, "cmdClearAll"));
    // Serial 1 and serial 2 * width match: each lies one row, that is width serials, before a
    // tile-5 post (width + 1 and 3 * width). Post 5 has no tile-5 post in that place.
    clickOn(frame(w, 1)); // posts with a tile 5 post above them
    typeInto(text(w, 1), QStringLiteral("5"));
    clickOn(child<QPushButton>(w, "cmdSearch"));
    QCOMPARE(kv::state().SearchResults, (std::vector<int32_t>{0, 1, 2 * width}));
    // The second search replaces the list instead of adding to it: two rows, not five.
    QCOMPARE(kv::forms().frmKVSearchResults->ListRes->model()->rowCount(), 2);
}

void TstFrmKVSearchOptions::aSearchIsRefusedWhileOneRuns()
{
    const int32_t width = kv::state().MapWidth;
    // The first and the last post get tile 5, so serial 1 is found before the scan first lets
    // events run and the last post only after.
    paintMap({1, width * width}, 5);
    frmKVSearchOptions *w = open();
    typeInto(text(w, 1), QStringLiteral("5"));
    bool ranInside = false;
    // Runs while the scan lets events run after its first row.
    QTimer::singleShot(0, w, [&] {
        ranInside = true;
        QCOMPARE(kv::state().SearchResults, (std::vector<int32_t>{0, 1}));
        // A nested call while the scan runs returns without touching the results.
        modFileManip::SearchTerrain();
        QCOMPARE(kv::state().SearchResults, (std::vector<int32_t>{0, 1}));
        w->show();
        typeInto(text(w, 1), QStringLiteral("0"));
        // The button is refused too: the criteria keep the running search's "5", not the typed
        // "0".
        clickOn(child<QPushButton>(w, "cmdSearch"));
        QCOMPARE(kv::state().SearchCriteria[0].Tile, QStringLiteral("5"));
        w->hide();
    });
    clickOn(child<QPushButton>(w, "cmdSearch"));
    QVERIFY(ranInside);
    // Once the nested attempts are over, the first scan finishes with both matches.
    QCOMPARE(kv::state().SearchResults, (std::vector<int32_t>{0, 1, width * width}));
}

QTEST_MAIN(TstFrmKVSearchOptions)
#include "tst_frmkvsearchoptions.moc"
