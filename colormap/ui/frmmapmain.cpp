/*
 * Builds and runs the colour map editor window: 22 header boxes, a 16 by 16 grid of palette
 * buttons and the command buttons, all placed through twipsRect. The record lives in the program
 * state's ColorMap; ShowMapRecord copies it into the boxes and button colours, and ReadMapControls
 * copies them back, so edits in the boxes reach the record only when saved. MAPChanged, the
 * leading "*" in the caption and the enabled Save button mark unsaved edits together, while
 * LoadingRecord keeps the showing of a record from counting as an edit. A FileError while opening,
 * restoring or saving leaves the record as it was before.
 */
#include "colormap/ui/frmmapmain.h"
#include "colormap/mapheader.h"
#include "core/programstate.h"
#include "core/ui/backcolor.h"
#include "core/ui/coolicon.h"
#include "core/ui/forms.h"
#include "core/ui/module1.h"
#include "core/version.h"
#include "editor/ui/frmkvmain.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "colormap/ui/twipsrect.h"
#include "platform/units.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// With version 1.2 this gives "MapEditor v1.2"; captions append "-" and the file path, and put "*"
// in front when edits are unsaved.
QString editorTitle()
{
    const kv::ProgramVersion v = kv::programVersion();
    return QStringLiteral("MapEditor v%1.%2").arg(v.Major).arg(v.Minor);
}

constexpr int32_t kLabelPanel = 0xFFFF80;
constexpr int32_t kBoxPanel = 0x80FF80;

// Each label gets the panel colour, 4 pixels of margin on each side and vertical centring added to
// the alignment passed in.
QLabel *panelLabel(const QString &text, QWidget *parent, const QRect &place, Qt::Alignment align)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setGeometry(place);
    label->setContentsMargins(4, 0, 4, 0);
    kv::setBackColor(label, kLabelPanel);
    return label;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent, const QRect &place)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
}

QGroupBox *frame(const QString &name, QWidget *parent, const QRect &place)
{
    auto *f = new QGroupBox(parent);
    f->setObjectName(name);
    f->setGeometry(place);
    return f;
}

} // namespace

frmMAPMain::frmMAPMain(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMAPMain"));
    m_flashTimer = new QTimer(this);
    m_flashTimer->setObjectName(QStringLiteral("FlashTimer"));
    connect(m_flashTimer, &QTimer::timeout, this, &frmMAPMain::FlashTick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *menus = new QMenuBar(this);
    QMenu *file = menus->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuOpen = file->addAction(QStringLiteral("O&pen"));
    mnuOpen->setObjectName(QStringLiteral("mnuOpen"));
    file->addSeparator();
    mnuExit = file->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuOpen, &QAction::triggered, this, &frmMAPMain::mnuOpen_Click);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    layout->setMenuBar(menus);

    auto *client = new QWidget(this);
    client->setFixedSize(kv::TwipsToPixels(9795, true), kv::TwipsToPixels(9360, false));
    layout->addWidget(client);
    buildHeader(client);
    buildPalette(client);
    buildCommands(client);
    kv::fixWindowSize(this);

    // Form_Load needs the buttons built above, since it disables Save and calls refreshTip for
    // each palette button; the window is then fitted and centred on the primary screen's free
    // area.
    Form_Load();
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmMAPMain::buildHeader(QWidget *client)
{
    const char *rows[7] = {"MEA Map", "L0 Map", "L1 Map", "L2 Map", "L3 Map", "L4 Map", "L5 Map"};
    panelLabel(QStringLiteral("Width"), client, twipsRect(1200, 120, 1335, 285), Qt::AlignHCenter);
    panelLabel(QStringLiteral("Height"), client, twipsRect(2760, 120, 1335, 285), Qt::AlignHCenter);
    const int rightTops[8] = {75, 441, 840, 1173, 1539, 1905, 2271, 2640};
    for (int i = 0; i < kv::kMapHeaderBoxes; ++i) {
        QRect place;
        // Boxes 0 to 13 form seven rows of width and height: box 5 is row 2 and odd, so it goes in
        // the Height column at 2760 twips, 480 + 360 × 2 = 1200 twips down; the row's name is
        // drawn once, with its even box.
        if (i < 14) {
            const int row = i / 2;
            place = twipsRect(i % 2 ? 2760 : 1200, 480 + 360 * row, 1335, 285);
            if (i % 2 == 0)
                panelLabel(QString::fromLatin1(rows[row]), client, twipsRect(120, 480 + 360 * row, 1020, 285),
                           Qt::AlignLeft);
        } else {
            // Boxes 14 to 21 stand in one right-hand column, each with its own top from rightTops
            // and its label from mapHeaderLabel.
            place = twipsRect(8160, rightTops[i - 14], 1335, 285);
            panelLabel(kv::mapHeaderLabel(i), client, twipsRect(4800, rightTops[i - 14], 3300, 285), Qt::AlignRight);
        }
        auto *panel = new QWidget(client);
        // The coloured panel is created before its box and is 3 pixels larger on every side, so it
        // sits behind the box as a frame.
        panel->setGeometry(place.adjusted(-3, -3, 3, 3));
        kv::setBackColor(panel, kBoxPanel);
        auto *box = new QLineEdit(QStringLiteral("0"), client);
        box->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        box->setAccessibleName(kv::mapHeaderLabel(i));
        box->setGeometry(place);
        // The window filters the box's keys and focus changes; every text change, typed or set by
        // code, reaches Text1_Change.
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, &frmMAPMain::Text1_Change);
        Text1 << box;
    }
}

