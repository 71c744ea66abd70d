/*
 * Drives the tile-details dialog, which edits one post in five boxes: Text1 to Text5 for tile
 * offset, elevation, palette, X1 and X2. showPost fills the boxes, and Update (Command2) converts
 * them one by one into the static PostEditBuffer, sets the static PostEditAccepted and emits
 * L2NeedSave, or L0NeedSave when the constructor's flag asks for level-0 mode. Typing goes through
 * each box's key filter and limits, while pasted text gets past them and is judged only at Update.
 * A refused value raises a message box, recorded and answered by DialogScript, and leaves the
 * dialog open. Since the buffer and flag are static, init resets them before every test.
 */
#include "editor/ui/frmkvtiledetails.h"
#include "core/wholenumbermessage.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/pastetext.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using kv::LxPost;

namespace {

// Fields in the order TileOffset, Elevation, Palette, X1, X2, as compared in
// elevation32768StaysAndUpdateRefusesItWithTheMessage.
const LxPost kPost{4096, 1200, 17, 3, 9};
// The message expected for any value out of its range, including a pasted negative palette and an
// elevation below −32768.
const QString kTooHigh =
    QStringLiteral("A value is very high for the variable that is holding it. Please correct it");

QLineEdit *box(FrmKVTileDetails &dlg, const char *name)
{
    // Returns null when no box has that name, which the callers' QVERIFY checks catch.
    return dlg.findChild<QLineEdit *>(QString::fromLatin1(name));
}

// Replaces the box's text by typing, as a user who selected it would.
void typeInto(QLineEdit *text, const QString &typed)
{
    // Clearing through Backspace rather than setText keeps every change on the key path, so the
    // box's filter and limit see each typed character.
    text->selectAll();
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClicks(text, typed);
}

void clickButton(FrmKVTileDetails &dlg, const char *name)
{
    QPushButton *button = dlg.findChild<QPushButton *>(QString::fromLatin1(name));
    // In this void helper, a failed QVERIFY returns from the helper only, so the test body goes on
    // after it.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    // Gives an empty name when the widget has no accessibility interface, which makes the
    // comparison fail instead of crashing.
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

class TstFrmKVTileDetails : public QObject {
    Q_OBJECT
private slots:
    void init();
    void isAModalSizableDialogWithTitleIconLabelsAndButtons();
    void namesEachBoxAfterItsLabel_data();
    void namesEachBoxAfterItsLabel();
    void updateStoresTheTypedValuesAndMarksTheL2MapChanged();
    void updateWithoutAnyChangeStillConfirmsAndMarksTheMapChanged();
    void dropsTypedKeysTheBoxDoesNotTake_data();
    void dropsTypedKeysTheBoxDoesNotTake();
    void turnsAValueTypedAboveItsLimitIntoZero_data();
    void turnsAValueTypedAboveItsLimitIntoZero();
    void updatesNegativeAndBareMinusElevations_data();
    void updatesNegativeAndBareMinusElevations();
    void elevation32768StaysAndUpdateRefusesItWithTheMessage();
    void aPastedNegativePaletteIsRefusedOnUpdate();
    void updateRefusesATextThatIsNotAWholeNumberNamingItsBox_data();
    void updateRefusesATextThatIsNotAWholeNumberNamingItsBox();
    void level0ModeEditsOnlyTheElevationAndMarksTheLevel0GridChanged();
    void closingWithoutUpdateReportsNotAcceptedAfterAnEarlierUpdate_data();
    void closingWithoutUpdateReportsNotAcceptedAfterAnEarlierUpdate();
    void aBoxSelectsItsWholeTextWhenItGetsTheFocus();
};

void TstFrmKVTileDetails::init()
{
    // Both are static and outlive each dialog, so a value left by one test would pass or fail the
    // next.
    FrmKVTileDetails::PostEditBuffer = LxPost{};
    FrmKVTileDetails::PostEditAccepted = false;
}

void TstFrmKVTileDetails::isAModalSizableDialogWithTitleIconLabelsAndButtons()
{
    kv::test::DialogScript script;
    FrmKVTileDetails dlg(false);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Tile Details"));
    QVERIFY(dlg.isModal());
    QVERIFY(!dlg.windowIcon().isNull());
    const Qt::WindowFlags flags = dlg.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // Different minimum and maximum sizes mean the user can resize the dialog.
    QVERIFY(dlg.minimumSize() != dlg.maximumSize());
    QCOMPARE(dlg.findChild<QPushButton *>(QStringLiteral("Command2"))->text(), QStringLiteral("Update"));
    QCOMPARE(dlg.findChild<QPushButton *>(QStringLiteral("Command1"))->text(), QStringLiteral("Close"));
    for (const char *name : {"Text1", "Text2", "Text3", "Text4", "Text5"}) {
        QVERIFY2(box(dlg, name), name);
        QVERIFY2(box(dlg, name)->isEnabled(), name);
    }
}

void TstFrmKVTileDetails::namesEachBoxAfterItsLabel_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("caption");
    QTest::newRow("tile") << "Text1" << "Tile Offset:";
    QTest::newRow("elevation") << "Text2" << "Elevation:";
    QTest::newRow("palette") << "Text3" << "Palette:";
    QTest::newRow("x1") << "Text4" << "X1:";
    QTest::newRow("x2") << "Text5" << "X2:";
}

void TstFrmKVTileDetails::namesEachBoxAfterItsLabel()
{
    QFETCH(QString, boxName);
    QFETCH(QString, caption);
    FrmKVTileDetails dlg(false);
    QLineEdit *text = dlg.findChild<QLineEdit *>(boxName);
    QVERIFY(text);
    QLabel *label = nullptr;
    // If several labels had this buddy, the last one found would win.
    for (QLabel *l : dlg.findChildren<QLabel *>())
        if (l->buddy() == text)
            label = l;
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    // Screen readers must get the same caption as the visible label.
    QCOMPARE(accessibleName(text), caption);
}

void TstFrmKVTileDetails::updateStoresTheTypedValuesAndMarksTheL2MapChanged()
{
    kv::test::DialogScript script;
    FrmKVTileDetails dlg(false);
    QSignalSpy l2(&dlg, &FrmKVTileDetails::L2NeedSave);
    QSignalSpy l0(&dlg, &FrmKVTileDetails::L0NeedSave);
    // showPost must fill the boxes straight away, before the dialog is opened.
    dlg.showPost(kPost);
    QCOMPARE(box(dlg, "Text1")->text(), QStringLiteral("4096"));
    QCOMPARE(box(dlg, "Text2")->text(), QStringLiteral("1200"));
    dlg.open();

    typeInto(box(dlg, "Text1"), "123");
    typeInto(box(dlg, "Text2"), "-75");
    typeInto(box(dlg, "Text3"), "255");
    typeInto(box(dlg, "Text4"), "0");
    typeInto(box(dlg, "Text5"), "12");
    clickButton(dlg, "Command2");

    QVERIFY(FrmKVTileDetails::PostEditAccepted);
    QCOMPARE(FrmKVTileDetails::PostEditBuffer, (LxPost{123, -75, 255, 0, 12}));
    QCOMPARE(l2.count(), 1);
    QCOMPARE(l0.count(), 0);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    // A valid update raises no message box.
    QVERIFY(script.calls().isEmpty());
}

void TstFrmKVTileDetails::updateWithoutAnyChangeStillConfirmsAndMarksTheMapChanged()
{
    kv::test::DialogScript script;
    FrmKVTileDetails dlg(false);
    QSignalSpy l2(&dlg, &FrmKVTileDetails::L2NeedSave);
    dlg.showPost(kPost);
    dlg.open();
    clickButton(dlg, "Command2");
    QVERIFY(FrmKVTileDetails::PostEditAccepted);
    QCOMPARE(FrmKVTileDetails::PostEditBuffer, kPost);
    // Update marks the L2 map changed even when nothing was edited.
    QCOMPARE(l2.count(), 1);
}

void TstFrmKVTileDetails::dropsTypedKeysTheBoxDoesNotTake_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The tile box takes digits only. The elevation box also takes a minus sign anywhere, and an
    // inner minus is refused later at Update.
    QTest::newRow("tile drops letters and minus") << "Text1" << "1a2-3.4" << "1234";
    QTest::newRow("elevation keeps minus") << "Text2" << "-5x0" << "-50";
    QTest::newRow("elevation keeps an inner minus") << "Text2" << "12-3" << "12-3";
    QTest::newRow("palette drops minus") << "Text3" << "-12" << "12";
    QTest::newRow("x1 drops plus and space") << "Text4" << "+1 9" << "19";
    QTest::newRow("x2 drops point") << "Text5" << "2.5" << "25";
}

