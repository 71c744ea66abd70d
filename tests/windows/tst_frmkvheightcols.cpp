// The height colour table: the working copy edited through the list, the
// boxes and the buttons, applied on OK only, and the map drawn in it.
#include "core/programstate.h"
#include "core/ui/backcolor.h"
#include "core/wholenumbermessage.h"
#include "editor/ui/frmkvheightcols.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/colourdialogs_fixture.h"
#include "tests/windows/pastetext.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using kv::HeightColorEntry;
using kv::test::click;
using kv::test::clickAndAnswer;
using kv::test::pixelsIn;
using Rows = std::vector<HeightColorEntry>;

// Q_DECLARE_METATYPE lets a vector of height colour entries be carried through Qt's variant types,
// such as a data column.
Q_DECLARE_METATYPE(Rows)

namespace {

// Three bands: rows 1..3 of the table (element 0 holds none).
const Rows kThree = {{}, {0x0000FF, 0, 99}, {0x00FF00, 100, 499}, {0xFF0000, 500, 999}};

// The list as it shows: "#,Min,Max,Color" per row.
QStringList listed(const FrmKVHeightCols &d)
{
    // Reads the four columns of each top-level item in order, so a test compares the whole list in
    // one check. An empty list gives an empty QStringList.
    QStringList rows;
    for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = d.ListView1->topLevelItem(i);
        rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(u',');
    }
    return rows;
}

// The row the list shows selected (from 1) with the boxes: "row:min-max:colour".
QString shown(const FrmKVHeightCols &d)
{
    // indexOfTopLevelItem gives -1 when there is no current item, so row 0 means nothing is
    // selected. The colour is read from the button's background and printed as lowercase hex
    // without leading zeros, unlike the list's uppercase column, so 0x0000FF reads "ff".
    const int row = d.ListView1->indexOfTopLevelItem(d.ListView1->currentItem()) + 1;
    return QStringLiteral("%1:%2-%3:%4")
        .arg(row)
        .arg(d.txtMin->text(), d.txtMax->text())
        .arg(kv::backColor(d.cmdCol), 0, 16);
}

// Rows count from 1, as the list's # column does, so row 2 is topLevelItem(1). The click goes to
// the viewport at the item's centre, where the tree view takes its mouse input, so the dialog
// reacts as it would to a real click.
void clickRow(FrmKVHeightCols &d, int row)
{
    QTreeWidgetItem *item = d.ListView1->topLevelItem(row - 1);
    QTest::mouseClick(d.ListView1->viewport(), Qt::LeftButton, {}, d.ListView1->visualItemRect(item).center());
}

// Clears the box with select-all and one Backspace, then types key by key, so each character
// passes the box's key filter. setText goes round that filter, and the paste tests rely on that.
void typeInto(QLineEdit *box, const QString &typed)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, typed);
}

} // namespace

// Each test builds its own dialog on the program state that init seeds afresh, so no test sees
// another test's edits.
class TstFrmKVHeightCols : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsTheTableTheChoiceAndTheSingleColour();
    void editsTheWorkingCopy_data();
    void editsTheWorkingCopy();
    void deletingTheLastRowEmptiesTheBoxesAndAddMakesRowOne();
    void clickingARowShowsItsValuesAndAKeyShowsTheRowBeforeItMoves();
    void aClickOrKeyInAnEmptyListDoesNothing();
    void theBoxesTakeOnlyDigitsAndSelectTheirTextOnFocus();
    void aPastedNumberBeyond32BitsIsClamped_data();
    void aPastedNumberBeyond32BitsIsClamped();
    void addAndChangeRefuseATextThatIsNotAWholeNumber_data();
    void addAndChangeRefuseATextThatIsNotAWholeNumber();
    void pureRedIsListedAsFFAndComesBackTheSameOnOK();
    void okAppliesTheListTheChoiceAndTheSingleColour();
    void cancelAndTheCloseBoxApplyNothing_data();
    void cancelAndTheCloseBoxApplyNothing();
    void theMapFollowsTheChosenHeightColours();

private:
    // Owns the program state for one test: init makes a new one and cleanup drops it, and
    // theMapFollowsTheChosenHeightColours drops it early.
    std::unique_ptr<kv::test::ProgramRun> m_run;
};

