// The colour map editor offscreen: its header boxes, save, reload and open,
// the palette commands with their dialogs, the flash and the palette files.
#include "colormap/ui/frmmapdet.h"
#include "colormap/ui/frmmapmain.h"
#include "colormap/ui/frmmapsetalpha.h"
#include "core/programstate.h"
#include "core/ui/backcolor.h"
#include "core/ui/forms.h"
#include "core/ui/module1.h"
#include "core/version.h"
#include "core/wholenumbermessage.h"
#include "tests/fixtures/colormapencoder.h"
#include "tests/support/dialogscript.h"
#include "tests/support/failingdisk.h"
#include "tests/windows/pastetext.h"
#include "tests/windows/programfixture.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using kv::test::DialogScript;

namespace {

// Builds the window title the editor is expected to show for path. The version comes from
// programVersion, so "MapEditor vMajor.Minor-" is followed by the path with no separator. When
// changed is true, exactly one "*" is put in front, which is how the tests tell an edited map from
// a saved one.
QString title(const QString &path, bool changed = false)
{
    const kv::ProgramVersion v = kv::programVersion();
    return (changed ? QStringLiteral("*") : QString()) + QStringLiteral("MapEditor v%1.%2-").arg(v.Major).arg(v.Minor)
           + path;
}

// The editor as the theater load leaves it: created hidden with the other
// windows by the settings load, the theater's colour map opened.
struct EditorRun {
    // The plan is encoded and tail is appended byte for byte after it, so a test can put extra
    // data past the record and check that a save keeps it. The file is written before MAPFile is
    // set and OpenMapFile runs, because the open reads it from disk.
    explicit EditorRun(const kv::fixtures::ColorMapPlan &plan = kv::fixtures::defaultColorMap(64),
                       const QByteArray &tail = QByteArray())
    {
        // The editor pointer is read from the forms table only after the settings load has run.
        Module1::LoadSettings();
        editor = kv::forms().frmMAPMain;
        path = run.scratch(QStringLiteral("theater")) + QStringLiteral("/theater.map");
        // The file is written to disk before it is opened, so it holds the bytes that later
        // comparisons against readAll(path) treat as the unchanged state.
        kv::test::writeFile(path, kv::fixtures::encodeColorMap(plan) + tail);
        kv::state().MAPFile = path;
        // Opening fills the boxes and button colours from the record and leaves MAPChanged at 0,
        // as readingShowsTheRecordAndMarksNothing checks.
        editor->OpenMapFile(path);
        // The window is shown so that key clicks, focus and mouse clicks in the tests reach its
        // widgets.
        editor->show();
    }
    // run is declared first, so it is constructed before the constructor body calls run.scratch
    // for path, and destroyed after editor and path.
    kv::test::ProgramRun run;
    frmMAPMain *editor = nullptr;
    QString path;
};

// Runs act on the modal dialog of type D once its event loop runs.
template <class D> void onDialog(const std::function<void(D *)> &act)
{
    // A zero-delay single shot runs once the event loop turns again. The click that opens the
    // dialog blocks inside the dialog's own loop, so act then finds the dialog as the active modal
    // widget. Call onDialog before the action that opens the dialog. If the modal widget is not a
    // D, act is skipped and nothing closes the dialog.
    QTimer::singleShot(0, [act] {
        if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget()))
            act(d);
    });
}

// A press alone is sent, with no release. In the tests below this is enough to open the details
// dialog.
void rightClick(QPushButton *b)
{
    QTest::mousePress(b, Qt::RightButton);
}

// Packs the channels with red in the low byte, matching backColor and ColorCodeToRGB. For example,
// color(5, 250, 185) = 5 + 64000 + 12124160 = 12188165.
int32_t color(uint8_t r, uint8_t g, uint8_t b)
{
    return r + 256 * g + 65536 * b;
}

// Reads straight from the global colour map, so it shows what the commands stored, not what the
// buttons display.
const kv::PaletteEntry &entry(int i)
{
    return kv::state().ColorMap.Palette[std::size_t(i)];
}

} // namespace

class TstFrmMAPMain : public QObject {
    Q_OBJECT
private slots:
    void colorCodeToRGBSplitsAColour();
    void readingShowsTheRecordAndMarksNothing();
    void theFirstAcceptedKeyAddsOneStarAndEnablesSave();
    void otherKeysAreDiscardedAndAnEmptiedBoxBecomesZero();
    void anUnchangedSaveKeepsEveryByte();
    void saveStoresTheBoxesAndClearsTheStar();
    void aBadBoxIsNamedAndNothingIsStored_data();
    void aBadBoxIsNamedAndNothingIsStored();
    void aFailedWriteNamesTheFileAndKeepsTheChanges();
    void restoreDefaultsAsksOnlyWhenChanged();
    void restoreDefaultsKeepsTheEditsWhenTheReadFails();
    void openAsksAboutChangesAndReadsBeforeTakingTheFile();
    void openKeepsEverythingWhenTheReadFails();
    void aClickChangesOneEntryColour();
    void cancellingTheColourDialogChangesNothingButStopsTheFlash();
    void theDetailsDialogSetsTheEntryClampedTo255();
    void theDetailsDialogRefusesATextThatIsNotAWholeNumber_data();
    void theDetailsDialogRefusesATextThatIsNotAWholeNumber();
    void closingADialogCountsAsCancel();
    void setAllSameColorKeepsAlphaAndStartsFromTheLastColour();
    void changeAllAlpha_data();
    void changeAllAlpha();
    void saveAndExportWhileFlashingHoldTheEntryColour();
    void paletteFilesRoundTripThroughTheWindow();
    void aBadImportChangesNothing();
    void theLabelsAndTipsSayWhatTheButtonsDo();
};

