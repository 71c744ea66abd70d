// The rebuild tool's window on a loaded theater of MapWidth 128, offscreen,
// through its named controls: its controls and texts, the bars, the source
// pick's messages, both runs with their statuses and debug lines, unsaved
// edits through the reload, the stop question and a refused or failed run.
#include "core/debuglog.h"
#include "core/levelpair.h"
#include "platform/filefilter.h"
#include "rebuild/theaterbuilder.h"
#include "rebuild/ui/frmkvrebiuldtheater.h"
#include "tests/fixtures/fixturefile.h"
#include "tests/fixtures/levelpairs.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/pastetext.h"
#include "tests/windows/tst_frmkvmain_fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QRadioButton>
#include <QSet>

using kv::test::click;

namespace {

// The tool the menu opens now: an earlier test's may still be waiting for
// its deletion, with other values in its boxes.
FrmKVRebiuldTheater *openTool(kv::test::LoadedEditor &e)
{
    // Snapshots every top-level widget before the menu fires, so the first rebuild tool found
    // afterwards that is not in the snapshot is the one this trigger made; if the menu makes none,
    // the function returns nullptr and the callers' QVERIFY or first use of the pointer fails.
    QSet<QWidget *> before;
    for (QWidget *w : QApplication::topLevelWidgets())
        before.insert(w);
    e.main->mnuRebuildTheater->trigger();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *tool = qobject_cast<FrmKVRebiuldTheater *>(w); tool && !before.contains(w))
            return tool;
    return nullptr;
}

QString terrainOf(const kv::test::LoadedEditor &e)
{
    // The terrain folder is the folder holding the loaded L2 file; the runs write their Lx and Ox
    // files there, so the tests snapshot and inspect it.
    return QFileInfo(e.theater.L2Path).absolutePath();
}

// An ELV source of side 4 × MapWidth beside the theater.
QString writeElv(const kv::test::LoadedEditor &e, int side, int16_t height = 40)
{
    // Each call writes MASTER.ELV in the theater folder, so a later call replaces the earlier
    // file. It holds side × side heights that are all the same value: side 512 fits a MapWidth of
    // 128, and side 256 fits a MapWidth of 64.
    const QString path = QDir(e.theater.Folder).filePath("MASTER.ELV");
    kv::fixtures::writeElvFile(path, std::vector<int16_t>(std::size_t(side) * side, height));
    return path;
}

// Filter 1 goes with L0 paths and filter 2 with ELV paths, following the order of the dialog's
// list checked in thePickSaysWhatIsWrong.
void pick(FrmKVRebiuldTheater *tool, const QString &path, int filter)
{
    // The script has to outlive the click, because the browse button opens its dialog during the
    // click; the script is dropped when the function returns.
    kv::test::DialogScript script;
    script.answerOpenFile(path, filter);
    click(tool->cmdBrowse);
}

} // namespace

// Each slot builds its own LoadedEditor and opens a fresh tool. No state is carried from one test
// to the next except windows still waiting for deletion, which openTool skips.
class TstFrmKVRebiuldTheater : public QObject {
    Q_OBJECT
private slots:
    void showsEveryControlAsDesigned();
    void barsShowTheLeftPartOfTheirPicture_data();
    void barsShowTheLeftPartOfTheirPicture();
    void theFarTileSizeTakesDigitsOnly();
    void thePickSaysWhatIsWrong_data();
    void thePickSaysWhatIsWrong();
    void theTileCodeRunWritesL0AndL1();
    void theElevationRunReportsAndReloadsKeepingUnsavedEdits();
    void stoppingChangesNoFileAndClosesOnceTheRunHasUnwound();
    void aFailedRunSaysWhyAndLeavesTheWindowUsable();
    void aMapWidthNotAMultipleOf128IsRefused();
    void theTickedRunWritesTheCoarseLevelsAndTheFarTiles();
    void aTickedRunRefusesABadSizeOrWidthBeforeWriting_data();
    void aTickedRunRefusesABadSizeOrWidthBeforeWriting();
};