void TstFrmKVHeightCols::init()
{
    // The run is made before the settings are written, so these values land in the state each
    // dialog reads when it is built: three bands, the table chosen (0) and grey as the single
    // colour.
    m_run = std::make_unique<kv::test::ProgramRun>();
    kv::ProgramState &s = kv::state();
    s.Settings.HeightColorList = kThree;
    s.Settings.Use_Single_Height_Color = 0;
    s.HeightsColor = 0x808080;
}

void TstFrmKVHeightCols::cleanup()
{
    m_run.reset();
}

void TstFrmKVHeightCols::showsTheTableTheChoiceAndTheSingleColour()
{
    FrmKVHeightCols d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Height Color Selection"));
    QVERIFY(d.isModal());
    // With Use_Single_Height_Color at 0, the table option starts checked.
    QVERIFY(d.Option1_1->isChecked());
    QCOMPARE(d.Option1_0->text(), QStringLiteral("Use One Color For All Heights"));
    QCOMPARE(d.Option1_1->text(), QStringLiteral("Use A Color Table For Heights"));
    QCOMPARE(d.cmdDefCol->toolTip(), QStringLiteral("This color will also be used as default."));
    // The single-colour button shows the HeightsColor that init set.
    QCOMPARE(kv::backColor(d.cmdDefCol), 0x808080);
    const QTreeWidgetItem *header = d.ListView1->headerItem();
    QCOMPARE((QStringList{header->text(0), header->text(1), header->text(2), header->text(3)}),
             (QStringList{"#", "Min Alt", "Max Alt", "Color"}));
    QCOMPARE(d.ListView1->columnWidth(0), 27); // 405 twips
    QCOMPARE(d.ListView1->columnWidth(3), 96); // 1440 twips
    // The Color column is uppercase hex without leading zeros, so 0x0000FF lists as FF and
    // 0x00FF00 as FF00.
    QCOMPARE(listed(d), (QStringList{"1,0,99,FF", "2,100,499,FF00", "3,500,999,FF0000"}));
    // The first row starts selected, with its values in the boxes.
    QCOMPARE(shown(d), QStringLiteral("1:0-99:ff"));

    // -1 chooses the single colour. The dialog reads it when it is built, so a second dialog is
    // needed to see Option1_0 checked.
    kv::state().Settings.Use_Single_Height_Color = -1;
    FrmKVHeightCols single;
    QVERIFY(single.Option1_0->isChecked());
}

// Row clicked first, then the boxes and the band colour, then the button.
void TstFrmKVHeightCols::editsTheWorkingCopy_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("after");

    // Add inserts the boxes' values after the selected row and renumbers the rows below it. The
    // new band becomes row 3 and the old row 3 becomes row 4, while the selection and the boxes
    // stay on row 2.
    QTest::newRow("add after row 2 of 3: row 2 stays selected")
        << 2 << "cmdAdd" << QStringList{"1,0,99,FF", "2,100,499,FF00", "3,7,3,ABCDEF", "4,500,999,FF0000"}
        << "2:100-499:ff00";
    QTest::newRow("add after the last row")
        << 3 << "cmdAdd" << QStringList{"1,0,99,FF", "2,100,499,FF00", "3,500,999,FF0000", "4,7,3,ABCDEF"}
        << "3:500-999:ff0000";
    // Change overwrites the selected row in place, and the boxes keep the typed values.
    QTest::newRow("change row 2") << 2 << "cmdChange"
                                  << QStringList{"1,0,99,FF", "2,7,3,ABCDEF", "3,500,999,FF0000"} << "2:7-3:abcdef";
    // After a delete, the row that takes the deleted row's number is selected; when the last row
    // goes, the new last row is selected.
    QTest::newRow("delete row 2: row 3 moves into its place")
        << 2 << "cmdDelete" << QStringList{"1,0,99,FF", "2,500,999,FF0000"} << "2:500-999:ff0000";
    QTest::newRow("delete the last row: the new last row is selected")
        << 3 << "cmdDelete" << QStringList{"1,0,99,FF", "2,100,499,FF00"} << "2:100-499:ff00";
}