// 86 + 256·52 + 65536·18 = 1193046. ColorCodeToRGB must split this back into R 86, G 52, B 18 and
// return true.
void TstFrmMAPMain::colorCodeToRGBSplitsAColour()
{
    int16_t R = 0, G = 0, B = 0;
    QVERIFY(frmMAPMain::ColorCodeToRGB(86 + 256 * 52 + 65536 * 18, R, G, B));
    QCOMPARE(R, int16_t(86));
    QCOMPARE(G, int16_t(52));
    QCOMPARE(B, int16_t(18));
}

// Only two fields differ from the default plan. The float 3280.84 must come back as the same short
// text. Box 6 holds L2MapWidth, box 14 shows the default plan's 127.5, and button 5 takes palette
// entry 5's colour. Reading alone leaves no star and keeps Save disabled.
void TstFrmMAPMain::readingShowsTheRecordAndMarksNothing()
{
    kv::fixtures::ColorMapPlan plan = kv::fixtures::defaultColorMap(64);
    plan.FeetBetweenL0Tiles = 3280.84f;
    plan.L2MapWidth = 4;
    EditorRun e(plan);
    QCOMPARE(e.editor->Text1.at(17)->text(), QStringLiteral("3280.84"));
    QCOMPARE(e.editor->Text1.at(6)->text(), QStringLiteral("4"));
    QCOMPARE(e.editor->Text1.at(14)->text(), QStringLiteral("127.5"));
    QCOMPARE(kv::backColor(e.editor->Command1.at(5)), color(5, 250, 185));
    QCOMPARE(e.editor->MAPChanged, int16_t(0));
    QCOMPARE(e.editor->windowTitle(), title(e.path));
    QVERIFY(!e.editor->cmdSaveMAP->isEnabled());
}

// End only moves the cursor, so nothing is marked. The '7' adds the star and enables Save. The '8'
// must leave the title with a single star, not a second one.
void TstFrmMAPMain::theFirstAcceptedKeyAddsOneStarAndEnablesSave()
{
    EditorRun e;
    QLineEdit *box = e.editor->Text1.at(3);
    QTest::keyClick(box, Qt::Key_End);
    QCOMPARE(e.editor->MAPChanged, int16_t(0)); // moving types nothing
    QTest::keyClick(box, '7');
    QCOMPARE(e.editor->windowTitle(), title(e.path, true));
    QVERIFY(e.editor->cmdSaveMAP->isEnabled());
    QTest::keyClick(box, '8');
    QCOMPARE(e.editor->windowTitle(), title(e.path, true));
    QVERIFY(box->text().endsWith(QLatin1String("78")));
}

// The letter and the plus sign are dropped without marking a change. MAPChanged is reset after
// clear() so that only the Backspace is measured. Losing focus then turns the empty box into "0".
void TstFrmMAPMain::otherKeysAreDiscardedAndAnEmptiedBoxBecomesZero()
{
    EditorRun e;
    QLineEdit *box = e.editor->Text1.at(0);
    const QString before = box->text();
    QTest::keyClick(box, 'a');
    QTest::keyClick(box, '+');
    QCOMPARE(box->text(), before);
    QCOMPARE(e.editor->MAPChanged, int16_t(0));
    box->clear();
    e.editor->MAPChanged = 0;
    QTest::keyClick(box, Qt::Key_Backspace); // accepted: marks changed though nothing changes
    QCOMPARE(e.editor->MAPChanged, int16_t(-1));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(box, &out);
    QCOMPARE(box->text(), QStringLiteral("0"));
}

// A NaN longitude and a latitude that needs nine digits must survive a save bit for bit, since a
// rounded text would read back as another float. tail takes the file from the record's 1112 bytes
// up to 2000; i·7 wraps in char so the bytes vary. MAPNeedSave enables Save with no edit, and an
// empty script means no message box may appear.
void TstFrmMAPMain::anUnchangedSaveKeepsEveryByte()
{
    kv::fixtures::ColorMapPlan plan = kv::fixtures::defaultColorMap(64);
    plan.Longitude = std::numeric_limits<float>::quiet_NaN();
    plan.Latitude = 16777.2168f; // nine digits: "16777.217" would read back another value
    QByteArray tail(2000 - 1112, '\0');
    for (int i = 0; i < tail.size(); ++i)
        tail[i] = char(i * 7);
    EditorRun e(plan, tail);
    const QByteArray before = kv::test::readAll(e.path);
    QCOMPARE(before.size(), 2000);
    DialogScript script;
    e.editor->MAPNeedSave();
    QTest::mouseClick(e.editor->cmdSaveMAP, Qt::LeftButton);
    QCOMPARE(kv::test::readAll(e.path), before);
    QVERIFY(script.verify());
}

