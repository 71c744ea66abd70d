#include "editor/ui/frmkvsearchresults.h"

#include "core/coords.h"
#include "core/programstate.h"
#include "core/ui/coolicon.h"
#include "core/ui/forms.h"
#include "core/ui/selectalltext.h"
#include "editor/postdetails.h"
#include "editor/searchresultsmodel.h"
#include "editor/ui/frmkvmain.h"
#include "editor/viewcommands.h"
#include "mapview/ui/frmkvmap.h"
#include "platform/units.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

int px(double twips) { return kv::TwipsToPixels(twips, true); }
int py(double twips) { return kv::TwipsToPixels(twips, false); }

// Lets paint and timer events run inside a list command; clicks and keys
// wait until it is done.
void letWindowMessagesRun()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Through the main control window where there is one, so the redraw is
// counted with the others.
void redrawMap()
{
    if (FrmKVMain *m = kv::forms().FrmKVMain)
        m->RedrawMap();
    else if (FrmKVMap *map = kv::forms().FrmKVMap)
        map->RefreshPicArray(map->Zoom);
}

} // namespace

frmKVSearchResults::frmKVSearchResults(QWidget *parent)
    : QWidget(parent, Qt::Window), m_model(new kv::SearchResultsModel(this))
{
    setObjectName(QStringLiteral("frmKVSearchResults"));
    setWindowTitle(QStringLiteral("Search Results"));
    kv::SetIcon(this, QStringLiteral("DEF"), false);
    createControls();
    m_model->reload();
    resize(px(7200), py(5400));
}

frmKVSearchResults::~frmKVSearchResults()
{
    if (kv::forms().frmKVSearchResults == this)
        kv::forms().frmKVSearchResults = nullptr;
}

void frmKVSearchResults::createControls()
{
    chkSelectAll = new QCheckBox(QStringLiteral("Select All"), this);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    connect(chkSelectAll, &QCheckBox::toggled, this, &frmKVSearchResults::chkSelectAll_Click);

    // A view over the model: a list of every post of the map has millions
    // of rows, so there is no item per row and no sorting.
    ListRes = new QTableView(this);
    ListRes->setObjectName(QStringLiteral("ListRes"));
    ListRes->setAccessibleName(QStringLiteral("Search results"));
    ListRes->verticalHeader()->hide();
    ListRes->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListRes->setShowGrid(false);
    ListRes->setWordWrap(false);
    ListRes->setSortingEnabled(false);
    ListRes->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListRes->setSelectionMode(QAbstractItemView::SingleSelection);
    ListRes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListRes->setModel(m_model);
    ListRes->horizontalHeader()->setSectionsMovable(false);
    ListRes->horizontalHeader()->setStretchLastSection(false);
    ListRes->horizontalHeader()->resizeSection(0, px(1200));
    ListRes->horizontalHeader()->resizeSection(1, px(900));
    ListRes->horizontalHeader()->resizeSection(2, px(900));
    connect(ListRes, &QAbstractItemView::doubleClicked, this, &frmKVSearchResults::ListRes_DblClick);

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(Frame2);
    for (int k = 0; k < kFieldCount; ++k) {
        const QString field = kv::postFieldCaption(kv::PostField(k));
        Label1[k] = new QLabel(field, Frame2);
        Label1[k]->setObjectName(QStringLiteral("Label1_%1").arg(k));
        Text1[k] = new QLineEdit(QStringLiteral("0"), Frame2);
        Text1[k]->setObjectName(QStringLiteral("Text1_%1").arg(k));
        Text1[k]->setEnabled(false);
        Text1[k]->installEventFilter(this);
        Label1[k]->setBuddy(Text1[k]);
        Check1[k] = new QCheckBox(Frame2);
        Check1[k]->setObjectName(QStringLiteral("Check1_%1").arg(k));
        Check1[k]->setAccessibleName(QStringLiteral("Set ") + field.chopped(1));
        grid->addWidget(Label1[k], k, 0);
        grid->addWidget(Text1[k], k, 1);
        grid->addWidget(Check1[k], k, 2);
        connect(Text1[k], &QLineEdit::textChanged, this, [this, k] { Text1_Change(k); });
        connect(Check1[k], &QCheckBox::toggled, this, [this, k] { Check1_Click(k); });
    }
    Command1 = new QPushButton(QStringLiteral("Set All Selected"), Frame2);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Command1->setEnabled(false);
    connect(Command1, &QPushButton::clicked, this, &frmKVSearchResults::Command1_Click);
    grid->addWidget(Command1, kFieldCount, 0, 1, 3);
    grid->setRowStretch(kFieldCount + 1, 1);

    // The bar is a picture whose width is the progress, in a holder of the
    // full width so that showing it never changes the layout.
    auto *barHolder = new QWidget(this);
    barHolder->setObjectName(QStringLiteral("PB8Holder"));
    barHolder->setFixedSize(px(kv::kProgressFullTwips), 12);
    PB8 = new QLabel(barHolder);
    PB8->setObjectName(QStringLiteral("PB8"));
    PB8->setAccessibleName(QStringLiteral("Progress"));
    PB8->setAutoFillBackground(true);
    QPalette barColors = PB8->palette();
    barColors.setColor(QPalette::Window, QColor(0, 0, 160));
    PB8->setPalette(barColors);
    PB8->setGeometry(0, 0, 0, 12);
    PB8->hide();

    auto *middle = new QHBoxLayout;
    middle->addWidget(ListRes, 1);
    middle->addWidget(Frame2);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(chkSelectAll);
    outer->addLayout(middle, 1);
    outer->addWidget(barHolder);
}