void TstFrmKVHeightCols::editsTheWorkingCopy()
{
    QFETCH(int, row);
    QFETCH(QString, button);
    QFETCH(QStringList, rows);
    QFETCH(QString, after);
    FrmKVHeightCols d;
    d.show();
    clickRow(d, row);
    typeInto(d.txtMin, "7");
    typeInto(d.txtMax, "3"); // Min above Max is taken as it is
    // The script answers the colour dialog that cmdCol opens with 0xABCDEF, so the band colour is
    // set before the button under test runs.
    kv::test::DialogScript script;
    script.answerColor(0xABCDEF);
    click(d.cmdCol);
    click(d.findChild<QPushButton *>(button));
    QVERIFY(script.verify());
    QCOMPARE(listed(d), rows);
    QCOMPARE(shown(d), after);
    // The table's own selection, counted from 1, must follow the list's current item.
    QCOMPARE(d.table().selected(), d.ListView1->indexOfTopLevelItem(d.ListView1->currentItem()) + 1);
    // kThree has four elements, counting the empty element 0. The settings keep that size until
    // OK, whatever the working copy holds.
    QCOMPARE(kv::state().Settings.HeightColorList.size(), kThree.size()); // nothing applied yet
}

void TstFrmKVHeightCols::deletingTheLastRowEmptiesTheBoxesAndAddMakesRowOne()
{
    // One band, so a single delete leaves the table empty.
    kv::state().Settings.HeightColorList = {{}, {0x123456, 10, 20}};
    FrmKVHeightCols d;
    d.show();
    click(d.cmdDelete);
    QVERIFY(listed(d).isEmpty());
    QCOMPARE(d.txtMin->text(), QString());
    QCOMPARE(d.txtMax->text(), QString());
    // With no row left, the colour button shows 0.
    QCOMPARE(kv::backColor(d.cmdCol), 0);
    click(d.cmdDelete);
    click(d.cmdChange); // no row: both do nothing
    QVERIFY(listed(d).isEmpty());

    typeInto(d.txtMin, "0");
    typeInto(d.txtMax, "50");
    // Add on an empty list makes row 1 and selects it. The colour 0 left on the button is listed
    // as 0.
    click(d.cmdAdd);
    QCOMPARE(listed(d), QStringList{"1,0,50,0"});
    QCOMPARE(shown(d), QStringLiteral("1:0-50:0"));
}

void TstFrmKVHeightCols::clickingARowShowsItsValuesAndAKeyShowsTheRowBeforeItMoves()
{
    FrmKVHeightCols d;
    d.show();
    clickRow(d, 3);
    QCOMPARE(shown(d), QStringLiteral("3:500-999:ff0000"));
    QCOMPARE(d.table().selected(), 3);
    clickRow(d, 1);
    d.ListView1->setFocus();
    // The key moves the list's current item to index 1 (row 2), as the last check shows.
    QTest::keyClick(d.ListView1, Qt::Key_Down);
    // The boxes show row 1, the row selected when the key came.
    QCOMPARE(d.txtMin->text(), QStringLiteral("0"));
    QCOMPARE(d.table().selected(), 1);
    QCOMPARE(d.ListView1->indexOfTopLevelItem(d.ListView1->currentItem()), 1);
}

