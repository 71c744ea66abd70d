// The search results window: its rows, the go-to, "Select All", the field
// boxes and "Set All Selected", and its refusal to start a list command
// while a search or another list command runs.
#include "core/programstate.h"
#include "core/wholenumbermessage.h"
#include "core/ui/forms.h"
#include "editor/postdetails.h"
#include "editor/searchresultsmodel.h"
#include "editor/ui/frmkvsearchresults.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/pastetext.h"
#include "tests/windows/tst_frmkvmain_fixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QTableView>

using kv::test::click;
using kv::test::LoadedEditor;

namespace {

constexpr int kWidth = 64; // the loaded theater's MapWidth

// Converts 1-based x and y to a serial; for example, serial(10, 20) = 10 + 64 * 19 = 1226, and
// serial(64, 64) = 4096.
int32_t serial(int x, int y) { return x + kWidth * (y - 1); }

// Serial 1 is element 0 of LxArr.
kv::LxPost &post(int32_t serial) { return kv::state().LxArr[std::size_t(serial) - 1]; }

// The loaded editor with its results window shown and filled with serials.
struct ResultsRun {
    // Ticking the show-results switch is what shows the window. The test waits for it to be
    // exposed because the double-click tests need real row geometry.
    explicit ResultsRun(const std::vector<int32_t> &serials = {})
    {
        w = kv::forms().frmKVSearchResults;
        e.main->chkShowResults->setChecked(true);
        exposed = QTest::qWaitForWindowExposed(w);
        fill(serials);
    }

    // Results keep the leading 0 entry that a search produces. PopulateResList rebuilds the rows
    // from them, one row for each entry after the 0.
    void fill(const std::vector<int32_t> &serials)
    {
        kv::state().SearchResults = {0};
        kv::state().SearchResults.insert(kv::state().SearchResults.end(), serials.begin(), serials.end());
        w->PopulateResList();
    }

    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }
    kv::SearchResultsModel *model() const { return w->results(); }
    int rows() const { return model()->rowCount(); }
    // A ticked row is an entry equal to 1 in the model's ticks.
    int tickedRows() const { return int(std::count(model()->ticks().begin(), model()->ticks().end(), 1)); }
    // Ticks through the model's check-state role, the path a click on the check box takes.
    void tick(int row) { model()->setData(model()->index(row, 0), Qt::Checked, Qt::CheckStateRole); }

    // A real double click: the first click's press and release come first.
    void doubleClickAt(QPoint where)
    {
        QTest::mouseClick(w->ListRes->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(w->ListRes->viewport(), Qt::LeftButton, {}, where);
    }
    // Aims at the centre of the row's column-1 cell.
    void doubleClickRow(int row) { doubleClickAt(w->ListRes->visualRect(model()->index(row, 1)).center()); }

    // Chooses field k with the value text.
    void choose(int k, const QString &text)
    {
        // Ticking the field box enables the value box. setText skips the key filter, so values
        // above the typed limits can reach "Set All Selected".
        w->Check1[std::size_t(k)]->setChecked(true);
        w->Text1[std::size_t(k)]->setText(text);
    }

    // Members are built before the constructor body runs, so the body finds the loaded editor's
    // forms.
    LoadedEditor e;
    frmKVSearchResults *w = nullptr;
    bool exposed = false;
};

} // namespace

