// Every control of every window can be named by a screen reader: its own
// text, an accessible name, or a label that is its buddy; and what a screen
// reader is told follows every caption the program changes.
#include "core/ui/frmstartup.h"
#include "colormap/ui/frmmapmain.h"
#include "editor/ui/frmkvareaspathsoptions.h"
#include "editor/ui/frmkvfeatures.h"
#include "editor/ui/frmkvheightcols.h"
#include "editor/ui/frmkvsearchresults.h"
#include "editor/ui/frmkvtiledetails.h"
#include "editor/ui/frmkvtilepal.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "rebuild/ui/frmkvrebiuldtheater.h"
#include "tileset/ui/frmbinareasedit.h"
#include "tileset/ui/frmbinoptions.h"
#include "tileset/ui/frmbinpathedit.h"
#include "tileset/ui/frmbintiledet.h"
#include "tileset/ui/frmbintileedit.h"
#include "tests/support/dialogscript.h"
#include "tests/windows/tst_frmkvmain_fixture.h"
#include "updater/ui/modupdatewindow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

namespace {

// Lists as "window.object" the controls with no name a screen reader could use: no accessible
// name, no label whose buddy they are, and, for buttons only, no caption. When seen is given, it
// counts every control that was checked, named or not, so a caller can tell a real pass from a
// search that found nothing. Example: a captionless QPushButton named "probe" on FrmKVMain gives
// "FrmKVMain.probe".
QStringList unnamedControls(const QWidget *window, int *seen = nullptr)
{
    // Buddies are gathered before the sweep so each control is a set lookup; a label anywhere in
    // the window names its buddy, wherever the two sit in the child tree.
    QSet<const QWidget *> labelled;
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy())
            labelled.insert(label->buddy());

    QStringList unnamed;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        // Only these four kinds count as controls; labels, frames and plain widgets are never
        // reported.
        const bool control = qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
                             || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSlider *>(w);
        // A control with an empty object name is skipped, so it is neither counted nor reported.
        if (!control || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue; // Qt's own parts (inside spin boxes, dialogs' button boxes) name themselves
        // Incremented before the naming checks, so the count includes controls that pass.
        if (seen)
            ++*seen;
        const auto *button = qobject_cast<const QAbstractButton *>(w);
        // A caption names only buttons; a line edit's text or a combo box's current item does not
        // count as its name.
        if (!w->accessibleName().isEmpty() || labelled.contains(w) || (button && !button->text().isEmpty()))
            continue;
        unnamed << window->objectName() + QLatin1Char('.') + w->objectName();
    }
    return unnamed;
}

// What a screen reader is told about a control.
QString spoken(QObject *control, QAccessible::Text text = QAccessible::Name)
{
    // A control with no accessibility interface yields a marker that can never equal a frame
    // title, so misnamedFrames reports it rather than passing it.
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(control);
    return i ? i->text(text) : QStringLiteral("<no interface>");
}

// Frames a screen reader names otherwise than by their own title (a frame
// inside a frame is named by the outer one's unless it says otherwise).
QStringList misnamedFrames(const QWidget *window)
{
    // Frames with an empty title are not checked; only a visible title has to match.
    QStringList misnamed;
    for (QGroupBox *f : window->findChildren<QGroupBox *>()) {
        // "&&" shows one "&"; a single "&" marks the shortcut letter.
        const QString title = QString(f->title()).replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
        // Trace of the stripping: "E&xit" becomes "Exit", and "&&Save" becomes "&Save" because the
        // first "&" consumes the second.
        if (!title.isEmpty() && spoken(f) != title)
            misnamed << QStringLiteral("%1.%2 \"%3\" is spoken as \"%4\"")
                            .arg(window->objectName(), f->objectName(), title, spoken(f));
    }
    return misnamed;
}

// The map editor's windows (a loaded editor's) and the other windows and
// dialogs, made for a sweep over all of them.
struct EveryWindow {
    // Members are built with the struct and destroyed with it; windows() adds the shared forms,
    // which can be null and are skipped by every caller.
    FrmKVRebiuldTheater tool;
    FrmKVHeightCols heights;
    FrmKVAreasPathsOptions areas;
    FrmBINOPtions tileSetOptions;
    FrmKVTileDetails details{false};
    FrmStartUp startUp;