void frmMAPMain::buildPalette(QWidget *client)
{
    auto *palette = new QGroupBox(QStringLiteral("Pallette"), client);
    palette->setObjectName(QStringLiteral("Frame1"));
    palette->setGeometry(twipsRect(120, 3120, 6015, 6135));
    for (int i = 0; i < 256; ++i) {
        QPushButton *b = button(QStringLiteral("Command1(%1)").arg(i), QString(), palette,
                                twipsRect(120 + 360 * (i % 16), 240 + 360 * (i / 16), 375, 375));
        b->setAccessibleName(QStringLiteral("Palette entry %1").arg(i));
        kv::setBackColor(b, 0xFFFFFF);
        // Left clicks go to Command1_Click with the index; right presses are caught in
        // eventFilter.
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1 << b;
    }
}

void frmMAPMain::buildCommands(QWidget *client)
{
    QGroupBox *all = frame(QStringLiteral("Frame2"), client, twipsRect(6300, 3120, 3375, 1500));
    Command5 = button(QStringLiteral("Command5"), QStringLiteral("Change  all Alpha"), all, twipsRect(240, 180, 2895, 375));
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("Set all Same Color"), all, twipsRect(240, 600, 2895, 375));
    cmdRestoreDefaults = button(QStringLiteral("cmdRestoreDefaults"), QStringLiteral("Restore Defaults"), all,
                                twipsRect(240, 1020, 2895, 375));

    QFont bold = font();
    bold.setBold(true);
    QGroupBox *save = frame(QStringLiteral("Frame3"), client, twipsRect(6300, 4680, 3375, 900));
    cmdSaveMAP = button(QStringLiteral("cmdSaveMAP"), QStringLiteral("Save MAP File"), save, twipsRect(240, 210, 2895, 480));
    cmdSaveMAP->setFont(bold);
    kv::setBackColor(cmdSaveMAP, 0xC0FFC0);

    QGroupBox *back = frame(QStringLiteral("Frame4"), client, twipsRect(6300, 5640, 3375, 1020));
    cmdKelvane = button(QStringLiteral("cmdKelvane"), QStringLiteral("Open Kelvane"), back, twipsRect(240, 270, 2895, 480));
    cmdKelvane->setFont(bold);
    kv::setBackColor(cmdKelvane, 0xC0E0FF);

    QGroupBox *files = frame(QStringLiteral("Frame5"), client, twipsRect(6300, 6720, 3375, 855));
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("Export Colors"), files, twipsRect(120, 240, 1500, 375));
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("Import Colors"), files, twipsRect(1755, 240, 1500, 375));

    Label4 = new QLabel(client);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label4->setGeometry(twipsRect(6300, 7680, 3375, 1575));
    Label4->setText(QStringLiteral("Left click: Change color.\nRight click: See details.\nWARNING\n"
                                   "No alpha data are exported or imported with BMP or ACT format "
                                   "(only with PAL format)."));

    connect(Command2, &QPushButton::clicked, this, &frmMAPMain::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmMAPMain::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmMAPMain::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmMAPMain::Command5_Click);
    connect(cmdRestoreDefaults, &QPushButton::clicked, this, &frmMAPMain::cmdRestoreDefaults_Click);
    connect(cmdSaveMAP, &QPushButton::clicked, this, &frmMAPMain::cmdSaveMAP_Click);
    connect(cmdKelvane, &QPushButton::clicked, this, &frmMAPMain::cmdKelvane_Click);
}

