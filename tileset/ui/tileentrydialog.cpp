/*
 * Builds an edit dialog with a type list and one label and number box per field, all placed in
 * twips. The constructor makes the fixed controls; load() adds the rows, places the buttons and
 * sizes the window, so it must run before the dialog is shown. An event filter limits typing, and
 * OK reads every box before writing any value through the field pointers, then calls the subclass
 * hooks and refreshes the owner.
 */
#include "tileset/ui/tileentrydialog.h"
#include "core/ui/backcolor.h"
#include "core/ui/coolicon.h"
#include "core/ui/forms.h"
#include "core/ui/selectalltext.h"
#include "platform/dialogs.h"
#include "platform/units.h"
#include "tileset/tilepicturescale.h"
#include "tileset/ui/frmbintiledet.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

constexpr int32_t kLightRed = 0xC0C0FF;
constexpr int32_t kWhite = 0xFFFFFF;
// Width of a number box; the type list is 300 twips wider.
constexpr int kBoxTwips = 1095;
constexpr int kRowTwips = 405;

int px(double twips, bool horizontal = true)
{
    return kv::TwipsToPixels(twips, horizontal);
}

} // namespace

TileEntryDialog::TileEntryDialog(FrmBINTileDet *owner, const QString &caption, const char *typeListName,
                                 const QStringList &types, QWidget *parent)
    : QDialog(parent), m_owner(owner)
{
    setWindowTitle(caption);
    kv::SetIcon(this, QStringLiteral("DEF"), false);
    auto *typeLabel = new QLabel(QStringLiteral("Type"), this);
    typeLabel->setObjectName(QStringLiteral("lblType"));
    typeLabel->setGeometry(px(120), px(120, false), px(900), px(285, false));
    m_typeList = new QComboBox(this);
    m_typeList->setObjectName(QString::fromLatin1(typeListName));
    m_typeList->addItems(types);
    m_typeList->setGeometry(px(1080), px(120, false), px(kBoxTwips + 300), px(315, false));
    typeLabel->setBuddy(m_typeList);
    m_typeList->setAccessibleName(QStringLiteral("Type"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Being the default button, OK is pressed by Enter in a box.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &TileEntryDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TileEntryDialog::load(const std::vector<Field> &fields, int typePosition)
{
    const QLocale locale;
    // Rows start one row below the type list; with two fields they sit at 525 and 930 twips, the
    // buttons at 1395, and the window is 1875 twips tall.
    int top = 120 + kRowTwips;
    for (const Field &f : fields) {
        auto *label = new QLabel(f.caption, this);
        // The label's name is "lbl" plus the box name without its first three characters, so
        // "txtRadius" gives "lblRadius".
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(f.name).mid(3));
        label->setGeometry(px(120), px(top, false), px(900), px(285, false));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.name));
        edit->setGeometry(px(1080), px(top, false), px(kBoxTwips), px(315, false));
        // Five decimals and no group separators, so 1234.5 shows as "1234.50000" where the locale
        // would write "1,234.50000".
        edit->setText(locale.toString(double(*f.value), 'f', 5).remove(locale.groupSeparator()));
        edit->setAccessibleName(f.caption);
        label->setBuddy(edit);
        edit->installEventFilter(this);
        m_labels.push_back(label);
        m_boxes.push_back(edit);
        // Pointers are kept in box order, so the i-th value read goes back to the i-th field.
        m_values.push_back(f.value);
        top += kRowTwips;
    }
    m_typeList->setCurrentIndex(typePosition);
    cmdOK->setGeometry(px(120), px(top + 60, false), px(990), px(360, false));
    cmdCancel->setGeometry(px(1230), px(top + 60, false), px(990), px(360, false));
    kv::fixWindowSize(this, QSize(px(2460), px(top + 540, false)));
}

// Boxes select their text on focus and take only what can make a number.
bool TileEntryDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::FocusIn) {
        kv::SelectAllText(edit);
    } else if (edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only single printable characters are judged; Backspace, Delete and the arrows carry no
        // printable text and pass on.
        if (text.size() == 1 && text[0].isPrint()) {
            const QChar c = text[0];
            const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
                                 || c == QLatin1Char('-') || c == QLocale().decimalPoint().front();
            // Returning true swallows the key, so any other character never reaches the box.
            return !allowed;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TileEntryDialog::cmdOK_Click()
{
    std::vector<float> values;
    for (QLineEdit *edit : m_boxes) {
        // Each box turns light red before it is read and white once it converts, so after a
        // failure the failing box stays red and later boxes keep their colour.
        kv::setBackColor(edit, kLightRed);
        const kv::SingleText read = kv::readSingleText(edit->text());
        if (!read.value) {
            kv::dialogs().messageBox(read.message, kv::MsgButtons::OK, kv::MsgIcon::None, QStringLiteral("Kelvane"));
            edit->setFocus();
            return;
        }
        kv::setBackColor(edit, kWhite);
        values.push_back(*read.value);
    }
    // Reached only when every box converted, so a failure leaves all fields untouched.
    for (size_t i = 0; i < values.size(); ++i)
        *m_values[i] = values[i];
    storeType(m_typeList->currentIndex());
    updateListItem();
    m_owner->RefreshForm();
    m_owner->MarkChanged();
    accept();
}