void TstFrmKVTileDetails::dropsTypedKeysTheBoxDoesNotTake()
{
    QFETCH(QString, boxName);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    kv::test::DialogScript script;
    FrmKVTileDetails dlg(false);
    dlg.open();
    QLineEdit *text = dlg.findChild<QLineEdit *>(boxName);
    typeInto(text, typed);
    QCOMPARE(text->text(), shown);
    QTest::keyClick(text, Qt::Key_Backspace); // Backspace is one of every box's keys
    // Dropping the last shown character proves the box still takes Backspace after filtering.
    QCOMPARE(text->text(), shown.chopped(1));
}

void TstFrmKVTileDetails::turnsAValueTypedAboveItsLimitIntoZero_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The limit is applied after each key. Typing 99999 is accepted up to 9999, and the fifth 9
    // gives 99999, which exceeds 32768 and becomes 0. 32768 itself stays in the box, though Update
    // refuses it.
    QTest::newRow("elevation 32769") << "Text2" << "32769" << "0";
    QTest::newRow("elevation 32768 stays") << "Text2" << "32768" << "32768";
    QTest::newRow("elevation 99999 at the fifth digit") << "Text2" << "99999" << "0";
    QTest::newRow("palette 256") << "Text3" << "256" << "0";
    QTest::newRow("palette 255 stays") << "Text3" << "255" << "255";
    QTest::newRow("x1 300") << "Text4" << "300" << "0";
    QTest::newRow("x2 999") << "Text5" << "999" << "0";
    // The tile box takes any number of digits while typing, but Update refuses values beyond 32
    // bits.
    QTest::newRow("tile has no such limit") << "Text1" << "99999999999" << "99999999999";
}

