// The splash, the start-up window's load handler, its theater list and
// boxes, the browse command, the banner and the help link.
#include "core/programstate.h"
#include "core/settings.h"
#include "core/ui/backcolor.h"
#include "core/version.h"
#include "core/ui/forms.h"
#include "core/ui/frmmain.h"
#include "core/ui/frmstartup.h"
#include "core/ui/module1.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvmain.h"
#include "mapview/ui/frmkvmap.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/programfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using kv::test::ProgramRun;
using kv::test::writeFile;

namespace {

// The fixed first entry of the theater list. The tests expect it in every list, and alone when no
// simulator or catalogue theater is offered.
const QString kManual = QStringLiteral("MANUALLY OPEN PATH");

// A Wine prefix whose registry file names the simulator in drive_c/Falcon4,
// with a theater list of two theaters and their definition files.
class FakeWinePrefix {
public:
    // Builds a registry file and a simulator folder under folder. The theater list and the two
    // definition files are deliberately irregular, so the window's reader must cope. Only Korea
    // gets terrain files, so only its paths can match real files.
    explicit FakeWinePrefix(const QString &folder) : m_folder(folder)
    {
        // The key gives the simulator's folder as a drive-C path and names the current theater.
        // Doubled backslashes are the registry file's own escaping, so the reader must turn them
        // into single separators and map drive C onto drive_c.
        writeFile(folder + "/system.reg",
                  "WINE REGISTRY Version 2\n\n"
                  "[Software\\\\Wow6432Node\\\\MicroProse\\\\Falcon\\\\4.0] 1700000000\n"
                  "#time=1d9\n"
                  "\"baseDir\"=\"C:\\\\Falcon4\"\n"
                  "\"curTheater\"=\"korea\"\n");
        // The list uses CRLF endings and contains a comment line and a blank line. One entry is in
        // another letter case with backslashes. The window lists exactly the two theaters, so
        // comment and blank lines are skipped and either separator is accepted.
        writeFile(sim("theater.lst"), "# theaters\r\n"
                                      "terrdata/theaterdefinition/korea.tdf\r\n"
                                      "\r\n"
                                      "Terrdata\\TheaterDefinition\\balkans.tdf\r\n");
        // The name is the rest of the line after the key, so the list shows "Korea KTO". The
        // comment and desc lines are not taken as the name.
        writeFile(sim("terrdata/theaterdefinition/korea.tdf"),
                  "name Korea KTO\r\n# a comment\r\ndesc The peninsula\r\nterraindir terrdata\\korea\r\n");
        // Upper-case keys and padded values: the list shows "Balkans", so keys are matched
        // regardless of case and the value is trimmed.
        writeFile(sim("Terrdata/TheaterDefinition/balkans.tdf"),
                  "NAME   Balkans  \r\nTERRAINDIR terrdata\\balkans\r\n");
        // Only Korea's L2, texture.bin and DDS folder exist; no theater.map is written.
        writeFile(sim("terrdata/korea/Terrain/THEATER.L2"), "");
        writeFile(sim("terrdata/korea/Texture/texture.bin"), "");
        QDir().mkpath(sim("terrdata/korea/Texture/TEXTURE"));
        // The registry reads the prefix's registry file and keeps its own settings in an ini file
        // in the same folder. Tests pass only a raw pointer to kv::setRegistry, so this object
        // must outlive the window that uses it.
        registry = std::make_unique<kv::SystemRegistry>(folder, folder + "/kelvane-registry.ini");
    }

    // Returns a path inside the simulator folder with the relative part kept letter for letter. On
    // a case-sensitive disk, the files therefore have exactly the names given here.
    QString sim(const QString &relative) const { return m_folder + "/drive_c/Falcon4/" + relative; }