void TstFrmKVRebiuldTheater::showsEveryControlAsDesigned()
{
    // The argument is the theater's MapWidth; 128 is the width the runs accept, and 64 is used
    // where a refusal is expected.
    kv::test::LoadedEditor e(128);
    FrmKVRebiuldTheater *tool = openTool(e);
    QVERIFY(tool);
    QCOMPARE(tool->windowTitle(), "Rebuild Theater");
    QCOMPARE(tool->size(), QSize(451, 503));
    QCOMPARE(tool->findChild<QPushButton *>("cmdExit")->geometry(), QRect(193, 472, 66, 24));
    QCOMPARE(tool->findChild<QGroupBox *>("Frame1")->title(), "Create Lx Files && fartiles");
    QCOMPARE(tool->findChild<QGroupBox *>("Frame2")->title(), "Fix Elevation data in all Lx Files");
    // The check matches the caption's spelling, including "allready", so the expected text must
    // follow any change to that caption.
    QVERIFY(tool->findChild<QLabel *>("lblWithThis")->text().contains("build allready exists, it will be overwritten. \n"));
    QVERIFY(tool->findChild<QLabel *>("lblWithThis2")->text().contains("will be replace by a master"));
    QCOMPARE(tool->findChild<QLabel *>("lblElevationFile")->text(), "Elevation File: NONE SELECTED");
    QCOMPARE(tool->findChild<QLineEdit *>("txtFarSize")->text(), "32");
    QVERIFY(tool->findChild<QCheckBox *>("chkMakeL3")->isEnabled());
    QVERIFY(!tool->findChild<QCheckBox *>("chkMakeL3")->isChecked());
    QVERIFY(!tool->findChild<QPushButton *>("cmdStartElv")->isEnabled());
    QVERIFY(tool->findChild<QRadioButton *>("Option1(0)")->isChecked());
    QCOMPARE(tool->findChild<QRadioButton *>("Option1(1)")->text(), "Simple Mean");
    const QString folder = terrainOf(e) + QLatin1Char('/');
    QCOMPARE(tool->lblLxFolder->text(), "Lx Folder: " + folder);
    // The tool tip is registered on the label's parent widget, and its text is the label's whole
    // caption.
    QCOMPARE(tool->ToolTip.ToolText(tool->lblLxFolder->parentWidget()), tool->lblLxFolder->text());
    QCOMPARE(tool->ToolTip.ToolText(tool->lblTextureFolder->parentWidget()), tool->lblTextureFolder->text());
    // These controls are only checked to exist by object name; QVERIFY2 reports the name that is
    // missing.
    for (const char *name : {"PB1", "PB2", "LblStatus", "Label2", "lblTime", "PicFT", "PicFTN"})
        QVERIFY2(tool->findChild<QWidget *>(name), name);
    // Only the frames' captions are large and bold; their controls are not.
    QVERIFY(tool->findChild<QGroupBox *>("Frame1")->font().bold());
    // 8.25 points is the largest size allowed here; any control in this list that is bold or
    // larger fails with its name.
    for (const char *name : {"lblWithThis", "lblLxFolder", "Label1", "chkMakeL3", "lblWithThis2", "Option1(1)"}) {
        const QFont f = tool->findChild<QWidget *>(name)->font();
        QVERIFY2(!f.bold() && f.pointSizeF() <= 8.25, name);
    }
    // The check box's words all show, on the lines its height holds.
    const QCheckBox *l3 = tool->findChild<QCheckBox *>("chkMakeL3");
    QCOMPARE(l3->text().simplified(), "Make L3-L5 and fartiles (very slow, 3-5 hours!!!).");
    QCOMPARE(l3->accessibleName(), "Make L3-L5 and fartiles (very slow, 3-5 hours!!!).");
    // Every line of the check box's text must be narrower than the box. Its breaks times the line
    // spacing must be less than the height: with 2 breaks and a 13-pixel spacing, the box must be
    // taller than 26 pixels.
    for (const QString &line : l3->text().split('\n'))
        QVERIFY2(l3->fontMetrics().horizontalAdvance(line) < l3->width(), qPrintable(line));
    QVERIFY(l3->text().count('\n') * l3->fontMetrics().lineSpacing() < l3->height());
    const QLabel *label1 = tool->findChild<QLabel *>("Label1");
    QCOMPARE(label1->text(), "Fartile Size (default 32x32 px):");
    QVERIFY(label1->fontMetrics().horizontalAdvance(label1->text()) <= label1->width());
    // The long texts end above the controls under them, whatever font
    // stands in for Tahoma.
    for (const auto &[text, below] : {std::pair{"lblWithThis", "lblLxFolder"}, {"lblWithThis2", "lblElevationFile"}}) {
        const QLabel *l = tool->findChild<QLabel *>(text);
        // The 100000-pixel height lets only the label's width decide where the text wraps, so
        // used.height() is the height of the wrapped text as drawn.
        const QRect used = l->fontMetrics().boundingRect(QRect(0, 0, l->width(), 100000),
                                                         Qt::TextWordWrap | Qt::AlignLeft, l->text());
        const QWidget *next = tool->findChild<QWidget *>(below);
        // Maps the bottom of the text and the top of the next control into the tool's coordinates,
        // so labels in different parents can be compared.
        QVERIFY2(l->mapTo(tool, QPoint(0, used.height())).y() <= next->mapTo(tool, QPoint(0, 0)).y(), text);
    }
}