class TstFrmKVSearchResults : public QObject {
    Q_OBJECT
private slots:
    void aSearchWithoutResultsLeavesTheListEmptyAndTheBarUntouched();
    void rowsNumberTheResultsAndShowColumnAndRowFromZero();
    void aNewFillReplacesEveryRowUnticked();
    void doubleClickingARowMovesTheViewToItsPostAndRedrawsOnce();
    void aDoubleClickOnNoRowOrAPostNoLongerOnTheMapGoesNowhere_data();
    void aDoubleClickOnNoRowOrAPostNoLongerOnTheMapGoesNowhere();
    void selectAllTicksEveryRowAndUntickingItUnticksEvery();
    void fieldBoxesEnableTheirValueBoxAndTheButton();
    void valueBoxesTakeDigitsUpToTheirLimit_data();
    void valueBoxesTakeDigitsUpToTheirLimit();
    void setAllSelectedWritesTheChosenFieldsIntoTickedPostsOnly();
    void setAllSelectedRefusesAValueTooHighAndWritesNothing_data();
    void setAllSelectedRefusesAValueTooHighAndWritesNothing();
    void setAllSelectedRefusesATextThatIsNotAWholeNumber_data();
    void setAllSelectedRefusesATextThatIsNotAWholeNumber();
    void setAllSelectedSkipsPostsNoLongerOnTheMap();
    void listCommandsRefuseToStartWhileASearchRuns();
    void listCommandsRefuseToStartInsideEachOther();
    void closingHidesTheWindowAndUnticksItsSwitch();
};

void TstFrmKVSearchResults::aSearchWithoutResultsLeavesTheListEmptyAndTheBarUntouched()
{
    ResultsRun r({serial(1, 1)});
    r.w->PBMin = 0;
    r.w->PBRange = 10;
    // With PBMin 0 and PBRange 10, reporting 4 gives the bar a width; the empty fill below must
    // leave that width alone.
    r.w->SetPB8(4);
    const float before = r.w->PB8Width;
    r.fill({});
    QCOMPARE(r.rows(), 0);
    QVERIFY(r.w->PB8->isHidden());
    QCOMPARE(r.w->PB8Width, before);
}

