// The font dialog with colour: preset from the font and its colour, the
// colour chosen from the list or the colour dialog and given back with the
// font, a cancel giving nothing; it fits the screen, is spoken and is used
// by keyboard.
#include "platform/colors.h"
#include "platform/ui/fontcolordialog.h"
#include "platform/ui/qtdialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Runs act on the next modal dialog of type Dialog once it shows; the dialog
// under test runs its own event loop meanwhile.
template <typename Dialog> void whenShown(std::function<void(Dialog *)> act)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll]() {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
            act(dialog);
        else
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

kv::FontChoice boldUnderlined(uint32_t color)
{
    kv::FontChoice font;
    font.name = QStringLiteral("DejaVu Sans");
    font.size = 12;
    font.bold = true;
    font.underline = true;
    font.color = color;
    return font;
}

QComboBox *colorBox(QWidget *dialog)
{
    return dialog->findChild<QComboBox *>(QStringLiteral("cboColor"));
}

QPushButton *button(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

// The pixels of the control's picture in exactly this colour (0x00BBGGRR).
int pixelsIn(QWidget *control, uint32_t bgr)
{
    const QImage picture = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb want = kv::colorFromBgr(bgr).rgb();
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) == want;
    return n;
}

// The box shows its swatch and its whole text.
bool textFits(QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const int needed = box->iconSize().width() + 4 + box->fontMetrics().horizontalAdvance(box->currentText());
    return field.width() >= needed;
}

// The group holding the strikeout and underline switches.
QGroupBox *effectsGroup(QWidget *dialog)
{
    for (QGroupBox *group : dialog->findChildren<QGroupBox *>())
        if (group->findChild<QCheckBox *>())
            return group;
    return nullptr;
}

// What a screen reader is told about a control.
QString spoken(QObject *control, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(control);
    return i ? i->text(text) : QStringLiteral("<no interface>");
}

// The names of the labels a control is labelled by.
QStringList labelledBy(QObject *control)
{
    QStringList names;
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(control);
    for (const auto &[label, relation] : i->relations(QAccessible::Label))
        names << label->text(QAccessible::Name);
    return names;
}

} // namespace

class TstFontColorDialog : public QObject {
    Q_OBJECT
private slots:
    void showsTheFontAndItsColourInExactlyThatColour_data();
    void showsTheFontAndItsColourInExactlyThatColour();
    void givesTheColourChosenWithTheFont_data();
    void givesTheColourChosenWithTheFont();
    void aCancelledDialogGivesNothing_data();
    void aCancelledDialogGivesNothing();
    void fitsTheScreenAndTheColourIsSpokenAndReachedByKeyboard();
    void aFontThisSystemLacksKeepsItsNameUnlessAnotherIsChosen();
};

void TstFontColorDialog::showsTheFontAndItsColourInExactlyThatColour_data()
{
    QTest::addColumn<uint>("color");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a named colour") << 0x0000FFu << "Red";
    QTest::newRow("a colour outside the list") << 0x00382210u << "Custom (16, 34, 56)";
}

void TstFontColorDialog::showsTheFontAndItsColourInExactlyThatColour()
{
    QFETCH(uint, color);
    QFETCH(QString, shown);
    kv::FontColorDialog dialog(boldUnderlined(color));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QComboBox *box = colorBox(&dialog);
    QVERIFY(box);
    QCOMPARE(box->currentText(), shown);
    QVERIFY2(textFits(box), "the colour's name is cut off");
    // The swatch, inside its frame, is the colour itself.
    const QSize swatch = box->iconSize();
    QVERIFY2(pixelsIn(box, color) >= (swatch.width() - 2) * (swatch.height() - 2),
             qPrintable(QString::number(pixelsIn(box, color))));
    QCOMPARE(box->count(), shown.startsWith("Custom") ? 18 : 17); // 16 named, the custom one, "Custom..."
    QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("Custom..."));

    const QFont font = dialog.currentFont();
    QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(font.pointSizeF(), 12.0);
    QVERIFY(font.bold() && font.underline() && !font.italic() && !font.strikeOut());
    // The sample shows the text in its colour.
    QLineEdit *sample = nullptr;
    for (QGroupBox *group : dialog.findChildren<QGroupBox *>())
        if (group != effectsGroup(&dialog) && !sample)
            sample = group->findChild<QLineEdit *>();
    QVERIFY(sample);
    QCOMPARE(sample->palette().color(QPalette::Text), kv::colorFromBgr(color));

    const kv::FontChoice back = dialog.choice();
    QCOMPARE(back.name, QStringLiteral("DejaVu Sans"));
    QCOMPARE(back.size, 12.0);
    QVERIFY(back.bold && back.underline && !back.italic && !back.strikeout);
    QCOMPARE(back.color, uint32_t(color));
}

void TstFontColorDialog::givesTheColourChosenWithTheFont_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<uint>("chosen");
    // From Red, the next entry down is Lime.
    QTest::newRow("the next named colour by keyboard") << "Down" << 0x0000FF00u;
    QTest::newRow("a named colour from the list") << "Navy" << 0x00800000u;
    QTest::newRow("any colour through Custom...") << "Custom..." << 0x00382210u;
    QTest::newRow("Custom... cancelled keeps the colour") << "Custom... cancelled" << 0x000000FFu;
}