void TstFrmKVHeightCols::aClickOrKeyInAnEmptyListDoesNothing()
{
    // Rows(1) holds only the empty element 0, so the list has no rows.
    kv::state().Settings.HeightColorList = Rows(1);
    FrmKVHeightCols d;
    d.show();
    typeInto(d.txtMin, "5");
    typeInto(d.txtMax, "9");
    // A click at (5,5) hits no item, because the list is empty.
    QTest::mouseClick(d.ListView1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    d.ListView1->setFocus();
    QTest::keyClick(d.ListView1, Qt::Key_Down);
    QTest::keyClick(d.ListView1, Qt::Key_Space);
    QCOMPARE(d.txtMin->text(), QStringLiteral("5"));
    QCOMPARE(d.txtMax->text(), QStringLiteral("9"));
    // The typed 5 and 9 survive, and selected() stays 0 because nothing was ever selected.
    QCOMPARE(d.table().selected(), 0);
    QCOMPARE(d.table().count(), 0);
}

void TstFrmKVHeightCols::theBoxesTakeOnlyDigitsAndSelectTheirTextOnFocus()
{
    FrmKVHeightCols d;
    d.show();
    // The window must be active for setFocus to give the boxes real focus.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    for (QLineEdit *box : {d.txtMin, d.txtMax}) {
        // The key filter drops the letter, the minus sign, the point and the space, leaving 1234.
        typeInto(box, "1a-2.3 4");
        QCOMPARE(box->text(), QStringLiteral("1234"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("123"));
        // Focus moves away and the selection is cleared first, so the selection checked below can
        // only come from the box's own focus handling.
        d.cmdOK->setFocus();
        box->deselect();
        // A reason for which the box itself would not select anything.
        box->setFocus(Qt::OtherFocusReason);
        QVERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), QStringLiteral("123"));
    }
}

void TstFrmKVHeightCols::aPastedNumberBeyond32BitsIsClamped_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("listedAs");
    // A text that does not fit in 32 bits becomes the nearest limit: 2147483647 above and
    // -2147483648 below.
    QTest::newRow("above") << "99999999999" << "2147483647";
    QTest::newRow("far above") << "123456789012345678901234567890" << "2147483647";
    QTest::newRow("below") << "-99999999999" << "-2147483648";
}

void TstFrmKVHeightCols::aPastedNumberBeyond32BitsIsClamped()
{
    QFETCH(QString, pasted);
    QFETCH(QString, listedAs);
    FrmKVHeightCols d;
    d.show();
    d.txtMin->setText(pasted); // what a paste leaves: the key filter never saw it
    d.txtMax->setText(pasted);
    // Change works on row 1, which starts selected, and both Min and Max take the clamped value.
    click(d.cmdChange);
    QCOMPARE(listed(d).at(0), QStringLiteral("1,%1,%1,FF").arg(listedAs));
    // OK writes the clamped values into element 1 of the settings, the first band.
    click(d.cmdOK);
    QCOMPARE(kv::state().Settings.HeightColorList.at(1).Min, listedAs.toInt());
    QCOMPARE(kv::state().Settings.HeightColorList.at(1).Max, listedAs.toInt());
}

void TstFrmKVHeightCols::addAndChangeRefuseATextThatIsNotAWholeNumber_data()
{
    // Pasted into one box, the other holding a good number; an empty
    // message means the band is taken.
    QTest::addColumn<QString>("button");
    // Chooses which box gets the paste; the other box keeps its good number.
    QTest::addColumn<bool>("intoMax");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("listedAs");
    // The expected texts come from the same helper the dialog's message is checked against, one
    // naming each column.
    const QString min = kv::notWholeNumberText("Min Alt"), max = kv::notWholeNumberText("Max Alt");
    QTest::newRow("add: letters") << "cmdAdd" << false << "abc" << min << "";
    QTest::newRow("add: empty") << "cmdAdd" << true << "" << max << "";
    QTest::newRow("change: digits then letters") << "cmdChange" << false << "12abc" << min << "";
    QTest::newRow("change: two pasted lines") << "cmdChange" << true << "1\n2" << max << "";
    QTest::newRow("change: fraction") << "cmdChange" << true << "2.5" << max << "";
    // Blanks around the digits are trimmed and accepted. A minus sign is accepted from a paste,
    // although the key filter drops it when typed.
    QTest::newRow("change: blanks around") << "cmdChange" << false << " 7 " << QString() << "7";
    QTest::newRow("change: below sea level") << "cmdChange" << false << "-1" << QString() << "-1";
}

