/*
 * Builds the theater rebuild window and drives its two runs. The constructor lays out every
 * control at twip positions, shrinks texts that overflow their space, and copies the Lx and
 * texture folders from program state into the shared modTheaterBuilder. Start runs the tile-code
 * run, with a far-tile run after checkFarTileRun when L3-L5 is ticked. The elevation Start runs
 * from the source chosen with Browse, then reloads the map. Both runs go through runGuarded and
 * then finishRun. During a run, the report methods redraw the bars and let events through, so a
 * close there sets m_stop, which StopRequested hands back to the run.
 */
#include "rebuild/ui/frmkvrebiuldtheater.h"

#include "core/filemanip.h"
#include "core/numtext.h"
#include "core/programstate.h"
#include "core/ui/coolicon.h"
#include "core/ui/errorbox.h"
#include "core/ui/fittext.h"
#include "core/ui/forms.h"
#include "core/ui/selectalltext.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/level0files.h"
#include "mapview/ui/frmkvmap.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/fileerror.h"
#include "platform/paths.h"
#include "platform/units.h"
#include "rebuild/fartiles.h"
#include "rebuild/rebuildruns.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <climits>

using namespace kv::rebuild;

namespace {

// Full width of each progress bar in twips, which a value equal to its maximum fills; the drawn
// pixel width is further held to the 425-pixel gradient.
constexpr int kBarTwips = 6375;

// Horizontal values convert with the x scale and vertical ones with the y scale.
void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(kv::TwipsToPixels(left, true), kv::TwipsToPixels(top, false), kv::TwipsToPixels(width, true),
                   kv::TwipsToPixels(height, false));
}

// Tahoma is seldom installed, and its stand-ins run wider: a long text then
// wraps into more lines than its label was drawn for and runs under the
// controls below it. Such a text is set smaller until it fits heightTwips.
void fitWrappedText(QLabel *l, int heightTwips)
{
    // The test rectangle is INT_MAX / 2 tall, so the wrapped text's height is measured, not cut to
    // the label; the font shrinks by 0.25 points and stops at 6.5 points even if the text still
    // overflows (from 8.25, at most 7 steps).
    const int height = kv::TwipsToPixels(heightTwips, false);
    QFont f = l->font();
    const auto fits = [&] {
        const QRect r = QFontMetrics(f).boundingRect(QRect(0, 0, l->width(), INT_MAX / 2),
                                                     Qt::TextWordWrap | Qt::AlignLeft, l->text());
        return r.height() <= height;
    };
    while (!fits() && f.pointSizeF() > 6.5)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    l->setFont(f);
}

// A check box does not wrap its text as the designed one did: the words go
// on as many lines as its height holds, the font set smaller if they need
// more. The accessible name keeps the text on one line.
void wrapCheckBoxText(QCheckBox *box)
{
    // Greedy wrap: each word joins the current line while it fits the text width. An empty line
    // takes any word, so a word wider than the box gets a line of its own. The loop stops when the
    // lines fit the box height or the font reaches 6.5 points.
    const QString text = box->text();
    const int width = kv::checkBoxTextSpace(box);
    QFont f = box->font();
    QString wrapped;
    for (;;) {
        const QFontMetrics m(f);
        QStringList lines{QString()};
        for (const QString &word : text.split(QLatin1Char(' '))) {
            const QString longer = lines.back().isEmpty() ? word : lines.back() + QLatin1Char(' ') + word;
            if (lines.back().isEmpty() || m.horizontalAdvance(longer) <= width)
                lines.back() = longer;
            else
                lines << word;
        }
        wrapped = lines.join(QLatin1Char('\n'));
        if (lines.size() * m.lineSpacing() <= box->height() || f.pointSizeF() <= 6.5)
            break;
        f.setPointSizeF(f.pointSizeF() - 0.25);
    }
    box->setFont(f);
    box->setText(wrapped);
    box->setAccessibleName(text);
}

// The new widget is a child of parent, which owns and deletes it.
template <typename W> W *control(QWidget *parent, const QString &name)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    return w;
}