// The boxes are set directly, not typed. The saved record must carry them and the unchanged
// palette, and a successful save clears the star and disables Save.
void TstFrmMAPMain::saveStoresTheBoxesAndClearsTheStar()
{
    EditorRun e;
    e.editor->Text1.at(6)->setText(QStringLiteral("2"));
    e.editor->Text1.at(7)->setText(QStringLiteral("4"));
    e.editor->Text1.at(17)->setText(QStringLiteral("-12.25"));
    QTest::mouseClick(e.editor->cmdSaveMAP, Qt::LeftButton);
    const kv::MapFileRecord saved = kv::readMapFile(e.path);
    QCOMPARE(saved.L2MapWidth, 2);
    QCOMPARE(saved.L2MapHeight, 4);
    QCOMPARE(saved.FeetBetweenL0Tiles, -12.25f);
    QCOMPARE(saved.Palette, kv::state().ColorMap.Palette);
    QCOMPARE(e.editor->windowTitle(), title(e.path));
    QCOMPARE(e.editor->MAPChanged, int16_t(0));
    QVERIFY(!e.editor->cmdSaveMAP->isEnabled());
}

// Each row puts a bad text in one box and expects its label in the message. "Longtitude" is
// spelled as the window spells it.
void TstFrmMAPMain::aBadBoxIsNamedAndNothingIsStored_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("lone minus") << 0 << "-" << "MEA Map Width";
    QTest::newRow("lone point") << 21 << "." << "Number of LODs";
    QTest::newRow("two points") << 15 << "1.2.3" << "Latitude";
    QTest::newRow("beyond 32 bits") << 13 << "12345678901" << "L5 Map Height";
    QTest::newRow("beyond single precision") << 16 << "1" + QString(40, u'0') << "Feet between MEA Points";
    QTest::newRow("pasted letters") << 20 << "12ab" << "Flags";
    QTest::newRow("fraction in a whole-number box") << 6 << "2.5" << "L2 Map Width";
    QTest::newRow("emptied whole-number box") << 3 << "" << "L0 Map Height";
    QTest::newRow("emptied real box") << 14 << "" << "Longtitude";
    QTest::newRow("two pasted lines") << 0 << "1\n2" << "MEA Map Width";
}

// Box 2 gets a good value first, so a save that stored boxes one by one before failing would show
// up in the memcmp of the whole record. The window is activated so hasFocus can hold once the bad
// box takes focus. The file, the record, the star and the enabled Save all stay as they were.
void TstFrmMAPMain::aBadBoxIsNamedAndNothingIsStored()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, label);
    EditorRun e;
    const QByteArray before = kv::test::readAll(e.path);
    const kv::MapFileRecord record = kv::state().ColorMap;
    e.editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.editor));
    e.editor->Text1.at(2)->setText(QStringLiteral("99")); // a good box before the bad one
    e.editor->Text1.at(box)->setText(text);
    DialogScript script;
    script.answerMessage(kv::MsgAnswer::OK);
    QTest::mouseClick(e.editor->cmdSaveMAP, Qt::LeftButton);
    QVERIFY(script.verify());
    QVERIFY2(script.calls().at(0).text.contains(label), qPrintable(script.calls().at(0).text));
    QCOMPARE(script.calls().at(0).title, QStringLiteral("Kelvane"));
    QVERIFY(e.editor->Text1.at(box)->hasFocus());
    QCOMPARE(kv::test::readAll(e.path), before);
    QVERIFY(std::memcmp(&kv::state().ColorMap, &record, sizeof record) == 0);
    QCOMPARE(e.editor->MAPChanged, int16_t(-1));
    QCOMPARE(e.editor->windowTitle(), title(e.path, true));
    QVERIFY(e.editor->cmdSaveMAP->isEnabled());
}

// The copy sits on a 64-unit disk that is then filled, so writing to MAPFile fails. The message
// must name the file and carry the system's "No space left on device" text. The copy must still
// match e.path, which the save never touches because it writes to MAPFile. The edits stay marked.
void TstFrmMAPMain::aFailedWriteNamesTheFileAndKeepsTheChanges()
{
    kv::test::SmallDisk disk(64);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    EditorRun e;
    const QString path = disk.path() + QStringLiteral("/theater.map");
    kv::test::writeFile(path, kv::test::readAll(e.path));
    kv::state().MAPFile = path;
    disk.fill();
    e.editor->Text1.at(0)->setText(QStringLiteral("77"));
    DialogScript script;
    script.answerMessage(kv::MsgAnswer::OK);
    QTest::mouseClick(e.editor->cmdSaveMAP, Qt::LeftButton);
    QVERIFY(script.verify());
    QVERIFY2(script.calls().at(0).text.contains(QStringLiteral("theater.map")), qPrintable(script.calls().at(0).text));
    QVERIFY2(script.calls().at(0).text.contains(QStringLiteral("No space left on device")),
             qPrintable(script.calls().at(0).text));
    QCOMPARE(kv::test::readAll(path), kv::test::readAll(e.path));
    QCOMPARE(e.editor->MAPChanged, int16_t(-1));
    QVERIFY(e.editor->windowTitle().startsWith(QLatin1Char('*')));
    QVERIFY(e.editor->cmdSaveMAP->isEnabled());
}