    std::unique_ptr<kv::SystemRegistry> registry;

private:
    QString m_folder;
};

// Returns the list's texts in display order, so one QCOMPARE checks both content and order.
QStringList comboEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

// Puts the program in the state the splash leaves. StartingUp is -1, as right after Module1::Main.
// The window is stored in kv::forms() before it is shown, and the tests read it back from there.
FrmStartUp *openStartUp()
{
    kv::state().StartingUp = -1;
    kv::forms().FrmStartUp = new FrmStartUp;
    kv::forms().FrmStartUp->show();
    return kv::forms().FrmStartUp;
}

// Saved paths that differ from any catalogue path, so a test can tell which source filled the
// boxes. The DDS path ends in a slash, as every folder box value in these tests does.
void setFilesSettings()
{
    kv::SettingsRecord &set = kv::state().Settings;
    set.L2_file = "/last/theater.l2";
    set.BIN_file = "/last/texture.bin";
    set.MAP_file = "/last/theater.map";
    set.DDS_Path = "/last/dds/";
}

} // namespace

// Qt Test runs each private slot as one test. A slot named with _data supplies the rows for the
// slot of the same name.
class TstStartUp : public QObject {
    Q_OBJECT
private slots:
    void aClickOnTheSplashLoadsTheSettingsAndShowsTheStartUpWindow();
    void theSplashClosesOnItsFiftiethTick();
    void settingsReachTheFeatureAndMainControlWindows();
    void offersOnlyTheManualEntryWithoutASimulator();
    void fillsTheListAndTheBoxesFromTheCatalogueOfAWinePrefix();
    void offersNoCatalogueTheaterWhenTheSimulatorHoldsKoreaObj();
    void resetsASavedListIndexBeyondTheList_data();
    void resetsASavedListIndexBeyondTheList();
    void recreatesTheWorkFolderAndRemovesTheUpdateFolder();
    void asksOnceWhetherToCheckForUpdates_data();
    void asksOnceWhetherToCheckForUpdates();
    void browsingFillsTheFourBoxesAndTheSettings();
    void cancellingABrowseDialogKeepsTheEarlierChoicesAndStops();
    void theDebugBoxSwitchesTheLog();
    void ctrlPressAndReleaseOnTheBannerPlaysASound();
    void aReleaseOutsideTheSoundAreaPlaysNothingAndClearsThePress();
    void theHelpLinkOpensTheOnlineHelpAddress();
    void theProgressBarIsAsLongAsTheShareOfItsRange();
    void thePathBoxesSelectTheirWholeText();
};

void TstStartUp::aClickOnTheSplashLoadsTheSettingsAndShowsTheStartUpWindow()
{
    ProgramRun run;
    kv::test::DialogScript script;
    // Auto_Check_for_Updates=0 means the user has already answered "no". No Confirm box appears,
    // so the empty dialog script is enough.
    writeFile(run.programFile("KV.ini"), "[FILES]\r\nL2_file=/saved/theater.l2\r\n"
                                         "[LAST_SETT]\r\nAuto_Check_for_Updates=0\r\n");
    // Shows the splash only. The start-up window and the settings come later, when the splash is
    // clicked or times out.
    Module1::Main();
    FrmMain *splash = kv::forms().FrmMain;
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QCOMPARE(kv::state().StartingUp, int16_t(-1));

    // Clicking the picture closes the splash and clears its forms() entry. It then loads KV.ini
    // and opens the start-up window, whose L2 box takes the saved L2_file.
    QTest::mouseClick(splash->findChild<QLabel *>("Picture1"), Qt::LeftButton);
    QVERIFY(!kv::forms().FrmMain);
    FrmStartUp *startUp = kv::forms().FrmStartUp;
    QVERIFY(startUp);
    QVERIFY(startUp->isVisible());
    QCOMPARE(kv::state().AppPath, run.programFolder());
    QCOMPARE(startUp->Text1->text(), QString("/saved/theater.l2"));
    QCOMPARE(startUp->windowTitle(), "Kelvane v" + kv::versionText());
    // The windows that the settings touch exist, hidden.
    QVERIFY(kv::forms().FrmKVMain && !kv::forms().FrmKVMain->isVisible());
    QVERIFY(kv::forms().FrmKVFeatures && !kv::forms().FrmKVFeatures->isVisible());
    QVERIFY(kv::forms().FrmKVMap && !kv::forms().FrmKVMap->isVisible());
}

