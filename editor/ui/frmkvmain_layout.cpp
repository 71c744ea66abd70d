// The controls of the main control window, their signals and their places.
#include "editor/ui/frmkvmain.h"
#include "editor/viewcommands.h"
#include "platform/units.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Each helper creates a control owned by its parent and sets its object name to the member's name,
// so the controls can be found by name.
QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// spoken: what a screen reader says where the caption alone says little.
// Without it the caption is spoken, and stays so as the caption changes.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &spoken = QString())
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!spoken.isEmpty())
        b->setAccessibleName(spoken);
    // autoDefault is off, so focus does not make the button a default that Return presses.
    b->setAutoDefault(false);
    return b;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// large is the page step, the amount a click in the track moves the slider.
QSlider *slider(QWidget *parent, const char *name, const QString &spoken, int minimum, int maximum, int large)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setAccessibleName(spoken);
    s->setRange(minimum, maximum);
    s->setPageStep(large);
    // A value counts once the user lets go: every change redraws the map.
    s->setTracking(false);
    return s;
}

QAction *menuEntry(QMenu *menu, const char *name, const QString &caption)
{
    // The menu creates the action and owns it.
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    return f;
}

// Lays the widgets side by side in the order given, with no stretch; the layout it is added to
// takes it over.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *r = new QHBoxLayout;
    for (QWidget *w : widgets)
        r->addWidget(w);
    return r;
}

} // namespace