// Unchanged, the reload asks nothing. After an edit, "No" keeps the text and the mark. "Yes"
// reloads the file, bringing box 0 back to "4", clearing the star and disabling Save.
void TstFrmMAPMain::restoreDefaultsAsksOnlyWhenChanged()
{
    EditorRun e;
    {
        DialogScript script; // unchanged: no question
        QTest::mouseClick(e.editor->cmdRestoreDefaults, Qt::LeftButton);
    }
    e.editor->Text1.at(0)->setText(QStringLiteral("555"));
    {
        DialogScript script;
        script.answerMessage(kv::MsgAnswer::No);
        QTest::mouseClick(e.editor->cmdRestoreDefaults, Qt::LeftButton);
        QVERIFY(script.verify());
        QCOMPARE(script.calls().at(0).title, QStringLiteral("Confirm"));
        QCOMPARE(e.editor->Text1.at(0)->text(), QStringLiteral("555"));
        QCOMPARE(e.editor->MAPChanged, int16_t(-1));
    }
    DialogScript script;
    script.answerMessage(kv::MsgAnswer::Yes);
    QTest::mouseClick(e.editor->cmdRestoreDefaults, Qt::LeftButton);
    QCOMPARE(e.editor->Text1.at(0)->text(), QStringLiteral("4"));
    QCOMPARE(e.editor->MAPChanged, int16_t(0));
    QCOMPARE(e.editor->windowTitle(), title(e.path));
    QVERIFY(!e.editor->cmdSaveMAP->isEnabled());
}

// With the file deleted, the answer "Yes" leads to a failed read whose second message names the
// file. The typed 555, the mark and the star all stay, and the reload does not recreate the file.
void TstFrmMAPMain::restoreDefaultsKeepsTheEditsWhenTheReadFails()
{
    EditorRun e;
    e.editor->Text1.at(0)->setText(QStringLiteral("555"));
    QFile::remove(e.path);
    DialogScript script;
    script.answerMessage(kv::MsgAnswer::Yes).answerMessage(kv::MsgAnswer::OK);
    QTest::mouseClick(e.editor->cmdRestoreDefaults, Qt::LeftButton);
    QVERIFY(script.verify());
    QVERIFY(script.calls().at(1).text.contains(QStringLiteral("theater.map")));
    QCOMPARE(e.editor->Text1.at(0)->text(), QStringLiteral("555"));
    QCOMPARE(e.editor->MAPChanged, int16_t(-1));
    QCOMPARE(e.editor->windowTitle(), title(e.path, true));
    QVERIFY(!QFile::exists(e.path));
}

// Unchanged, Open goes straight to the file dialog with its title and filter text. The new file's
// values replace the old ones, for example entry 9 shows (1, 2, 3). With an edit, "No" stops
// before any file dialog. "Yes" and a file reload it, yet the star stays.
void TstFrmMAPMain::openAsksAboutChangesAndReadsBeforeTakingTheFile()
{
    EditorRun e;
    kv::fixtures::ColorMapPlan other = kv::fixtures::defaultColorMap(256);
    other.Palette[9] = {1, 2, 3, 4};
    const QString otherPath = e.run.scratch(QStringLiteral("other")) + QStringLiteral("/Other.MAP");
    kv::test::writeFile(otherPath, kv::fixtures::encodeColorMap(other));
    {
        DialogScript script; // unchanged: straight to the dialog
        script.answerOpenFile(otherPath);
        e.editor->mnuOpen->trigger();
        QVERIFY(script.verify());
        QCOMPARE(script.calls().at(0).title, QStringLiteral("Select MAP File"));
        QCOMPARE(script.calls().at(0).file.filter, QStringLiteral("MAP Files (*.map )|*.map"));
    }
    QCOMPARE(kv::state().MAPFile, otherPath);
    QCOMPARE(e.editor->Text1.at(6)->text(), QStringLiteral("16"));
    QCOMPARE(kv::backColor(e.editor->Command1.at(9)), color(1, 2, 3));
    QCOMPARE(e.editor->MAPChanged, int16_t(0));

    e.editor->Text1.at(0)->setText(QStringLiteral("555"));
    {
        DialogScript script;
        script.answerMessage(kv::MsgAnswer::No); // keeps the edits: no file dialog
        e.editor->mnuOpen->trigger();
        QVERIFY(script.verify());
        QCOMPARE(e.editor->Text1.at(0)->text(), QStringLiteral("555"));
    }
    DialogScript script;
    script.answerMessage(kv::MsgAnswer::Yes).answerOpenFile(e.path);
    e.editor->mnuOpen->trigger();
    QVERIFY(script.verify());
    QCOMPARE(kv::state().MAPFile, e.path);
    QCOMPARE(e.editor->Text1.at(0)->text(), QStringLiteral("4"));
    QCOMPARE(e.editor->windowTitle(), title(e.path, true)); // the "*" stays after Open
}