void frmMAPMain::Form_Load()
{
    kv::SetIcon(this, QStringLiteral("DEF"), false);
    LoadingRecord = false;
    MAPChanged = 0;
    cmdSaveMAP->setEnabled(false);
    AlphaResult = -1;
    for (int i = 0; i < 256; ++i)
        refreshTip(i);
    setWindowTitle(editorTitle());
}

// --- The record -------------------------------------------------------------

void frmMAPMain::OpenMapFile(const QString &path)
{
    // readMapFile returns before anything is assigned, so a FileError leaves the record, the boxes
    // and the caption as they were and passes to the caller.
    kv::state().ColorMap = kv::readMapFile(kv::resolvePath(path));
    ShowMapRecord();
    showCaption(path);
}

void frmMAPMain::ShowMapRecord()
{
    // setText fires textChanged for each box; with LoadingRecord set, Text1_Change does not mark
    // the record changed.
    LoadingRecord = true;
    const kv::MapHeaderTexts texts = kv::mapHeaderTexts(kv::state().ColorMap);
    for (int i = 0; i < kv::kMapHeaderBoxes; ++i)
        Text1.at(i)->setText(texts[std::size_t(i)]);
    // Queued events other than user input are handled here, while LoadingRecord is still set.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (int i = 0; i < 256; ++i)
        setEntry(i, kv::state().ColorMap.Palette[std::size_t(i)]);
    LoadingRecord = false;
}

bool frmMAPMain::ReadMapControls()
{
    kv::MapHeaderTexts texts;
    for (int i = 0; i < kv::kMapHeaderBoxes; ++i)
        texts[std::size_t(i)] = Text1.at(i)->text();
    kv::MapFileRecord &record = kv::state().ColorMap;
    // readMapHeaderTexts converts all 22 texts before storing any, so a bad box leaves the record
    // untouched, takes the focus and stops the save.
    const kv::MapHeaderRead read = kv::readMapHeaderTexts(record, texts);
    if (read.badBox >= 0) {
        showError(read.message);
        Text1.at(read.badBox)->setFocus();
        return false;
    }
    record = read.record;
    // The colours come from the buttons' back colours; alpha is not read from the controls and
    // stays as the record holds it.
    for (int i = 0; i < 256; ++i) {
        int16_t R = 0, G = 0, B = 0;
        ColorCodeToRGB(kv::backColor(Command1.at(i)), R, G, B);
        kv::PaletteEntry &e = record.Palette[std::size_t(i)];
        e.R = uint8_t(R);
        e.G = uint8_t(G);
        e.B = uint8_t(B);
    }
    return true;
}

bool frmMAPMain::SaveMapFile()
{
    kv::ProgramState &s = kv::state();
    // ReadMapControls writes into the state itself, so this copy puts the record back as it was
    // when writing fails.
    const kv::MapFileRecord before = s.ColorMap;
    if (!ReadMapControls())
        return false;
    // The theater's name may differ in letter case from the file on disk;
    // a file of exactly that name wins.
    const QString path = QFile::exists(s.MAPFile) ? s.MAPFile : kv::resolvePath(s.MAPFile);
    try {
        kv::writeMapFile(path, s.ColorMap);
    } catch (const kv::FileError &e) {
        s.ColorMap = before;
        showError(e.message());
        return false;
    }
    // The caption loses its "*" here; MAPChanged and the Save button are reset by the caller.
    setWindowTitle(editorTitle() + QLatin1Char('-') + s.MAPFile);
    return true;
}

bool frmMAPMain::ColorCodeToRGB(int32_t color, int16_t &R, int16_t &G, int16_t &B)
{
    // 0x1A2B3C gives R 60, G 43, B 26; the result is always true.
    R = int16_t(color % 256);
    G = int16_t((color / 256) % 256);
    B = int16_t((color / 65536) % 256);
    return true;
}

void frmMAPMain::showCaption(const QString &path)
{
    const QString mark = MAPChanged ? QStringLiteral("*") : QString();
    setWindowTitle(mark + editorTitle() + QLatin1Char('-') + path);
}

void frmMAPMain::MAPNeedSave()
{
    // The "*" is added only on the first edit, so later edits do not stack marks; -1 is the value
    // set for changed, and any nonzero value counts as changed.
    if (!MAPChanged)
        setWindowTitle(QLatin1Char('*') + windowTitle());
    MAPChanged = -1;
    cmdSaveMAP->setEnabled(true);
}

void frmMAPMain::showError(const QString &text)
{
    kv::dialogs().messageBox(text, kv::MsgButtons::OK, kv::MsgIcon::None, QStringLiteral("Kelvane"));
}

// --- Header boxes -----------------------------------------------------------