void TstFrmKVRebiuldTheater::barsShowTheLeftPartOfTheirPicture_data()
{
    // Each row gives a value, a maximum and the expected pixmap width. A full bar is 425 pixels,
    // so half is 425 × 5 / 10 = 212.5, which the tool must round to 213. A maximum of 0 must give
    // an empty bar and not a division by zero.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("pixels");
    QTest::newRow("a maximum of 0 draws an empty bar") << 0 << 0 << 0;
    QTest::newRow("empty") << 0 << 10 << 0;
    QTest::newRow("half") << 5 << 10 << 213;
    QTest::newRow("full") << 10 << 10 << 425;
}

void TstFrmKVRebiuldTheater::barsShowTheLeftPartOfTheirPicture()
{
    QFETCH(int, value);
    QFETCH(int, max);
    QFETCH(int, pixels);
    kv::test::LoadedEditor e(128);
    FrmKVRebiuldTheater *tool = openTool(e);
    // The maximum is set before the value, as the tool's callers do; the value is measured against
    // the maximum in force.
    tool->SetPB1_Max(max);
    tool->SetPB1_val(value);
    QCOMPARE(tool->PB1->pixmap().width(), pixels);
    // The bar shows the left part of its picture by cutting the pixmap, not by stretching a full
    // one, so scaled contents must stay off.
    QVERIFY(!tool->PB1->hasScaledContents());
}

void TstFrmKVRebiuldTheater::theFarTileSizeTakesDigitsOnly()
{
    kv::test::LoadedEditor e(128);
    FrmKVRebiuldTheater *tool = openTool(e);
    // A focus-in by mouse must select the whole "32", so the keys typed next replace it rather
    // than append to it.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(tool->txtFarSize, &focus);
    QCOMPARE(tool->txtFarSize->selectedText(), "32");
    // Of "6a 4-", only the digits are kept, giving "64"; the letter, space and minus sign are
    // dropped.
    QTest::keyClicks(tool->txtFarSize, "6a 4-");
    QCOMPARE(tool->txtFarSize->text(), "64");
    QTest::keyClick(tool->txtFarSize, Qt::Key_Backspace);
    QCOMPARE(tool->txtFarSize->text(), "6");
}

void TstFrmKVRebiuldTheater::thePickSaysWhatIsWrong_data()
{
    // Empty message and title columns mean no message box is expected. Otherwise the box's text
    // and title are compared, with "<folder>" replaced by the theater folder in native separators.
    QTest::addColumn<QString>("source"); // cancel, elv, short elv, l0, l0 without o0
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::newRow("cancelled") << "cancel" << "" << "";
    QTest::newRow("an ELV of the theater's side") << "elv" << "" << "";
    QTest::newRow("an ELV of another side") << "short elv" << "The size of L0 file doesn't appear to be valid for this theater" << "Error!";
    QTest::newRow("an L0 without its O0") << "l0 without o0" << ".O0 File not found" << "Error...";
    QTest::newRow("an L0 whose O0 is a FIFO") << "l0 with FIFO o0" << "\"<folder>/lone.o0\" is not a regular file" << "Error...";
    QTest::newRow("an ELV that is a folder") << "folder elv" << "\"<folder>/folder.elv\" is not a regular file" << "Error...";
    QTest::newRow("an L0 of another map") << "small l0" << "The size of L0 file doesn't appear to be valid for this theater" << "Error!";
}