// A 100-byte file is too short to read. The message names it, and MAPFile, the record and the
// clean title are all kept.
void TstFrmMAPMain::openKeepsEverythingWhenTheReadFails()
{
    EditorRun e;
    const QString shortFile = e.run.scratch(QStringLiteral("other")) + QStringLiteral("/short.map");
    kv::test::writeFile(shortFile, QByteArray(100, 'x'));
    const kv::MapFileRecord record = kv::state().ColorMap;
    DialogScript script;
    script.answerOpenFile(shortFile).answerMessage(kv::MsgAnswer::OK);
    e.editor->mnuOpen->trigger();
    QVERIFY(script.verify());
    QVERIFY(script.calls().at(1).text.contains(QStringLiteral("short.map")));
    QCOMPARE(script.calls().at(1).title, QStringLiteral("Kelvane"));
    QCOMPARE(kv::state().MAPFile, e.path);
    QVERIFY(std::memcmp(&kv::state().ColorMap, &record, sizeof record) == 0);
    QCOMPARE(e.editor->windowTitle(), title(e.path));
}

// The colour dialog starts from entry 5's current colour. Only R, G and B take the answer: alpha,
// read before the click, is kept, and the tooltip shows all four values.
void TstFrmMAPMain::aClickChangesOneEntryColour()
{
    EditorRun e;
    const uint8_t alpha = entry(5).A;
    DialogScript script;
    script.answerColor(uint32_t(color(10, 20, 30)));
    QTest::mouseClick(e.editor->Command1.at(5), Qt::LeftButton);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(0).initialColor, uint32_t(color(5, 250, 185)));
    QCOMPARE(entry(5), (kv::PaletteEntry{10, 20, 30, alpha}));
    QCOMPARE(kv::backColor(e.editor->Command1.at(5)), color(10, 20, 30));
    QCOMPARE(e.editor->Command1.at(5)->toolTip(), QStringLiteral("#:5 {R:10, G:20, B:30, A:%1}").arg(alpha));
    QCOMPARE(e.editor->windowTitle(), title(e.path, true));
}

// One tick of flashing shows entry 7 inverted, 16777215 − 260103 = 16517112. Cancelling the colour
// dialog must stop the flash and restore the true colour without marking a change.
void TstFrmMAPMain::cancellingTheColourDialogChangesNothingButStopsTheFlash()
{
    EditorRun e;
    e.editor->StartFlashing(7, 5, 100);
    e.editor->FlashTick();
    QCOMPARE(kv::backColor(e.editor->Command1.at(7)), 0xFFFFFF - color(7, 248, 3));
    DialogScript script;
    script.cancelColor();
    QTest::mouseClick(e.editor->Command1.at(7), Qt::LeftButton);
    QVERIFY(script.verify());
    QVERIFY(!e.editor->isFlashing());
    QCOMPARE(kv::backColor(e.editor->Command1.at(7)), color(7, 248, 3));
    QCOMPARE(e.editor->MAPChanged, int16_t(0));
}

// The dialog title and red box show entry 200. The typed "3x0-0" keeps only its digits, giving
// 300, which is clamped to 255. Green is left as 55. The 20-digit alpha is also clamped to 255.
void TstFrmMAPMain::theDetailsDialogSetsTheEntryClampedTo255()
{
    EditorRun e;
    QString shownTitle, shownRed;
    onDialog<frmMAPDet>([&](frmMAPDet *d) {
        shownTitle = d->windowTitle();
        shownRed = d->Text1->text();
        d->Text1->clear();
        QTest::keyClicks(d->Text1, QStringLiteral("3x0-0")); // letters and signs are not taken
        d->Text3->setText(QStringLiteral("0"));
        d->Text4->setText(QStringLiteral("99999999999999999999"));
        QTest::mouseClick(d->Command1, Qt::LeftButton);
    });
    rightClick(e.editor->Command1.at(200));
    QCOMPARE(shownTitle, QStringLiteral("Palete Details - #:200"));
    QCOMPARE(shownRed, QStringLiteral("200"));
    QCOMPARE(entry(200), (kv::PaletteEntry{255, 55, 0, 255}));
    QCOMPARE(kv::backColor(e.editor->Command1.at(200)), color(255, 55, 0));
    QCOMPARE(e.editor->Command1.at(200)->toolTip(), QStringLiteral("#:200 {R:255, G:55, B:0, A:255}"));
    QCOMPARE(e.editor->MAPChanged, int16_t(-1));
}

// Box 1 to 4 map to red, green, blue and alpha. The value column is used only when the text is
// taken.
void TstFrmMAPMain::theDetailsDialogRefusesATextThatIsNotAWholeNumber_data()
{
    // Pasted past the key filter; an empty message means the value is taken.
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("value");
    QTest::newRow("red: letters") << 1 << "abc" << kv::notWholeNumberText("RED") << 0;
    QTest::newRow("green: empty") << 2 << "" << kv::notWholeNumberText("GREEN") << 0;
    QTest::newRow("blue: digits then letters") << 3 << "12abc" << kv::notWholeNumberText("BLUE") << 0;
    QTest::newRow("alpha: -1 is 0") << 4 << "-1" << QString() << 0;
    QTest::newRow("alpha: two pasted lines") << 4 << "1\n2" << kv::notWholeNumberText("ALPHA") << 0;
    QTest::newRow("red: fraction") << 1 << "2.5" << kv::notWholeNumberText("RED") << 0;
    QTest::newRow("red: blanks around") << 1 << " 7 " << QString() << 7;
    QTest::newRow("blue: a line with its newline") << 3 << "8\n" << QString() << 8;
    QTest::newRow("green: above 255 is 255") << 2 << "300" << QString() << 255;
}