    // With delete-on-close, closing the tool would delete a member the struct destroys itself, so
    // the attribute is turned off.
    EveryWindow() { tool.setAttribute(Qt::WA_DeleteOnClose, false); }

    QList<QWidget *> windows()
    {
        const kv::Forms &f = kv::forms();
        return {f.FrmKVMain,     f.FrmKVMap,           f.FrmKVTilePal, f.FrmKVTheaterPreview,
                f.FrmKVFeatures, f.frmKVSearchResults, f.frmMAPMain,   f.FrmBINTileEdit,
                &startUp,        &tool,                &heights,       &areas,
                &tileSetOptions, &details};
    }
};

// Push buttons of one window that a screen reader names alike: "Edit" said
// of two buttons leaves the listener to guess which.
QStringList buttonsSharingASpokenName(QWidget *window)
{
    // Keyed by spoken name, so any key holding two values is a clash; buttons whose object name
    // starts with "qt_" are left out.
    QMultiHash<QString, QString> byName;
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (!b->objectName().startsWith(QLatin1String("qt_")))
            byName.insert(spoken(b), b->objectName());
    QStringList shared;
    for (const QString &name : byName.uniqueKeys())
        if (byName.count(name) > 1) {
            // Values are sorted because the hash order is unspecified, which keeps the failure
            // message the same from run to run. Example: "Win: \"Edit\" for cmdA, cmdB".
            QStringList owners = byName.values(name);
            owners.sort();
            shared << QStringLiteral("%1: \"%2\" for %3").arg(window->objectName(), name, owners.join(QLatin1String(", ")));
        }
    return shared;
}

// Sends the key press or release to the main window, whose captions follow the Shift state.
void pressShift(FrmKVMain *m, bool held)
{
    if (held)
        QTest::keyPress(m, Qt::Key_Shift);
    else
        QTest::keyRelease(m, Qt::Key_Shift);
}

void switchLevel0Mode(FrmKVMain *m)
{
    // A level-0 load enables the box.
    m->chkL0ELV->setEnabled(true);
    // Each call flips the mode once, so one switch reaches level 0 and two switches return to L2,
    // as the data rows expect.
    kv::test::click(m->chkL0ELV);
}

} // namespace

class TstAccessibleNames : public QObject {
    Q_OBJECT
private slots:
    // Checks the editor's shared windows once a theater is loaded; windows not created in this run
    // are null and skipped.
    void everyControlOfTheMapEditorHasAName()
    {
        kv::test::LoadedEditor editor;
        QVERIFY(editor.loaded());
        const kv::Forms &f = kv::forms();
        const QList<QWidget *> windows = {f.FrmKVMain, f.FrmKVMap, f.FrmKVTilePal, f.FrmKVTheaterPreview,
                                          f.FrmKVFeatures, f.frmKVSearchResults, f.frmMAPMain, f.FrmBINTileEdit};
        QStringList unnamed;
        int seen = 0;
        for (QWidget *w : windows)
            if (w)
                unnamed << unnamedControls(w, &seen);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
        // A lower bound on the count, so a sweep that stops finding controls fails instead of
        // passing empty.
        QVERIFY(seen > 40); // the control window alone has more
        // The probe has no caption or accessible name and must be the only one reported, which
        // shows the check catches an unnamed control. It is a child of the main window and goes
        // with it.
        QAbstractButton *probe = new QPushButton(f.FrmKVMain);
        probe->setObjectName(QStringLiteral("probe"));
        QCOMPARE(unnamedControls(f.FrmKVMain), QStringList{QStringLiteral("FrmKVMain.probe")});
    }

    void everyControlOfTheStartUpWindowAndThePostDialogHasAName()
    {
        kv::test::ProgramRun run;
        Module1::LoadSettings();
        // Turned off before the start-up window is built; the status-line test sets it to 1 to get
        // the checking status.
        kv::state().Settings.Auto_Check_for_Updates = 0;
        FrmStartUp startUp;
        FrmKVTileDetails details(false);
        const QStringList unnamed = unnamedControls(&startUp) + unnamedControls(&details);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }

    void everyControlOfTheColourDialogsHasAName()
    {
        kv::test::ProgramRun run;
        FrmKVHeightCols heights;
        FrmKVAreasPathsOptions areas;
        FrmBINOPtions tileSetOptions;
        const QStringList unnamed =
            unnamedControls(&heights) + unnamedControls(&areas) + unnamedControls(&tileSetOptions);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }

    void everyControlOfTheRebuildToolHasAName()
    {
        kv::test::ProgramRun run;
        FrmKVRebiuldTheater tool;
        tool.setAttribute(Qt::WA_DeleteOnClose, false);
        int seen = 0;
        const QStringList unnamed = unnamedControls(&tool, &seen);
        // An exact count, so adding or removing a named control in the rebuild tool requires
        // changing this number.
        QCOMPARE(seen, 9);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }

    void everyFrameIsSpokenByItsOwnTitle()
    {
        kv::test::LoadedEditor editor;
        QVERIFY(editor.loaded());
        EveryWindow every;
        QStringList misnamed;
        for (QWidget *w : every.windows())
            if (w)
                misnamed << misnamedFrames(w);
        QVERIFY2(misnamed.isEmpty(), qPrintable(misnamed.join(QLatin1String("; "))));
    }

    void noTwoPushButtonsOfAWindowShareASpokenName()
    {
        kv::test::LoadedEditor editor;
        QVERIFY(editor.loaded());
        EveryWindow every;
        // Opened on the tile editor so that the area and path editors below have a tile-details
        // window to belong to.
        QPointer<FrmBINTileDet> tileDetails = FrmBINTileDet::open(1, 0, kv::forms().FrmBINTileEdit);
        QVERIFY(tileDetails);
        // One empty area and one empty path are appended, and the editors are given each list's
        // new size.
        kv::state().WorkingTile.Areas.push_back({});
        kv::state().WorkingTile.Paths.push_back({});
        FrmBINAreasEdit area(tileDetails, int32_t(kv::state().WorkingTile.Areas.size()));
        FrmBINPathEdit path(tileDetails, int32_t(kv::state().WorkingTile.Paths.size()));
        QStringList shared;
        for (QWidget *w : every.windows() + QList<QWidget *>{tileDetails, &area, &path})
            if (w)
                shared << buttonsSharingASpokenName(w);
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QLatin1String("; "))));

        // The tile details' two lists each have an "Edit" and a "Delete".
        const auto spokenButton = [&](const char *name) { return spoken(tileDetails->findChild<QPushButton *>(name)); };
        QCOMPARE(spokenButton("cmdAreaEdit"), QStringLiteral("Edit area"));
        QCOMPARE(spokenButton("cmdAreaDelete"), QStringLiteral("Delete area"));
        QCOMPARE(spokenButton("cmdPathEdit"), QStringLiteral("Edit path"));
        QCOMPARE(spokenButton("cmdPathDelete"), QStringLiteral("Delete path"));
        // The captions stay the short ones on screen; only what a screen reader hears carries the
        // list's name.
        QCOMPARE(tileDetails->findChild<QPushButton *>("cmdAreaEdit")->text(), QStringLiteral("Edit"));
        QCOMPARE(tileDetails->findChild<QPushButton *>("cmdPathDelete")->text(), QStringLiteral("Delete"));
        // Changed is cleared before closing, so the dialog closes from a state with no edits
        // recorded.
        tileDetails->Changed = false;
        tileDetails->close();
    }

    void theSaveAndExportButtonsAreSpokenAsTheirCaptionsRead_data()
    {
        // An even count returns to L2; Shift turns Save into its "as..." form and Export into
        // "Export TDFs".
        QTest::addColumn<int>("modeSwitches"); // clicks on "L0/ELV Edit mode"
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("exportCaption");
        QTest::newRow("L2") << 0 << false << "Save L2" << "Export";
        QTest::newRow("L2, Shift held") << 0 << true << "Save L2 as..." << "Export TDFs";
        QTest::newRow("level 0") << 1 << false << "Save L0/ELV" << "Export";
        QTest::newRow("level 0, Shift held") << 1 << true << "Save L0/ELV as..." << "Export TDFs";
        QTest::newRow("back to L2, Shift held") << 2 << true << "Save L2 as..." << "Export TDFs";
        QTest::newRow("back to L2") << 2 << false << "Save L2" << "Export";
    }

    void theSaveAndExportButtonsAreSpokenAsTheirCaptionsRead()
    {
        QFETCH(int, modeSwitches);
        QFETCH(bool, shift);
        QFETCH(QString, save);
        QFETCH(QString, exportCaption);
        kv::test::LoadedEditor e;
        QVERIFY(e.loaded());
        FrmKVMain *m = e.main;
        // Every caption the row passes through is spoken as it reads.
        for (int i = 0; i < modeSwitches; ++i) {
            switchLevel0Mode(m);
            // Checked after each switch, so no intermediate caption can drift from what is spoken.
            QCOMPARE(spoken(m->CmdSaveTheater), m->CmdSaveTheater->text());
        }
        // Shift is pressed or released only after the mode switches, so the row's final captions
        // reflect both.
        pressShift(m, shift);
        QCOMPARE(m->CmdSaveTheater->text(), save);
        QCOMPARE(spoken(m->CmdSaveTheater), save);
        QCOMPARE(m->CmdExport->text(), exportCaption);
        QCOMPARE(spoken(m->CmdExport), exportCaption);
    }

    void theStartUpStatusLineSpeaksEachResult_data()
    {
        QTest::addColumn<QString>("scheme"); // of the version page's address
        QTest::addColumn<QString>("page");   // the reply judged, when any
        QTest::addColumn<QString>("status");
        QTest::newRow("checking") << "http" << "" << "Checking for a new version...";
        QTest::newRow("an address it cannot ask") << "ftp" << "" << "Internal error...";
        QTest::newRow("up to date") << "http"
                                    << "<title>Kelvane version check</title><body>#Current* http://help.example/ </body>"
                                    << "The program version is up to date";
    }

    void theStartUpStatusLineSpeaksEachResult()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, page);
        QFETCH(QString, status);
        kv::test::ProgramRun run;
        kv::test::DialogScript script;
        // The server accepts the connection but never replies, so the status stays at checking
        // unless a page is parsed directly.
        QTcpServer server; // takes the request and never answers
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // An "ftp" scheme makes the address one the check cannot ask, which gives the
        // internal-error status.
        kv::state().VersionCheckURL = QStringLiteral("%1://127.0.0.1:%2/v.php").arg(scheme).arg(server.serverPort());
        kv::state().Settings.Auto_Check_for_Updates = 1;
        kv::state().StartingUp = -1;
        auto *startUp = new FrmStartUp;
        kv::forms().FrmStartUp = startUp;
        startUp->show();
        if (!page.isEmpty())
            modUpdate::ParseVersionPage(page);
        QCOMPARE(startUp->Label2->text(), status);
        QCOMPARE(spoken(startUp->Label2), status);
        // The description names the line's role, while its name carries the current message.
        QCOMPARE(spoken(startUp->Label2, QAccessible::Description), QStringLiteral("Status"));
    }

    void eachFeatureLayerAndFontButtonIsSpokenByItsOwnName_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("all layers") << "Frame1" << "Show Features";
        QTest::newRow("airports") << "FrameAirport" << "Airports";
        QTest::newRow("cities") << "FrameCities" << "Cities";
        QTest::newRow("coasts") << "FrameCoast" << "Coasts";
        QTest::newRow("labels") << "FrameLabels" << "Labels";
        QTest::newRow("rivers") << "FrameRivers" << "Rivers";
        QTest::newRow("roads") << "Frame2" << "Roads";
        QTest::newRow("airports' font") << "CmdAirportFont" << "Airports font";
        QTest::newRow("labels' font") << "CmdLabelsFont" << "Labels font";
    }

    void eachFeatureLayerAndFontButtonIsSpokenByItsOwnName()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        kv::test::ProgramRun run;
        FrmKVFeatures features;
        // Looked up by object name; the frames are spoken by their layer name and the font buttons
        // by layer plus "font".
        QWidget *w = features.findChild<QWidget *>(control);
        QVERIFY(w);
        QCOMPARE(spoken(w), name);
    }
};

// Builds the test's main, which runs every private slot in order.
QTEST_MAIN(TstAccessibleNames)
#include "tst_accessiblenames.moc"