// Creates the controls only; layOut, which makes the menu entries, must run next, and
// connectControls after both, since it connects those entries as well as every control made here.
void FrmKVMain::createControls()
{
    CmdSaveTheater = button(this, "CmdSaveTheater", QStringLiteral("Save L2"));
    CmdExport = button(this, "CmdExport", QStringLiteral("Export"));
    CmdExport->setToolTip(QStringLiteral("Use SHIFT to export TDFs (Features)."));
    CmdImport = button(this, "CmdImport", QStringLiteral("Import"));

    // Undo and Redo show only arrow icons, so the spoken name carries their meaning; the tooltips
    // say they do not undo an import.
    cmdUndo = button(this, "cmdUndo", QString(), QStringLiteral("Undo"));
    cmdUndo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    cmdUndo->setToolTip(QStringLiteral("Undo (not for importing)"));
    cmdRedo = button(this, "cmdRedo", QString(), QStringLiteral("Redo"));
    cmdRedo->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    cmdRedo->setToolTip(QStringLiteral("Redo (not for importing)"));
    // Command3 and Command4 are the restore-point buttons: one writes the L2 tile array, the other
    // reads it back.
    Command3 = button(this, "Command3", QStringLiteral("Create Restore Point"));
    Command4 = button(this, "Command4", QStringLiteral("RESTORE"));

    // cmdLoadL0Elv_Click enables this box after a successful load.
    chkL0ELV = checkBox(this, "chkL0ELV", QStringLiteral("L0/ELV Edit mode"));
    cmdLoadL0Elv = button(this, "cmdLoadL0Elv", QStringLiteral("Load"), QStringLiteral("Load L0/ELV file"));

    chkShowGrid = checkBox(this, "chkShowGrid", QStringLiteral("ShowGrid"));
    chkShowExport = checkBox(this, "chkShowExport", QStringLiteral("Show Export Area"));
    chkShowHeights = checkBox(this, "chkShowHeights", QStringLiteral("Show Heights"));
    chkShowSegments = checkBox(this, "chkShowSegments", QStringLiteral("Show Segments"));
    chkShowAreas = checkBox(this, "chkShowAreas", QStringLiteral("Show Areas/Paths"));
    chkApplyNight = checkBox(this, "chkApplyNight", QStringLiteral("Apply Night Colors"));
    chkApplyMAP = checkBox(this, "chkApplyMAP", QStringLiteral("Apply MAP Color"));
    chkShowMain = checkBox(this, "chkShowMain", QStringLiteral("Show Main Window"));
    chkShowFeatures = checkBox(this, "chkShowFeatures", QStringLiteral("Show Features Window"));
    chkShowTile = checkBox(this, "chkShowTile", QStringLiteral("Show Tile Palette"));
    chkShowTheater = checkBox(this, "chkShowTheater", QStringLiteral("Show Theater Preview"));
    chkShowResults = checkBox(this, "chkShowResults", QStringLiteral("Show Results window"));

    // The three colour buttons have no caption: chooseOverlayColor paints the chosen colour as
    // their background.
    CmdGridCol = button(this, "CmdGridCol", QString(), QStringLiteral("Grid colour"));
    CmdExpAreaCol = button(this, "CmdExpAreaCol", QString(), QStringLiteral("Export area colour"));
    CmdSegCol = button(this, "CmdSegCol", QString(), QStringLiteral("Segment colour"));
    CmdHeightCol = button(this, "CmdHeightCol", QStringLiteral("Color.."), QStringLiteral("Height colours"));
    cmdFont = button(this, "cmdFont", QStringLiteral("Font..."), QStringLiteral("Heights font"));
    cmdAreasOptions = button(this, "cmdAreasOptions", QStringLiteral("Options..."),
                             QStringLiteral("Area and path options"));

    ZoomScroll = new QScrollBar(Qt::Horizontal, this);
    ZoomScroll->setObjectName(QStringLiteral("ZoomScroll"));
    ZoomScroll->setAccessibleName(QStringLiteral("Zoom"));
    // Zoom runs from 1 to 20, five per page, starting at 1 to match Label1; with tracking off, a
    // drag counts only on release, while the minus and plus buttons set the value at once.
    ZoomScroll->setRange(1, 20);
    ZoomScroll->setPageStep(5);
    ZoomScroll->setValue(1);
    ZoomScroll->setTracking(false);
    Label1 = label(this, "Label1", QStringLiteral("1"));
    // Starts at "5 X 5" until tilesPerSideChanged rewrites it.
    Label2 = label(this, "Label2", QStringLiteral("5 X 5"));
    cmdminus = button(this, "cmdminus", QStringLiteral("-"), QStringLiteral("Zoom out"));
    cmdplus = button(this, "cmdplus", QStringLiteral("+"), QStringLiteral("Zoom in"));
    // The "-" button shows fewer tiles per side, the "+" one more.
    CmdZoomIn = button(this, "CmdZoomIn", QStringLiteral("-"), QStringLiteral("Fewer tiles per side"));
    CmdZoomOut = button(this, "CmdZoomOut", QStringLiteral("+"), QStringLiteral("More tiles per side"));
    ComTileWidth = new QComboBox(this);
    ComTileWidth->setObjectName(QStringLiteral("ComTileWidth"));
    ComTileWidth->setAccessibleName(QStringLiteral("Tile size"));
    // The texts are read as widths by ComTileWidth_Click, and the settings keep the index, so this
    // order fixes what a stored index means: 0 is 16, 5 is 512.
    ComTileWidth->addItems({QStringLiteral("16"), QStringLiteral("32"), QStringLiteral("64"), QStringLiteral("128"),
                            QStringLiteral("256"), QStringLiteral("512")});
    // Nothing chosen until the settings choose, so that choosing any entry
    // takes its width over.
    ComTileWidth->setCurrentIndex(-1);

    // Brightness spans -100 to 100 in pages of 20, with 0 as normal; the reset button sets 0.
    sldrBrightness = slider(this, "sldrBrightness", QStringLiteral("Brightness"), -100, 100, 20);
    sldrBrightness->setValue(0);
    cmdBMinus = button(this, "cmdBMinus", QStringLiteral("-"), QStringLiteral("Darker"));
    cmdBPlus = button(this, "cmdBPlus", QStringLiteral("+"), QStringLiteral("Brighter"));
    cmdBrightReset = button(this, "cmdBrightReset", QStringLiteral("^"), QStringLiteral("Normal brightness"));
    // Transparency spans a byte, 0 to 255, in pages of 32, starting at 127.
    sldrTrans = slider(this, "sldrTrans", QStringLiteral("MAP colour transparency"), 0, 255, 32);
    sldrTrans->setValue(127);
    cmdTransMinus = button(this, "cmdTransMinus", QStringLiteral("-"), QStringLiteral("Less transparency"));
    cmdTransPlus = button(this, "cmdTransPlus", QStringLiteral("+"), QStringLiteral("More transparency"));

    // LabelX and LabelY are edit boxes: cmdGoXY_Click reads the typed tile from them and writes
    // back where the view went.
    LabelX = new QLineEdit(this);
    LabelX->setObjectName(QStringLiteral("LabelX"));
    LabelX->setAccessibleName(QStringLiteral("Low-left tile X"));
    LabelY = new QLineEdit(this);
    LabelY->setObjectName(QStringLiteral("LabelY"));
    LabelY->setAccessibleName(QStringLiteral("Low-left tile Y"));
    cmdGoXY = button(this, "cmdGoXY", QStringLiteral("GO"), QStringLiteral("Go to tile"));

    cmdOpenBIN = button(this, "cmdOpenBIN", QStringLiteral("Open BIN Editor"));
    cmdOpenMap = button(this, "cmdOpenMap", QStringLiteral("Open MAP Editor"));

    // Frame7 has no visible title, so it gets a spoken one; it stays hidden until an export or
    // import click shows it with one of its two prompts.
    Frame7 = frame(this, "Frame7", QString());
    Frame7->setAccessibleName(QStringLiteral("Pick on the map"));
    lblExport = label(Frame7, "lblExport",
                      QStringLiteral("Click on the map to define the two corners of the rectangular that you "
                                     "want to export."));
    lblImport = label(Frame7, "lblImport",
                      QStringLiteral("Click on the map to define the bottom left corner of the rectangular that "
                                     "you want to import."));
    lblExport->setWordWrap(true);
    lblImport->setWordWrap(true);
    Frame7->hide();

    // The bar is a picture whose width is the progress, in a holder of the
    // full width so that showing it or moving it never changes the layout.
    m_barHolder = new QWidget(this);
    m_barHolder->setObjectName(QStringLiteral("barHolder"));
    // The holder is the full bar width, converted from twips, and 12 pixels high.
    m_barHolder->setFixedSize(kv::TwipsToPixels(kv::kProgressFullTwips, true), 12);
    auto *bar = new QLabel(m_barHolder);
    bar->setObjectName(QStringLiteral("PB3"));
    bar->setAccessibleName(QStringLiteral("Progress"));
    // The bar fills its background, dark blue, since a label draws none by default.
    bar->setAutoFillBackground(true);
    QPalette barColors = bar->palette();
    barColors.setColor(QPalette::Window, QColor(0, 0, 160));
    bar->setPalette(barColors);
    // The bar starts zero wide and hidden; saveL2 hides it again after a save.
    bar->setGeometry(0, 0, 0, 12);
    bar->hide();
    PB3 = bar;
}

