/*
 * Tests the pure helpers that give the editor its window titles, its Save and Export captions, its
 * mode colour and the set of control names that take that colour. Each slot compares a helper's
 * result with fixed text or numbers, most of them through data rows with one column per argument.
 */
#include "editor/controltitles.h"
#include "core/version.h"

#include <QTest>

class TstControlTitles : public QObject {
    Q_OBJECT
private slots:
    void mainTitleNamesTheVersionAndTheLevel0Mode_data();
    void mainTitleNamesTheVersionAndTheLevel0Mode();
    void mapTitleIsTheL2FileWithTheMark();
    void aTitleCarriesAtMostOneMark();
    void removingTheMarkLeavesAnUnmarkedTitleAsItIs();
    void saveButtonFollowsShiftModeAndChangedFlags_data();
    void saveButtonFollowsShiftModeAndChangedFlags();
    void exportButtonReadsExportTDFsWhileShiftIsHeld();
    void modeColoursArePaleGreyAndPaleYellow();
    void framesCheckBoxesAndLabelsTakeTheModeColour_data();
    void framesCheckBoxesAndLabelsTakeTheModeColour();
};

void TstControlTitles::mainTitleNamesTheVersionAndTheLevel0Mode_data()
{
    QTest::addColumn<bool>("l0Mode");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("expected");
    // A changed state puts a leading "*" before the title, and level 0 mode adds " - L0/ELV MODE"
    // after the version.
    QTest::newRow("L2") << false << false << "Kelvane v1.0.0";
    QTest::newRow("L2 changed") << false << true << "*Kelvane v1.0.0";
    QTest::newRow("level 0") << true << false << "Kelvane v1.0.0 - L0/ELV MODE";
    QTest::newRow("level 0 changed") << true << true << "*Kelvane v1.0.0 - L0/ELV MODE";
}

void TstControlTitles::mainTitleNamesTheVersionAndTheLevel0Mode()
{
    QFETCH(bool, l0Mode);
    QFETCH(bool, marked);
    QFETCH(QString, expected);
    // replace swaps the rows' "1.0.0" for kv::versionText() before the comparison.
    expected.replace(QStringLiteral("1.0.0"), kv::versionText());
    QCOMPARE(kv::mainControlTitle(l0Mode, marked), expected);
}

void TstControlTitles::mapTitleIsTheL2FileWithTheMark()
{
    QCOMPARE(kv::mapWindowTitle("/t/Terrain/theater.l2", false), QStringLiteral("/t/Terrain/theater.l2"));
    QCOMPARE(kv::mapWindowTitle("/t/Terrain/theater.l2", true), QStringLiteral("*/t/Terrain/theater.l2"));
}

void TstControlTitles::aTitleCarriesAtMostOneMark()
{
    QCOMPARE(kv::withChangeMark("Kelvane v1.0.0"), QStringLiteral("*Kelvane v1.0.0"));
    // A title that already begins with "*" gets no second one, and even an empty title gets the
    // mark.
    QCOMPARE(kv::withChangeMark("*Kelvane v1.0.0"), QStringLiteral("*Kelvane v1.0.0"));
    QCOMPARE(kv::withChangeMark(""), QStringLiteral("*"));
}

void TstControlTitles::removingTheMarkLeavesAnUnmarkedTitleAsItIs()
{
    QCOMPARE(kv::withoutChangeMark("*Kelvane v1.0.0"), QStringLiteral("Kelvane v1.0.0"));
    QCOMPARE(kv::withoutChangeMark("Kelvane v1.0.0"), QStringLiteral("Kelvane v1.0.0"));
    // QString() is null, but QCOMPARE treats it as equal to an empty string, so this only checks
    // that the result is empty.
    QCOMPARE(kv::withoutChangeMark(""), QString());
}

void TstControlTitles::saveButtonFollowsShiftModeAndChangedFlags_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<bool>("l0Mode");
    QTest::addColumn<bool>("l0Changed");
    QTest::addColumn<bool>("l2Changed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    // With Shift held (saveAs) the caption ends in "as..." and the button is enabled even with
    // nothing changed.
    QTest::newRow("Shift, L2, nothing changed") << true << false << false << false << "Save L2 as..." << true;
    QTest::newRow("Shift, level 0, nothing changed") << true << true << false << false << "Save L0/ELV as..." << true;
    // Without Shift, only the flag of the current mode counts: this row and the level 0 one below
    // set only the other mode's flag, and the button stays disabled.
    QTest::newRow("L2 unchanged") << false << false << true << false << "Save L2" << false;
    QTest::newRow("L2 changed") << false << false << false << true << "Save L2" << true;
    QTest::newRow("level 0 unchanged") << false << true << false << true << "Save L0/ELV" << false;
    QTest::newRow("level 0 changed") << false << true << true << false << "Save L0/ELV" << true;
}

void TstControlTitles::saveButtonFollowsShiftModeAndChangedFlags()
{
    QFETCH(bool, saveAs);
    QFETCH(bool, l0Mode);
    QFETCH(bool, l0Changed);
    QFETCH(bool, l2Changed);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    // The extra parentheses keep the comma in the braced SaveButtonState from splitting the
    // macro's arguments.
    QCOMPARE(kv::saveButtonState(saveAs, l0Mode, l0Changed, l2Changed), (kv::SaveButtonState{caption, enabled}));
}

void TstControlTitles::exportButtonReadsExportTDFsWhileShiftIsHeld()
{
    QCOMPARE(kv::exportButtonCaption(true), QStringLiteral("Export TDFs"));
    QCOMPARE(kv::exportButtonCaption(false), QStringLiteral("Export"));
}

void TstControlTitles::modeColoursArePaleGreyAndPaleYellow()
{
    QCOMPARE(kv::modeBackColor(false), 0xE8EAEA);
    QCOMPARE(kv::modeBackColor(true), 0xD2FCFF);
}

void TstControlTitles::framesCheckBoxesAndLabelsTakeTheModeColour_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("takes");
    // The accepted names begin with "Fra", "chk" in either case, or "Label".
    for (const char *name : {"FraMapOptions", "FraWindows", "Frame7", "chkShowGrid", "CHKL0ELV", "Label1",
                             "labelTileSize", "Label_X", "LabelX", "LabelY"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    // The refused names include "lbl" names, "cmd" names in either case and an empty name, which
    // cannot serve as a row tag and so is tagged "no name".
    for (const char *name : {"lblExport", "lblImport", "CmdSaveTheater", "cmdUndo", "ZoomScroll", "sldrTrans",
                             "PB3", ""})
        QTest::newRow(*name ? name : "no name") << QString::fromLatin1(name) << false;
}

void TstControlTitles::framesCheckBoxesAndLabelsTakeTheModeColour()
{
    QFETCH(QString, name);
    QFETCH(bool, takes);
    QCOMPARE(kv::takesModeColor(name), takes);
}

QTEST_GUILESS_MAIN(TstControlTitles)
#include "tst_controltitles.moc"