// Texts are pasted, which gets past the key filter, and the dialog is closed with Command2 if OK
// left it open.
void TstFrmMAPMain::theDetailsDialogRefusesATextThatIsNotAWholeNumber()
{
    QFETCH(int, box);
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    QFETCH(int, value);
    EditorRun e;
    const QByteArray fileBefore = kv::test::readAll(e.path);
    const kv::PaletteEntry before = entry(200);
    DialogScript script;
    if (!message.isEmpty())
        script.answerMessage(kv::MsgAnswer::OK);
    bool stayedOpen = false;
    onDialog<frmMAPDet>([&](frmMAPDet *d) {
        QLineEdit *boxes[4] = {d->Text1, d->Text2, d->Text3, d->Text4};
        kv::test::pasteInto(boxes[box - 1], pasted);
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        stayedOpen = d->isVisible();
        if (stayedOpen)
            QTest::mouseClick(d->Command2, Qt::LeftButton);
    });
    rightClick(e.editor->Command1.at(200));
    // Later checks rely on the scripted dialogs having matched, so the test stops here when they
    // did not.
    if (!script.verify())
        return;
    if (message.isEmpty()) {
        QVERIFY(!stayedOpen);
        kv::PaletteEntry expected = before;
        // Points box numbers 1 to 4 at R, G, B and A, so box − 1 picks the channel the paste
        // should have changed.
        uint8_t *channels[4] = {&expected.R, &expected.G, &expected.B, &expected.A};
        *channels[box - 1] = uint8_t(value);
        QCOMPARE(entry(200), expected);
        return;
    }
    // A refused text gives exactly one message and keeps the dialog open. The entry and MAPChanged
    // stay unchanged. A forced save then writing the original bytes shows the state holds nothing
    // new either.
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).text, message);
    QCOMPARE(script.calls().at(0).title, kv::kNotWholeNumberTitle);
    QVERIFY(stayedOpen);
    QCOMPARE(entry(200), before);
    QCOMPARE(e.editor->MAPChanged, int16_t(0));
    e.editor->MAPNeedSave(); // a save now writes what the editor holds
    QTest::mouseClick(e.editor->cmdSaveMAP, Qt::LeftButton);
    QCOMPARE(kv::test::readAll(e.path), fileBefore);
}

// The first dialog is confirmed so that a close treated like OK would apply stored values again.
// Closing the details dialog must leave DetailResultIndex at −1, and closing the alpha dialog must
// leave AlphaResult at −1. Entry 4 keeps R 4 and A 255, and MAPChanged stays 0 in both cases.
void TstFrmMAPMain::closingADialogCountsAsCancel()
{
    EditorRun e;
    // An OK first, so that a close that is not a cancel would apply it again.
    onDialog<frmMAPDet>([](frmMAPDet *d) { QTest::mouseClick(d->Command1, Qt::LeftButton); });
    rightClick(e.editor->Command1.at(3));
    e.editor->MAPChanged = 0;
    onDialog<frmMAPDet>([](frmMAPDet *d) {
        d->Text1->setText(QStringLiteral("1"));
        d->close();
    });
    rightClick(e.editor->Command1.at(4));
    QCOMPARE(frmMAPDet::DetailResultIndex, int16_t(-1));
    QCOMPARE(e.editor->MAPChanged, int16_t(0));
    onDialog<frmMAPSetAlpha>([](frmMAPSetAlpha *d) { QTest::mouseClick(d->Command1, Qt::LeftButton); });
    QTest::mouseClick(e.editor->Command5, Qt::LeftButton);
    e.editor->MAPChanged = 0;
    onDialog<frmMAPSetAlpha>([](frmMAPSetAlpha *d) {
        d->Text1->setText(QStringLiteral("7"));
        d->close();
    });
    QTest::mouseClick(e.editor->Command5, Qt::LeftButton);
    QCOMPARE(e.editor->AlphaResult, int16_t(-1));
    QCOMPARE(entry(4).R, uint8_t(4));
    QCOMPARE(entry(4).A, uint8_t(255));
    QCOMPARE(e.editor->MAPChanged, int16_t(0));
}

// Clicking entry 0 first makes (1, 2, 3) the last chosen colour, and the set-all dialog must start
// from it. Set-all also stops the flash on entry 9. Every one of the 256 entries and buttons gets
// (40, 50, 60) while keeping its own alpha.
void TstFrmMAPMain::setAllSameColorKeepsAlphaAndStartsFromTheLastColour()
{
    EditorRun e;
    const kv::Palette before = kv::state().ColorMap.Palette;
    DialogScript script;
    script.answerColor(uint32_t(color(1, 2, 3))).answerColor(uint32_t(color(40, 50, 60)));
    QTest::mouseClick(e.editor->Command1.at(0), Qt::LeftButton);
    e.editor->StartFlashing(9, 5, 100);
    e.editor->FlashTick();
    QTest::mouseClick(e.editor->Command2, Qt::LeftButton);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(1).initialColor, uint32_t(color(1, 2, 3)));
    QVERIFY(!e.editor->isFlashing());
    for (int i = 0; i < 256; ++i) {
        QCOMPARE(entry(i), (kv::PaletteEntry{40, 50, 60, before[std::size_t(i)].A}));
        QCOMPARE(kv::backColor(e.editor->Command1.at(i)), color(40, 50, 60));
    }
}