// The splash counts 100 ms per tick: 49 ticks give 4900, and the 50th reaches the point where it
// hands over. The real timer is stopped first so only these calls count. A QPointer watches
// whether the splash object is deleted.
void TstStartUp::theSplashClosesOnItsFiftiethTick()
{
    ProgramRun run;
    kv::test::DialogScript script;
    writeFile(run.programFile("KV.ini"), "[LAST_SETT]\r\nAuto_Check_for_Updates=0\r\n");
    Module1::Main();
    QPointer<FrmMain> splash = kv::forms().FrmMain;
    splash->Timer1->stop();
    for (int tick = 1; tick < 50; ++tick)
        splash->Timer1_Timer();
    QCOMPARE(splash->Elapsed(), 4900);
    QVERIFY(!kv::forms().FrmStartUp);
    splash->Timer1_Timer();
    QVERIFY(kv::forms().FrmStartUp);
    QVERIFY(!kv::forms().FrmMain);
    // Hidden, and kept until the windows go: it can be closed under one of
    // its own events still running.
    kv::test::flushDeletes();
    QVERIFY(splash && !splash->isVisible());
    kv::destroyForms();
    kv::test::flushDeletes();
    QVERIFY(splash.isNull());
}

void TstStartUp::settingsReachTheFeatureAndMainControlWindows()
{
    ProgramRun run;
    // Colours are hex without a prefix and may be short: "FF" gives 0xFF and "FF00" gives 0xFF00.
    // Sizes are decimal slider values.
    writeFile(run.programFile("KV.ini"), "[COLORS]\r\nAIRPORTS=FF\r\nROADS=FF0000\r\nGRID=FF00\r\n"
                                         "HEIGHTS=123456\r\n[SIZES]\r\nAIRPORTS=7\r\nROADS=3\r\n");
    // Loading settings alone creates the feature and main control windows and writes into their
    // controls.
    Module1::LoadSettings();
    FrmKVFeatures *features = kv::forms().FrmKVFeatures;
    FrmKVMain *mainControl = kv::forms().FrmKVMain;
    QCOMPARE(kv::backColor(features->CmdAirportCol), 0xFF);
    QCOMPARE(kv::backColor(features->CmdRoadsColor), 0xFF0000);
    QCOMPARE(features->SliderAirport->value(), 7);
    QCOMPARE(features->SliderRoads->value(), 3);
    // The feature window's LoadingSettings flag is back to 0 once loading ends.
    QCOMPARE(features->LoadingSettings, int16_t(0));
    QCOMPARE(kv::backColor(mainControl->CmdGridCol), 0xFF00);
    QCOMPARE(kv::backColor(mainControl->CmdHeightCol), 0x123456);
    // The grid colour goes both to its button and to the shared program state.
    QCOMPARE(kv::state().GridColor, 0xFF00);
    QCOMPARE(kv::state().Settings.Airports_Size, 7);
}

// No registry is set, so no simulator is found and only the manual entry is listed. The boxes take
// the saved paths and the browse button stays usable.
void TstStartUp::offersOnlyTheManualEntryWithoutASimulator()
{
    ProgramRun run;
    kv::test::DialogScript script;
    setFilesSettings();
    FrmStartUp *w = openStartUp();
    QCOMPARE(comboEntries(w->Combo1), QStringList{kManual});
    QCOMPARE(w->Text1->text(), QString("/last/theater.l2"));
    QCOMPARE(w->Text2->text(), QString("/last/texture.bin"));
    QCOMPARE(w->Text4->text(), QString("/last/theater.map"));
    QCOMPARE(w->Text5->text(), QString("/last/dds/"));
    QVERIFY(w->Command1->isEnabled());
}