void frmKVSearchResults::SetPB8(int32_t value)
{
    PB8Width = kv::progressWidthTwips(value, PBMin, PBRange);
    PB8->resize(kv::twipsToPixelsRounded(PB8Width, true), PB8->height());
}

// Runs step over rows 0..rows-1 in slices of one percent, moving PB8 and
// letting window messages run after each slice.
template <class Step> void frmKVSearchResults::runOverRows(int32_t rows, const Step &step)
{
    PBMin = 1;
    PBRange = rows;
    if (rows > 0) {
        SetPB8(1);
        PB8->show();
    }
    const int32_t slice = std::max<int32_t>(1, int32_t((int64_t(rows) + 99) / 100));
    for (int32_t first = 0; first < rows; first += slice) {
        const int32_t last = std::min<int64_t>(int64_t(first) + slice, rows) - 1;
        step(first, last);
        SetPB8(last + 1);
        letWindowMessagesRun();
    }
    PB8->hide();
}

void frmKVSearchResults::PopulateResList()
{
    kv::ProgramState &s = kv::state();
    if (s.SearchBusy)
        return;
    s.SearchBusy = -1;
    const int32_t count = int32_t(s.SearchResults.size()) - 1;
    PBMin = 1;
    PBRange = count;
    if (count > 0) {
        SetPB8(1);
        PB8->show();
    }
    // The rows are read on demand: filling is taking the count over.
    m_model->reload();
    if (count > 0) {
        SetPB8(count);
        letWindowMessagesRun();
    }
    PB8->hide();
    s.SearchBusy = 0;
}

void frmKVSearchResults::ListRes_DblClick(const QModelIndex &index)
{
    // A double click beside the rows gives no index and goes nowhere.
    if (!index.isValid())
        return;
    const kv::ProgramState &s = kv::state();
    const std::size_t i = std::size_t(index.row()) + 1;
    if (i >= s.SearchResults.size() || !kv::serialOnMap(s.SearchResults[i], s.MapWidth))
        return;
    const kv::FeaturePoint p = kv::SerialToXY(s.SearchResults[i], s.MapWidth);
    FrmKVMap *map = kv::forms().FrmKVMap;
    if (!map)
        return;
    // The found post becomes the view's lower-left post; the busy flag keeps
    // the two scroll changes from drawing, the map is drawn once below.
    map->Busy = -1;
    map->HScroll1->setValue(int16_t(p.X - 1));
    map->VScroll1->setValue(int16_t(1 - p.Y));
    letWindowMessagesRun();
    map->Busy = 0;
    redrawMap();
}

void frmKVSearchResults::chkSelectAll_Click()
{
    kv::ProgramState &s = kv::state();
    const bool on = chkSelectAll->isChecked();
    if (s.SearchBusy) {
        // Refused: the box goes back to what the rows show.
        const QSignalBlocker quiet(chkSelectAll);
        chkSelectAll->setChecked(!on);
        return;
    }
    s.SearchBusy = -1;
    runOverRows(m_model->rowCount(), [this, on](int32_t first, int32_t last) { m_model->setTicked(first, last, on); });
    s.SearchBusy = 0;
}

void frmKVSearchResults::Check1_Click(int index)
{
    Text1[std::size_t(index)]->setEnabled(Check1[std::size_t(index)]->isChecked());
    Command1->setEnabled(std::any_of(Check1.begin(), Check1.end(), [](const QCheckBox *b) { return b->isChecked(); }));
}

void frmKVSearchResults::Text1_Change(int index)
{
    QLineEdit *box = Text1[std::size_t(index)];
    QString text = box->text().isEmpty() ? QStringLiteral("0") : box->text();
    text = kv::postBoxTextAfterChange(kv::PostField(index), text);
    if (text != box->text())
        box->setText(text);
}

void frmKVSearchResults::Command1_Click()
{
    kv::ProgramState &s = kv::state();
    if (s.SearchBusy)
        return;

    // Every chosen value is checked before any post is written.
    kv::PostTexts texts;
    std::array<bool, kFieldCount> chosen{};
    for (std::size_t k = 0; k < kFieldCount; ++k) {
        texts[k] = Text1[k]->text();
        chosen[k] = Check1[k]->isChecked();
    }
    kv::ResultFieldValues values;
    if (const auto refused = kv::readResultFields(texts, chosen, values)) {
        kv::showPostFieldRefused(*refused);
        Text1[std::size_t(refused->field)]->setFocus(); // selects the text to correct
        return;
    }

    s.SearchBusy = -1;
    FrmKVMain *m = kv::forms().FrmKVMain;
    runOverRows(m_model->rowCount(), [&](int32_t first, int32_t last) {
        const int32_t written =
            kv::writeTickedResults(s.LxArr, s.MapWidth, s.SearchResults, m_model->ticks(), first, last, values);
        // Recorded in the changed flag only, once for every post written;
        // the edit history takes no step.
        if (m)
            for (int32_t n = 0; n < written; ++n)
                m->L2NeedSave();
    });
    s.SearchBusy = 0;
    redrawMap();
}

void frmKVSearchResults::closeEvent(QCloseEvent *event)
{
    FrmKVMain *m = kv::forms().FrmKVMain;
    kv::hideOnUserClose(this, event, m ? m->chkShowResults : nullptr);
}

bool frmKVSearchResults::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = std::find(Text1.begin(), Text1.end(), watched);
    if (it == Text1.end())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        kv::SelectAllText(*it);
    } else if (event->type() == QEvent::KeyPress) {
        // Digits only; editing keys (no printable text), Backspace among
        // them, pass.
        for (QChar c : static_cast<QKeyEvent *>(event)->text())
            if (c.isPrint() && (c < u'0' || c > u'9'))
                return true;
    }
    return QWidget::eventFilter(watched, event);
}