void TstFrmKVSearchResults::rowsNumberTheResultsAndShowColumnAndRowFromZero()
{
    // Serials 1, 1226 and 4096 show as x and y counted from zero: (0, 0), (9, 19) and (63, 63).
    ResultsRun r({serial(1, 1), serial(10, 20), serial(kWidth, kWidth)});
    const QHeaderView *header = r.w->ListRes->horizontalHeader();
    QCOMPARE(header->count(), 3);
    QCOMPARE(r.model()->headerData(0, Qt::Horizontal).toString(), QString("#"));
    QCOMPARE(r.model()->headerData(1, Qt::Horizontal).toString(), QString("X"));
    QCOMPARE(r.model()->headerData(2, Qt::Horizontal).toString(), QString("Y"));
    QCOMPARE(r.rows(), 3);
    const QStringList expected[] = {{"1", "0", "0"}, {"2", "9", "19"}, {"3", "63", "63"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            QCOMPARE(r.cell(row, column), expected[row][column]);
    // Every freshly filled row starts unticked.
    QCOMPARE(r.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(r.w->PB8->isHidden());
}

void TstFrmKVSearchResults::aNewFillReplacesEveryRowUnticked()
{
    ResultsRun r({serial(1, 1), serial(2, 1), serial(3, 1)});
    click(r.w->chkSelectAll);
    QCOMPARE(r.tickedRows(), 3);
    r.fill({serial(5, 5), serial(6, 5)});
    QCOMPARE(r.rows(), 2);
    QCOMPARE(r.tickedRows(), 0);
    // Serial (6, 5) shows x as 5, counted from zero.
    QCOMPARE(r.cell(1, 1), QString("5"));
}

void TstFrmKVSearchResults::doubleClickingARowMovesTheViewToItsPostAndRedrawsOnce()
{
    ResultsRun r({serial(3, 3), serial(10, 20)});
    QVERIFY(r.exposed);
    r.doubleClickRow(1);
    const kv::ProgramState &s = kv::state();
    // Serial (10, 20) moves the view origin to (9, 19). The vertical scroll bar holds the negated
    // row, Busy is back to 0, and the map redraws exactly once.
    QCOMPARE(s.ViewOriginX, 9);
    QCOMPARE(s.ViewOriginY, 19);
    QCOMPARE(r.e.map->HScroll1->value(), 9);
    QCOMPARE(r.e.map->VScroll1->value(), -19);
    QCOMPARE(r.e.map->Busy, int16_t(0));
    QCOMPARE(r.e.redraws->count(), 1);
}

void TstFrmKVSearchResults::aDoubleClickOnNoRowOrAPostNoLongerOnTheMapGoesNowhere_data()
{
    QTest::addColumn<int32_t>("result");
    QTest::addColumn<bool>("onTheRow");
    // The first row double-clicks the empty area under the single row while that row is current.
    // The second uses serial 4097, just past a 64 by 64 map.
    QTest::newRow("beside the rows, one selected") << serial(10, 20) << false;
    QTest::newRow("serial beyond the map") << kWidth * kWidth + 1 << true;
    QTest::newRow("serial 0") << 0 << true;
}

void TstFrmKVSearchResults::aDoubleClickOnNoRowOrAPostNoLongerOnTheMapGoesNowhere()
{
    QFETCH(int32_t, result);
    QFETCH(bool, onTheRow);
    ResultsRun r({result});
    QVERIFY(r.exposed);
    r.w->ListRes->setCurrentIndex(r.model()->index(0, 0));
    const int32_t x = kv::state().ViewOriginX, y = kv::state().ViewOriginY;
    if (onTheRow)
        r.doubleClickRow(0);
    else
        r.doubleClickAt(QPoint(5, r.w->ListRes->viewport()->height() - 3));
    QCOMPARE(kv::state().ViewOriginX, x);
    QCOMPARE(kv::state().ViewOriginY, y);
    QCOMPARE(r.e.redraws->count(), 0);
}

void TstFrmKVSearchResults::selectAllTicksEveryRowAndUntickingItUnticksEvery()
{
    ResultsRun r({serial(1, 1), serial(2, 1), serial(3, 1), serial(4, 1), serial(5, 1)});
    // Row 2 is ticked beforehand; Select All then ticks all five rows whatever their earlier
    // state.
    r.tick(2);
    click(r.w->chkSelectAll);
    QCOMPARE(r.tickedRows(), 5);
    QCOMPARE(r.w->PB8Width, 2796.0f); // (5 - 1) / 5 of 3495: the last row was reported
    QVERIFY(r.w->PB8->isHidden());
    click(r.w->chkSelectAll);
    QCOMPARE(r.tickedRows(), 0);
    // Neither ticking all rows nor unticking them redraws the map.
    QCOMPARE(r.e.redraws->count(), 0);
}

void TstFrmKVSearchResults::fieldBoxesEnableTheirValueBoxAndTheButton()
{
    ResultsRun r;
    for (int k = 0; k < frmKVSearchResults::kFieldCount; ++k) {
        // Each value box starts as a disabled "0" with its field box unticked.
        QCOMPARE(r.w->Text1[k]->text(), QString("0"));
        QVERIFY(!r.w->Text1[k]->isEnabled());
        QVERIFY(!r.w->Check1[k]->isChecked());
    }
    QVERIFY(!r.w->Command1->isEnabled());
    QCOMPARE(r.w->Command1->text(), QString("Set All Selected"));

    click(r.w->Check1[2]);
    QVERIFY(r.w->Text1[2]->isEnabled());
    QVERIFY(r.w->Command1->isEnabled());
    click(r.w->Check1[0]);
    // The button stays enabled while any field box is ticked and is disabled only once none is.
    click(r.w->Check1[2]);
    QVERIFY(!r.w->Text1[2]->isEnabled());
    QVERIFY(r.w->Command1->isEnabled());
    click(r.w->Check1[0]);
    QVERIFY(!r.w->Command1->isEnabled());
}

void TstFrmKVSearchResults::valueBoxesTakeDigitsUpToTheirLimit_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // An emptied box becomes "0". Above the limit also gives "0": 32768 for elevation, 255 for
    // palette and X2. Tile has no limit, and only digits are kept.
    QTest::newRow("cleared") << 3 << "" << "0";
    QTest::newRow("elevation 32768 kept") << 1 << "32768" << "32768";
    QTest::newRow("elevation above 32768") << 1 << "32769" << "0";
    QTest::newRow("palette 300") << 2 << "300" << "0";
    QTest::newRow("X2 255 kept") << 4 << "255" << "255";
    QTest::newRow("tile without limit") << 0 << "99999999999" << "99999999999";
    QTest::newRow("only digits") << 1 << "-1a2 .3" << "123";
}

void TstFrmKVSearchResults::valueBoxesTakeDigitsUpToTheirLimit()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ResultsRun r;
    QLineEdit *box = r.w->Text1[std::size_t(field)];
    click(r.w->Check1[std::size_t(field)]);
    // The window must be active for setFocus to give real focus, and gaining focus selects the
    // whole text.
    r.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.w));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(box->selectedText(), QString("0")); // the focus selects the whole text
    // Backspace over the selected "0" leaves an empty box, which shows "0" again.
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QString("0"));
    box->selectAll();
    QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), shown);
}

