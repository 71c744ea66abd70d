// The start-up window's load button: checks the four paths, reads the
// theater into the program state and hands over to the map editor.
#include "colormap/ui/frmmapmain.h"
#include "core/debuglog.h"
#include "core/postmapfile.h"
#include "core/programstate.h"
#include "core/texturebin.h"
#include "core/theaterfiles.h"
#include "core/tileindex.h"
#include "core/ui/errorbox.h"
#include "core/ui/forms.h"
#include "core/ui/frmstartup.h"
#include "core/ui/module1.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvtilepal.h"
#include "mapview/ui/frmkvmap.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "platform/paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The program began to end while the load let events run.
struct LoadAbandoned {};

// A regular file is at path; otherwise the user is told what is there instead.
bool theaterFileUsable(const QString &path, const QString &notFound)
{
    const QString problem = kv::theaterFileProblem(path, notFound);
    if (!problem.isEmpty())
        kv::showErrorBox(problem);
    return problem.isEmpty();
}

} // namespace

void FrmStartUp::CmdShowTheater_Click()
{
    kv::ProgramState &s = kv::state();
    try {
        kv::DebugStart(s.AppPath, s.DebugOn != 0);
        if (!checkPaths())
            return;
    } catch (const kv::NoDialogsInstalled &) {
        throw;
    } catch (const std::exception &) {
        CmdShowTheater->setEnabled(true);
        CheckDebug->setEnabled(true);
        return;
    }

    PB1->show();
    PBMin = 0;
    PBRange = 100;
    SetPB1(0);
    for (QWidget *w : {static_cast<QWidget *>(CmdShowTheater), static_cast<QWidget *>(CheckDebug),
                       static_cast<QWidget *>(Combo1), static_cast<QWidget *>(Command1),
                       static_cast<QWidget *>(chkCheckupdate)})
        w->setEnabled(false);

    QString failure;
    try {
        readTheater();
        return;
    } catch (const LoadAbandoned &) {
        return;
    } catch (const kv::NoDialogsInstalled &) {
        throw;
    } catch (const kv::FileError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // Every file was read into memory and is closed again; the user may
    // correct the paths and load once more.
    PB1->hide();
    SetPB1(0);
    Label2->clear();
    enableLoadControls();
    kv::showErrorBox(failure);
}

bool FrmStartUp::checkPaths()
{
    kv::ProgramState &s = kv::state();
    s.LFilename = Text1->text();
    if (!theaterFileUsable(s.LFilename, QStringLiteral("L2 File not found")))
        return false;
    const std::optional<QString> oFile = kv::OFileNameFor(s.LFilename);
    s.OFilename = oFile.value_or(QString());
    if (!theaterFileUsable(s.OFilename, QStringLiteral("O2 File not found")))
        return false;
    kv::DebugWrite(QStringLiteral("LFilename to open: ") + s.LFilename);
    kv::DebugWrite(QStringLiteral("OFilename to open: ") + s.OFilename);

    s.BinPath = Text2->text();
    if (!theaterFileUsable(s.BinPath, QStringLiteral("Texture.bin File not found")))
        return false;
    kv::DebugWrite(QStringLiteral("BinPath to open: ") + s.BinPath);

    s.MAPFile = Text4->text();
    if (!theaterFileUsable(s.MAPFile, QStringLiteral("Theater.map File not found")))
        return false;
    kv::DebugWrite(QStringLiteral("MAPFile to open: ") + s.MAPFile);

    s.DDSFolder = Text5->text();
    kv::DebugWrite(QStringLiteral("DDSFolder to open: ") + s.DDSFolder);
    return true;
}

void FrmStartUp::readTheater()
{
    kv::ProgramState &s = kv::state();
    kv::DebugWrite(QStringLiteral("Starting LoadLfile..."));
    LoadLFile();

    Label2->setText(QStringLiteral("Loading Tiles..."));
    // The tile index lists the DDS folder once; the first view drawn at the
    // end of the load finds its textures in that same listing.
    const kv::FolderListingScope listings;
    kv::DebugWrite(QStringLiteral("Starting OpenBinFile..."));
    kv::OpenedBinFile bin = kv::OpenBinFile(s.BinPath, s.DDSFolder, loadProgress());
    s.BinData = std::move(bin.Bin);
    s.TileIndex = std::move(bin.Index);

    kv::DebugWrite(QStringLiteral("Starting ShowLFile..."));
    MdlFalcon::ShowLfile(false, loadProgress());

    PB1->hide();
    Label2->setText(QStringLiteral("Almost done..."));
    SetPB1(0);
    kv::DebugWrite(QStringLiteral("Comparing L2 Tiles"));
    try {
        kv::CompareL2Tiles(s.TileIndex, s.LxArr, s.MapWidth, true, s.AppPath);
    } catch (const kv::FileError &e) {
        // Only the report is lost: the counts are complete, so the load goes on.
        kv::showErrorBox(QStringLiteral("The list of tiles missing from the tile set could not be saved.\n%1")
                             .arg(e.message()));
    }
    kv::DebugWrite(QStringLiteral("Initiating FrmKVMap..."));
    kv::DebugWrite(QStringLiteral("Showing FrmKVMain..."));

    kv::createEditorForms();
    kv::Forms &f = kv::forms();
    // The renderer needs the colour map's palette.
    f.frmMAPMain->hide();
    f.frmMAPMain->OpenMapFile(s.MAPFile);

    f.FrmKVMap->hide();
    // Every window is placed before any of them shows.
    Module1::PlaceWindows();
    f.FrmKVMain->show();
    f.FrmKVMap->RestoreChildWindows();
    f.FrmKVTilePal->SelectedPaletteTile = -1;
    f.FrmKVMap->InitForm();

    TheaterOpened = -1;
    close();
}

void FrmStartUp::LoadLFile()
{
    kv::ProgramState &s = kv::state();
    kv::PostMap map = kv::LoadLFile(kv::resolvePath(s.LFilename), s.OFilename, loadProgress());
    s.MapWidth = map.MapWidth;
    s.LxArr = std::move(map.LxArr);
    letEventsRun();
}

kv::Progress FrmStartUp::loadProgress()
{
    // The bar moves and the window stays live between rows and sets.
    return kv::Progress{[this](double percent) {
                            SetPB1(percent);
                            letEventsRun();
                        },
                        [this](const QString &status) { Label2->setText(status); }};
}

void FrmStartUp::letEventsRun()
{
    QCoreApplication::processEvents();
    if (kv::state().Exiting)
        throw LoadAbandoned{};
}

void FrmStartUp::enableLoadControls()
{
    CmdShowTheater->setEnabled(true);
    CheckDebug->setEnabled(true);
    Combo1->setEnabled(true);
    Command1->setEnabled(Combo1->currentIndex() <= 0);
    chkCheckupdate->setEnabled(true);
}
