/*
 * Holds the nine-position tile search pattern and runs the search over the loaded map. Each of the
 * nine frames shows one position's stored conditions in five labels, and the five edit boxes on
 * the right edit whichever position is selected. SelectRow and CommitRow move text between the
 * boxes and the selected position's labels, and the event filter turns clicks on frames or labels
 * into selections. Search commits the open edit, copies every position's labels into the program
 * state's SearchCriteria, hides the dialog and calls modFileManip::SearchTerrain. That function
 * scans the map under a guard and then refills the results window.
 */
#include "editor/ui/frmkvsearchoptions.h"

#include "core/programstate.h"
#include "core/ui/backcolor.h"
#include "core/ui/coolicon.h"
#include "core/ui/forms.h"
#include "core/ui/selectalltext.h"
#include "editor/tilesearch.h"
#include "editor/ui/frmkvmain.h"
#include "editor/ui/frmkvsearchresults.h"
#include "editor/ui/progressbar.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kv::PostField;

namespace {

// px converts horizontal lengths and py vertical ones; the frame size below uses px for its width
// and py for its height.
int px(double twips) { return kv::TwipsToPixels(twips, true); }
int py(double twips) { return kv::TwipsToPixels(twips, false); }

// Where each position's box stands: as the neighbours lie around the post
// on the map (row 0 at the top).
constexpr int kGridRow[kv::kSearchPositions] = {1, 0, 0, 1, 2, 2, 2, 1, 0};
// Position 0 is the centre cell (row 1, column 1), and positions 1 to 8 run clockwise from the
// top: 1 is at (0,1), 2 at (0,2) and 8 at (0,0).
constexpr int kGridColumn[kv::kSearchPositions] = {1, 1, 2, 2, 2, 1, 0, 0, 0};

} // namespace

