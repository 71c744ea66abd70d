// The map window's drawing: the view, the overlays and the options of one
// drawing gathered from the program and handed to the renderer; progress on
// the main control window's bar.
#include "mapview/ui/frmkvmap.h"
#include "mapview/ui/frmkvmap_p.h"

#include "core/ui/forms.h"
#include "editor/ui/frmkvmain.h"
#include "mapview/ui/frmkvtheaterpreview.h"
#include "platform/units.h"

namespace {

// Settings store flags as integers, and any nonzero value counts as set. An empty name, or a size
// of 0 or less, keeps the RenderFont's own defaults.
kv::RenderFont renderFont(const kv::FontSetting &f)
{
    kv::RenderFont r;
    if (!f.Name.isEmpty())
        r.Name = f.Name;
    if (f.Size > 0)
        r.Size = f.Size;
    r.Bold = f.Bold != 0;
    r.Italic = f.Italic != 0;
    r.Underline = f.Underline != 0;
    r.Strike = f.Strike != 0;
    r.Color = uint32_t(f.Color);
    return r;
}

// The model points into the program state rather than copying the map, tile index, BIN data and
// palette, so it holds only while that state stays unchanged.
kv::MapModel mapModel(const kv::ProgramState &s, const FrmKVMain *m)
{
    kv::MapModel model;
    model.MapWidth = s.MapWidth;
    model.LxArr = &s.LxArr;
    model.TileIndex = &s.TileIndex;
    model.BinData = &s.BinData;
    model.ColorMapPalette = &s.ColorMap.Palette;
    model.DDSFolder = s.DDSFolder;
    model.AppPath = s.AppPath;
    // Without a main control window, level-0 mode is off.
    model.L0Mode = m && m->L0Mode != 0;
    const int64_t side = 4 * int64_t(s.MapWidth);
    // The level-0 elevations are handed over only when the array is exactly 4 × MapWidth per side.
    // A MapWidth of 1024 needs 4096 × 4096 = 16,777,216 values; any other size leaves L0ElvArr
    // unset.
    if (side > 0 && int64_t(s.L0ElvArr.size()) == side * side) {
        model.L0ElvArr.Data = s.L0ElvArr.data();
        model.L0ElvArr.Side = int32_t(side);
    }
    return model;
}

// Integer flags become true when nonzero. The feature lists are passed as pointers into the
// settings, so the settings must stay in place while the options are in use.
void takeSettings(kv::RenderOptions &o, const kv::ProgramState &s)
{
    const kv::SettingsRecord &set = s.Settings;
    o.GridColor = uint32_t(s.GridColor);
    o.ExpAreaColor = uint32_t(s.ExpAreaColor);
    o.HeightsColor = uint32_t(s.HeightsColor);
    o.SegmentColor = uint32_t(s.SegmentColor);

    o.ApplyMAP = set.ApplyMAP != 0;
    o.MapTransparency = set.MapTransparency;
    o.ApplyNight = set.ApplyNight != 0;

    o.KV_Master_Paths_Areas = set.KV_Master_Paths_Areas != 0;
    o.KV_Show_Areas = set.KV_Show_Areas != 0;
    o.KV_Show_Paths = set.KV_Show_Paths != 0;
    o.KV_Areas_Filled = set.KV_Areas_Filled != 0;
    o.KVPaths_River_Color = uint32_t(set.KVPaths_River_Color);
    o.KVPaths_Road_Color = uint32_t(set.KVPaths_Road_Color);
    o.KVPaths_Rail_Color = uint32_t(set.KVPaths_Rail_Color);
    o.KVPaths_Bridge_Color = uint32_t(set.KVPaths_Bridge_Color);
    o.KVAreas_Water_Color = uint32_t(set.KVAreas_Water_Color);
    o.KVAreas_Forest_Color = uint32_t(set.KVAreas_Forest_Color);

    o.HeightsFont = renderFont(s.HeightsFont);
    o.Use_Single_Height_Color = set.Use_Single_Height_Color != 0;
    // Cleared first so that options reused across calls do not collect the bands twice.
    o.HeightColorList.clear();
    for (const kv::HeightColorEntry &e : set.HeightColorList)
        o.HeightColorList.push_back(kv::HeightColorBand{uint32_t(e.Col), e.Min, e.Max});

    o.ShowFeatures = set.ShowFeatures != 0;
    o.ShowAirports = set.ShowAirports != 0;
    o.ShowCities = set.ShowCities != 0;
    o.ShowCoasts = set.ShowCoasts != 0;
    o.ShowLabels = set.ShowLabels != 0;
    o.ShowRoads = set.ShowRoads != 0;
    o.ShowRivers = set.ShowRivers != 0;
    o.AirportFeatures = &set.AirportFeatures;
    o.CityFeatures = &set.CityFeatures;
    o.CoastFeatures = &set.CoastFeatures;
    o.LabelFeatures = &set.LabelFeatures;
    o.RiverFeatures = &set.RiverFeatures;
    o.RoadFeatures = &set.RoadFeatures;
    o.Airports = {uint32_t(set.Airports_Color), set.Airports_Size};
    o.City = {uint32_t(set.City_Color), set.City_Size};
    o.Coast = {uint32_t(set.Coast_Color), set.Coast_Size};
    o.Labels = {uint32_t(set.Labels_Color), set.Labels_Size};
    o.Rivers = {uint32_t(set.Rivers_Color), set.Rivers_Size};
    o.Roads = {uint32_t(set.Roads_Color), set.Roads_Size};
    o.Airports_Font = renderFont(set.Airports_Font);
    o.Labels_Font = renderFont(set.Labels_Font);
}

} // namespace