void TstFrmKVSearchResults::setAllSelectedWritesTheChosenFieldsIntoTickedPostsOnly()
{
    const int32_t a = serial(1, 1), b = serial(10, 20), c = serial(kWidth, kWidth);
    ResultsRun r({a, b, c});
    // LxPost fields run tile offset, elevation, palette, X1, X2; field k of the boxes is the k-th
    // of these.
    post(a) = {11, -5, 1, 2, 3};
    post(b) = {12, 6, 4, 5, 6};
    post(c) = {13, 7, 7, 8, 9};
    // Only posts a and c are ticked; c already has palette 7, so only a changes.
    r.tick(0);
    r.tick(2);
    r.choose(2, "7");
    click(r.w->Command1);

    QCOMPARE(post(a), (kv::LxPost{11, -5, 7, 2, 3}));
    QCOMPARE(post(b), (kv::LxPost{12, 6, 4, 5, 6}));
    QCOMPARE(post(c), (kv::LxPost{13, 7, 7, 8, 9}));
    // L2Changed set to -1 marks the map changed. Undo stays disabled and the map redraws once.
    QCOMPARE(r.e.main->L2Changed, int16_t(-1));
    QVERIFY(!r.e.main->cmdUndo->isEnabled()); // no step to take back
    QVERIFY(r.w->PB8->isHidden());
    QCOMPARE(r.e.redraws->count(), 1);

    // Palette stays chosen from the first run, so post a gets 7 again alongside the new tile,
    // elevation, X1 and X2.
    r.choose(0, "4000");
    r.choose(1, "32767");
    r.choose(3, "0");
    r.choose(4, "255");
    click(r.w->Command1);
    QCOMPARE(post(a), (kv::LxPost{4000, 32767, 7, 0, 255}));
    QCOMPARE(post(b), (kv::LxPost{12, 6, 4, 5, 6}));
}

void TstFrmKVSearchResults::setAllSelectedRefusesAValueTooHighAndWritesNothing_data()
{
    // A value that fits is chosen beside it, so a write before the check
    // would show.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("goodField");
    // Elevation 32768, which typing accepts, is refused here. Tile refuses anything above the
    // signed 32-bit range.
    QTest::newRow("elevation 32768") << 1 << "32768" << 0;
    QTest::newRow("tile beyond 32 bits") << 0 << "99999999999" << 4;
    QTest::newRow("tile 2147483648") << 0 << "2147483648" << 2;
}

void TstFrmKVSearchResults::setAllSelectedRefusesAValueTooHighAndWritesNothing()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(int, goodField);
    ResultsRun r({serial(1, 1), serial(2, 1)});
    const kv::LxArray before = kv::state().LxArr;
    click(r.w->chkSelectAll);
    // A good field is chosen before the bad one, so a write before the check would show.
    r.choose(goodField, "9");
    r.choose(field, value);
    kv::test::DialogScript script;
    // The single expected message is answered with OK.
    script.answerMessage(kv::MsgAnswer::OK);
    click(r.w->Command1);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).text, kv::kPostValueTooHighText);
    QCOMPARE(script.calls().at(0).title, QString("Error!"));
    // Nothing is written, the map is not marked changed and nothing is redrawn.
    QVERIFY(kv::state().LxArr == before);
    QCOMPARE(r.e.main->L2Changed, int16_t(0));
    QCOMPARE(r.e.redraws->count(), 0);
}