// With the prefix the catalogue is read and FalconStatus is 1. The list holds the manual entry
// followed by the theaters in the theater list's order.
void TstStartUp::fillsTheListAndTheBoxesFromTheCatalogueOfAWinePrefix()
{
    ProgramRun run;
    kv::test::DialogScript script;
    FakeWinePrefix prefix(run.scratch("wine"));
    kv::setRegistry(prefix.registry.get());
    setFilesSettings();
    FrmStartUp *w = openStartUp();
    QCOMPARE(comboEntries(w->Combo1), (QStringList{kManual, "Korea KTO", "Balkans"}));
    QCOMPARE(w->FalconInfo().FalconStatus, 1);

    // Choosing Korea builds the four paths from its terraindir. For example, terrdata\korea gives
    // terrdata/korea/Terrain/THEATER.L2. The map path is built even though no theater.map was
    // written. Browsing is disabled while a catalogue theater is chosen, and the index is saved in
    // the settings.
    w->Combo1->setCurrentIndex(1);
    QVERIFY(!w->Command1->isEnabled());
    QCOMPARE(w->Text1->text(), prefix.sim("terrdata/korea/Terrain/THEATER.L2"));
    QCOMPARE(w->Text2->text(), prefix.sim("terrdata/korea/Texture/texture.bin"));
    QCOMPARE(w->Text4->text(), prefix.sim("terrdata/korea/Terrain/theater.map"));
    QCOMPARE(w->Text5->text(), prefix.sim("terrdata/korea/Texture/TEXTURE/"));
    QCOMPARE(kv::state().Settings.Option_Theater_List_Index, int16_t(1));

    // Back on the manual entry, the boxes show the saved paths again and browsing is enabled.
    w->Combo1->setCurrentIndex(0);
    QVERIFY(w->Command1->isEnabled());
    QCOMPARE(w->Text1->text(), QString("/last/theater.l2"));
    QCOMPARE(w->Text5->text(), QString("/last/dds/"));
    QCOMPARE(kv::state().Settings.Option_Theater_List_Index, int16_t(0));
}

void TstStartUp::offersNoCatalogueTheaterWhenTheSimulatorHoldsKoreaObj()
{
    ProgramRun run;
    kv::test::DialogScript script;
    FakeWinePrefix prefix(run.scratch("wine"));
    // With this file present, FalconStatus becomes 2. The catalogue is still read, but none of its
    // theaters is listed.
    writeFile(prefix.sim("terrdata/OBJECTS/KoreaOBJ.dxl"), "x");
    kv::setRegistry(prefix.registry.get());
    FrmStartUp *w = openStartUp();
    QCOMPARE(w->FalconInfo().FalconStatus, 2);
    QCOMPARE(w->FalconInfo().Theaters.size(), std::size_t(3)); // read, not offered
    QCOMPARE(comboEntries(w->Combo1), QStringList{kManual});
}