frmKVSearchOptions::frmKVSearchOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKVSearchOptions"));
    setWindowTitle(QStringLiteral("Search For a Tile..."));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout;
    grid->setSpacing(px(60));
    for (int i = 0; i < kv::kSearchPositions; ++i) {
        auto *frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        frame->setFrameShape(QFrame::Box);
        frame->setFixedSize(px(1575), py(1455));
        // Frames and their labels both pass their events to eventFilter, so a click anywhere
        // inside a position's box selects that position.
        frame->installEventFilter(this);
        auto *column = new QVBoxLayout(frame);
        column->setContentsMargins(px(90), py(45), px(90), py(45));
        column->setSpacing(0);
        const char *const names[5] = {"lblTile", "lblElv", "lblPal", "lblX1", "lblX2"};
        // Maps field index f to its member array; this order must match names above and the order
        // used by labelsOf, since CommitRow pairs labels and boxes by index.
        std::array<QLabel *, kv::kSearchPositions> *const arrays[5] = {&lblTile, &lblElv, &lblPal, &lblX1, &lblX2};
        for (int f = 0; f < 5; ++f) {
            auto *label = new QLabel(frame);
            label->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(names[f])).arg(i));
            label->installEventFilter(this);
            column->addWidget(label);
            (*arrays[f])[size_t(i)] = label;
        }
        Frame1[size_t(i)] = frame;
        grid->addWidget(frame, kGridRow[i], kGridColumn[i]);
    }

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *fields = new QGridLayout(Frame2);
    QLineEdit **texts[5] = {&Text1, &Text2, &Text3, &Text4, &Text5};
    for (int f = 0; f < 5; ++f) {
        auto *label = new QLabel(kv::postFieldCaption(PostField(f)), Frame2);
        label->setObjectName(QStringLiteral("Label%1").arg(f + 1));
        auto *text = new QLineEdit(Frame2);
        text->setObjectName(QStringLiteral("Text%1").arg(f + 1));
        text->installEventFilter(this);
        label->setBuddy(text);
        fields->addWidget(label, f, 0);
        fields->addWidget(text, f, 1);
        *texts[f] = text;
    }
    lblUseAt = new QLabel(QStringLiteral("Use at the beginning of text: \n! (not equal) or < or > \n"), Frame2);
    lblUseAt->setObjectName(QStringLiteral("lblUseAt"));
    fields->addWidget(lblUseAt, 5, 0, 1, 2);
    // While typing, a value above its field's limit turns into "0".
    for (int f = 1; f < 5; ++f)
        connect(*texts[f], &QLineEdit::textChanged, this, [this, f] {
            // The box is fetched when the text changes, not captured; field 0 (tile) gets no such
            // connection, so it has no limit check.
            QLineEdit *text = boxes()[size_t(f)];
            const QString after = kv::postBoxTextAfterChange(PostField(f), text->text());
            if (after != text->text())
                text->setText(after);
        });

    cmdClearAll = new QPushButton(QStringLiteral("Clear All Tiles"), this);
    cmdClearAll->setObjectName(QStringLiteral("cmdClearAll"));
    cmdSearch = new QPushButton(QStringLiteral("Search"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    // Without auto-default, Enter in an edit box presses neither button.
    for (QPushButton *b : {cmdClearAll, cmdSearch})
        b->setAutoDefault(false);
    connect(cmdClearAll, &QPushButton::clicked, this, &frmKVSearchOptions::cmdClearAll_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmKVSearchOptions::cmdSearch_Click);

    auto *right = new QVBoxLayout;
    right->addWidget(Frame2);
    right->addStretch(1);
    right->addWidget(cmdClearAll);
    right->addWidget(cmdSearch);
    auto *outer = new QHBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(right);
    // The size is measured from the finished layout and then fixed, so the window cannot be
    // resized.
    adjustSize();
    kv::fixWindowSize(this, size());

    // Runs last because SelectRow reads the frames, labels and boxes, which must all exist by
    // then.
    Form_Load();
}

void frmKVSearchOptions::Form_Load()
{
    kv::SetIcon(this, QStringLiteral("DEF"), false);
    // Set before SelectRow so that its first CommitRow writes into position 0.
    m_selectedRow = 0;
    SelectRow(0);
}

std::array<QLabel *, 5> frmKVSearchOptions::labelsOf(int position) const
{
    // Field order is tile, elevation, palette, X1, X2, which matches boxes().
    const size_t i = size_t(position);
    return {lblTile[i], lblElv[i], lblPal[i], lblX1[i], lblX2[i]};
}

std::array<QLineEdit *, 5> frmKVSearchOptions::boxes() const
{
    return {Text1, Text2, Text3, Text4, Text5};
}

int frmKVSearchOptions::positionOf(const QObject *watched) const
{
    // Returns -1 for anything else the dialog filters, such as the edit boxes.
    for (int i = 0; i < kv::kSearchPositions; ++i) {
        if (Frame1[size_t(i)] == watched)
            return i;
        for (QLabel *label : labelsOf(i))
            if (label == watched)
                return i;
    }
    return -1;
}

void frmKVSearchOptions::CommitRow()
{
    const auto labels = labelsOf(m_selectedRow);
    const auto texts = boxes();
    for (size_t f = 0; f < 5; ++f) {
        // The label gets the normalised text and the box is then reset from the label, so the box
        // shows exactly what is stored.
        labels[f]->setText(kv::normaliseSearchText(texts[f]->text()));
        texts[f]->setText(labels[f]->text());
    }
}

void frmKVSearchOptions::SelectRow(int index)
{
    // The commit must come before m_selectedRow changes, or the pending edits would land in the
    // newly chosen position.
    CommitRow();
    m_selectedRow = int16_t(index);
    for (QFrame *frame : Frame1)
        kv::setBackColor(frame, kOtherColor);
    // index is used without a bounds check and must be 0 to kSearchPositions-1.
    kv::setBackColor(Frame1[size_t(index)], kEditedColor);
    const auto labels = labelsOf(index);
    const auto texts = boxes();
    // Loads the new position's stored text into the boxes for editing.
    for (size_t f = 0; f < 5; ++f)
        texts[f]->setText(labels[f]->text());
}

bool frmKVSearchOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const int position = positionOf(watched);
        // A press on a frame or label selects it and is consumed; presses elsewhere fall through.
        if (position >= 0) {
            SelectRow(position);
            return true;
        }
    }
    for (QLineEdit *text : boxes()) {
        if (text != watched)
            continue;
        if (event->type() == QEvent::FocusIn) {
            kv::SelectAllText(text);
        } else if (event->type() == QEvent::KeyPress) {
            // Characters outside the pattern's set are dropped unseen;
            // editing and navigation keys (no printable text) pass.
            for (QChar c : static_cast<QKeyEvent *>(event)->text())
                if (c.isPrint() && !kv::searchBoxAcceptsKey(c))
                    return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmKVSearchOptions::closeEvent(QCloseEvent *event)
{
    // Hidden, not unloaded: the pattern stays for the next opening.
    kv::hideOnUserClose(this, event, nullptr);
}

// Empties every position and the boxes but leaves the selection and its highlight unchanged.
void frmKVSearchOptions::cmdClearAll_Click()
{
    for (int i = 0; i < kv::kSearchPositions; ++i)
        for (QLabel *label : labelsOf(i))
            label->clear();
    for (QLineEdit *text : boxes())
        text->clear();
}

void frmKVSearchOptions::cmdSearch_Click()
{
    // A search already under way makes this a no-op, and the dialog stays open.
    if (kv::SearchCommandGuard::running())
        return;
    // Commits the open edit first, so the selected position's box text is part of the copied
    // criteria.
    CommitRow();
    kv::SearchCriteriaArray &criteria = kv::state().SearchCriteria;
    for (int i = 0; i < kv::kSearchPositions; ++i) {
        const auto labels = labelsOf(i);
        criteria[size_t(i)] = {labels[0]->text(), labels[1]->text(), labels[2]->text(), labels[3]->text(),
                               labels[4]->text()};
    }
    // Hidden, not closed, so the pattern stays for the next opening.
    hide();
    modFileManip::SearchTerrain();
}

namespace modFileManip {

void SearchTerrain()
{
    {
        // The guard lives only in this inner block, so it ends before PopulateResList runs.
        kv::SearchCommandGuard guard;
        if (!guard.started())
            return;
        kv::ProgramState &s = kv::state();
        kv::startBar(1, s.MapWidth);
        // The bar moves once per percent of the rows.
        int64_t shownPercent = -1;
        kv::SearchTerrain(s.LxArr, s.MapWidth, s.SearchCriteria, s.SearchResults, [&](int32_t y) {
            // Example: with MapWidth 2000, rows 20 to 39 all give 1 percent, so the bar steps only
            // at row 20.
            const int64_t percent = int64_t(y) * 100 / s.MapWidth;
            if (percent == shownPercent)
                return;
            shownPercent = percent;
            kv::stepBar(y);
        });
        kv::endBar();
        if (FrmKVMain *main = kv::forms().FrmKVMain)
            main->chkShowResults->setChecked(true);
        // Lets paint and timer events run after the scan while keeping clicks and keys queued.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The list fill guards itself.
    if (frmKVSearchResults *results = kv::forms().frmKVSearchResults)
        results->PopulateResList();
}

} // namespace modFileManip