// colour is BGR through colorFromBgr; 0 leaves the palette alone, so the default argument changes
// nothing.
QLabel *label(QWidget *parent, const char *name, const QString &text, uint32_t colour = 0x000000)
{
    auto *l = control<QLabel>(parent, QLatin1String(name));
    l->setText(text);
    l->setTextFormat(Qt::PlainText);
    if (colour) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, kv::colorFromBgr(colour));
        l->setPalette(p);
    }
    return l;
}

// Word-wrapped text anchored at the top left, so the wrapped lines fill the label downward.
QLabel *description(QWidget *parent, const char *name, const QString &text)
{
    QLabel *l = label(parent, name, text);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// A group box's font becomes its children's, so the bold caption font is undone for the controls
// in the constructor.
QGroupBox *frame(QWidget *parent, const char *name, const QString &caption)
{
    auto *f = control<QGroupBox>(parent, QLatin1String(name));
    f->setTitle(caption);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    f->setFont(font);
    return f;
}

// The bar's picture: a gradient from white, 425 × 17 pixels.
QPixmap gradient(uint32_t toColour)
{
    QPixmap pm(425, 17);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 425, 0);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, kv::colorFromBgr(toColour));
    p.fillRect(pm.rect(), g);
    return pm;
}

// Refuses a key whose text holds any printable character other than a digit; keys with no
// printable text, such as Backspace or the arrows, pass. Pasted text is not filtered here, which
// is why the size is parsed again at Start.
bool refusedKey(const QKeyEvent *event)
{
    for (QChar c : event->text())
        if (c.isPrint() && !(c >= u'0' && c <= u'9'))
            return true;
    return false;
}

// A label has no window of its own to carry a tooltip: it is laid into a
// plain widget of its size, which does (the label's hover reaches it).
QWidget *tipHost(QLabel *label)
{
    // After this, label->parentWidget() is the host, which is why clearSource and cmdBrowse_Click
    // set the tooltip on that parent.
    auto *host = new QWidget(label->parentWidget());
    host->setObjectName(label->objectName() + QStringLiteral("Tip"));
    host->setGeometry(label->geometry());
    label->setParent(host);
    label->move(0, 0);
    return host;
}

// Shown, and used as the tooltip, whenever no elevation source is held.
const QString kNoSource = QStringLiteral("Elevation File: NONE SELECTED");

// Reads the state at call time, with the Lx folder set when the window was made.
RunInput runInput()
{
    const kv::ProgramState &s = kv::state();
    return RunInput{s.MapWidth, s.LxArr, modTheaterBuilder().LxFolder, s.LFilename, s.OFilename};
}

} // namespace