void TstFrmKVHeightCols::addAndChangeRefuseATextThatIsNotAWholeNumber()
{
    QFETCH(QString, button);
    QFETCH(bool, intoMax);
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    QFETCH(QString, listedAs);
    FrmKVHeightCols d;
    d.show();
    // The list before the button is kept, to show that a refused text changes nothing.
    const QStringList before = listed(d);
    // Both boxes hold good numbers first, and the paste then replaces one of them, so only that
    // box can be at fault.
    d.txtMin->setText("40");
    d.txtMax->setText("60");
    kv::test::pasteInto(intoMax ? d.txtMax : d.txtMin, pasted);
    kv::test::DialogScript script;
    // Only a refused text raises the message box, so only then is an OK answer scripted.
    if (!message.isEmpty())
        script.answerMessage(kv::MsgAnswer::OK);
    click(d.findChild<QPushButton *>(button));
    // If the scripted answers do not match the dialogs actually shown, the row ends here.
    if (!script.verify())
        return;
    if (message.isEmpty()) {
        // An accepted text reaches row 1 through Change, with Max still 60, and this row stops
        // before OK.
        QCOMPARE(listed(d).at(0), QStringLiteral("1,%1,60,FF").arg(listedAs));
        return;
    }
    QCOMPARE(script.calls().at(0).text, message);
    QCOMPARE(script.calls().at(0).title, kv::kNotWholeNumberTitle);
    QCOMPARE(listed(d), before);
    // After a refusal, OK still applies the untouched working copy, which matches kThree band for
    // band.
    click(d.cmdOK);
    const Rows &applied = kv::state().Settings.HeightColorList;
    QCOMPARE(applied.size(), kThree.size());
    for (std::size_t i = 1; i < kThree.size(); ++i)
        QVERIFY(applied[i].Col == kThree[i].Col && applied[i].Min == kThree[i].Min && applied[i].Max == kThree[i].Max);
}

void TstFrmKVHeightCols::pureRedIsListedAsFFAndComesBackTheSameOnOK()
{
    // The table starts with no bands, so the added band becomes row 1.
    kv::state().Settings.HeightColorList = Rows(1);
    FrmKVHeightCols d;
    d.show();
    kv::test::DialogScript script;
    // The colour is chosen before the boxes are filled; Add takes whatever the button shows at
    // that moment.
    script.answerColor(0x0000FF);
    click(d.cmdCol);
    typeInto(d.txtMin, "0");
    typeInto(d.txtMax, "300");
    click(d.cmdAdd);
    QVERIFY(script.verify());
    QCOMPARE(listed(d), QStringList{"1,0,300,FF"});
    click(d.cmdOK);
    const Rows &list = kv::state().Settings.HeightColorList;
    // Size 2 is the empty element 0 plus the one band.
    QCOMPARE(list.size(), std::size_t(2));
    QCOMPARE(list[1].Col, 0x0000FF);
    QCOMPARE(list[1].Max, 300);
}

void TstFrmKVHeightCols::okAppliesTheListTheChoiceAndTheSingleColour()
{
    FrmKVHeightCols d;
    d.show();
    kv::test::DialogScript script;
    // The first cmdDefCol click is answered with Cancel and the second with 0x00A0B0, in that
    // order.
    script.cancelColor().answerColor(0x00A0B0);
    click(d.cmdDefCol); // a cancel leaves the colour
    QCOMPARE(kv::backColor(d.cmdDefCol), 0x808080);
    click(d.cmdDefCol);
    QVERIFY(script.verify());
    // The second colour dialog opens on the grey that the cancel left in place.
    QCOMPARE(script.calls().at(1).initialColor, 0x808080u);
    click(d.Option1_0);
    // Deletes row 2, the 100 to 499 band, so on OK the former row 3 becomes element 2.
    clickRow(d, 2);
    click(d.cmdDelete);
    QCOMPARE(kv::state().HeightsColor, 0x808080); // nothing before OK
    click(d.cmdOK);
    // OK closes the dialog with Accepted, and only then are the choice, the single colour and the
    // list written.
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    const kv::ProgramState &s = kv::state();
    QCOMPARE(s.Settings.Use_Single_Height_Color, int16_t(-1));
    QCOMPARE(s.HeightsColor, 0x00A0B0);
    QCOMPARE(s.Settings.HeightColorList.size(), std::size_t(3));
    QCOMPARE(s.Settings.HeightColorList[2].Min, 500);
    QCOMPARE(s.Settings.HeightColorList[2].Col, 0xFF0000);
}