// The list has three entries (manual, Korea, Balkans), so only 0..2 are kept. 3 is one past the
// end, and 5 and -1 are outside the range; all reset to the manual entry.
void TstStartUp::resetsASavedListIndexBeyondTheList_data()
{
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("shown");
    QTest::newRow("the last entry") << 2 << 2;
    QTest::newRow("beyond the list") << 5 << 0;
    QTest::newRow("just beyond") << 3 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TstStartUp::resetsASavedListIndexBeyondTheList()
{
    QFETCH(int, saved);
    QFETCH(int, shown);
    ProgramRun run;
    kv::test::DialogScript script;
    FakeWinePrefix prefix(run.scratch("wine"));
    kv::setRegistry(prefix.registry.get());
    setFilesSettings();
    // The index is stored before the window opens, because the window applies it while loading.
    kv::state().Settings.Option_Theater_List_Index = int16_t(saved);
    FrmStartUp *w = openStartUp();
    QCOMPARE(w->Combo1->currentIndex(), shown);
    QCOMPARE(kv::state().Settings.Option_Theater_List_Index, int16_t(shown));
    // Only the manual entry allows browsing.
    QCOMPARE(w->Command1->isEnabled(), shown == 0);
    if (shown == 0)
        QCOMPARE(w->Text1->text(), QString("/last/theater.l2"));
    else
        QVERIFY(w->Text1->text().endsWith("terrdata/balkans/terrain/theater.l2"));
}

void TstStartUp::recreatesTheWorkFolderAndRemovesTheUpdateFolder()
{
    ProgramRun run;
    kv::test::DialogScript script;
    // Stale files in both folders: Temp must come back empty and UpdateTemp must be gone.
    writeFile(run.programFile("Temp/old.bat"), "x");
    writeFile(run.programFile("UpdateTemp/update.lst"), "x");
    openStartUp();
    const kv::ProgramState &s = kv::state();
    QCOMPARE(s.WorkFolder, run.programFile("Temp/"));
    QCOMPARE(s.UpdateFolder, run.programFile("UpdateTemp/"));
    QVERIFY(QDir(s.WorkFolder).exists());
    QVERIFY(QDir(s.WorkFolder).isEmpty());
    QVERIFY(!QDir(s.UpdateFolder).exists());
    // The system temp path is stored with a trailing slash added.
    QCOMPARE(s.TempPath, run.systemTemp() + "/");
    // Start-up leaves exactly one entry in the search results.
    QCOMPARE(s.SearchResults.size(), std::size_t(1));
}

void TstStartUp::asksOnceWhetherToCheckForUpdates_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TstStartUp::asksOnceWhetherToCheckForUpdates()
{
    QFETCH(bool, yes);
    ProgramRun run;
    // listen() without a port takes any free loopback port, and the check address is built from
    // it. A real connection therefore shows that a check started.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    kv::state().VersionCheckURL = QString("http://127.0.0.1:%1/v.php").arg(server.serverPort());
    // The value 2 means the user was never asked, which makes the window ask once on opening.
    kv::state().Settings.Auto_Check_for_Updates = 2;
    kv::test::DialogScript script;
    script.answerMessage(yes ? kv::MsgAnswer::Yes : kv::MsgAnswer::No);
    FrmStartUp *w = openStartUp();
    QCOMPARE(script.calls().size(), 1);
    QCOMPARE(script.calls().at(0).title, QString("Confirm"));
    QCOMPARE(script.calls().at(0).buttons, kv::MsgButtons::YesNo);
    QVERIFY(script.calls().at(0).text.startsWith("This program has an autoupdate feature."));
    // The answer is stored as 1 or 0, and the checkbox shows the same choice.
    QCOMPARE(kv::state().Settings.Auto_Check_for_Updates, int16_t(yes ? 1 : 0));
    QCOMPARE(w->chkCheckupdate->isChecked(), yes);
    if (yes) {
        QCOMPARE(w->Label2->text(), QString("Checking for a new version..."));
        // Yes starts a check at once: the window connects within five seconds. No must leave the
        // server without a connection for 200 ms.
        QVERIFY(server.waitForNewConnection(5000));
    } else {
        QCOMPARE(w->Label2->text(), QString());
        QVERIFY(!server.waitForNewConnection(200));
    }
}

void TstStartUp::browsingFillsTheFourBoxesAndTheSettings()
{
    ProgramRun run;
    kv::test::DialogScript script;
    FrmStartUp *w = openStartUp();
    // Answers are queued before the click because the four dialogs open one after another inside
    // the click handler, in the order L2, texture.bin, map, DDS folder.
    script.answerOpenFile("/th/terrain/theater.l2")
        .answerOpenFile("/th/texture/texture.bin")
        .answerOpenFile("/th/terrain/theater.map")
        .answerFolder("/th/texture/texture");
    QTest::mouseClick(w->Command1, Qt::LeftButton);

    QCOMPARE(script.calls().size(), 4);
    QCOMPARE(script.calls().at(0).title, QString("Open theater's L2 file..."));
    QCOMPARE(script.calls().at(0).file.filter, QString("L2 Files | *.l2"));
    QVERIFY(script.calls().at(0).file.fileMustExist);
    QCOMPARE(script.calls().at(1).title, QString("Open theater's Texture.bin file..."));
    QCOMPARE(script.calls().at(1).file.filter, QString("Bin Files | *.bin"));
    // Each dialog opens with the previous one's file.
    QCOMPARE(script.calls().at(1).file.fileName, QString("/th/terrain/theater.l2"));
    QCOMPARE(script.calls().at(2).title, QString("Open theater's MAP file..."));
    QCOMPARE(script.calls().at(2).file.filter, QString("MAP Files | *.map"));
    QCOMPARE(script.calls().at(3).title, QString("Select the DDS folder."));

    QCOMPARE(w->Text1->text(), QString("/th/terrain/theater.l2"));
    QCOMPARE(w->Text2->text(), QString("/th/texture/texture.bin"));
    QCOMPARE(w->Text4->text(), QString("/th/terrain/theater.map"));
    // The chosen folder gets a trailing slash: "/th/texture/texture" becomes
    // "/th/texture/texture/".
    QCOMPARE(w->Text5->text(), QString("/th/texture/texture/"));
    const kv::SettingsRecord &set = kv::state().Settings;
    QCOMPARE(set.L2_file, QString("/th/terrain/theater.l2"));
    QCOMPARE(set.BIN_file, QString("/th/texture/texture.bin"));
    QCOMPARE(set.MAP_file, QString("/th/terrain/theater.map"));
    QCOMPARE(set.DDS_Path, QString("/th/texture/texture/"));
}

void TstStartUp::cancellingABrowseDialogKeepsTheEarlierChoicesAndStops()
{
    ProgramRun run;
    kv::test::DialogScript script;
    setFilesSettings();
    FrmStartUp *w = openStartUp();
    // The second dialog is cancelled. The first choice stays applied and saved, and the browse
    // sequence stops there.
    script.answerOpenFile("/new/theater.l2").cancelOpenFile();
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(script.calls().size(), 2); // no map dialog, no folder dialog
    QCOMPARE(w->Text1->text(), QString("/new/theater.l2"));
    QCOMPARE(kv::state().Settings.L2_file, QString("/new/theater.l2"));
    QCOMPARE(w->Text2->text(), QString("/last/texture.bin"));
    QCOMPARE(w->Text4->text(), QString("/last/theater.map"));
    QCOMPARE(w->Text5->text(), QString("/last/dds/"));

    // A cancelled folder dialog changes nothing either.
    script.answerOpenFile("/a/theater.l2").answerOpenFile("/a/texture.bin").answerOpenFile("/a/theater.map")
        .cancelFolder();
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(w->Text4->text(), QString("/a/theater.map"));
    QCOMPARE(w->Text5->text(), QString("/last/dds/"));
    QCOMPARE(kv::state().Settings.DDS_Path, QString("/last/dds/"));
}

void TstStartUp::theDebugBoxSwitchesTheLog()
{
    ProgramRun run;
    kv::test::DialogScript script;
    FrmStartUp *w = openStartUp();
    QCOMPARE(kv::state().DebugOn, int16_t(0));
    // Ticking stores -1 and unticking stores 0, the same true/false pair the program uses for
    // StartingUp.
    w->CheckDebug->click();
    QCOMPARE(kv::state().DebugOn, int16_t(-1));
    w->CheckDebug->click();
    QCOMPARE(kv::state().DebugOn, int16_t(0));
}

void TstStartUp::ctrlPressAndReleaseOnTheBannerPlaysASound()
{
    ProgramRun run;
    kv::test::DialogScript script;
    FrmStartUp *w = openStartUp();
    // Records each sound the banner asks to play, with its name as the first argument.
    QSignalSpy played(w, &FrmStartUp::SoundPlayed);
    // 300..1095 × 210..1125 twips: 20..73 × 14..75 pixels at 15 twips per pixel.
    QTest::mousePress(w->Image1, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 14));
    QCOMPARE(w->BannerPressed, int16_t(-1));
    // While pressed, moving over the banner shows its second image.
    QTest::mouseMove(w->Image1, QPoint(40, 40));
    QCOMPARE(w->Image1->pixmap().toImage(), w->ImageList1.at(1).toImage());
    // 4935..5955 × 135..1095 twips: 329..397 × 9..73 pixels.
    QTest::mouseRelease(w->Image1, Qt::LeftButton, Qt::ControlModifier, QPoint(397, 73));
    QCOMPARE(w->BannerPressed, int16_t(0));
    QCOMPARE(played.size(), 1);
    const QString name = played.at(0).at(0).toString();
    // The name is S followed by 1 to 14.
    QVERIFY2(QRegularExpression("^S([1-9]|1[0-4])$").match(name).hasMatch(), qPrintable(name));
}