void TstFrmKVRebiuldTheater::thePickSaysWhatIsWrong()
{
    QFETCH(QString, source);
    QFETCH(QString, message);
    QFETCH(QString, title);
    kv::test::LoadedEditor e(128);
    FrmKVRebiuldTheater *tool = openTool(e);
    // The cancel row also expects NONE SELECTED afterwards, so cancelling clears the earlier pick
    // just as a failed pick does.
    pick(tool, writeElv(e, 512), 2); // an earlier good pick is cleared by a failed one
    QVERIFY(tool->cmdStartElv->isEnabled());
    const QString folder = e.theater.Folder;
    QString path;
    // Filter 1 is the L0 filter; the rows below that use ELV paths switch to 2.
    int filter = 1;
    if (source == "elv" || source == "short elv") {
        path = writeElv(e, source == "elv" ? 512 : 256);
        filter = 2;
    } else if (source == "l0 without o0") {
        path = QDir(folder).filePath("lone.l0");
        // Opening a temporary QFile for writing creates an empty lone.l0, closed when the
        // temporary is destroyed, with no lone.o0 beside it.
        QFile(path).open(QIODevice::WriteOnly);
    } else if (source == "l0 with FIFO o0") {
        path = QDir(folder).filePath("lone.l0");
        QFile(path).open(QIODevice::WriteOnly);
        // An O0 that exists but is a FIFO must be refused as not a regular file, not opened and
        // read.
        kv::fixtures::putNonFileAt(QDir(folder).filePath("lone.o0"), "FIFO");
    } else if (source == "folder elv") {
        path = QDir(folder).filePath("folder.elv");
        kv::fixtures::putNonFileAt(path, "folder");
        filter = 2;
    } else if (source == "small l0") {
        // A level-0 pair of width 64 with default posts, named SMALL.L0 and SMALL.O0, does not fit
        // this 128-wide theater; .L is the path of its L file.
        path = kv::fixtures::writeLevelPair(folder, 0, 64, [](int, int) { return kv::LxPost{}; }, {}, "SMALL.L0", "SMALL.O0").L;
    }
    kv::test::DialogScript script;
    if (source == "cancel")
        script.cancelOpenFile();
    else
        script.answerOpenFile(path, filter);
    // A second scripted answer is added only when a message box is expected, which the count of
    // two calls below confirms.
    if (!message.isEmpty())
        script.answerMessage(kv::MsgAnswer::OK);
    click(tool->cmdBrowse);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().size(), message.isEmpty() ? 1 : 2);
    // The types as the dialog lists them: one pattern each (it matches
    // names in any letter case).
    QCOMPARE(kv::qtNameFilters(script.calls().at(0).file.filter), (QStringList{"L0 Files (*.l0)", "ELV files (*.elv)"}));
    if (!message.isEmpty()) {
        QCOMPARE(script.calls().at(1).text, QString(message).replace("<folder>", QDir::toNativeSeparators(folder)));
        QCOMPARE(script.calls().at(1).title, title);
    }
    // Only an ELV of side 512 is a good pick. Every other row, cancel included, must leave the
    // caption at NONE SELECTED and the elevation start button disabled.
    const bool chosen = source == "elv";
    const QString caption = chosen ? "Elevation File: " + path : "Elevation File: NONE SELECTED";
    QCOMPARE(tool->lblElevationFile->text(), caption);
    QCOMPARE(tool->ToolTip.ToolText(tool->lblElevationFile->parentWidget()), caption);
    QCOMPARE(tool->cmdStartElv->isEnabled(), chosen);
}

