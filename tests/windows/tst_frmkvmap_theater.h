#pragma once
// A program run with a theater loaded into the program state and the map
// editor's windows made, as the theater load leaves them, for the map
// window's tests. Cells are 32 pixels (tile size entry 1) so pictures stay
// small; the view is 5 × 5 cells at zoom 1 with the origin at (0, 0).
#include "core/colormapfile.h"
#include "core/postmapfile.h"
#include "core/programstate.h"
#include "core/settings.h"
#include "core/texturebin.h"
#include "core/ui/forms.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvtilepal.h"
#include "mapview/ui/frmkvmap.h"
#include "platform/units.h"
#include "tests/fixtures/notile.h"
#include "tests/fixtures/theaterbuilder.h"
#include "tests/windows/programfixture.h"

#include <QPoint>

namespace kv::test {

struct MapEditorRun {
    ProgramRun Run;
    fixtures::Theater Theater;
    FrmKVMap *Map = nullptr;
    FrmKVMain *Main = nullptr;

    explicit MapEditorRun(const fixtures::TheaterPlan &plan = fixtures::defaultTheaterPlan(32))
    {
        ProgramState &s = state();
        s.applySettingsFile(DefaultSettingsFileContent());
        s.Settings.Tile_Size = 1; // 32 pixels
        s.Settings.X = 0;
        s.Settings.Y = 0;
        Theater = fixtures::buildTheater(Run.scratch(QStringLiteral("theater")), plan);
        fixtures::writeNoTilePicture(Run.programFile(QStringLiteral("NoTile.jpg")), 16);

        s.LFilename = Theater.L2Path;
        s.OFilename = Theater.O2Path;
        s.BinPath = Theater.TextureBinPath;
        s.MAPFile = Theater.MapPath;
        s.DDSFolder = Theater.DdsFolder;
        PostMap map = LoadLFile(Theater.L2Path, Theater.O2Path);
        s.MapWidth = map.MapWidth;
        s.LxArr = std::move(map.LxArr);
        OpenedBinFile bin = OpenBinFile(s.BinPath, s.DDSFolder, {});
        s.BinData = std::move(bin.Bin);
        s.TileIndex = std::move(bin.Index);
        s.ColorMap = readMapFile(Theater.MapPath);

        createEditorForms();
        Map = forms().FrmKVMap;
        Main = forms().FrmKVMain;
        forms().FrmKVTilePal->SelectedPaletteTile = -1;
        s.StartingUp = -1;
        Map->InitForm();
        s.StartingUp = 0;
    }

    // The centre of the view cell (column, row), row 0 at the bottom, in
    // pixels of PicShow.
    QPoint cellCentre(int column, int row) const
    {
        const int cell = Map->TileWidth / Map->Zoom;
        const int n = Map->TilesPerSide * Map->Zoom;
        return QPoint(column * cell + cell / 2, (n - 1 - row) * cell + cell / 2);
    }

    // The same in twips, as the mouse handlers take positions.
    static float twipsX(int px) { return float(px * twipsPerPixelX()); }
    static float twipsY(int px) { return float(px * twipsPerPixelY()); }

    LxPost &post(int x, int y) { return state().LxArr[std::size_t((y - 1) * state().MapWidth + (x - 1))]; }
};

} // namespace kv::test
