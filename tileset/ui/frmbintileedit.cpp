/*
 * Builds and runs the BIN tile-set editor window. The constructor lays out five frames: set and
 * tile lists, a 4 × 4 grid of tile pictures, tile details, actions, and a hidden move-set panel.
 * The first showing runs Form_Load, which fills the set-type combo, makes the tooltips and calls
 * RefreshLists. RefreshLists rebuilds both lists from state().BinData and state().TileIndex, then
 * selects a set and tile. Clicks and key releases on the lists turn a row back into SelSet
 * (counted from 1) and a tile (counted from 0). NeedSave and cmdSaveBIN_Click keep BinChanged, the
 * "*" caption prefix and the Save button in step, and CommandGuard disables the window while a
 * command runs.
 */
#include "tileset/ui/frmbintileedit.h"
#include "colormap/ui/twipsrect.h"
#include "core/programstate.h"
#include "core/texturebin.h"
#include "core/tileindex.h"
#include "core/ui/backcolor.h"
#include "core/ui/coolicon.h"
#include "core/ui/forms.h"
#include "core/ui/module1.h"
#include "core/ui/selectalltext.h"
#include "core/version.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvtilepal.h"
#include "editor/viewcommands.h"
#include "mapview/texturecache.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "platform/shell.h"
#include "platform/units.h"
#include "tileset/ui/frmbinoptions.h"
#include "tileset/ui/outlinerect.h"
#include "tileset/ui/tilepicture.h"
#include "tileset/ui/tilesetcontrols.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using tilesetui::button;
using tilesetui::frame;
using tilesetui::label;

namespace {

// Decoded day textures of the pictures: a few sets' worth.
constexpr int64_t kPictureTextureBudget = int64_t(32) << 20;

// Colours in BGR layout, as taken by colourRow through kv::colorFromBgr: one for tiles that are
// held but unused, one for empty slots.
constexpr int32_t kUnusedRed = 0x0000FF;
constexpr int32_t kEmptyGrey = 0xC1C1C1;

// Builds a flat, single-selection, read-only report list with one column per (title, width in
// twips) pair. The first header is left-aligned and the rest are centred. Every list gets the same
// rectangle, so lists in one frame overlap and something else must choose which one shows.
QTreeWidget *reportList(const char *name, const QString &accessible, QWidget *parent,
                        const QList<QPair<QString, int>> &columns)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(accessible);
    list->setGeometry(twipsRect(240, 600, 3615, 2775));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumnCount(int(columns.size()));
    QStringList titles;
    for (const auto &c : columns)
        titles << c.first;
    list->setHeaderLabels(titles);
    for (int i = 0; i < columns.size(); ++i) {
        list->setColumnWidth(i, kv::TwipsToPixels(columns.at(i).second, true));
        list->headerItem()->setTextAlignment(i, i == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
    }
    return list;
}

// The 233 × 17 bar picture, white at the left to blue at the right.
QPixmap barPicture()
{
    QPixmap picture(233, 17);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 233, 0);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, Qt::blue);
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// With wholeRow false only column 0 takes the colour, so the other columns keep the list's default
// text colour.
void colourRow(QTreeWidgetItem *row, int32_t bgr, bool wholeRow)
{
    const QColor colour = kv::colorFromBgr(uint32_t(bgr));
    for (int c = 0; c < (wholeRow ? row->columnCount() : 1); ++c)
        row->setForeground(c, colour);
}

QString setTypeText(uint8_t type) { return kv::SetTypeName(type); }

} // namespace