void TstFrmKVRebiuldTheater::theTileCodeRunWritesL0AndL1()
{
    kv::test::LoadedEditor e(128);
    FrmKVRebiuldTheater *tool = openTool(e);
    // With chkMakeL3 unticked, the start button writes only L0 and L1.
    click(tool->cmdStart);
    QCOMPARE(tool->LblStatus->text(), "All done...");
    // 48 is 32 + 16, the sides of the O0 and O1 grids whose byte sizes are checked below at 4
    // bytes per cell.
    QCOMPARE(tool->PB2Max, 48);
    QCOMPARE(tool->PB2Value, 48);
    const auto files = kv::fixtures::filesIn(terrainOf(e));
    QCOMPARE(files["theater.o0"].size(), 32 * 32 * 4);
    QCOMPARE(files["theater.o1"].size(), 16 * 16 * 4);
    QVERIFY(tool->Frame1->isEnabled());
    // This run does not reload, so the editor's map must not have been redrawn.
    QCOMPARE(e.redraws->count(), 0);
}

void TstFrmKVRebiuldTheater::theElevationRunReportsAndReloadsKeepingUnsavedEdits()
{
    kv::test::LoadedEditor e(128);
    // Debug output is turned on before the run, so the reload's LoadLFile lines reach Debug.txt in
    // the program folder.
    kv::state().DebugOn = -1;
    kv::DebugStart(kv::state().AppPath, true);
    FrmKVRebiuldTheater *tool = openTool(e);
    pick(tool, writeElv(e, 512, 40), 2);
    // An unsaved edit of the map.
    kv::state().LxArr[300].TileOffset = 4;
    e.main->L2NeedSave();
    QStringList statuses;
    // The hook runs on each row of a run, so statuses records each status once, at the first row
    // where it shows.
    tool->onSegmentRow = [&] {
        if (statuses.isEmpty() || statuses.last() != tool->LblStatus->text())
            statuses << tool->LblStatus->text();
    };
    click(tool->cmdStartElv);
    // The status after the run returns is added, as no row follows it.
    statuses << tool->LblStatus->text();
    QCOMPARE(statuses, (QStringList{"Reading Elevation data...", "Saving L0 File...", "Saving L1 File...",
                                    "Saving L2 File...", "Saving L3 File...", "Saving L4 File...", "Saving L5 File...",
                                    "Reloading Map...", "All done..."}));
    QCOMPARE(tool->PB2Value, tool->PB2Max);
    QCOMPARE(kv::state().LxArr[300].TileOffset, 4);
    QCOMPARE(kv::state().LxArr[300].Elevation, int16_t(40));
    QVERIFY(e.main->L2Changed);
    kv::DebugStop();
    QFile log(e.run.programFile("Debug.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    QStringList lines;
    // Reading from the last "Opened L&O Files..." skips earlier loads in the same log. The
    // "Redimed LxArr, 1 to 16384" line expected below is 128 × 128 posts.
    for (const QString &line : text.mid(text.lastIndexOf("Opened L&O Files...")).split("\r\n", Qt::SkipEmptyParts))
        if (!line.startsWith("Debug Terminated"))
            lines << line;
    QCOMPARE(lines.mid(0, 6), (QStringList{"Opened L&O Files...", "MapWidth is 128", "Redimed LxArr, 1 to 16384",
                                 "Loaded L&O Files...", "Closed L&O Files...", "Exiting LoadLFile..."}));
}

void TstFrmKVRebiuldTheater::stoppingChangesNoFileAndClosesOnceTheRunHasUnwound()
{
    kv::test::LoadedEditor e(128);
    // A QPointer turns null when the tool is deleted, so the check inside the hook and the one
    // after flushDeletes can see the deletion without touching a freed window.
    QPointer<FrmKVRebiuldTheater> tool = openTool(e);
    pick(tool, writeElv(e, 512, 40), 2);
    const auto before = kv::fixtures::filesIn(terrainOf(e));
    kv::test::DialogScript script;
    // The first exit click, at row 10, is answered No and the run goes on. The second, at row 20,
    // is answered Yes and stops it.
    script.answerMessage(kv::MsgAnswer::No).answerMessage(kv::MsgAnswer::Yes);
    int rows = 0;
    tool->onSegmentRow = [&] {
        if (++rows == 10 || rows == 20)
            tool->cmdExit->click();
        QVERIFY(tool); // never deleted under its own loop
    };
    click(tool->cmdStartElv);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().size(), 2);
    QCOMPARE(script.calls().at(0).text, "Stop the rebuild? No file will be changed.");
    QCOMPARE(script.calls().at(0).title, "Confirm");
    // Exactly 20 rows means no row ran after the stop was confirmed.
    QCOMPARE(rows, 20);
    // Runs the deferred deletions, so the tool is deleted only after its run's loop has unwound,
    // while the main window stays.
    kv::test::flushDeletes();
    QVERIFY(tool.isNull());
    QVERIFY(e.main->isVisible());
    QCOMPARE(kv::fixtures::filesIn(terrainOf(e)), before);
}

void TstFrmKVRebiuldTheater::aFailedRunSaysWhyAndLeavesTheWindowUsable()
{
    kv::test::LoadedEditor e(128);
    FrmKVRebiuldTheater *tool = openTool(e);
    const QString terrain = terrainOf(e);
    // An O4 that does not fit its level.
    kv::fixtures::writeLevelPair(terrain, 4, 128, [](int, int) { return kv::LxPost{}; });
    QFile::resize(QDir(terrain).filePath("theater.o4"), 8);
    pick(tool, writeElv(e, 512, 40), 2);
    const auto before = kv::fixtures::filesIn(terrain);
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::OK);
    click(tool->cmdStartElv);
    QVERIFY(script.verify());
    QVERIFY2(script.calls().at(0).text.contains("theater.o4"), qPrintable(script.calls().at(0).text));
    QCOMPARE(tool->LblStatus->text(), "Stopped: no file was changed.");
    QVERIFY(tool->Frame2->isEnabled() && tool->cmdStartElv->isEnabled());
    QCOMPARE(kv::fixtures::filesIn(terrain), before);
}