void TstFrmKVTileDetails::turnsAValueTypedAboveItsLimitIntoZero()
{
    QFETCH(QString, boxName);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    kv::test::DialogScript script;
    FrmKVTileDetails dlg(false);
    dlg.open();
    QLineEdit *text = dlg.findChild<QLineEdit *>(boxName);
    typeInto(text, typed);
    QCOMPARE(text->text(), shown);
}

void TstFrmKVTileDetails::updatesNegativeAndBareMinusElevations_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("elevation");
    QTest::newRow("-500") << "-500" << -500;
    // −32768 is the lowest value a 16-bit elevation holds, and Update accepts it.
    QTest::newRow("lowest") << "-32768" << -32768;
}

void TstFrmKVTileDetails::updatesNegativeAndBareMinusElevations()
{
    QFETCH(QString, typed);
    QFETCH(int, elevation);
    kv::test::DialogScript script;
    FrmKVTileDetails dlg(false);
    dlg.showPost(kPost);
    dlg.open();
    typeInto(box(dlg, "Text2"), typed);
    clickButton(dlg, "Command2");
    QVERIFY(FrmKVTileDetails::PostEditAccepted);
    QCOMPARE(int(FrmKVTileDetails::PostEditBuffer.Elevation), elevation);
}

void TstFrmKVTileDetails::elevation32768StaysAndUpdateRefusesItWithTheMessage()
{
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::OK);
    const LxPost earlier{1, 2, 3, 4, 5};
    FrmKVTileDetails::PostEditBuffer = earlier;
    FrmKVTileDetails dlg(false);
    QSignalSpy l2(&dlg, &FrmKVTileDetails::L2NeedSave);
    dlg.showPost(kPost);
    dlg.open();
    typeInto(box(dlg, "Text2"), "32768");
    clickButton(dlg, "Command2");

    // Exactly one message box, with its title and OK button.
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).text, kTooHigh);
    QCOMPARE(script.calls().at(0).title, QStringLiteral("Error!"));
    QCOMPARE(script.calls().at(0).buttons, kv::MsgButtons::OK);
    QVERIFY(dlg.isVisible());
    QVERIFY(!FrmKVTileDetails::PostEditAccepted);
    QCOMPARE(l2.count(), 0);
    // The tile number was converted before the elevation failed; the rest wait.
    QCOMPARE(FrmKVTileDetails::PostEditBuffer,
             (LxPost{kPost.TileOffset, earlier.Elevation, earlier.Palette, earlier.X1, earlier.X2}));

    // After the elevation is corrected, the same dialog accepts and all five values land in the
    // buffer.
    typeInto(box(dlg, "Text2"), "32767");
    clickButton(dlg, "Command2");
    QVERIFY(FrmKVTileDetails::PostEditAccepted);
    QCOMPARE(FrmKVTileDetails::PostEditBuffer, (LxPost{4096, 32767, 17, 3, 9}));
    QCOMPARE(l2.count(), 1);
}