// Chosen through the program's dialogs, as the windows ask for it.
void TstFontColorDialog::givesTheColourChosenWithTheFont()
{
    QFETCH(QString, how);
    QFETCH(uint, chosen);
    kv::QtDialogs dialogs;
    QString shown;
    int offered = -1;
    bool fits = true;
    whenShown<kv::FontColorDialog>([&](kv::FontColorDialog *dialog) {
        QComboBox *box = colorBox(dialog);
        if (how == "Down") {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Down);
        } else if (how.startsWith("Custom...")) {
            whenShown<QColorDialog>([&](QColorDialog *colors) {
                offered = int(kv::bgrFromColor(colors->currentColor()));
                colors->setCurrentColor(kv::colorFromBgr(0x00382210u));
                if (how.endsWith("cancelled"))
                    colors->reject();
                else
                    colors->accept();
            });
            box->setCurrentIndex(box->count() - 1);
            fits = textFits(box);
        } else {
            box->setCurrentIndex(box->findText(how));
        }
        shown = box->currentText();
        QTest::keyClick(box, Qt::Key_Return); // the dialog's OK
    });
    const std::optional<kv::FontChoice> choice = dialogs.chooseFont(boldUnderlined(0x0000FFu));
    QVERIFY(choice.has_value());
    QCOMPARE(choice->color, uint32_t(chosen));
    QCOMPARE(choice->name, QStringLiteral("DejaVu Sans"));
    QCOMPARE(choice->size, 12.0);
    QVERIFY(choice->bold && choice->underline && !choice->italic && !choice->strikeout);
    if (how.startsWith("Custom...")) {
        QCOMPARE(offered, 0x0000FF); // the colour dialog starts at the colour shown
        QCOMPARE(shown, how.endsWith("cancelled") ? QStringLiteral("Red") : QStringLiteral("Custom (16, 34, 56)"));
        QVERIFY2(fits, "the colour's name is cut off");
    }
}

void TstFontColorDialog::aCancelledDialogGivesNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

void TstFontColorDialog::aCancelledDialogGivesNothing()
{
    QFETCH(bool, escape);
    kv::QtDialogs dialogs;
    whenShown<kv::FontColorDialog>([&](kv::FontColorDialog *dialog) {
        QComboBox *box = colorBox(dialog);
        box->setCurrentIndex(box->findText("Lime"));
        if (escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            button(dialog, QDialogButtonBox::Cancel)->click();
    });
    QVERIFY(!dialogs.chooseFont(boldUnderlined(0x0000FFu)).has_value());
}

// KV.ini names Windows fonts ("Arial") that a Linux system may lack; the
// dialog shows the family it stands in with, and OK for a colour alone must
// not write that family over the setting.
void TstFontColorDialog::aFontThisSystemLacksKeepsItsNameUnlessAnotherIsChosen()
{
    kv::FontChoice lacking = boldUnderlined(0);
    lacking.name = QStringLiteral("Kelvane No Such Family");
    {
        kv::FontColorDialog dialog(lacking);
        QVERIFY(dialog.currentFont().family() != lacking.name); // a stand-in is shown
        dialog.setColor(0x0000FFu);
        const kv::FontChoice kept = dialog.choice();
        QCOMPARE(kept.name, lacking.name);
        QCOMPARE(kept.color, 0x0000FFu);
    }
    {
        kv::FontColorDialog dialog(lacking);
        dialog.setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 12));
        QCOMPARE(dialog.choice().name, QStringLiteral("DejaVu Serif"));
    }
}

void TstFontColorDialog::fitsTheScreenAndTheColourIsSpokenAndReachedByKeyboard()
{
    kv::FontColorDialog dialog(boldUnderlined(0x00382210u));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Font"));
    const QSize size = dialog.frameGeometry().size();
    QVERIFY2(size.width() <= 1024 && size.height() <= 768,
             qPrintable(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())));

    QComboBox *box = colorBox(&dialog);
    QCOMPARE(box->accessibleName(), QStringLiteral("Color"));
    // Qt on Linux speaks a combo box's value as its name, and a screen reader
    // names the box by the label it is labelled by.
#ifdef Q_OS_UNIX
    QCOMPARE(labelledBy(box).value(0), QStringLiteral("Color:"));
#else
    QCOMPARE(spoken(box), QStringLiteral("Color"));
#endif
    QCOMPARE(spoken(box, QAccessible::Value), QStringLiteral("Custom (16, 34, 56)"));
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("lblColor"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("&Color:"));
    QCOMPARE(label->buddy(), box);
    // Among the effects, after the last switch in the Tab order.
    QGroupBox *effects = effectsGroup(&dialog);
    QVERIFY(effects && effects->isAncestorOf(box));
    QVERIFY(box->isVisible());
    QCheckBox *last = effects->findChildren<QCheckBox *>().last();
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box);
    // Alt+C reaches it from anywhere in the dialog.
    button(&dialog, QDialogButtonBox::Ok)->setFocus();
    QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), box);
}

QTEST_MAIN(TstFontColorDialog)
#include "tst_fontcolordialog.moc"