void TstFrmKVRebiuldTheater::aMapWidthNotAMultipleOf128IsRefused()
{
    // The 256-side ELV fits a width of 64, so the pick succeeds and the refusal can only come from
    // the width check at the start of the run.
    kv::test::LoadedEditor e(64);
    FrmKVRebiuldTheater *tool = openTool(e);
    pick(tool, writeElv(e, 256), 2);
    const auto before = kv::fixtures::filesIn(terrainOf(e));
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::OK);
    click(tool->cmdStartElv);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(0).text, "Levels L3 to L5 need a map width that is a multiple of 128; this theater's is 64.");
    QCOMPARE(script.calls().at(0).title, "Error!");
    QCOMPARE(kv::fixtures::filesIn(terrainOf(e)), before);
}

void TstFrmKVRebiuldTheater::theTickedRunWritesTheCoarseLevelsAndTheFarTiles()
{
    kv::test::LoadedEditor e(128);
    FrmKVRebiuldTheater *tool = openTool(e);
    tool->chkMakeL3->setChecked(true);
    QStringList statuses;
    // Same recording as in the elevation run; here it shows the fartile batches alternating
    // between making and compressing.
    tool->onSegmentRow = [&] {
        if (statuses.isEmpty() || statuses.last() != tool->LblStatus->text())
            statuses << tool->LblStatus->text();
    };
    click(tool->cmdStart);
    statuses << tool->LblStatus->text();
    QCOMPARE(statuses, (QStringList{"Saving L0 File...", "Saving L1 File...", "Saving L3 File and computing fartiles...",
                                    "Saving L4 File and computing fartiles...", "Saving L5 File and computing fartiles...",
                                    "Making the fartiles, please be patient...",
                                    "Compressing DDS images, please be patient...",
                                    "Making the fartiles, please be patient...",
                                    "Compressing DDS images, please be patient...",
                                    "Making the fartiles, please be patient...", "All done..."}));
    // Two batches: the estimate from the second on.
    QVERIFY2(tool->lblTime->text().startsWith("About "), qPrintable(tool->lblTime->text()));
    // 55 rows: 32 and 16 for L0 and L1, then 4, 2 and 1 for L3 to L5. L5's single cell matches the
    // 4-byte O5 checked below.
    QCOMPARE(tool->PB2Max, 32 + 16 + 4 + 2 + 1);
    QCOMPARE(tool->PB2Value, tool->PB2Max);
    QCOMPARE(tool->Label2->text(), "FT: 0");
    const int32_t count = kv::rebuild::modTheaterBuilder().FarTileCount;
    QCOMPARE(tool->PB1Value, count - 1);
    const auto textures = kv::fixtures::filesIn(QFileInfo(e.theater.TextureBinPath).absolutePath());
    // Each fartile file is 124 bytes plus 512 per far tile; with 10 tiles that is 124 + 5120 =
    // 5244 bytes.
    QCOMPARE(textures["fartiles.dds"].size(), 124 + count * 512);
    QCOMPARE(textures["fartilesN.dds"].size(), 124 + count * 512);
    const auto files = kv::fixtures::filesIn(terrainOf(e));
    QCOMPARE(files["theater.o5"].size(), 4);
    QVERIFY(tool->Frame1->isEnabled());
}