// The origin comes from the program state and the zoom from the caller, not from the window's
// Zoom; twips per pixel are the screen's at the time of the call.
kv::MapView kv::mapwindow::viewOf(const FrmKVMap &w, int16_t zoom)
{
    const kv::ProgramState &s = kv::state();
    kv::MapView v;
    v.ViewOriginX = s.ViewOriginX;
    v.ViewOriginY = s.ViewOriginY;
    v.Zoom = zoom;
    v.TilesPerSide = w.TilesPerSide;
    v.TileWidth = w.TileWidth;
    v.TwipsPerPixelX = kv::twipsPerPixelX();
    v.TwipsPerPixelY = kv::twipsPerPixelY();
    return v;
}

void FrmKVMap::RefreshPicArray(int16_t zoom)
{
    kv::ProgramState &s = kv::state();
    FrmKVMain *m = kv::mapwindow::mainWindow();

    kv::RenderOptions o;
    o.View = kv::mapwindow::viewOf(*this, zoom);
    o.ShowGrid = ShowGrid != 0;
    o.ShowExpArea = ShowExpArea != 0;
    o.ShowHeights = ShowHeights != 0;
    o.ShowSegments = ShowSegments != 0;
    o.ExportX1 = ExportX1;
    o.ExportY1 = ExportY1;
    o.ExportX2 = ExportX2;
    o.ExportY2 = ExportY2;
    // Brightness falls back to 0 when there is no main control window.
    o.CurrentBrightness = m ? m->CurrentBrightness : 0.0;
    takeSettings(o, s);

    kv::RenderHooks hooks;
    // Progress from the renderer goes to the main control window's bar and is dropped when there
    // is none.
    hooks.SetPB3 = [m](int value) {
        if (m)
            m->SetPB3(value);
    };
    // The request is cleared as soon as it is seen, so one abort stops only the drawing in
    // progress.
    hooks.AbortRequested = [] {
        kv::ProgramState &st = kv::state();
        if (!st.AbortRequested)
            return false;
        st.AbortRequested = 0;
        return true;
    };

    // The bar is started before drawing and hidden after it, whether the drawing completed or was
    // aborted.
    kv::mapwindow::startProgress();
    const bool complete = d->Renderer.RefreshPicArray(mapModel(s, m), o, hooks);
    // Only a completed drawing moves the theater preview's view port.
    if (complete) {
        if (FrmKVTheaterPreview *preview = kv::forms().FrmKVTheaterPreview)
            preview->MakeViewPort(s.ViewOriginX, s.ViewOriginY, Zoom);
    }
    kv::mapwindow::showProgressBar(false);
    // The picture is handed to PicShow in either case, so an aborted drawing shows the renderer's
    // picture as it stands.
    static_cast<kv::mapwindow::MapPicture *>(PicShow)->setImage(d->Renderer.picture());
}