// A row whose alpha is −1 expects AlphaResult to stay −1, meaning no change was applied.
void TstFrmMAPMain::changeAllAlpha_data()
{
    // Typed, or pasted where a row says so; a refused text leaves the
    // dialog open, and it is then cancelled.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<bool>("refused");
    QTest::newRow("300 gives 255") << "300" << false << true << 255 << false;
    QTest::newRow("empty is refused") << "" << false << true << -1 << true;
    QTest::newRow("a long run of digits gives 255") << "123456789012345678901234567890" << false << true << 255
                                                    << false;
    QTest::newRow("17") << "17" << false << true << 17 << false;
    QTest::newRow("Cancel changes nothing") << "5" << false << false << -1 << false;
    QTest::newRow("pasted letters are refused") << "abc" << true << true << -1 << true;
    QTest::newRow("pasted digits then letters are refused") << "12abc" << true << true << -1 << true;
    QTest::newRow("pasted -1 gives 0") << "-1" << true << true << 0 << false;
    QTest::newRow("pasted blanks around") << " 9 " << true << true << 9 << false;
}

// A refused text is handled like a cancel for the checks below: ok becomes false, every entry
// keeps its alpha, and MAPChanged stays 0. The dialog always opens showing "255".
void TstFrmMAPMain::changeAllAlpha()
{
    QFETCH(QString, typed);
    QFETCH(bool, paste);
    QFETCH(bool, ok);
    QFETCH(int, alpha);
    QFETCH(bool, refused);
    EditorRun e;
    const kv::Palette before = kv::state().ColorMap.Palette;
    QString shown;
    DialogScript script;
    if (refused)
        script.answerMessage(kv::MsgAnswer::OK);
    onDialog<frmMAPSetAlpha>([&](frmMAPSetAlpha *d) {
        shown = d->Text1->text();
        if (paste) {
            kv::test::pasteInto(d->Text1, typed);
        } else {
            d->Text1->clear();
            QTest::keyClicks(d->Text1, typed);
        }
        QTest::mouseClick(ok ? d->Command1 : d->Command2, Qt::LeftButton);
        if (d->isVisible())
            QTest::mouseClick(d->Command2, Qt::LeftButton);
    });
    QTest::mouseClick(e.editor->Command5, Qt::LeftButton);
    if (!script.verify())
        return;
    if (refused) {
        QCOMPARE(script.calls().at(0).text, kv::notWholeNumberText("Common Alpha"));
        QCOMPARE(script.calls().at(0).title, kv::kNotWholeNumberTitle);
        ok = false;
    }
    QCOMPARE(shown, QStringLiteral("255"));
    QCOMPARE(e.editor->AlphaResult, int16_t(alpha));
    for (int i = 0; i < 256; ++i) {
        kv::PaletteEntry expected = before[std::size_t(i)];
        if (ok)
            expected.A = uint8_t(alpha);
        QCOMPARE(entry(i), expected);
    }
    QCOMPARE(e.editor->Command1.at(0)->toolTip().endsWith(QStringLiteral("A:%1}").arg(ok ? alpha : 255)), true);
    QCOMPARE(e.editor->MAPChanged, int16_t(ok ? -1 : 0));
}

// The export is made while entry 7 shows its inverted flash colour. ACT stores 3 bytes per entry,
// so bytes 21 to 23 must hold entry 7's true (7, 248, 3). A save during a flash must also write
// the true colour, stop the flash and restore the button.
void TstFrmMAPMain::saveAndExportWhileFlashingHoldTheEntryColour()
{
    EditorRun e;
    const QString act = e.run.scratch(QStringLiteral("palettes")) + QStringLiteral("/flash.act");
    e.editor->StartFlashing(7, 5, 100);
    e.editor->FlashTick();
    DialogScript script;
    script.answerSaveFile(act, 1);
    QTest::mouseClick(e.editor->Command3, Qt::LeftButton);
    QVERIFY(script.verify());
    QCOMPARE(kv::test::readAll(act).mid(21, 3), QByteArray("\x07\xF8\x03", 3));

    e.editor->StartFlashing(7, 5, 100);
    e.editor->FlashTick();
    e.editor->MAPNeedSave();
    QTest::mouseClick(e.editor->cmdSaveMAP, Qt::LeftButton);
    QCOMPARE(kv::readMapFile(e.path).Palette[7], (kv::PaletteEntry{7, 248, 3, entry(7).A}));
    QVERIFY(!e.editor->isFlashing());
    QCOMPARE(kv::backColor(e.editor->Command1.at(7)), color(7, 248, 3));
}