void TstStartUp::aReleaseOutsideTheSoundAreaPlaysNothingAndClearsThePress()
{
    ProgramRun run;
    kv::test::DialogScript script;
    FrmStartUp *w = openStartUp();
    QSignalSpy played(w, &FrmStartUp::SoundPlayed);
    // Shift with Ctrl, or a press outside the area, does not press the banner.
    QTest::mousePress(w->Image1, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(30, 30));
    QCOMPARE(w->BannerPressed, int16_t(0));
    QTest::mouseRelease(w->Image1, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(30, 30));
    // x = 19 is one pixel left of the press area's first column, so nothing is pressed.
    QTest::mousePress(w->Image1, Qt::LeftButton, Qt::ControlModifier, QPoint(19, 30));
    QCOMPARE(w->BannerPressed, int16_t(0));
    QTest::mouseRelease(w->Image1, Qt::LeftButton, Qt::ControlModifier, QPoint(19, 30));

    QTest::mousePress(w->Image1, Qt::LeftButton, Qt::ControlModifier, QPoint(30, 30));
    QCOMPARE(w->BannerPressed, int16_t(-1));
    // x = 328 is one pixel left of the sound area's first column (4935 / 15 = 329). The press is
    // cleared without a sound.
    QTest::mouseRelease(w->Image1, Qt::LeftButton, Qt::ControlModifier, QPoint(328, 30));
    QCOMPARE(w->BannerPressed, int16_t(0));
    QTest::mouseMove(w->Image1, QPoint(50, 50));
    // With the press cleared, moving shows the first image again.
    QCOMPARE(w->Image1->pixmap().toImage(), w->ImageList1.at(0).toImage());
    QCOMPARE(played.size(), 0);
}