void TstFrmKVRebiuldTheater::aTickedRunRefusesABadSizeOrWidthBeforeWriting_data()
{
    QTest::addColumn<int>("mapWidth");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("message");
    // Empty, 20, which is not a multiple of 8, and 264, which is above 256, are all refused with
    // the same message.
    QTest::newRow("empty") << 128 << "" << "The fartile size must be a multiple of 8 from 8 to 256.";
    QTest::newRow("20") << 128 << "20" << "The fartile size must be a multiple of 8 from 8 to 256.";
    QTest::newRow("264") << 128 << "264" << "The fartile size must be a multiple of 8 from 8 to 256.";
    // Pasted: the size is written into every far tile's file, so a text that
    // is not a whole number is refused, never read by its leading digits.
    QTest::newRow("letters") << 128 << "abc" << "The fartile size must be a multiple of 8 from 8 to 256.";
    QTest::newRow("a fitting size then letters") << 128 << "16abc"
                                                 << "The fartile size must be a multiple of 8 from 8 to 256.";
    QTest::newRow("two pasted lines") << 128 << "32\n64" << "The fartile size must be a multiple of 8 from 8 to 256.";
    QTest::newRow("a fitting size with a fraction") << 128 << "32.4"
                                                    << "The fartile size must be a multiple of 8 from 8 to 256.";
    QTest::newRow("-8") << 128 << "-8" << "The fartile size must be a multiple of 8 from 8 to 256.";
    // 4294967328 is 2^32 + 32, so if it were read into 32 bits it would wrap to the fitting 32;
    // the row expects a refusal instead.
    QTest::newRow("beyond 32 bits") << 128 << "4294967328" << "The fartile size must be a multiple of 8 from 8 to 256.";
    QTest::newRow("width 64") << 64 << "32"
                              << "Levels L3 to L5 need a map width that is a multiple of 128; this theater's is 64.";
}

void TstFrmKVRebiuldTheater::aTickedRunRefusesABadSizeOrWidthBeforeWriting()
{
    QFETCH(int, mapWidth);
    QFETCH(QString, size);
    QFETCH(QString, message);
    kv::test::LoadedEditor e(mapWidth);
    FrmKVRebiuldTheater *tool = openTool(e);
    tool->chkMakeL3->setChecked(true);
    // Pasting bypasses the digit-only typing filter, so letters, signs, fractions and line breaks
    // reach the size check.
    kv::test::pasteInto(tool->txtFarSize, size);
    // Both the terrain and the texture folders are snapshotted, to prove the refusal comes before
    // any file is written.
    const auto before = kv::fixtures::filesIn(terrainOf(e));
    const QString textureFolder = QFileInfo(e.theater.TextureBinPath).absolutePath();
    const auto texturesBefore = kv::fixtures::filesIn(textureFolder);
    kv::test::DialogScript script;
    script.answerMessage(kv::MsgAnswer::OK);
    click(tool->cmdStart);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(0).text, message);
    QCOMPARE(script.calls().at(0).title, "Error!");
    QCOMPARE(kv::fixtures::filesIn(terrainOf(e)), before);
    QCOMPARE(kv::fixtures::filesIn(textureFolder), texturesBefore);
    QVERIFY(tool->Frame1->isEnabled());
}

// Creates the application and runs each private slot in turn. The moc include below is needed
// because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TstFrmKVRebiuldTheater)
#include "tst_frmkvrebiuldtheater.moc"