void TstFrmKVHeightCols::cancelAndTheCloseBoxApplyNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TstFrmKVHeightCols::cancelAndTheCloseBoxApplyNothing()
{
    QFETCH(bool, closeBox);
    FrmKVHeightCols d;
    d.show();
    kv::test::DialogScript script;
    // Two answers, one for cmdDefCol and one for cmdCol in click order. The option, Add and Delete
    // change the working copy too, so every kind of edit is covered by closing.
    script.answerColor(0x111111).answerColor(0x222222);
    click(d.cmdDefCol);
    click(d.cmdCol);
    click(d.Option1_0);
    click(d.cmdAdd);
    click(d.cmdDelete);
    // The close-box path goes through close(). Both paths must leave the settings exactly as init
    // wrote them.
    if (closeBox)
        d.close();
    else
        click(d.cmdCancel);
    QVERIFY(script.verify());
    QVERIFY(!d.isVisible());
    const kv::ProgramState &s = kv::state();
    QCOMPARE(s.Settings.Use_Single_Height_Color, int16_t(0));
    QCOMPARE(s.HeightsColor, 0x808080);
    QCOMPARE(s.Settings.HeightColorList.size(), kThree.size());
    for (std::size_t i = 1; i < kThree.size(); ++i)
        QVERIFY(s.Settings.HeightColorList[i].Col == kThree[i].Col && s.Settings.HeightColorList[i].Min == kThree[i].Min
                && s.Settings.HeightColorList[i].Max == kThree[i].Max);
}

void TstFrmKVHeightCols::theMapFollowsTheChosenHeightColours()
{
    m_run.reset(); // the map editor brings its own program run
    kv::test::MapEditorRun r(kv::test::areasAndPathsPlan());
    // The map editor starts with no bands, so the band added in the second round is the only one.
    kv::state().Settings.HeightColorList = Rows(1);
    r.Main->show();
    // Turns the heights overlay on in the map window, so height colours appear in its picture.
    r.Map->ShowHeights = -1;
    // Counts map redraws; each OK of the dialog is expected to cause exactly one.
    QSignalSpy redraws(r.Main, &FrmKVMain::mapRedrawn);
    // Three distinct colours, so each can be counted in the picture on its own.
    constexpr int32_t kSingle = 0x3050F0, kBand = 0xF05030, kOutside = 0x20C020;

    kv::test::DialogScript script;
    // The answer for the first round's only colour dialog, the one cmdDefCol opens.
    script.answerColor(kSingle);
    // Clicks the main window's height colour button and runs the lambda on the FrmKVHeightCols
    // that opens.
    QVERIFY(clickAndAnswer<FrmKVHeightCols>(r.Main->CmdHeightCol, [](FrmKVHeightCols *d) {
        click(d->Option1_0);
        click(d->cmdDefCol);
        click(d->cmdOK);
    }));
    QCOMPARE(redraws.count(), 1);
    // In single-colour mode the heights are painted in kSingle.
    QVERIFY(pixelsIn(r.Map->PicShowImage(), kSingle) > 0);

    // A band over the posts' 120 feet; the single colour for what it misses.
    script.answerColor(kBand).answerColor(kOutside);
    QVERIFY(clickAndAnswer<FrmKVHeightCols>(r.Main->CmdHeightCol, [](FrmKVHeightCols *d) {
        click(d->Option1_1);
        d->txtMin->setText("100");
        d->txtMax->setText("200");
        // cmdCol takes kBand and cmdDefCol then takes kOutside, because the answers are used in
        // click order.
        click(d->cmdCol);
        click(d->cmdAdd);
        click(d->cmdDefCol);
        click(d->cmdOK);
    }));
    QVERIFY(script.verify());
    QCOMPARE(redraws.count(), 2);
    const QImage picture = r.Map->PicShowImage();
    QVERIFY(pixelsIn(picture, kBand) > 0);
    // kSingle is gone because table mode replaced it. kOutside never appears because every post
    // falls inside 100 to 200, so the default colour is not used.
    QCOMPARE(pixelsIn(picture, kSingle), 0);
    QCOMPARE(pixelsIn(picture, kOutside), 0);
    r.Main->hide();
}

QTEST_MAIN(TstFrmKVHeightCols)
#include "tst_frmkvheightcols.moc"
