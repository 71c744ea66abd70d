/*
 * Runs the modal dialog in which the user picks one colour for every height or edits a table of
 * altitude bands, each with a minimum, a maximum and a colour. The constructor builds and wires
 * the controls and makes the dialog the event filter of the limit boxes and the list. Form_Load
 * then copies the saved settings into the working table m_table. Add, Change and Delete edit
 * m_table, and RefreshList rebuilds the list from it and reselects a band. Picking a row selects
 * that band in m_table and fills the boxes. Only OK writes the choice, the default colour and the
 * list back to the program state and redraws the map.
 */
#include "editor/ui/frmkvheightcols.h"

#include "colormap/mdlmap.h"
#include "core/programstate.h"
#include "core/settings.h"
#include "core/ui/backcolor.h"
#include "core/ui/forms.h"
#include "core/ui/selectalltext.h"
#include "core/ui/wholenumberbox.h"
#include "editor/ui/colorbutton.h"
#include "editor/ui/frmkvmain.h"
#include "platform/units.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

namespace {

// Column indices of the list. ColumnCount sizes the header labels and the width table below.
enum Column { ColNumber, ColMin, ColMax, ColColor, ColumnCount };

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // With auto-default off, a button that has focus does not become the dialog's default button
    // for the Enter key.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *limitBox(QWidget *parent, const char *name, QLabel *label)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // The label becomes the box's buddy, so it names and focuses that box.
    label->setBuddy(box);
    return box;
}

// Only non-negative whole numbers can be typed: printable characters other
// than the digits are dropped (Backspace and the editing keys pass).
bool refusedKey(const QKeyEvent *event)
{
    // A key whose text holds several characters is refused if any one of them is printable and not
    // a digit, so a minus sign cannot be typed either.
    for (QChar c : event->text())
        if (c.isPrint() && !(c >= u'0' && c <= u'9'))
            return true;
    return false;
}

} // namespace

FrmKVHeightCols::FrmKVHeightCols(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmKVHeightCols"));
    setWindowTitle(QStringLiteral("Height Color Selection"));
    setModal(true);

    Option1_0 = new QRadioButton(QStringLiteral("Use One Color For All Heights"), this);
    Option1_0->setObjectName(QStringLiteral("Option1_0"));
    Option1_1 = new QRadioButton(QStringLiteral("Use A Color Table For Heights"), this);
    Option1_1->setObjectName(QStringLiteral("Option1_1"));
    cmdDefCol = kv::colorButton(this, "cmdDefCol", QStringLiteral("Colour for all heights"));
    cmdDefCol->setToolTip(QStringLiteral("This color will also be used as default."));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("Height colour table"));
    ListView1->setColumnCount(ColumnCount);
    ListView1->setHeaderLabels({QStringLiteral("#"), QStringLiteral("Min Alt"), QStringLiteral("Max Alt"),
                                QStringLiteral("Color")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->header()->setStretchLastSection(false);
    const int widths[ColumnCount] = {405, 1215, 1215, 1440}; // twips
    for (int c = 0; c < ColumnCount; ++c)
        ListView1->setColumnWidth(c, kv::TwipsToPixels(widths[c], true));
    ListView1->installEventFilter(this);
    // Key presses reach the tree itself, but mouse releases reach its viewport, so both are
    // filtered to call ListView1_Click.
    ListView1->viewport()->installEventFilter(this);

    auto *from = new QLabel(QStringLiteral("From"), this);
    auto *to = new QLabel(QStringLiteral("to"), this);
    auto *display = new QLabel(QStringLiteral("display"), this);
    txtMin = limitBox(this, "txtMin", from);
    txtMax = limitBox(this, "txtMax", to);
    cmdCol = kv::colorButton(this, "cmdCol", QStringLiteral("Colour of the band"));
    display->setBuddy(cmdCol);
    // Filtered so that focus selects the whole text and refused keys are dropped.
    for (QLineEdit *box : {txtMin, txtMax})
        box->installEventFilter(this);

    cmdAdd = button(this, "cmdAdd", QStringLiteral("Add"));
    cmdChange = button(this, "cmdChange", QStringLiteral("Change"));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("Delete"));
    cmdOK = button(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Cancel"));

    connect(cmdAdd, &QPushButton::clicked, this, &FrmKVHeightCols::cmdAdd_Click);
    connect(cmdChange, &QPushButton::clicked, this, &FrmKVHeightCols::cmdChange_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &FrmKVHeightCols::cmdDelete_Click);
    connect(cmdCol, &QPushButton::clicked, this, &FrmKVHeightCols::cmdCol_Click);
    connect(cmdDefCol, &QPushButton::clicked, this, &FrmKVHeightCols::cmdDefCol_Click);
    connect(cmdOK, &QPushButton::clicked, this, &FrmKVHeightCols::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmKVHeightCols::cmdCancel_Click);

    auto *single = new QHBoxLayout;
    single->addWidget(Option1_0);
    single->addWidget(cmdDefCol);
    single->addStretch(1);
    auto *band = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{from, txtMin, to, txtMax, display, cmdCol})
        band->addWidget(w);
    auto *edits = new QHBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdChange, cmdDelete})
        edits->addWidget(b);
    edits->addStretch(1);
    auto *closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(cmdOK);
    closing->addWidget(cmdCancel);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(single);
    outer->addWidget(Option1_1);
    outer->addWidget(ListView1, 1);
    outer->addLayout(band);
    outer->addLayout(edits);
    outer->addLayout(closing);
    // The dialog has a fixed size of 4800 by 5400 twips.
    kv::fixWindowSize(this, QSize(kv::TwipsToPixels(4800, true), kv::TwipsToPixels(5400, false)));

    // Called last, because it fills controls that must already exist.
    Form_Load();
}