void TstFrmKVSearchResults::setAllSelectedRefusesATextThatIsNotAWholeNumber_data()
{
    // The text is pasted (typing drops letters); a fitting value is chosen
    // beside it, so a write before the check would show. An empty message
    // means the value is written.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("written");
    const QString tooHigh = kv::kPostValueTooHighText;
    QTest::newRow("tile: letters") << 0 << "abc" << kv::notWholeNumberText("Tile Offset") << 0;
    QTest::newRow("tile: digits then letters") << 0 << "12abc" << kv::notWholeNumberText("Tile Offset") << 0;
    QTest::newRow("tile: two pasted lines") << 0 << "12\n34" << kv::notWholeNumberText("Tile Offset") << 0;
    QTest::newRow("tile: fraction") << 0 << "2.5" << kv::notWholeNumberText("Tile Offset") << 0;
    QTest::newRow("tile: beyond 32 bits") << 0 << "99999999999" << tooHigh << 0;
    // Blanks around the number and a trailing newline are accepted. Two lines, fractions and "&H"
    // hexadecimal are not. Elevation takes -1, but palette refuses it as too high, and -32769 is
    // too high for elevation.
    QTest::newRow("tile: blanks around") << 0 << " 7 " << QString() << 7;
    QTest::newRow("tile: a line with its newline") << 0 << "4000\n" << QString() << 4000;
    QTest::newRow("elevation: letters") << 1 << "abc" << kv::notWholeNumberText("Elevation") << 0;
    QTest::newRow("elevation: minus alone") << 1 << "-" << kv::notWholeNumberText("Elevation") << 0;
    QTest::newRow("elevation: -1") << 1 << "-1" << QString() << -1;
    QTest::newRow("elevation: below 16 bits") << 1 << "-32769" << tooHigh << 0;
    QTest::newRow("palette: -1") << 2 << "-1" << tooHigh << 0;
    QTest::newRow("palette: digits then letters") << 2 << "12abc" << kv::notWholeNumberText("Palette") << 0;
    QTest::newRow("X1: letters") << 3 << "abc" << kv::notWholeNumberText("X1") << 0;
    QTest::newRow("X2: hexadecimal") << 4 << "&H10" << kv::notWholeNumberText("X2") << 0;
}

void TstFrmKVSearchResults::setAllSelectedRefusesATextThatIsNotAWholeNumber()
{
    QFETCH(int, field);
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    QFETCH(int, written);
    const int32_t a = serial(1, 1), b = serial(2, 1);
    ResultsRun r({a, b});
    post(a) = {11, -5, 1, 2, 3};
    post(b) = {12, 6, 4, 5, 6};
    const kv::LxArray before = kv::state().LxArr;
    click(r.w->chkSelectAll);
    // Palette is the fitting field beside every other field; X1 is used when palette is the one
    // under test.
    const int goodField = field == 2 ? 3 : 2;
    r.choose(goodField, "9");
    click(r.w->Check1[std::size_t(field)]);
    // Pasting skips the key filter, so letters and other characters reach the box.
    kv::test::pasteInto(r.w->Text1[std::size_t(field)], pasted);
    kv::test::DialogScript script;
    if (!message.isEmpty())
        script.answerMessage(kv::MsgAnswer::OK);
    click(r.w->Command1);
    // If the dialogs did not go as scripted, the checks below are skipped.
    if (!script.verify())
        return;

    if (message.isEmpty()) {
        QVERIFY(script.calls().isEmpty());
        // Post a gets palette 9 plus the value written into the field under test.
        kv::LxPost expected = before[std::size_t(a) - 1];
        expected.Palette = 9;
        if (field == 0)
            expected.TileOffset = written;
        else
            expected.Elevation = int16_t(written);
        QCOMPARE(post(a), expected);
        QCOMPARE(r.e.main->L2Changed, int16_t(-1));
        return;
    }
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).text, message);
    QCOMPARE(script.calls().at(0).title, QString("Error!"));
    QCOMPARE(script.calls().at(0).buttons, kv::MsgButtons::OK);
    QVERIFY(kv::state().LxArr == before);
    QCOMPARE(r.e.main->L2Changed, int16_t(0));
    QCOMPARE(r.e.redraws->count(), 0);
    QCOMPARE(r.w->Text1[std::size_t(field)]->text(), pasted); // left for the user to correct
}