void TstFrmKVTileDetails::aPastedNegativePaletteIsRefusedOnUpdate()
{
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::OK);
    FrmKVTileDetails dlg(false);
    dlg.showPost(kPost);
    dlg.open();
    QLineEdit *palette = box(dlg, "Text3");
    // Pasting gets past the palette box's key filter, so "-1" reaches the box and only Update can
    // refuse it.
    QApplication::clipboard()->setText(QStringLiteral("-1"));
    palette->selectAll();
    palette->paste();
    QCOMPARE(palette->text(), QStringLiteral("-1"));
    clickButton(dlg, "Command2");
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).text, kTooHigh);
    QVERIFY(dlg.isVisible());
    QVERIFY(!FrmKVTileDetails::PostEditAccepted);

    // Closing after a refused update still leaves the post not accepted.
    clickButton(dlg, "Command1");
    QVERIFY(!FrmKVTileDetails::PostEditAccepted);
    QVERIFY(!dlg.isVisible());
}

void TstFrmKVTileDetails::updateRefusesATextThatIsNotAWholeNumberNamingItsBox_data()
{
    // Pasted, or typed where the box takes the characters; an empty message
    // means the value is taken.
    QTest::addColumn<bool>("level0");
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("value");
    // The expected message names the box by its caption without the colon.
    const QString tile = kv::notWholeNumberText("Tile Offset");
    const QString elevation = kv::notWholeNumberText("Elevation");
    QTest::newRow("tile: letters") << false << "Text1" << "abc" << tile << 0;
    QTest::newRow("tile: empty") << false << "Text1" << "" << tile << 0;
    QTest::newRow("tile: digits then letters") << false << "Text1" << "12abc" << tile << 0;
    QTest::newRow("tile: two pasted lines") << false << "Text1" << "1\n2" << tile << 0;
    // 2147483648 is 2^31, one past the largest 32-bit int, so it gets the too-high message instead
    // of the not-a-number one.
    QTest::newRow("tile: beyond 32 bits") << false << "Text1" << "2147483648" << kTooHigh << 0;
    // Blanks around the digits, and a trailing CRLF, are trimmed before conversion.
    QTest::newRow("tile: blanks around") << false << "Text1" << " 7 " << QString() << 7;
    QTest::newRow("tile: a line with its newline") << false << "Text1" << "77\r\n" << QString() << 77;
    QTest::newRow("elevation: minus alone") << false << "Text2" << "-" << elevation << 0;
    QTest::newRow("elevation: empty") << false << "Text2" << "" << elevation << 0;
    QTest::newRow("elevation: inner minus") << false << "Text2" << "12-3" << elevation << 0;
    QTest::newRow("elevation: fraction") << false << "Text2" << "2.5" << elevation << 0;
    QTest::newRow("elevation: -1") << false << "Text2" << "-1" << QString() << -1;
    QTest::newRow("palette: letters") << false << "Text3" << "abc" << kv::notWholeNumberText("Palette") << 0;
    QTest::newRow("x1: empty") << false << "Text4" << "" << kv::notWholeNumberText("X1") << 0;
    QTest::newRow("x2: digits then letters") << false << "Text5" << "9z" << kv::notWholeNumberText("X2") << 0;
    QTest::newRow("level 0 elevation: letters") << true << "Text2" << "abc" << elevation << 0;
    QTest::newRow("level 0 elevation: empty") << true << "Text2" << "" << elevation << 0;
    // −40000 is below −32768, so even a level-0 elevation gets the too-high message.
    QTest::newRow("level 0 elevation: below 16 bits") << true << "Text2" << "-40000" << kTooHigh << 0;
    QTest::newRow("level 0 elevation: blanks around") << true << "Text2" << " -12 " << QString() << -12;
}

void TstFrmKVTileDetails::updateRefusesATextThatIsNotAWholeNumberNamingItsBox()
{
    QFETCH(bool, level0);
    QFETCH(QString, boxName);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, value);
    kv::test::DialogScript script;
    // A message box is answered only when the row expects one.
    if (!message.isEmpty())
        script.answerMessage(kv::MsgAnswer::OK);
    const LxPost earlier{1, 2, 3, 4, 5};
    FrmKVTileDetails::PostEditBuffer = earlier;
    FrmKVTileDetails dlg(level0);
    QSignalSpy l2(&dlg, &FrmKVTileDetails::L2NeedSave);
    QSignalSpy l0(&dlg, &FrmKVTileDetails::L0NeedSave);
    dlg.showPost(kPost);
    dlg.open();
    QLineEdit *text1 = box(dlg, boxName.toLatin1().constData());
    // The text goes in by paste, so characters the key filter would drop still arrive.
    kv::test::pasteInto(text1, text);
    clickButton(dlg, "Command2");
    if (!script.verify())
        return;

    if (message.isEmpty()) {
        QVERIFY(FrmKVTileDetails::PostEditAccepted);
        const LxPost &got = FrmKVTileDetails::PostEditBuffer;
        // Rows without a message exist only for Text1 and Text2, so the check reads the tile
        // offset for Text1 and the elevation otherwise.
        QCOMPARE(boxName == "Text1" ? got.TileOffset : int(got.Elevation), value);
        return;
    }
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).text, message);
    QCOMPARE(script.calls().at(0).title, QStringLiteral("Error!"));
    QCOMPARE(script.calls().at(0).buttons, kv::MsgButtons::OK);
    QVERIFY(dlg.isVisible());
    QVERIFY(!FrmKVTileDetails::PostEditAccepted);
    // A refused update emits neither change signal.
    QCOMPARE(l2.count() + l0.count(), 0);
    QCOMPARE(text1->text(), text); // left for the user to correct

    // Closing now writes nothing: the caller takes the buffer only when accepted.
    clickButton(dlg, "Command1");
    QVERIFY(!FrmKVTileDetails::PostEditAccepted);
}