void FrmKVHeightCols::Form_Load()
{
    const kv::ProgramState &s = kv::state();
    // A working copy: nothing below changes the settings until OK.
    m_table = kv::HeightColorTable(s.Settings.HeightColorList);
    (s.Settings.Use_Single_Height_Color != 0 ? Option1_0 : Option1_1)->setChecked(true);
    kv::setBackColor(cmdDefCol, s.HeightsColor);
    // Asks for the first band; if none ends up selected, RefreshList clears the boxes instead.
    RefreshList(1);
}

void FrmKVHeightCols::RefreshList(int32_t row)
{
    // The table's entry 0 is never listed, so list item k shows entry k+1 under the number k+1.
    // For example, rows of size 3 give the two items "1" and "2".
    ListView1->clear();
    const std::vector<kv::HeightColorEntry> &rows = m_table.rows();
    for (std::size_t i = 1; i < rows.size(); ++i) {
        auto *item = new QTreeWidgetItem(ListView1);
        item->setText(ColNumber, QString::number(i));
        item->setText(ColMin, QString::number(rows[i].Min));
        item->setText(ColMax, QString::number(rows[i].Max));
        item->setText(ColColor, kv::HexColorText(rows[i].Col));
    }
    m_table.select(row);
    // Selection 0 means no band: the boxes are emptied and the band colour is set to 0.
    if (m_table.selected() == 0) {
        txtMin->clear();
        txtMax->clear();
        kv::setBackColor(cmdCol, 0);
        return;
    }
    // selected() counts from 1 while the tree's items count from 0.
    QTreeWidgetItem *item = ListView1->topLevelItem(m_table.selected() - 1);
    ListView1->setCurrentItem(item);
    ListView1->scrollToItem(item);
    showSelectedRow();
}

void FrmKVHeightCols::showSelectedRow()
{
    const kv::HeightColorEntry &e = m_table.selectedRow();
    txtMax->setText(QString::number(e.Max));
    txtMin->setText(QString::number(e.Min));
    kv::setBackColor(cmdCol, e.Col);
}