FrmKVRebiuldTheater::FrmKVRebiuldTheater(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmKVRebiuldTheater"));
    setWindowTitle(QStringLiteral("Rebuild Theater"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    // The window has one fixed size, given in twips and turned into pixels.
    kv::fixWindowSize(this, QSize(kv::TwipsToPixels(6765, true), kv::TwipsToPixels(7545, false)));
    kv::SetIcon(this, QStringLiteral("DEF"), false);

    // In a group box title "&&" shows one ampersand, since a single '&' would mark a mnemonic.
    Frame1 = frame(this, "Frame1", QStringLiteral("Create Lx Files && fartiles"));
    place(Frame1, 195, 120, 6375, 3135);
    lblWithThis = description(Frame1, "lblWithThis",
                        QStringLiteral("With this option all Lx Files (except L2) are created, along with a new set of fartiles. "
                                       "All Lx files (and Ox of course) are saved at the same folder as L2 file and fartiles are "
                                       "saved at the same folder as texture.bin. If a file that is going to be build allready "
                                       "exists, it will be overwritten. \n"
                                       "No elevation data are corrected here. If Lx files exist, their elevation data will be "
                                       "maintained, if they don't exist they will be created and 0s will be put for elevation "
                                       "data. Recomend you run this script first and then run the script below if you have "
                                       "changed elevation data, to fix them.\n"
                                       "Press the start button to begin..."));
    place(lblWithThis, 120, 240, 6045, 2145);
    lblLxFolder = label(Frame1, "lblLxFolder", QStringLiteral("Lx Folder:"), 0x800000);
    place(lblLxFolder, 120, 2040, 6120, 195);
    lblTextureFolder = label(Frame1, "lblTextureFolder", QStringLiteral("Texture Folder:"), 0x800000);
    place(lblTextureFolder, 120, 2280, 6120, 195);
    Label1 = label(Frame1, "Label1", QStringLiteral("Fartile Size (default 32x32 px):"));
    place(Label1, 120, 2520, 2235, 195);
    txtFarSize = control<QLineEdit>(Frame1, QStringLiteral("txtFarSize"));
    txtFarSize->setText(QStringLiteral("32"));
    place(txtFarSize, 120, 2760, 615, 285);
    Label1->setBuddy(txtFarSize);
    txtFarSize->installEventFilter(this);
    cmdStart = control<QPushButton>(Frame1, QStringLiteral("cmdStart"));
    cmdStart->setText(QStringLiteral("Start"));
    place(cmdStart, 2647, 2520, 990, 360);
    chkMakeL3 = control<QCheckBox>(Frame1, QStringLiteral("chkMakeL3"));
    chkMakeL3->setText(QStringLiteral("Make L3-L5 and fartiles (very slow, 3-5 hours!!!)."));
    place(chkMakeL3, 3960, 2520, 2175, 375);

    Frame2 = frame(this, "Frame2", QStringLiteral("Fix Elevation data in all Lx Files"));
    place(Frame2, 195, 3360, 6375, 2535);
    lblWithThis2 = description(Frame2, "lblWithThis2",
                         QStringLiteral("With this option all elevation data in all Lx files will be replace by a master "
                                        "elevation data file (either a L0 file or an elv file). You can select below the file "
                                        "that hold your elevation data and the current method for calculating the elevation for "
                                        "every L1-L5 tile (downsampling). Availiable methods are RMS (Root Mean Square), Simple "
                                        "Mean Value and Max."));
    place(lblWithThis2, 120, 240, 6045, 975);
    lblElevationFile = label(Frame2, "lblElevationFile", kNoSource, 0x800000);
    place(lblElevationFile, 120, 1320, 6090, 195);
    cmdBrowse = control<QPushButton>(Frame2, QStringLiteral("cmdBrowse"));
    cmdBrowse->setText(QStringLiteral("Browse"));
    place(cmdBrowse, 120, 1560, 990, 360);
    cmdStartElv = control<QPushButton>(Frame2, QStringLiteral("cmdStartElv"));
    cmdStartElv->setText(QStringLiteral("Start"));
    cmdStartElv->setAccessibleName(QStringLiteral("Start the elevation fix"));
    place(cmdStartElv, 2647, 2040, 990, 360);
    // Stays disabled until Browse accepts a source that fits; clearSource disables it again.
    cmdStartElv->setEnabled(false);
    cmdStart->setAccessibleName(QStringLiteral("Start creating the Lx files"));
    const QString methods[3] = {QStringLiteral("RMS"), QStringLiteral("Simple Mean"), QStringLiteral("Max")};
    for (int i = 0; i < 3; ++i) {
        // The index order matches the methods chosen in cmdStartElv_Click: 0 is RMS, 1 is Simple
        // Mean and 2 is Max.
        Option1[i] = control<QRadioButton>(Frame2, QStringLiteral("Option1(%1)").arg(i));
        Option1[i]->setText(methods[i]);
        place(Option1[i], 4560, 1560 + 315 * i, i == 1 ? 1455 : 975, 195);
    }
    Option1[0]->setChecked(true);
    // A frame's font is its caption's: its controls keep the window's. The
    // weight is named, or a child font would inherit the caption's bold.
    QFont plain = tahoma;
    plain.setBold(false);
    // findChildren is recursive, so every control in both frames gets the plain font before the
    // texts below are fitted to it.
    for (QWidget *w : Frame1->findChildren<QWidget *>() + Frame2->findChildren<QWidget *>())
        w->setFont(plain);
    // The first text ends above the folder labels, the second above the
    // source label.
    fitWrappedText(lblWithThis, 2040 - 240);
    fitWrappedText(lblWithThis2, 975);
    kv::fitFontToWidth(Label1, Label1->text(), Label1->width());
    wrapCheckBoxText(chkMakeL3);

    // Frame3 has no caption and holds the two bars and the status line.
    Frame3 = control<QGroupBox>(this, QStringLiteral("Frame3"));
    place(Frame3, 135, 6000, 6495, 975);
    PB2 = label(Frame3, "PB2", QString());
    place(PB2, 60, 120, kBarTwips, 255);
    PB1 = label(Frame3, "PB1", QString());
    place(PB1, 60, 405, kBarTwips, 255);
    // Unscaled pixmaps keep the bar's fill at the width cut in drawBar instead of stretching it
    // across the label.
    for (QLabel *bar : {PB1, PB2}) {
        bar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        bar->setScaledContents(false);
    }
    LblStatus = label(Frame3, "LblStatus", QString(), 0xC00000);
    place(LblStatus, 60, 720, 5055, 195);
    Label2 = label(Frame3, "Label2", QString());
    place(Label2, 4680, 720, 1665, 195);

    cmdExit = control<QPushButton>(this, QStringLiteral("cmdExit"));
    cmdExit->setText(QStringLiteral("Exit"));
    place(cmdExit, 2887, 7080, 990, 360);
    lblTime = label(this, "lblTime", QString(), 0x000080);
    QFont bold = tahoma;
    bold.setBold(true);
    lblTime->setFont(bold);
    place(lblTime, 135, 7080, 2685, 195);
    PicFT = control<QWidget>(this, QStringLiteral("PicFT"));
    place(PicFT, 360, 3360, 495, 375);
    PicFT->hide();
    PicFTN = control<QWidget>(this, QStringLiteral("PicFTN"));
    place(PicFTN, 240, 120, 495, 375);
    PicFTN->hide();

    connect(cmdStart, &QPushButton::clicked, this, &FrmKVRebiuldTheater::cmdStart_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &FrmKVRebiuldTheater::cmdBrowse_Click);
    connect(cmdStartElv, &QPushButton::clicked, this, &FrmKVRebiuldTheater::cmdStartElv_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FrmKVRebiuldTheater::cmdExit_Click);

    // Form_Load
    const kv::ProgramState &s = kv::state();
    TheaterBuilder &b = modTheaterBuilder();
    b.LxFolder = folderOf(s.LFilename);
    b.TextureFolder = folderOf(s.BinPath);
    lblLxFolder->setText(QStringLiteral("Lx Folder: ") + b.LxFolder);
    lblTextureFolder->setText(QStringLiteral("Texture Folder: ") + b.TextureFolder);
    // The tooltips hold the full texts, whose paths may be longer than their labels show.
    ToolTip.Create(this);
    for (QLabel *l : {lblLxFolder, lblTextureFolder, lblElevationFile})
        ToolTip.AddTool(tipHost(l), l->text());
    // The maxima stay at 100 until a run sets its own; ResetPBs then draws both bars empty.
    PB1Max = 100;
    PB2Max = 100;
    ResetPBs();
}

// width gets the fill in twips: value / max × kBarTwips, or 0 when max is 0. Example: 50 of 200
// gives 1593.75 twips. The pixel width is clamped to 0..425, so a value above max draws a full
// bar. Both gradients are built on the first call and shared by every later call; any colour other
// than 0x0000FF gets the 0xFF0000 one.
void FrmKVRebiuldTheater::drawBar(QLabel *bar, int32_t value, int32_t max, float &width, uint32_t toColour)
{
    width = max == 0 ? 0.0f : float(double(value) / double(max) * kBarTwips);
    const int pixels = std::clamp(kv::TwipsToPixels(width, true), 0, 425);
    static const QPixmap red = gradient(0x0000FF), blue = gradient(0xFF0000);
    const QPixmap &full = toColour == 0x0000FF ? red : blue;
    bar->setPixmap(pixels > 0 ? full.copy(0, 0, pixels, 17) : QPixmap());
}

// Only stores the maximum; the bar is redrawn at the next SetPB1_val.
void FrmKVRebiuldTheater::SetPB1_Max(int32_t value)
{
    PB1Max = value;
}

void FrmKVRebiuldTheater::SetPB1_val(int32_t value)
{
    PB1Value = value;
    drawBar(PB1, PB1Value, PB1Max, PB1Width, 0xFF0000);
}

// The overflow test comes before the increments. Its FileError reaches runGuarded, which stops the
// run with the message.
void FrmKVRebiuldTheater::Increase_PBs()
{
    if (PB1Value == INT32_MAX || PB2Value == INT32_MAX)
        throw kv::FileError(QStringLiteral("The progress count overflowed."));
    ++PB1Value;
    ++PB2Value;
    drawBar(PB1, PB1Value, PB1Max, PB1Width, 0xFF0000);
    drawBar(PB2, PB2Value, PB2Max, PB2Width, 0x0000FF);
    // User input runs too: Exit asks to stop the run.
    QCoreApplication::processEvents();
    if (onSegmentRow)
        onSegmentRow();
}

// The maxima are kept; only the values and drawings go back to zero.
void FrmKVRebiuldTheater::ResetPBs()
{
    PB1Value = 0;
    PB2Value = 0;
    drawBar(PB1, 0, PB1Max, PB1Width, 0xFF0000);
    drawBar(PB2, 0, PB2Max, PB2Width, 0x0000FF);
}

void FrmKVRebiuldTheater::SetStatus(const QString &text)
{
    LblStatus->setText(text);
}

// Installed only on txtFarSize: focus selects its whole text, and returning true swallows a
// refused key.
bool FrmKVRebiuldTheater::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFarSize) {
        if (event->type() == QEvent::FocusIn)
            kv::SelectAllText(txtFarSize);
        else if (event->type() == QEvent::KeyPress && refusedKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// m_stop is cleared first, so a stop asked for in an earlier run does not end this one.
// std::bad_alloc is caught before std::exception, from which it derives, to give its own message.
// The frames stay disabled on every path here; each caller calls finishRun afterwards.
bool FrmKVRebiuldTheater::runGuarded(const std::function<void()> &work)
{
    m_running = true;
    m_stop = false;
    Frame1->setEnabled(false);
    Frame2->setEnabled(false);
    bool done = false;
    try {
        work();
        done = true;
    } catch (const RunStopped &) {
        SetStatus(QStringLiteral("Stopped: no file was changed."));
    } catch (const kv::FileError &e) {
        SetStatus(QStringLiteral("Stopped: no file was changed."));
        kv::showErrorBox(e.message());
    } catch (const std::bad_alloc &) {
        SetStatus(QStringLiteral("Stopped: no file was changed."));
        kv::showErrorBox(QStringLiteral("Not enough memory for the rebuild."));
    } catch (const std::exception &e) {
        SetStatus(QStringLiteral("Stopped: no file was changed."));
        kv::showErrorBox(QString::fromLocal8Bit(e.what()));
    }
    return done;
}

// With m_running false, close() passes through closeEvent's hand-back path to the map editor.
void FrmKVRebiuldTheater::finishRun()
{
    Frame1->setEnabled(true);
    Frame2->setEnabled(true);
    m_running = false;
    if (m_closeAfterRun)
        close();
}

// m_running guards against a second start while events are processed during a run.
void FrmKVRebiuldTheater::cmdStart_Click()
{
    if (m_running)
        return;
    Label2->clear();
    SetStatus(QStringLiteral("Starting..."));
    const int32_t w = kv::state().MapWidth;
    // PB2 gets the run's total segment rows, so it spans the whole run while PB1 is set by the run
    // itself.
    PB2Max = tileCodeRunRows(w, chkMakeL3->isChecked());
    PB2Value = 0;
    drawBar(PB2, 0, PB2Max, PB2Width, 0x0000FF);
    SetStatus(QStringLiteral("Saving L0 File..."));
    // The shared far-tile count is cleared before either kind of run.
    modTheaterBuilder().FarTileCount = 0;
    // The size goes into every far tile's file: a pasted text that is not a
    // whole number is no size (0, refused below with the sizes that do not fit).
    const kv::WholeNumber typedSize = kv::readWholeNumber(txtFarSize->text(), 0, INT32_MAX);
    const int32_t farTileSize = typedSize.status == kv::WholeNumber::Fits ? int32_t(typedSize.value) : 0;
    modTheaterBuilder().FarTileSize = farTileSize;
    if (!chkMakeL3->isChecked()) {
        if (runGuarded([&] { runTileCodes(runInput(), *this); }))
            SetStatus(QStringLiteral("All done..."));
        finishRun();
        return;
    }
    const kv::ProgramState &s = kv::state();
    // The far-tile run takes the size just read, the texture folder found when the window was
    // made, the state's DDS folder, tile index and work folder, and the worker count.
    FarTileInput far{farTileSize, modTheaterBuilder().TextureFolder, s.DDSFolder, s.TileIndex, s.WorkFolder, FarTileWorkers};
    const RunInput in = runInput();
    // This check runs outside runGuarded, so its error goes to a message box titled "Error!"
    // instead of the error box, and no run flags are set.
    try {
        // A bad size, width or texture is refused before anything is written.
        checkFarTileRun(in, far);
    } catch (const kv::FileError &e) {
        SetStatus(QStringLiteral("Stopped: no file was changed."));
        kv::dialogs().messageBox(e.message(), kv::MsgButtons::OK, kv::MsgIcon::None, QStringLiteral("Error!"));
        finishRun();
        return;
    }
    if (runGuarded([&] { runTileCodes(in, *this, &far); }))
        SetStatus(QStringLiteral("All done..."));
    finishRun();
}

void FrmKVRebiuldTheater::SetCounter(const QString &text)
{
    Label2->setText(text);
}

void FrmKVRebiuldTheater::SetTimeLeft(const QString &text)
{
    lblTime->setText(text);
}

// Same event pass as Increase_PBs without moving the bars, for steps that have no row to count.
void FrmKVRebiuldTheater::KeepResponsive()
{
    // User input runs too: Exit asks to stop the run.
    QCoreApplication::processEvents();
    if (onSegmentRow)
        onSegmentRow();
}

// The tooltip lives on the host that tipHost made, the label's parent.
void FrmKVRebiuldTheater::clearSource()
{
    lblElevationFile->setText(kNoSource);
    ToolTip.setToolText(lblElevationFile->parentWidget(), kNoSource);
    cmdStartElv->setEnabled(false);
    MasterElvType = SourceNone;
    MasterElvPath.clear();
}

// A cancelled dialog also clears any source chosen before. Filter index 2 means an ELV file, and
// any other index an L0 file.
void FrmKVRebiuldTheater::cmdBrowse_Click()
{
    kv::FileDialogOptions o;
    o.filter = QString::fromLatin1(kv::kLevel0Filter);
    o.fileMustExist = true;
    const auto choice = kv::dialogs().openFile(o);
    if (!choice) {
        clearSource();
        return;
    }
    const auto type = choice->filterIndex == 2 ? SourceELV : SourceL0;
    const auto refuse = [this](const QString &text) {
        kv::dialogs().messageBox(text, kv::MsgButtons::OK, kv::MsgIcon::Critical, QStringLiteral("Error..."));
        clearSource();
    };
    // Each refusal shows its message and clears the source. Only Fits stores the path and type and
    // enables Start.
    switch (checkElevationSource(type, choice->path, kv::state().MapWidth)) {
    case SourceCheck::NoO0:
        refuse(QStringLiteral(".O0 File not found"));
        return;
    case SourceCheck::SourceNotAFile:
        // The message names the resolved path of the source itself, or for O0NotAFile the O0 path
        // that o0PathOf derives beside it.
        refuse(kv::notARegularFile(kv::resolvePath(choice->path)));
        return;
    case SourceCheck::O0NotAFile:
        refuse(kv::notARegularFile(o0PathOf(choice->path)));
        return;
    case SourceCheck::WrongSize:
        kv::dialogs().messageBox(QStringLiteral("The size of L0 file doesn't appear to be valid for this theater"),
                                 kv::MsgButtons::OK, kv::MsgIcon::None, QStringLiteral("Error!"));
        clearSource();
        return;
    case SourceCheck::Fits:
        break;
    }
    lblElevationFile->setText(QStringLiteral("Elevation File: ") + choice->path);
    ToolTip.setToolText(lblElevationFile->parentWidget(), lblElevationFile->text());
    cmdStartElv->setEnabled(true);
    MasterElvType = type;
    MasterElvPath = choice->path;
}

void FrmKVRebiuldTheater::cmdStartElv_Click()
{
    // MasterElvType is SourceNone only while no source has passed Browse.
    if (m_running || MasterElvType == SourceNone)
        return;
    kv::ProgramState &s = kv::state();
    // The width must be a positive multiple of 128: 1024 passes, and 1000 is refused (1000 % 128 =
    // 104).
    if (s.MapWidth <= 0 || s.MapWidth % 128 != 0) {
        kv::dialogs().messageBox(widthRefusal(s.MapWidth), kv::MsgButtons::OK, kv::MsgIcon::None,
                                 QStringLiteral("Error!"));
        return;
    }
    Label2->clear();
    SetStatus(QStringLiteral("Starting..."));
    // The run's total rows depend on the source type as well as the width.
    PB2Max = elevationRunRows(s.MapWidth, MasterElvType);
    PB2Value = 0;
    drawBar(PB2, 0, PB2Max, PB2Width, 0x0000FF);
    // The radio buttons share a parent and so are exclusive; the first checked one picks the
    // method, with Max when neither of the first two is checked.
    const int32_t method = Option1[0]->isChecked() ? MethodRMS : Option1[1]->isChecked() ? MethodSimpleMean : MethodMax;
    if (!runGuarded([&] { runElevation(runInput(), MasterElvType, MasterElvPath, method, *this); })) {
        finishRun();
        return;
    }
    // The new files are in place; a failed reload says so without claiming otherwise.
    SetStatus(QStringLiteral("Reloading Map..."));
    try {
        kv::PostMap loaded = LoadLFile(s.LFilename, s.OFilename, *this);
        const kv::Forms &f = kv::forms();
        const bool keepEdits = f.FrmKVMain && f.FrmKVMain->L2Changed;
        applyReload(s.MapWidth, s.LxArr, std::move(loaded), keepEdits);
        if (f.FrmKVMap)
            f.FrmKVMap->RefreshPicArray(f.FrmKVMap->Zoom);
        SetStatus(QStringLiteral("All done..."));
    } catch (const kv::FileError &e) {
        // On a reload error the status stays "Reloading Map..." and finishRun still runs.
        kv::showErrorBox(e.message());
    }
    finishRun();
}

void FrmKVRebiuldTheater::cmdExit_Click()
{
    close();
}

// During a run, and unless the program is exiting, the close is refused. A Yes sets m_stop for the
// run's next StopRequested and marks the window to close in finishRun. A later close just waits,
// and No leaves the run going. Otherwise the main window is shown again and the map's child
// windows restored.
void FrmKVRebiuldTheater::closeEvent(QCloseEvent *event)
{
    if (m_running && !kv::state().Exiting) {
        // The window stays until the run has unwound; it closes from there.
        event->ignore();
        if (m_closeAfterRun)
            return;
        if (kv::dialogs().messageBox(QStringLiteral("Stop the rebuild? No file will be changed."), kv::MsgButtons::YesNo,
                                     kv::MsgIcon::Question, QStringLiteral("Confirm")) == kv::MsgAnswer::Yes) {
            m_stop = true;
            m_closeAfterRun = true;
        }
        return;
    }
    // Back to the map editor, which draws nothing new here.
    const kv::Forms &f = kv::forms();
    if (!kv::state().Exiting && f.FrmKVMain) {
        f.FrmKVMain->show();
        if (f.FrmKVMap)
            f.FrmKVMap->RestoreChildWindows();
    }
    event->accept();
}