// Three exports go through one dialog. The second call must start on type 2 and the previous name,
// which shows the dialog's last choice carries over. The type, not the extension, decides the
// format: the PAL under .act starts with "RIFF", and the ACT is 256 × 3 = 768 bytes.
void TstFrmMAPMain::paletteFilesRoundTripThroughTheWindow()
{
    EditorRun e;
    const QString folder = e.run.scratch(QStringLiteral("palettes"));
    const kv::Palette original = kv::state().ColorMap.Palette;
    DialogScript script;
    // PAL (named .act: the type decides), ACT, BMP out; then in again over
    // changed colours and alpha.
    script.answerSaveFile(folder + QStringLiteral("/pal.act"), 2)
        .answerSaveFile(folder + QStringLiteral("/colors.act"), 1)
        .answerSaveFile(folder + QStringLiteral("/colors.bmp"), 3);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(e.editor->Command3, Qt::LeftButton);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(0).title, QStringLiteral("Save As"));
    QCOMPARE(script.calls().at(0).file.filter,
             QStringLiteral("ACT File (*.act)|*.act|PAL File (*.pal)|*.pal|Bitmap (*.bmp)|*.bmp"));
    QCOMPARE(script.calls().at(1).file.filterIndex, 2); // the dialog keeps its last type and name
    QCOMPARE(script.calls().at(1).file.fileName, folder + QStringLiteral("/pal.act"));
    QCOMPARE(kv::test::readAll(folder + QStringLiteral("/pal.act")).left(4), QByteArray("RIFF"));
    QCOMPARE(kv::test::readAll(folder + QStringLiteral("/colors.act")).size(), 768);

    struct Case {
        QString file;
        int type;
        bool alphaFromFile;
    };
    // Before each import every entry is set to (9, 9, 9, 3). Only the PAL import must restore
    // alpha; ACT and BMP bring colours only, so alpha stays 3. Each import marks the map changed.
    for (const Case &c : {Case{QStringLiteral("/pal.act"), 2, true}, Case{QStringLiteral("/colors.act"), 1, false},
                          Case{QStringLiteral("/colors.bmp"), 3, false}}) {
        for (int i = 0; i < 256; ++i) {
            kv::state().ColorMap.Palette[std::size_t(i)] = {9, 9, 9, 3};
            kv::setBackColor(e.editor->Command1.at(i), color(9, 9, 9));
        }
        e.editor->MAPChanged = 0;
        DialogScript in;
        in.answerOpenFile(folder + c.file, c.type);
        QTest::mouseClick(e.editor->Command4, Qt::LeftButton);
        QVERIFY(in.verify());
        QCOMPARE(in.calls().at(0).title, QStringLiteral("Open"));
        for (int i = 0; i < 256; ++i) {
            const kv::PaletteEntry &o = original[std::size_t(i)];
            QCOMPARE(entry(i), (kv::PaletteEntry{o.R, o.G, o.B, c.alphaFromFile ? o.A : uint8_t(3)}));
            QCOMPARE(kv::backColor(e.editor->Command1.at(i)), color(o.R, o.G, o.B));
        }
        QCOMPARE(e.editor->MAPChanged, int16_t(-1));
    }
}

// 767 bytes is one short of a 768-byte ACT, so the import is refused with a message naming the
// file. The palette, button 0's (0, 255, 0) and the clean mark are kept.
void TstFrmMAPMain::aBadImportChangesNothing()
{
    EditorRun e;
    const QString shortAct = e.run.scratch(QStringLiteral("palettes")) + QStringLiteral("/short.act");
    kv::test::writeFile(shortAct, QByteArray(767, '\x11'));
    const kv::Palette before = kv::state().ColorMap.Palette;
    DialogScript script;
    script.answerOpenFile(shortAct, 1).answerMessage(kv::MsgAnswer::OK);
    QTest::mouseClick(e.editor->Command4, Qt::LeftButton);
    QVERIFY(script.verify());
    QVERIFY(script.calls().at(1).text.contains(QStringLiteral("short.act")));
    QCOMPARE(script.calls().at(1).title, QStringLiteral("Kelvane"));
    QCOMPARE(kv::state().ColorMap.Palette, before);
    QCOMPARE(kv::backColor(e.editor->Command1.at(0)), color(0, 255, 0));
    QCOMPARE(e.editor->MAPChanged, int16_t(0));
}

// The button text keeps its two spaces, and the accessible name keeps the window's spelling
// "Longtitude". The help label must start with the click help and end with the alpha warning. Each
// tooltip lists the entry's four channels.
void TstFrmMAPMain::theLabelsAndTipsSayWhatTheButtonsDo()
{
    EditorRun e;
    QCOMPARE(e.editor->Command5->text(), QStringLiteral("Change  all Alpha"));
    QCOMPARE(e.editor->Command1.at(17)->accessibleName(), QStringLiteral("Palette entry 17"));
    QCOMPARE(e.editor->Text1.at(14)->accessibleName(), QStringLiteral("Longtitude"));
    QVERIFY(e.editor->Label4->text().startsWith(QStringLiteral("Left click: Change color.\nRight click: See details.\n")));
    QVERIFY(e.editor->Label4->text().endsWith(
        QStringLiteral("WARNING\nNo alpha data are exported or imported with BMP or ACT format (only with PAL format).")));
    const kv::PaletteEntry &p = entry(5);
    QCOMPARE(e.editor->Command1.at(5)->toolTip(),
             QStringLiteral("#:5 {R:%1, G:%2, B:%3, A:%4}").arg(p.R).arg(p.G).arg(p.B).arg(p.A));
}

// Creates the application and runs every private slot of TstFrmMAPMain in order, each data row
// separately.
QTEST_MAIN(TstFrmMAPMain)
#include "tst_frmmapmain.moc"