void FrmKVMain::connectControls()
{
    // Each table pairs a control with its handler, so a new control needs one entry here and a
    // member handler; the loops do the connecting.
    const std::pair<QCheckBox *, void (FrmKVMain::*)()> boxes[] = {
        {chkShowGrid, &FrmKVMain::chkShowGrid_Click},         {chkShowExport, &FrmKVMain::chkShowExport_Click},
        {chkShowHeights, &FrmKVMain::chkShowHeights_Click},   {chkShowSegments, &FrmKVMain::chkShowSegments_Click},
        {chkShowAreas, &FrmKVMain::chkShowAreas_Click},       {chkApplyNight, &FrmKVMain::chkApplyNight_Click},
        {chkApplyMAP, &FrmKVMain::chkApplyMAP_Click},         {chkShowMain, &FrmKVMain::chkShowMain_Click},
        {chkShowFeatures, &FrmKVMain::chkShowFeatures_Click}, {chkShowTile, &FrmKVMain::chkShowTile_Click},
        {chkShowTheater, &FrmKVMain::chkShowTheater_Click},   {chkShowResults, &FrmKVMain::chkShowResults_Click},
        {chkL0ELV, &FrmKVMain::chkL0ELV_Click},
    };
    // A box's handler runs whenever its value changes, by the user or in code.
    for (const auto &[box, handler] : boxes)
        connect(box, &QCheckBox::toggled, this, handler);

    const std::pair<QPushButton *, void (FrmKVMain::*)()> buttons[] = {
        {CmdSaveTheater, &FrmKVMain::CmdSaveTheater_Click},
        {CmdExport, &FrmKVMain::CmdExport_Click},
        {CmdImport, &FrmKVMain::CmdImport_Click},
        {cmdminus, &FrmKVMain::cmdminus_Click},
        {cmdplus, &FrmKVMain::cmdplus_Click},
        {CmdZoomIn, &FrmKVMain::CmdZoomIn_Click},
        {CmdZoomOut, &FrmKVMain::CmdZoomOut_Click},
        {CmdGridCol, &FrmKVMain::CmdGridCol_Click},
        {CmdExpAreaCol, &FrmKVMain::CmdExpAreaCol_Click},
        {CmdSegCol, &FrmKVMain::CmdSegCol_Click},
        {CmdHeightCol, &FrmKVMain::CmdHeightCol_Click},
        {cmdAreasOptions, &FrmKVMain::cmdAreasOptions_Click},
        {cmdFont, &FrmKVMain::cmdFont_Click},
        {cmdBMinus, &FrmKVMain::cmdBMinus_Click},
        {cmdBPlus, &FrmKVMain::cmdBPlus_Click},
        {cmdBrightReset, &FrmKVMain::cmdBrightReset_Click},
        {cmdTransMinus, &FrmKVMain::cmdTransMinus_Click},
        {cmdTransPlus, &FrmKVMain::cmdTransPlus_Click},
        {cmdGoXY, &FrmKVMain::cmdGoXY_Click},
        {cmdOpenBIN, &FrmKVMain::cmdOpenBIN_Click},
        {cmdOpenMap, &FrmKVMain::cmdOpenMap_Click},
        {cmdLoadL0Elv, &FrmKVMain::cmdLoadL0Elv_Click},
        {cmdUndo, &FrmKVMain::cmdUndo_Click},
        {cmdRedo, &FrmKVMain::cmdRedo_Click},
        {Command3, &FrmKVMain::Command3_Click},
        {Command4, &FrmKVMain::Command4_Click},
    };
    // clicked carries a checked flag, which Qt drops because the handlers take no argument.
    for (const auto &[b, handler] : buttons)
        connect(b, &QPushButton::clicked, this, handler);

    // valueChanged fires on the user's release and on setValue from the step buttons alike, so one
    // handler serves both.
    connect(ZoomScroll, &QScrollBar::valueChanged, this, &FrmKVMain::ZoomScroll_Change);
    connect(sldrBrightness, &QSlider::valueChanged, this, &FrmKVMain::sldrBrightness_Change);
    connect(sldrTrans, &QSlider::valueChanged, this, &FrmKVMain::sldrTrans_Change);
    // currentIndexChanged passes the index, which is -1 when the box is cleared; the handler
    // ignores that.
    connect(ComTileWidth, &QComboBox::currentIndexChanged, this, &FrmKVMain::ComTileWidth_Click);

    // These actions exist only once layOut has run.
    const std::pair<QAction *, void (FrmKVMain::*)()> entries[] = {
        {mnyExit, &FrmKVMain::mnyExit_Click},
        {mnumkMEA, &FrmKVMain::mnumkMEA_Click},
        {mnumktc, &FrmKVMain::mnumktc_Click},
        {mnumktm, &FrmKVMain::mnumktm_Click},
        {mnusearchTiles, &FrmKVMain::mnusearchTiles_Click},
        {mnuRebuildTheater, &FrmKVMain::mnuRebuildTheater_Click},
        {mnuSaveScreeshot, &FrmKVMain::mnuSaveScreeshot_Click},
        {mnuOnlineHelp, &FrmKVMain::mnuOnlineHelp_Click},
        {mnuAbout, &FrmKVMain::mnuAbout_Click},
    };
    for (const auto &[entry, handler] : entries)
        connect(entry, &QAction::triggered, this, handler);
}