// The texture cache is capped at kPictureTextureBudget bytes (32 MiB). Form_Load is not called
// here; showEvent runs it on the first showing, once the window has its final size.
FrmBINTileEdit::FrmBINTileEdit(QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_textures(std::make_unique<kv::TextureCache>(kPictureTextureBudget))
{
    setObjectName(QStringLiteral("FrmBINTileEdit"));
    setWindowTitle(QStringLiteral("BIN Editor"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    kv::fixWindowSize(this, QSize(kv::TwipsToPixels(7935, true), kv::TwipsToPixels(6810, false)));
    buildSets();
    buildTiles();
    buildDetails();
    buildActions();
    buildMoveSet();
    cmdDocs = button("cmdDocs", QStringLiteral("Docs"), this, twipsRect(5040, 6360, 2055, 360));
    kv::setBackColor(cmdDocs, 0xFFC0FF);
    connect(cmdDocs, &QPushButton::clicked, this, &FrmBINTileEdit::cmdDocs_Click);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

FrmBINTileEdit::~FrmBINTileEdit()
{
    // The controls go while the window's lists still exist: the tooltips,
    // destroyed after them, reset their controls, which runs this window's
    // event filter.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

// Both lists get the event filter on the list itself and on its viewport. Key releases are turned
// into click handlers in eventFilter, so moving with the arrow keys updates the pictures just as a
// mouse click does.
void FrmBINTileEdit::buildSets()
{
    FraTileSets = frame("FraTileSets", QStringLiteral("Tile Sets"), this, twipsRect(120, 120, 4095, 3615));
    TabStrip1 = new QTabBar(FraTileSets);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setAccessibleName(QStringLiteral("Sets or tiles"));
    TabStrip1->addTab(QStringLiteral("Sets"));
    TabStrip1->addTab(QStringLiteral("Tiles"));
    TabStrip1->setGeometry(twipsRect(120, 240, 3855, 360));
    ListView1 = reportList("ListView1", QStringLiteral("Sets"), FraTileSets,
                           {{QStringLiteral("Set #"), 615}, {QStringLiteral("Set Type"), 1605},
                            {QStringLiteral("# of Tiles"), 915}});
    ListView2 = reportList("ListView2", QStringLiteral("Tiles"), FraTileSets,
                           {{QStringLiteral("#"), 615}, {QStringLiteral("Set #"), 615}, {QStringLiteral("Name"), 1605},
                            {QStringLiteral("Areas"), 615}, {QStringLiteral("Paths"), 615}});
    // Starts hidden to match tab 0 ("Sets"); TabStrip1_Click swaps which list is visible.
    ListView2->hide();
    for (QTreeWidget *list : {ListView1, ListView2}) {
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
    }
    connect(ListView1, &QTreeWidget::itemClicked, this, &FrmBINTileEdit::ListView1_Click);
    connect(ListView2, &QTreeWidget::itemClicked, this, &FrmBINTileEdit::ListView2_Click);
    connect(TabStrip1, &QTabBar::currentChanged, this, &FrmBINTileEdit::TabStrip1_Click);
}

void FrmBINTileEdit::buildTiles()
{
    FraTiles = frame("FraTiles", QStringLiteral("Tiles"), this, twipsRect(4320, 120, 3495, 3615));
    Highlightrect = new OutlineRect(FraTiles);
    Highlightrect->setObjectName(QStringLiteral("Highlightrect"));
    // A left edge of -1000 twips puts the highlight outside the frame, so nothing is outlined
    // until it is moved onto a picture.
    Highlightrect->setGeometry(twipsRect(-1000, 210, 840, 840));
    const int lefts[4] = {120, 960, 1800, 2640};
    const int tops[4] = {240, 1080, 1920, 2760};
    // Picture i goes to column i % 4 and row i / 4. For example, i = 6 gives left 1800 and top
    // 1080, the third picture of the second row. The list order in PicTile is the index that
    // pictureIndex returns.
    for (int i = 0; i < 16; ++i) {
        auto *picture = new TilePicture(FraTiles);
        picture->setObjectName(QStringLiteral("PicTile_%1").arg(i));
        picture->setGeometry(twipsRect(lefts[i % 4], tops[i / 4], 780, 780));
        picture->setAccessibleName(QStringLiteral("Tile picture %1").arg(i));
        // Mouse tracking lets moves reach eventFilter with no button held, which drives
        // PicTile_MouseMove for the tooltips.
        picture->setMouseTracking(true);
        picture->installEventFilter(this);
        PicTile << picture;
    }
    // Raised after the pictures are made so the outline draws over them rather than under.
    Highlightrect->raise();
}

void FrmBINTileEdit::buildDetails()
{
    FraTileDetails = frame("FraTileDetails", QStringLiteral("Tile Details"), this, twipsRect(4320, 3840, 3495, 2415));
    lblTileName = label("lblTileName", QStringLiteral("Tile Name"), FraTileDetails, twipsRect(480, 240, 690, 195));
    txtTilename = new QLineEdit(FraTileDetails);
    txtTilename->setObjectName(QStringLiteral("txtTilename"));
    txtTilename->setGeometry(twipsRect(1320, 240, 1935, 285));
    txtTilename->setReadOnly(true);
    txtTilename->setMaxLength(20);
    // The filter selects all text when the box gains focus; see eventFilter.
    txtTilename->installEventFilter(this);
    lblTileName->setBuddy(txtTilename);
    // Fonts other than Tahoma run wider: the label keeps its place and takes
    // the width its text needs.
    lblTileName->adjustSize();
    // These labels span the whole frame width and centre their text, so lines of any length stay
    // centred.
    lblTileNum = label("lblTileNum", QString(), FraTileDetails, twipsRect(0, 600, 3495, 195), Qt::AlignHCenter);
    lblAreasPaths = label("lblAreasPaths", QString(), FraTileDetails, twipsRect(0, 840, 3495, 195), Qt::AlignHCenter);
    cmdEditTile = button("cmdEditTile", QStringLiteral("Edit Tile"), FraTileDetails, twipsRect(600, 1080, 2295, 360));
    cmdAppendTile = button("cmdAppendTile", QStringLiteral("Append/Replace Tile*"), FraTileDetails,
                           twipsRect(600, 1440, 2295, 360));
    cmdDeleteTile = button("cmdDeleteTile", QStringLiteral("Delete Tile"), FraTileDetails,
                           twipsRect(600, 1800, 2295, 360));
    // Filtered so that mouse moves over the button reach cmdAppendTile_MouseMove, which feeds its
    // tooltip.
    cmdAppendTile->installEventFilter(this);
    connect(cmdEditTile, &QPushButton::clicked, this, &FrmBINTileEdit::cmdEditTile_Click);
    connect(cmdAppendTile, &QPushButton::clicked, this, &FrmBINTileEdit::cmdAppendTile_Click);
    connect(cmdDeleteTile, &QPushButton::clicked, this, &FrmBINTileEdit::cmdDeleteTile_Click);
}

void FrmBINTileEdit::buildActions()
{
    FraActions = frame("FraActions", QStringLiteral("Actions"), this, twipsRect(120, 3720, 4095, 3015));
    // PB5 is a label holding the gradient picture without scaling. SetPB5 changes only its width,
    // so the bar is cropped to show progress, and it stays hidden until a command shows it.
    PB5 = label("PB5", QString(), FraActions, twipsRect(330, 180, 3495, 255), Qt::AlignLeft | Qt::AlignTop);
    PB5->setAccessibleName(QStringLiteral("Progress"));
    PB5->setPixmap(barPicture());
    PB5->setScaledContents(false);
    PB5->hide();
    cmdSaveBIN = button("cmdSaveBIN", QStringLiteral("Save BIN File"), FraActions, twipsRect(240, 480, 1695, 360));
    kv::setBackColor(cmdSaveBIN, 0xC0FFC0);
    // Disabled until NeedSave marks the BIN data changed.
    cmdSaveBIN->setEnabled(false);
    cmdAppendSet = button("cmdAppendSet", QStringLiteral("Append Set*"), FraActions, twipsRect(240, 960, 1695, 360));
    cmdAppendSet->installEventFilter(this);
    cmdDeleteSet = button("cmdDeleteSet", QStringLiteral("Delete Set"), FraActions, twipsRect(240, 1320, 1695, 360));
    cmdOpenTerrain = button("cmdOpenTerrain", QStringLiteral("Open Kelvane"), FraActions,
                            twipsRect(240, 1800, 1695, 480));
    kv::setBackColor(cmdOpenTerrain, 0xC0E0FF);
    cmdChangeSet = button("cmdChangeSet", QStringLiteral("Change Set Type"), FraActions,
                          twipsRect(2160, 480, 1695, 360));
    ComboSetType = new QComboBox(FraActions);
    ComboSetType->setObjectName(QStringLiteral("ComboSetType"));
    ComboSetType->setAccessibleName(QStringLiteral("Set Type"));
    const QRect combo = twipsRect(2340, 990, 1335, 315);
    // Position and width come from twips, but the height is the combo's own size hint, so the
    // style's fonts never clip it.
    ComboSetType->setGeometry(combo.x(), combo.y(), combo.width(), ComboSetType->sizeHint().height());
    cmdMoveSet = button("cmdMoveSet", QStringLiteral("Move Set"), FraActions, twipsRect(2160, 1320, 1695, 360));
    cmdOptions = button("cmdOptions", QStringLiteral("Options"), FraActions, twipsRect(2160, 1800, 1695, 480));
    kv::setBackColor(cmdOptions, 0x80FFFF);
    cmdDeleteUnusedDDS = button("cmdDeleteUnusedDDS", QStringLiteral("Delete Unused DDSs"), FraActions,
                                twipsRect(1200, 2400, 1695, 480));
    kv::setBackColor(cmdDeleteUnusedDDS, 0x5353F9);
    connect(cmdSaveBIN, &QPushButton::clicked, this, &FrmBINTileEdit::cmdSaveBIN_Click);
    connect(cmdAppendSet, &QPushButton::clicked, this, &FrmBINTileEdit::cmdAppendSet_Click);
    connect(cmdDeleteSet, &QPushButton::clicked, this, &FrmBINTileEdit::cmdDeleteSet_Click);
    connect(cmdOpenTerrain, &QPushButton::clicked, this, &FrmBINTileEdit::cmdOpenTerrain_Click);
    connect(cmdChangeSet, &QPushButton::clicked, this, &FrmBINTileEdit::cmdChangeSet_Click);
    connect(cmdMoveSet, &QPushButton::clicked, this, &FrmBINTileEdit::cmdMoveSet_Click);
    connect(cmdOptions, &QPushButton::clicked, this, &FrmBINTileEdit::cmdOptions_Click);
    connect(cmdDeleteUnusedDDS, &QPushButton::clicked, this, &FrmBINTileEdit::cmdDeleteUnusedDDS_Click);
}

void FrmBINTileEdit::buildMoveSet()
{
    // Uses the same rectangle as FraActions, so the two panels overlap; it starts hidden.
    FraMoveSet = frame("FraMoveSet", QStringLiteral("Move Set"), this, twipsRect(120, 3720, 4095, 3015));
    FraMoveSet->hide();
    Label1 = label("Label1", QStringLiteral("Selected Set to be Moved: "), FraMoveSet, twipsRect(360, 360, 1950, 195));
    Label2 = label("Label2", QString(), FraMoveSet, twipsRect(360, 600, 3285, 675));
    Label2->setWordWrap(true);
    const QString captions[2] = {QStringLiteral("Before"), QStringLiteral("After")};
    for (int i = 0; i < 2; ++i) {
        auto *option = new QRadioButton(captions[i], FraMoveSet);
        option->setObjectName(QStringLiteral("Option1_%1").arg(i));
        option->setGeometry(twipsRect(720, 1320 + 240 * i, 1335, 195));
        // The lambda passes 0 for "Before" and 1 for "After" to Option1_Click.
        connect(option, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
        Option1 << option;
    }
    // "Before" is the default, and updateMovePosition reads it through Option1.at(0).
    Option1.at(0)->setChecked(true);
    cmdMoveCancel = button("cmdMoveCancel", QStringLiteral("Cancel"), FraMoveSet, twipsRect(600, 2040, 990, 360));
    cmdMoveOK = button("cmdMoveOK", QStringLiteral("OK"), FraMoveSet, twipsRect(2040, 2040, 990, 360));
    connect(cmdMoveCancel, &QPushButton::clicked, this, &FrmBINTileEdit::cmdMoveCancel_Click);
    connect(cmdMoveOK, &QPushButton::clicked, this, &FrmBINTileEdit::cmdMoveOK_Click);
}

// --- Load and the lists ---------------------------------------------------------------

void FrmBINTileEdit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_loaded makes Form_Load run on the first showing only. cmdOpenTerrain_Click hides this
    // window, and later showings must not reset the lists or build the tooltips again.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void FrmBINTileEdit::Form_Load()
{
    // BinChanged starts 0 with the window; nothing can have set it before
    // the first showing except on purpose (the exit question reads it).
    setWindowTitle(QStringLiteral("BIN Editor v") + kv::versionText());
    ComboSetType->clear();
    // Combo index i holds terrain type TerrainTypeFromIndex(i), for 8 types. Code that reads the
    // combo must map an index back through the same function.
    for (int i = 0; i < 8; ++i)
        ComboSetType->addItem(kv::SetTypeName(uint8_t(kv::TerrainTypeFromIndex(i))));
    ComboSetType->setCurrentIndex(0);
    kv::SetIcon(this, QStringLiteral("DEF"), false);
    ToolTips.Create(this);
    ToolTips.setDelayTime(0, 0);
    ToolTips.setMaxTipWidth(240);
    // Tools are added with empty text; the mouse-move handlers fill in the text later.
    for (TilePicture *picture : PicTile)
        ToolTips.AddTool(picture, QString());
    ToolTips.AddTool(cmdAppendSet, QString());
    ToolTips.AddTool(cmdAppendTile, QString());
    // Starts on the first set (counted from 1) and its first tile (counted from 0).
    RefreshLists(1, 0);
}

// set is counted from 1, or -1 for the first set; tile is counted from 0, or -1. For example, set
// 3 and tile 5 select row 2 of ListView1 and row 37 of ListView2.
void FrmBINTileEdit::RefreshLists(int32_t set, int16_t tile)
{
    const kv::ProgramState &s = kv::state();
    // Reset here because it is counted again below and shown in the frame caption.
    NotUsedCount = 0;
    ListView1->clear();
    ListView2->clear();
    const int32_t sets = s.BinData.NumSets();
    QList<QTreeWidgetItem *> setRows, tileRows;
    for (int32_t si = 1; si <= sets; ++si) {
        const kv::TileSet &ts = s.BinData.set(si);
        auto *row = new QTreeWidgetItem(QStringList{QString::number(si - 1), setTypeText(ts.SetType),
                                                    QString::number(ts.TileCount())});
        for (int c = 1; c < 3; ++c)
            row->setTextAlignment(c, Qt::AlignHCenter);
        setRows << row;
        // Each set always produces 16 tile rows, whatever its TileCount, so a tile's row stays at
        // (set - 1) * 16 + tile. Slots past the count show "----" and "-".
        for (int t = 1; t <= 16; ++t) {
            // Tile numbers run through all sets from 0. For example, si = 3 and t = 5 give 2 * 16
            // + 4 = 36.
            const int64_t number = int64_t(si - 1) * 16 + t - 1;
            QStringList texts{QString::number(number), QString::number(si - 1)};
            const bool held = t <= ts.TileCount();
            if (held) {
                const kv::TileRecord &tr = ts.tile(t);
                texts << kv::TrimTileName(tr.Name) << QString::number(tr.NumAreas()) << QString::number(tr.NumPaths());
            } else {
                texts << QStringLiteral("----") << QStringLiteral("-") << QStringLiteral("-");
            }
            auto *tileRow = new QTreeWidgetItem(texts);
            for (int c = 1; c < 5; ++c)
                tileRow->setTextAlignment(c, Qt::AlignHCenter);
            // A tile with no index entry counts as used 0 times.
            const kv::TileIndexEntry *entry = kv::findEntry(s.TileIndex, number);
            const int32_t used = entry ? entry->UseCount : 0;
            // Used tiles colour only column 0, with BGR 0. Held but unused tiles turn fully red
            // and are counted, and empty slots turn grey.
            if (used > 0) {
                colourRow(tileRow, 0, false);
            } else if (held) {
                colourRow(tileRow, kUnusedRed, true);
                ++NotUsedCount;
            } else {
                colourRow(tileRow, kEmptyGrey, true);
            }
            tileRows << tileRow;
        }
    }
    // Rows are added in one batch after the loops instead of one at a time.
    ListView1->addTopLevelItems(setRows);
    ListView2->addTopLevelItems(tileRows);
    if (sets >= 1) {
        if (set == -1) {
            selectListRow(ListView1, 0);
            SelSet = 1;
        } else {
            selectListRow(ListView1, set - 1);
            SelSet = set;
        }
        // With tile -1 the tile list selects its top row, row 0.
        if (tile == -1) {
            RefreshTilePics(SelSet, -1);
            selectListRow(ListView2, 0);
        } else {
            RefreshTilePics(SelSet, tile);
            selectListRow(ListView2, (SelSet - 1) * 16 + tile);
        }
    } else {
        // Nothing left to select: the pictures and details show no set.
        SelSet = 0;
        // Set 0 and tile -1 ask RefreshTilePics to show no set.
        RefreshTilePics(0, -1);
    }
    FraTileSets->setTitle(QStringLiteral("%1 Sets || %2 Tiles || %3 Tiles not used in L2")
                              .arg(s.BinData.NumSets())
                              .arg(s.BinData.NumTiles)
                              .arg(NotUsedCount));
    // Called after SelSet is settled, since it decides from SelSet.
    enableSetCommands();
}

void FrmBINTileEdit::enableSetCommands()
{
    // Only 1..NumSets counts as a selected set, so SelSet 0 or a stale number beyond the end
    // disables all three commands.
    const bool haveSet = SelSet >= 1 && SelSet <= kv::state().BinData.NumSets();
    for (QPushButton *b : {cmdDeleteSet, cmdChangeSet, cmdMoveSet})
        b->setEnabled(haveSet);
}

void FrmBINTileEdit::selectListRow(QTreeWidget *list, int row)
{
    // A negative or past-the-end row selects nothing and leaves the current item as it was.
    QTreeWidgetItem *item = row >= 0 ? list->topLevelItem(row) : nullptr;
    if (!item)
        return;
    list->setCurrentItem(item);
    list->scrollToItem(item);
}

void FrmBINTileEdit::NeedSave()
{
    // The "*" is added only on the change from unchanged to changed, so repeated calls do not
    // stack stars.
    if (!BinChanged)
        setWindowTitle(QLatin1Char('*') + windowTitle());
    BinChanged = -1;
    cmdSaveBIN->setEnabled(true);
}

void FrmBINTileEdit::SetPB5(int32_t value)
{
    // The width in twips comes from value placed between PBMin and PBRange, then rounds to pixels;
    // the height stays as it is.
    const float twips = kv::progressWidthTwips(value, PBMin, PBRange);
    PB5->resize(kv::twipsToPixelsRounded(twips, true), PB5->height());
}

// --- Selection --------------------------------------------------------------------------

void FrmBINTileEdit::ListView1_Click()
{
    // The set is the row index + 1, and its pictures open at tile 0.
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return; // an empty tile set has no row to select
    RefreshTilePics(ListView1->indexOfTopLevelItem(item) + 1, 0);
    updateMovePosition();
    // Lets pending paints run so the new pictures show before the tile list moves. User input
    // stays excluded so no click can start in the middle.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Selects the set's first tile row, using SelSet as the calls above left it.
    selectListRow(ListView2, (SelSet - 1) * 16);
    enableSetCommands();
}

void FrmBINTileEdit::ListView2_Click()
{
    QTreeWidgetItem *item = ListView2->currentItem();
    if (!item)
        return;
    // i counts from 1. For example, row 36 gives i = 37, set (36 / 16) + 1 = 3, and tile 36 - 32 =
    // 4.
    const int i = ListView2->indexOfTopLevelItem(item) + 1;
    const int32_t set = (i - 1) / 16 + 1;
    const int16_t tile = int16_t((i - 1) - (set - 1) * 16);
    RefreshTilePics(set, tile);
    SelSet = set;
    SelTile = tile;
    // Keeps the set list on the same set as the chosen tile.
    selectListRow(ListView1, SelSet - 1);
    enableSetCommands();
}

void FrmBINTileEdit::updateMovePosition()
{
    const QString head = QStringLiteral("Click on a set in the list above to define the move position.\r\n");
    // Moving a set onto itself has no position, so OK stays disabled until a different set is
    // clicked. Otherwise the text shows the target set counted from 0.
    if (SelSet == MoveFromSet) {
        Label2->setText(head + QStringLiteral("Current move position: NONE SELECTED"));
        cmdMoveOK->setEnabled(false);
    } else {
        Label2->setText(head + QStringLiteral("Current move position: ")
                        + (Option1.at(0)->isChecked() ? QStringLiteral("Before ") : QStringLiteral("After "))
                        + QStringLiteral("Set# ") + QString::number(SelSet - 1));
        cmdMoveOK->setEnabled(true);
    }
}

void FrmBINTileEdit::TabStrip1_Click(int index)
{
    // Tab 0 is "Sets" and shows ListView1; any other tab shows ListView2.
    ListView1->setVisible(index == 0);
    ListView2->setVisible(index != 0);
}

int FrmBINTileEdit::pictureIndex(const QObject *object) const
{
    // Linear search over the 16 pictures; any other object gives -1.
    for (int i = 0; i < PicTile.size(); ++i)
        if (PicTile.at(i) == object)
            return i;
    return -1;
}

// The event is always passed on to QWidget::eventFilter, so the watched control still handles it.
// Key releases on a list re-run that list's click handler. On a picture, a press is a click, and a
// move or enter updates its tooltip.
bool FrmBINTileEdit::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease) {
        if (watched == ListView1)
            ListView1_Click();
        else if (watched == ListView2)
            ListView2_Click();
    } else if (type == QEvent::FocusIn && watched == txtTilename) {
        kv::SelectAllText(txtTilename);
    } else if (const int i = pictureIndex(watched); i >= 0) {
        if (type == QEvent::MouseButtonPress)
            PicTile_Click(i);
        else if (type == QEvent::MouseMove || type == QEvent::Enter)
            PicTile_MouseMove(i);
    } else if (type == QEvent::MouseMove || type == QEvent::Enter) {
        if (watched == cmdAppendSet)
            cmdAppendSet_MouseMove();
        else if (watched == cmdAppendTile)
            cmdAppendTile_MouseMove();
    }
    return QWidget::eventFilter(watched, event);
}

// --- Save, the way back, help, options, close ---------------------------------------

void FrmBINTileEdit::cmdSaveBIN_Click()
{
    const kv::ProgramState &s = kv::state();
    try {
        // On a FileError the message is shown and the function returns before the flag, the
        // caption and the button are touched.
        kv::SaveBinFile(s.BinPath, s.BinData);
    } catch (const kv::FileError &e) {
        // The flag, the star and the button stay: nothing was saved.
        kv::dialogs().messageBox(e.message(), kv::MsgButtons::OK, kv::MsgIcon::None, QStringLiteral("Kelvane"));
        return;
    }
    cmdSaveBIN->setEnabled(false);
    BinChanged = 0;
    // Drops the first character of the caption, which is the "*" that NeedSave added.
    setWindowTitle(windowTitle().mid(1));
}

void FrmBINTileEdit::cmdOpenTerrain_Click()
{
    const kv::Forms &f = kv::forms();
    if (f.FrmKVMain)
        f.FrmKVMain->ShowMapEditor(); // shows it, restores its windows, redraws the map
    // The tile set may have changed here: the palette shows it afresh for the
    // terrain type chosen in it.
    if (FrmKVTilePal *palette = f.FrmKVTilePal)
        palette->Refresh_Pal(int16_t(kv::TerrainTypeFromIndex(palette->Combo1->currentIndex())));
    // Only hidden, so m_loaded keeps Form_Load from running again when the window is shown later.
    hide();
}

void FrmBINTileEdit::cmdDocs_Click()
{
    kv::openUrl(kv::state().OnlineHelpURL);
}

void FrmBINTileEdit::cmdOptions_Click()
{
    // A modal dialog on the stack; it is destroyed when exec returns.
    FrmBINOPtions options(this);
    options.exec();
}

void FrmBINTileEdit::closeEvent(QCloseEvent *event)
{
    // A command lets events run while it walks the map; an exit now would
    // destroy the windows under it.
    if (CommandRunning()) {
        // Ignoring the event keeps the window open; the exit question is not asked at all.
        event->ignore();
        return;
    }
    // Module1 decides whether to accept or ignore the close, including the question about unsaved
    // changes.
    Module1::QueryExitFromEditor(event);
}

// A scoped guard for a command: each guard raises m_commandDepth and disables the whole window, so
// no second command can start through its controls.
FrmBINTileEdit::CommandGuard::CommandGuard(FrmBINTileEdit *window) : m_window(window)
{
    ++m_window->m_commandDepth;
    m_window->setEnabled(false);
}

FrmBINTileEdit::CommandGuard::~CommandGuard()
{
    // Only the outermost guard re-enables the window and hides the bar. With two nested guards,
    // the depth goes 2 → 1 and stays disabled, then 1 → 0 and the window comes back.
    if (--m_window->m_commandDepth == 0) {
        m_window->PB5->hide();
        m_window->setEnabled(true);
    }
}