// The band the boxes hold, or nothing, the user told which box to correct,
// when a pasted or emptied box holds no whole number.
std::optional<kv::HeightColorEntry> FrmKVHeightCols::editedRow()
{
    kv::HeightColorEntry e;
    // The band's colour is whatever the band button's back colour holds at the moment.
    e.Col = kv::backColor(cmdCol);
    // Min is read before Max, and the first box that fails ends the read, so the user is told
    // about one box at a time.
    const std::tuple<QLineEdit *, const char *, int32_t *> limits[2] = {{txtMin, "Min Alt", &e.Min},
                                                                        {txtMax, "Max Alt", &e.Max}};
    for (const auto &[box, field, value] : limits) {
        // The range is the whole int32_t range, so the cast below loses nothing.
        const std::optional<int64_t> limit = kv::wholeNumberInBox(box, QString::fromLatin1(field), INT32_MIN, INT32_MAX);
        if (!limit)
            return std::nullopt;
        *value = int32_t(*limit);
    }
    return e;
}

void FrmKVHeightCols::cmdAdd_Click()
{
    const std::optional<kv::HeightColorEntry> row = editedRow();
    if (!row)
        return;
    // The table decides which band is selected after the add, and the list is rebuilt to show it.
    m_table.add(*row);
    RefreshList(m_table.selected());
}

void FrmKVHeightCols::cmdChange_Click()
{
    // Change and Delete act only on a selected band; selection 0 means none.
    if (m_table.selected() == 0)
        return;
    const std::optional<kv::HeightColorEntry> row = editedRow();
    if (!row)
        return;
    m_table.change(*row);
    RefreshList(m_table.selected());
}

void FrmKVHeightCols::cmdDelete_Click()
{
    if (m_table.selected() == 0)
        return;
    // Removes the selected band; the table's new selection is then shown.
    m_table.remove();
    RefreshList(m_table.selected());
}

void FrmKVHeightCols::cmdCol_Click()
{
    // This colour reaches a band only through a later Add or Change.
    kv::chooseButtonColor(cmdCol);
}

void FrmKVHeightCols::cmdDefCol_Click()
{
    // This colour reaches the settings only through OK.
    kv::chooseButtonColor(cmdDefCol);
}

void FrmKVHeightCols::ListView1_Click()
{
    // An empty list has no row to show.
    const int row = ListView1->indexOfTopLevelItem(ListView1->currentItem());
    if (row < 0 || m_table.count() == 0)
        return;
    // The table's selection is one above the list's zero-based row.
    m_table.select(row + 1);
    showSelectedRow();
}

bool FrmKVHeightCols::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtMin || watched == txtMax) {
        // Selecting all on focus lets typing replace the old limit.
        if (event->type() == QEvent::FocusIn)
            kv::SelectAllText(static_cast<QLineEdit *>(watched));
        else if (event->type() == QEvent::KeyPress && refusedKey(static_cast<QKeyEvent *>(event)))
            return true;
    } else if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        // The row selected before the key moves the selection.
        ListView1_Click();
    } else if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // By the time the mouse button is released, Qt has already made the clicked row current.
        ListView1_Click();
    }
    // Every event other than a refused key also goes on to the base class.
    return QDialog::eventFilter(watched, event);
}

void FrmKVHeightCols::cmdOK_Click()
{
    kv::ProgramState &s = kv::state();
    // The flag is written as -1 or 0; Form_Load treats any nonzero value as the single colour.
    s.Settings.Use_Single_Height_Color = Option1_0->isChecked() ? -1 : 0;
    s.HeightsColor = kv::backColor(cmdDefCol);
    // The table is taken back from what the list shows.
    std::vector<kv::HeightColorEntry> list(1);
    // Entry 0 above is a default placeholder, so item i becomes entry i+1, as in m_table. A cell
    // that does not parse becomes 0.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListView1->topLevelItem(i);
        // The list shows the whole numbers the rows were made of.
        list.push_back({mdlMAP::HexColorToColor(item->text(ColColor)),
                        kv::heightLimitFromText(item->text(ColMin)).value_or(0),
                        kv::heightLimitFromText(item->text(ColMax)).value_or(0)});
    }
    s.Settings.HeightColorList = std::move(list);
    // The map is redrawn only when the main editor window exists.
    if (FrmKVMain *main = kv::forms().FrmKVMain)
        main->RedrawMap();
    accept();
}

void FrmKVHeightCols::cmdCancel_Click()
{
    // Closing without OK discards m_table; nothing is written.
    reject();
}