void TstFrmKVSearchResults::setAllSelectedSkipsPostsNoLongerOnTheMap()
{
    // Results of a bigger map that another load replaced.
    const int32_t inside = serial(kWidth, kWidth);
    // Serials 4097, 0, -7 and 2147483647 fall outside a 64 by 64 map; only serial 4096 lies inside
    // and gets X2 = 77.
    ResultsRun r({kWidth * kWidth + 1, inside, 0, -7, 2147483647});
    const kv::LxArray before = kv::state().LxArr;
    click(r.w->chkSelectAll);
    r.choose(4, "77");
    click(r.w->Command1);
    kv::LxArray expected = before;
    expected[std::size_t(inside) - 1].X2 = 77;
    QVERIFY(kv::state().LxArr == expected);
    QCOMPARE(r.cell(0, 1), QString()); // such a row shows no place
}

void TstFrmKVSearchResults::listCommandsRefuseToStartWhileASearchRuns()
{
    ResultsRun r({serial(1, 1), serial(2, 1)});
    const kv::LxArray before = kv::state().LxArr;
    r.tick(0);
    r.choose(2, "9");
    // A set SearchBusy stands for a running search. The fill below is refused and the two old rows
    // remain.
    kv::state().SearchBusy = -1;
    kv::state().SearchResults = {0, serial(3, 3)};
    r.w->PopulateResList();
    QCOMPARE(r.rows(), 2);
    click(r.w->chkSelectAll);
    // Select All is refused: the switch stays unticked and only row 0 keeps its tick. "Set All
    // Selected" then writes nothing.
    QVERIFY(!r.w->chkSelectAll->isChecked());
    QCOMPARE(r.tickedRows(), 1);
    click(r.w->Command1);
    QVERIFY(kv::state().LxArr == before);
    QCOMPARE(kv::state().SearchBusy, int16_t(-1)); // the search's flag, not theirs to clear
}

void TstFrmKVSearchResults::listCommandsRefuseToStartInsideEachOther()
{
    ResultsRun r({serial(1, 1), serial(2, 1), serial(3, 1)});
    const kv::LxArray before = kv::state().LxArr;
    r.choose(2, "9");
    // A timer runs while "Select All" lets window messages run, and tries
    // the other commands there.
    int16_t busyInside = 0;
    // The timer fires while Select All holds SearchBusy, so the refill and "Set All Selected"
    // inside it are refused.
    QTimer::singleShot(0, r.w, [&] {
        busyInside = kv::state().SearchBusy;
        kv::state().SearchResults = {0, serial(4, 4)};
        r.w->PopulateResList();
        r.w->Command1_Click();
    });
    click(r.w->chkSelectAll);
    QCOMPARE(busyInside, int16_t(-1));
    QCOMPARE(r.rows(), 3);
    QCOMPARE(r.tickedRows(), 3);
    // The rows stay at three, but SearchResults now holds one serial, so row 2 has no result
    // behind it.
    QCOMPARE(r.cell(2, 1), QString()); // its result is gone: the row reads nothing
    QVERIFY(kv::state().LxArr == before);
    // Select All clears its own busy flag when it finishes.
    QCOMPARE(kv::state().SearchBusy, int16_t(0));
}

void TstFrmKVSearchResults::closingHidesTheWindowAndUnticksItsSwitch()
{
    ResultsRun r({serial(1, 1)});
    QVERIFY(r.w->isVisible());
    // Closing only hides the window: the form stays in kv::forms(), the switch is unticked and the
    // rows remain.
    r.w->close();
    QVERIFY(r.w->isHidden());
    QCOMPARE(kv::forms().frmKVSearchResults, r.w);
    QVERIFY(!r.e.main->chkShowResults->isChecked());
    QCOMPARE(r.rows(), 1);
}

QTEST_MAIN(TstFrmKVSearchResults)
#include "tst_frmkvsearchresults.moc"
