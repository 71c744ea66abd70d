#include "platform/ui/fontcolordialog.h"

#include "platform/colors.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace kv {

namespace {

// The basic colours of the Windows font dialog, in its order.
struct NamedColor {
    const char *name;
    QRgb rgb;
};
constexpr NamedColor kNamedColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080}, {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},    {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF}, {"White", 0xFFFFFF},
};

// Marks the one entry of a colour outside the list.
constexpr int kCustomRole = Qt::UserRole + 1;

const QSize kSwatch(28, 14);

// A swatch in exactly its colour, with a thin frame so that white shows on
// white. The same picture for every state: a style would otherwise tint the
// selected entry's swatch with the highlight colour.
QIcon swatch(uint32_t bgr)
{
    QPixmap picture(kSwatch);
    picture.fill(colorFromBgr(bgr));
    QPainter painter(&picture);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.end();
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
        icon.addPixmap(picture, mode);
    return icon;
}

QString customText(uint32_t bgr)
{
    const QColor c = colorFromBgr(bgr);
    return QStringLiteral("Custom (%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QFont fontFrom(const FontChoice &choice)
{
    QFont font(choice.name);
    if (choice.size > 0)
        font.setPointSizeF(choice.size);
    font.setBold(choice.bold);
    font.setItalic(choice.italic);
    font.setUnderline(choice.underline);
    font.setStrikeOut(choice.strikeout);
    return font;
}

} // namespace

FontColorDialog::FontColorDialog(const FontChoice &initial, QWidget *parent)
    : QFontDialog(parent)
{
    // The colour lives in Qt's own dialog; a platform's native one has no room for it.
    setOption(QFontDialog::DontUseNativeDialog);
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Font"));
    setCurrentFont(fontFrom(initial));
    // A family this system lacks is shown by a stand-in; left as it is, the
    // setting keeps its own name.
    m_initialName = initial.name;
    m_shownFamily = currentFont().family();

    m_colorBox = new QComboBox(this);
    m_colorBox->setObjectName(QStringLiteral("cboColor"));
    m_colorBox->setAccessibleName(QStringLiteral("Color"));
    m_colorBox->setIconSize(kSwatch);
    // Wide enough from the start for any custom colour's name, which comes
    // and goes while the dialog shows.
    m_colorBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_colorBox->addItem(swatch(0xFFFFFFu), customText(0xFFFFFFu));
    m_colorBox->setMinimumWidth(m_colorBox->sizeHint().width());
    m_colorBox->clear();
    for (const NamedColor &named : kNamedColors) {
        const uint32_t bgr = bgrFromColor(QColor::fromRgb(named.rgb));
        m_colorBox->addItem(swatch(bgr), QLatin1String(named.name), bgr);
    }
    m_colorBox->addItem(QStringLiteral("Custom..."));
    auto *label = new QLabel(QStringLiteral("&Color:"), this);
    label->setObjectName(QStringLiteral("lblColor"));
    label->setBuddy(m_colorBox);
    placeColorBox(label);

    setColor(initial.color);
    connect(m_colorBox, &QComboBox::currentIndexChanged, this, &FontColorDialog::colorIndexChanged);
}

// Beside the strikeout and underline switches, where the Windows dialog has
// it; below the dialog's other controls should Qt's layout ever change.
void FontColorDialog::placeColorBox(QWidget *label)
{
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_colorBox, 1);
    QGroupBox *effects = nullptr;
    for (QGroupBox *group : findChildren<QGroupBox *>()) {
        if (group->findChild<QCheckBox *>())
            effects = group;
        else if (!m_sample)
            m_sample = group->findChild<QLineEdit *>();
    }
    auto *effectsLayout = effects ? qobject_cast<QBoxLayout *>(effects->layout()) : nullptr;
    if (effectsLayout) {
        effectsLayout->addLayout(row);
        // Tab goes from the last switch to the colour.
        const QList<QCheckBox *> switches = effects->findChildren<QCheckBox *>();
        QWidget::setTabOrder(switches.last(), m_colorBox);
    } else if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
    } else {
        layout()->addItem(row);
    }
}

int FontColorDialog::customIndex() const
{
    for (int i = 0; i < m_colorBox->count(); ++i)
        if (m_colorBox->itemData(i, kCustomRole).toBool())
            return i;
    return -1;
}

void FontColorDialog::setColor(uint32_t bgr)
{
    bgr &= 0xFFFFFFu; // the high byte is no colour
    m_updating = true;
    int index = m_colorBox->findData(bgr);
    if (index < 0) {
        index = customIndex();
        if (index < 0) {
            index = m_colorBox->count() - 1; // before "Custom..."
            m_colorBox->insertItem(index, QString());
            m_colorBox->setItemData(index, true, kCustomRole);
        }
        m_colorBox->setItemIcon(index, swatch(bgr));
        m_colorBox->setItemText(index, customText(bgr));
        m_colorBox->setItemData(index, bgr);
    }
    m_colorBox->setCurrentIndex(index);
    m_updating = false;
    m_color = bgr;
    if (m_sample) {
        QPalette palette = m_sample->palette();
        palette.setColor(QPalette::Text, colorFromBgr(bgr));
        m_sample->setPalette(palette);
    }
}

void FontColorDialog::colorIndexChanged(int index)
{
    if (m_updating)
        return;
    const QVariant bgr = m_colorBox->itemData(index);
    if (bgr.isValid()) {
        setColor(bgr.toUInt());
        return;
    }
    // "Custom...": any colour, starting at the one shown before; a cancel
    // shows that one again.
    const QColor chosen = QColorDialog::getColor(colorFromBgr(m_color), this, QStringLiteral("Color"));
    setColor(chosen.isValid() ? bgrFromColor(chosen) : m_color);
}

FontChoice FontColorDialog::choice() const
{
    const QFont font = currentFont();
    FontChoice result;
    result.name = font.family() == m_shownFamily ? m_initialName : font.family();
    result.size = font.pointSizeF();
    result.bold = font.bold();
    result.italic = font.italic();
    result.underline = font.underline();
    result.strikeout = font.strikeOut();
    result.color = m_color;
    return result;
}

} // namespace kv