void TstFrmKVTileDetails::level0ModeEditsOnlyTheElevationAndMarksTheLevel0GridChanged()
{
    kv::test::DialogScript script;
    FrmKVTileDetails dlg(true);
    QSignalSpy l2(&dlg, &FrmKVTileDetails::L2NeedSave);
    QSignalSpy l0(&dlg, &FrmKVTileDetails::L0NeedSave);
    dlg.showPost(kPost);
    // In level-0 mode the four other boxes show 0 and are disabled, whatever the post holds.
    for (const char *name : {"Text1", "Text3", "Text4", "Text5"}) {
        QCOMPARE(box(dlg, name)->text(), QStringLiteral("0"));
        QVERIFY2(!box(dlg, name)->isEnabled(), name);
    }
    QVERIFY(box(dlg, "Text2")->isEnabled());
    QCOMPARE(box(dlg, "Text2")->text(), QStringLiteral("1200"));
    dlg.open();
    typeInto(box(dlg, "Text2"), "-12");
    clickButton(dlg, "Command2");

    QVERIFY(FrmKVTileDetails::PostEditAccepted);
    QCOMPARE(FrmKVTileDetails::PostEditBuffer.Elevation, int16_t(-12));
    // A level-0 update marks only the level-0 grid changed.
    QCOMPARE(l0.count(), 1);
    QCOMPARE(l2.count(), 0);
}

void TstFrmKVTileDetails::closingWithoutUpdateReportsNotAcceptedAfterAnEarlierUpdate_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close button") << "close button";
    QTest::newRow("window close box") << "close box";
    QTest::newRow("Esc") << "escape";
}

void TstFrmKVTileDetails::closingWithoutUpdateReportsNotAcceptedAfterAnEarlierUpdate()
{
    QFETCH(QString, how);
    kv::test::DialogScript script;
    {
        // The first dialog's update sets the static flag true, so the second dialog must clear it
        // when closed without Update.
        FrmKVTileDetails first(false);
        first.showPost(kPost);
        first.open();
        clickButton(first, "Command2");
        QVERIFY(FrmKVTileDetails::PostEditAccepted);
    }

    FrmKVTileDetails dlg(false);
    QSignalSpy l2(&dlg, &FrmKVTileDetails::L2NeedSave);
    dlg.showPost(LxPost{9, 9, 9, 9, 9});
    dlg.open();
    typeInto(box(dlg, "Text2"), "777");
    if (how == "close button")
        clickButton(dlg, "Command1");
    else if (how == "close box")
        dlg.close();
    else
        QTest::keyClick(&dlg, Qt::Key_Escape);

    QVERIFY(!dlg.isVisible());
    QVERIFY(!FrmKVTileDetails::PostEditAccepted);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(l2.count(), 0);
    // The 777 typed in the second dialog never reaches the buffer, which still holds kPost from
    // the first update.
    QCOMPARE(FrmKVTileDetails::PostEditBuffer, kPost); // untouched by this use
}

void TstFrmKVTileDetails::aBoxSelectsItsWholeTextWhenItGetsTheFocus()
{
    kv::test::DialogScript script;
    FrmKVTileDetails dlg(false);
    dlg.showPost(kPost);
    dlg.show();
    // Focus can only be given once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QLineEdit *palette = box(dlg, "Text3");
    palette->deselect();
    // A reason for which the box itself would not select anything.
    palette->setFocus(Qt::OtherFocusReason);
    QVERIFY(palette->hasFocus());
    QCOMPARE(palette->selectedText(), QStringLiteral("17"));
}

QTEST_MAIN(TstFrmKVTileDetails)
#include "tst_frmkvtiledetails.moc"