void TstStartUp::theHelpLinkOpensTheOnlineHelpAddress()
{
    ProgramRun run;
    kv::test::DialogScript script;
    FrmStartUp *w = openStartUp();
    // The address is read when the link is clicked, so setting it after the window opened still
    // takes effect.
    kv::state().OnlineHelpURL = "http://help.example.org/manuals/kelvane/home";
    QTest::mouseClick(w->Image3, Qt::LeftButton);
    // ProgramRun records the addresses handed to the desktop instead of opening them.
    QCOMPARE(run.openedUrls, QStringList{"http://help.example.org/manuals/kelvane/home"});

    // Nothing but web and mail addresses is opened, whatever the settings say.
    kv::state().OnlineHelpURL = "file:///bin/sh";
    QTest::mouseClick(w->Image3, Qt::LeftButton);
    QCOMPARE(run.openedUrls.size(), 1);
}

void TstStartUp::theProgressBarIsAsLongAsTheShareOfItsRange()
{
    ProgramRun run;
    kv::test::DialogScript script;
    FrmStartUp *w = openStartUp();
    // Full width is 468 pixels, the 7020 twips at 15 twips a pixel. Width = (value - PBMin) /
    // PBRange × 468.
    w->PBMin = 0;
    w->PBRange = 100;
    w->SetPB1(100);
    QCOMPARE(w->PB1->width(), 468); // 7020 twips
    w->SetPB1(50);
    QCOMPARE(w->PB1->width(), 234);
    // 1 / 100 × 468 = 4.68, shown as 5: the width is rounded to the nearest pixel, not cut down.
    w->SetPB1(1);
    QCOMPARE(w->PB1->width(), 5); // 70.2 twips
    w->SetPB1(0);
    QCOMPARE(w->PB1->width(), 0);
    // (20 - 10) / 20 = one half of 468, so 234, the same as 50 of 0..100.
    w->PBMin = 10;
    w->PBRange = 20;
    w->SetPB1(20);
    QCOMPARE(w->PB1->width(), 234);
}

void TstStartUp::thePathBoxesSelectTheirWholeText()
{
    ProgramRun run;
    kv::test::DialogScript script;
    setFilesSettings();
    FrmStartUp *w = openStartUp();
    // Focus only reaches the boxes in an active window. Selecting on focus needs that, and so does
    // the later click.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));

    // The L2 and texture.bin boxes when they get the focus, the other two when clicked.
    QTest::mouseClick(w->Text2, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // QTRY_COMPARE polls, because the selection may be made by an event after the click returns.
    QTRY_COMPARE(w->Text2->selectedText(), QString("/last/texture.bin"));
    QTest::mouseClick(w->Text4, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTRY_COMPARE(w->Text4->selectedText(), QString("/last/theater.map"));
    QTest::mouseClick(w->Text5, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTRY_COMPARE(w->Text5->selectedText(), QString("/last/dds/"));
    // The L2 box is clicked last, after focus has been in another box, so it gets the focus when
    // clicked.
    QTest::mouseClick(w->Text1, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QTRY_COMPARE(w->Text1->selectedText(), QString("/last/theater.l2"));
}

QTEST_MAIN(TstStartUp)
#include "tst_startup.moc"