void FrmKVMain::layOut()
{
    // The menu entries are made here, not in createControls; an & marks the letter that opens each
    // menu or entry.
    auto *menus = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("MenuBar"));
    QMenu *file = menus->addMenu(QStringLiteral("Fi&le"));
    mnyExit = menuEntry(file, "mnyExit", QStringLiteral("E&xit"));
    QMenu *tools = menus->addMenu(QStringLiteral("T&ools"));
    mnumkMEA = menuEntry(tools, "mnumkMEA", QStringLiteral("Make MEA F&ile"));
    mnumktc = menuEntry(tools, "mnumktc", QStringLiteral("Make t&c File"));
    mnumktm = menuEntry(tools, "mnumktm", QStringLiteral("Make t&m File"));
    tools->addSeparator();
    mnusearchTiles = menuEntry(tools, "mnusearchTiles", QStringLiteral("Se&arch Tiles..."));
    mnuRebuildTheater = menuEntry(tools, "mnuRebuildTheater", QStringLiteral("Re&build Entire Theater..."));
    mnuSaveScreeshot = menuEntry(tools, "mnuSaveScreeshot", QStringLiteral("Sa&ve Map Screenshot..."));
    QMenu *help = menus->addMenu(QStringLiteral("Hel&p"));
    mnuOnlineHelp = menuEntry(help, "mnuOnlineHelp", QStringLiteral("O&nline Help"));
    mnuAbout = menuEntry(help, "mnuAbout", QStringLiteral("A&bout..."));

    auto *files = new QGridLayout;
    // Save spans both columns of the first row; Export and Import share the second, undo/redo and
    // the restore-point buttons the third, and the L0/ELV box with its Load button the fourth.
    files->addWidget(CmdSaveTheater, 0, 0, 1, 2);
    files->addWidget(CmdExport, 1, 0);
    files->addWidget(CmdImport, 1, 1);
    files->addLayout(row({cmdUndo, cmdRedo}), 2, 0);
    files->addLayout(row({Command3, Command4}), 2, 1);
    files->addWidget(chkL0ELV, 3, 0);
    files->addWidget(cmdLoadL0Elv, 3, 1);

    // Each option box sits in the left column with its colour or settings button to its right.
    QGroupBox *options = frame(this, "FraMapOptions", QStringLiteral("Map Options"));
    auto *optionRows = new QGridLayout(options);
    optionRows->setVerticalSpacing(3);
    optionRows->addWidget(chkShowGrid, 0, 0);
    optionRows->addWidget(CmdGridCol, 0, 1);
    optionRows->addWidget(chkShowExport, 1, 0);
    optionRows->addWidget(CmdExpAreaCol, 1, 1);
    optionRows->addWidget(chkShowSegments, 2, 0);
    optionRows->addWidget(CmdSegCol, 2, 1);
    optionRows->addWidget(chkShowHeights, 3, 0);
    optionRows->addLayout(row({CmdHeightCol, cmdFont}), 3, 1);
    optionRows->addWidget(chkShowAreas, 4, 0);
    optionRows->addWidget(cmdAreasOptions, 4, 1);
    // Apply Night Colors has no button and spans both columns.
    optionRows->addWidget(chkApplyNight, 5, 0, 1, 2);
    optionRows->addWidget(chkApplyMAP, 6, 0);
    // The transparency controls sit beside Apply MAP Color, whose tint they set; sldrTrans_Change
    // redraws only while that tint is on.
    optionRows->addLayout(row({cmdTransMinus, sldrTrans, cmdTransPlus}), 6, 1);

    QGroupBox *view = frame(this, "FraView", QStringLiteral("View"));
    auto *viewRows = new QGridLayout(view);
    QLabel *zoomCaption = label(view, "Label3", QStringLiteral("Zoom:"));
    // setBuddy links each caption to the control it names.
    zoomCaption->setBuddy(ZoomScroll);
    viewRows->addWidget(zoomCaption, 0, 0);
    // Plus comes first, then the bar, then minus and the value: plus lowers the value and zooms
    // in.
    viewRows->addLayout(row({cmdplus, ZoomScroll, cmdminus, Label1}), 0, 1);
    // Tiles and tile size share a row, and brightness lives here too, so
    // that the window fits a 1024 × 768 screen.
    QLabel *tilesCaption = label(view, "labelTiles", QStringLiteral("Tiles:"));
    viewRows->addWidget(tilesCaption, 1, 0);
    QLabel *sizeCaption = label(view, "labelTileSize", QStringLiteral("Tile Size:"));
    sizeCaption->setBuddy(ComTileWidth);
    QHBoxLayout *tiles = row({CmdZoomIn, Label2, CmdZoomOut});
    tiles->addSpacing(12);
    tiles->addWidget(sizeCaption);
    // The tile-size box takes the row's spare width.
    tiles->addWidget(ComTileWidth, 1);
    viewRows->addLayout(tiles, 1, 1);
    QLabel *brightnessCaption = label(view, "labelBrightness", QStringLiteral("Brightness:"));
    brightnessCaption->setBuddy(sldrBrightness);
    viewRows->addWidget(brightnessCaption, 2, 0);
    viewRows->addLayout(row({cmdBMinus, sldrBrightness, cmdBPlus, cmdBrightReset}), 2, 1);

    QGroupBox *position = frame(this, "FraPosition", QStringLiteral("Low-Left Tile Position"));
    QLabel *xCaption = label(position, "Label_X", QStringLiteral("X:"));
    xCaption->setBuddy(LabelX);
    QLabel *yCaption = label(position, "Label_Y", QStringLiteral("Y:"));
    yCaption->setBuddy(LabelY);
    // The X and Y boxes and GO share one row inside the position frame.
    position->setLayout(row({xCaption, LabelX, yCaption, LabelY, cmdGoXY}));

    QGroupBox *windows = frame(this, "FraWindows", QStringLiteral("Windows"));
    auto *windowRows = new QGridLayout(windows);
    windowRows->setVerticalSpacing(3);
    int place = 0;
    // Five boxes laid two to a row: place 0 to 4 gives rows 0, 0, 1, 1, 2 and columns 0, 1, 0, 1,
    // 0.
    for (QCheckBox *box : {chkShowMain, chkShowFeatures, chkShowTile, chkShowTheater, chkShowResults}) {
        windowRows->addWidget(box, place / 2, place % 2);
        ++place;
    }

    // Both prompts live in Frame7's layout; the export and import commands show one and hide the
    // other.
    auto *prompt = new QVBoxLayout(Frame7);
    prompt->addWidget(lblExport);
    prompt->addWidget(lblImport);

    auto *progress = new QHBoxLayout;
    progress->addWidget(m_barHolder);
    // The stretch keeps the bar holder at the left at its fixed width.
    progress->addStretch(1);

    // The one-letter buttons stay small beside their bars.
    for (QPushButton *small : {cmdminus, cmdplus, CmdZoomIn, CmdZoomOut, cmdBMinus, cmdBPlus, cmdBrightReset,
                               cmdTransMinus, cmdTransPlus})
        small->setMaximumWidth(32);
    // The zoom bar keeps at least 120 pixels so it stays usable between its small buttons.
    ZoomScroll->setMinimumWidth(120);

    // Top to bottom: the file buttons, map options, view, position, windows, the two editor
    // buttons, the pick prompt and the progress bar, with the menu bar above all.
    auto *main = new QVBoxLayout(this);
    main->setSpacing(4);
    main->setMenuBar(menus);
    main->addLayout(files);
    main->addWidget(options);
    main->addWidget(view);
    main->addWidget(position);
    main->addWidget(windows);
    main->addLayout(row({cmdOpenBIN, cmdOpenMap}));
    main->addWidget(Frame7);
    main->addLayout(progress);
}