void frmMAPMain::Text1_Change()
{
    // Changes made while ShowMapRecord fills the boxes are not edits.
    if (!LoadingRecord)
        MAPNeedSave();
}

bool frmMAPMain::textKeyAccepted(QLineEdit *box, QKeyEvent *key)
{
    const QString text = key->text();
    if (text.isEmpty() || text == QLatin1String("\t"))
        return true; // moves the cursor or the focus, types nothing
    const QChar c = text.at(0);
    // Digits, '.', '-', Backspace and the box locale's decimal point are typed; any other key,
    // Enter included, is swallowed. An accepted key marks the record changed even when the text
    // stays the same, as Backspace in an empty box does.
    const bool accepted = text.size() == 1
                          && ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'\b'
                              || text == box->locale().decimalPoint());
    if (accepted)
        MAPNeedSave();
    return accepted;
}

bool frmMAPMain::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *box = qobject_cast<QLineEdit *>(watched)) {
        if (event->type() == QEvent::KeyPress)
            return !textKeyAccepted(box, static_cast<QKeyEvent *>(event));
        // An emptied box gets "0" when it loses the focus, which through textChanged marks the
        // record changed.
        if (event->type() == QEvent::FocusOut && box->text().isEmpty())
            box->setText(QStringLiteral("0"));
    } else if (event->type() == QEvent::MouseButtonPress
               && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // Only palette buttons are looked up; a right press on any other watched object goes on to
        // the base filter.
        const int index = Command1.indexOf(static_cast<QPushButton *>(watched));
        if (index >= 0) {
            Command1_RightDown(index);
            // The press is consumed here and goes no further than Command1_RightDown.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Commands ---------------------------------------------------------------

void frmMAPMain::cmdSaveMAP_Click()
{
    StopFlashing();
    // A failed save keeps Save enabled and the record marked changed, so the user can correct the
    // boxes and try again.
    if (!SaveMapFile())
        return;
    cmdSaveMAP->setEnabled(false);
    MAPChanged = 0;
}

bool frmMAPMain::discardChangesAsked()
{
    // Unchanged data are discarded without a question; otherwise only Yes lets the caller go on.
    return !MAPChanged
           || kv::dialogs().messageBox(QStringLiteral("The MAP data have changed. Are you sure you want to discard "
                                                      "the changes and reload the MAP file?"),
                                       kv::MsgButtons::YesNo, kv::MsgIcon::None, QStringLiteral("Confirm"))
                  == kv::MsgAnswer::Yes;
}

void frmMAPMain::cmdRestoreDefaults_Click()
{
    if (!discardChangesAsked())
        return;
    StopFlashing();
    // changed holds the flag as a bool, so a failed reload puts it back as -1 or 0.
    const bool changed = MAPChanged;
    try {
        // The flag goes first so the caption shows no "*"; a failed read puts
        // it back with the edits, which stay.
        MAPChanged = 0;
        OpenMapFile(kv::state().MAPFile);
    } catch (const kv::FileError &e) {
        MAPChanged = changed ? -1 : 0;
        showError(e.message());
        return;
    }
    // Save is disabled only after a successful reload; after a failure it stays as it was.
    cmdSaveMAP->setEnabled(false);
}

void frmMAPMain::mnuOpen_Click()
{
    if (!discardChangesAsked())
        return;
    kv::FileDialogOptions options;
    options.title = QStringLiteral("Select MAP File");
    options.filter = QStringLiteral("MAP Files (*.map )|*.map");
    options.fileMustExist = false;
    options.overwritePrompt = true;
    const std::optional<kv::FileChoice> choice = kv::dialogs().openFile(options);
    if (!choice)
        return;
    StopFlashing();
    try {
        // Used as chosen, letter case included.
        kv::state().ColorMap = kv::readMapFile(choice->path);
    } catch (const kv::FileError &e) {
        showError(e.message());
        return;
    }
    // The file name is taken only after the read succeeds, so a failed open keeps both the record
    // and the file it is saved to.
    kv::state().MAPFile = choice->path;
    ShowMapRecord();
    showCaption(choice->path);
}

void frmMAPMain::cmdKelvane_Click()
{
    // The changed state stays; the map's palette tint shows the edited colours.
    if (FrmKVMain *main = kv::forms().FrmKVMain)
        main->ShowMapEditor();
    // The window is hidden, not closed, so closeEvent does not run.
    hide();
}

void frmMAPMain::closeEvent(QCloseEvent *event)
{
    // Whether the window closes is left to Module1::QueryExitFromEditor, which receives the event.
    Module1::QueryExitFromEditor(event);
}
