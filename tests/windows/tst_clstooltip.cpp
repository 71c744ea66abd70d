/*
 * Tests clsToolTip, which attaches tip texts to the controls of an owner window and shows them in
 * a window of its own. Until Create is called, every member does nothing and reads back zero.
 * After Create, a control takes one tool, a header goes on its own line above each text, an empty
 * text removes the tool, and the colour, margin, width and delay settings reach the shown tip,
 * which hwnd() returns as a QLabel of tool-tip type. The About window's version caption and close
 * button are checked at the end.
 */
#include "core/ui/clstooltip.h"
#include "core/ui/frmabout.h"
#include "core/version.h"
#include "platform/colors.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Asks for the control's tip as Qt does when the mouse rests on it.
void restMouseOn(QWidget *control)
{
    // The event carries the control's centre in both local and global coordinates, as Qt fills
    // them when the mouse rests.
    const QPoint at = control->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &help);
}

} // namespace

class TestClsToolTip : public QObject {
    Q_OBJECT
private slots:
    // Before Create nothing is stored: AddTool fails, and the setters leave their values reading
    // back as zero.
    void everyMemberDoesNothingBeforeCreate()
    {
        QWidget owner;
        auto *button = new QPushButton(&owner);
        clsToolTip tip;
        QVERIFY(!tip.AddTool(button, QStringLiteral("x")));
        QVERIFY(!tip.HasToolTip(button));
        QCOMPARE(tip.ToolCount(), 0);
        QCOMPARE(tip.ToolText(button), QString());
        tip.setBackColor(0x123456);
        // Zero even right after setBackColor(0x123456), which shows the setter was ignored.
        QCOMPARE(tip.BackColor(), 0u);
        tip.setMaxTipWidth(240);
        QCOMPARE(tip.MaxTipWidth(), 0);
        QCOMPARE(tip.DelayTime(2), 0);
        QVERIFY(tip.hwnd() == nullptr);
    }

    void addingASecondToolForAControlFailsAndKeepsTheFirstText()
    {
        QWidget owner;
        auto *button = new QPushButton(&owner);
        clsToolTip tip;
        QVERIFY(tip.Create(&owner));
        QVERIFY(tip.AddTool(button, QStringLiteral("first")));
        // The second AddTool fails and leaves the first text in place, both in the tool and in the
        // widget's own tool-tip property.
        QVERIFY(!tip.AddTool(button, QStringLiteral("second")));
        QCOMPARE(tip.ToolText(button), QStringLiteral("first"));
        QCOMPARE(button->toolTip(), QStringLiteral("first"));
        QCOMPARE(tip.ToolCount(), 1);
    }

    void aLabelHasNoWindowAndGetsNoTool()
    {
        QWidget owner;
        auto *label = new QLabel(&owner);
        clsToolTip tip;
        tip.Create(&owner);
        // A label is refused a tool even after Create.
        QVERIFY(!tip.AddTool(label, QStringLiteral("x")));
        QVERIFY(!tip.HasToolTip(label));
    }

    void theHeaderPrecedesEveryTextOnItsOwnLine()
    {
        QWidget owner;
        auto *button = new QPushButton(&owner);
        clsToolTip tip;
        tip.Create(&owner);
        tip.AddTool(button, QStringLiteral("start"));
        // The header is set after AddTool and applies to the text set next.
        tip.setToolTipHeader(QStringLiteral("Info"));
        QVERIFY(tip.ToolTipHeaderShow());
        tip.setToolText(button, QStringLiteral("Hello"));
        // The stored text joins header and text with CRLF, while the widget's property uses a bare
        // newline.
        QCOMPARE(tip.ToolText(button), QStringLiteral("Info\r\nHello"));
        QCOMPARE(button->toolTip(), QStringLiteral("Info\nHello"));
    }

    void anEmptyTextRemovesTheTool()
    {
        QWidget owner;
        auto *button = new QPushButton(&owner);
        clsToolTip tip;
        tip.Create(&owner);
        tip.AddTool(button, QStringLiteral("x"));
        // Setting an empty text drops the tool and clears the widget's property too.
        tip.setToolText(button, QString());
        QVERIFY(!tip.HasToolTip(button));
        QCOMPARE(button->toolTip(), QString());
    }

    void aControlWithoutAToolIsLeftWithoutOne()
    {
        QWidget owner;
        auto *button = new QPushButton(&owner);
        clsToolTip tip;
        tip.Create(&owner);
        // setToolText only changes existing tools; it never creates one.
        tip.setToolText(button, QStringLiteral("x"));
        QVERIFY(!tip.HasToolTip(button));
    }

    void maxTipWidthBelowOneMeansNoLimit()
    {
        QWidget owner;
        clsToolTip tip;
        tip.Create(&owner);
        // Any width below one is stored as no limit.
        tip.setMaxTipWidth(0);
        QCOMPARE(tip.MaxTipWidth(), 0xFFFF); // -1 read back as its low 16 bits
        tip.setMaxTipWidth(240);
        QCOMPARE(tip.MaxTipWidth(), 240);
    }

    void marginsAreKeptPerSideAndOtherSidesGiveZero()
    {
        QWidget owner;
        clsToolTip tip;
        tip.Create(&owner);
        tip.setMargin(1, 7);
        QCOMPARE(tip.Margin(1), 7);
        QCOMPARE(tip.Margin(0), 0);
        // Sides 0 to 3 are kept; side 4 is ignored and reads back as zero.
        tip.setMargin(4, 9);
        QCOMPARE(tip.Margin(4), 0);
    }

    void aDestroyedControlNoLongerCounts()
    {
        QWidget owner;
        auto *button = new QPushButton(&owner);
        clsToolTip tip;
        tip.Create(&owner);
        tip.AddTool(button, QStringLiteral("x"));
        // The tool list follows the control's destruction, so a deleted control stops counting
        // without a call to remove it.
        delete button;
        QCOMPARE(tip.ToolCount(), 0);
    }

    void theShownTipHasTheColoursMarginsWidthAndDelaysGiven()
    {
        QWidget owner;
        auto *button = new QPushButton(QStringLiteral("b"), &owner);
        clsToolTip tip;
        QVERIFY(tip.Create(&owner));
        // Index 2 is how long the tip stays, which the AutoPopTimer interval confirms; index 3 is
        // the wait before it shows, set to zero so it shows at once.
        tip.setDelayTime(2, 120000);
        tip.setDelayTime(3, 0);
        tip.setMaxTipWidth(120);
        // Sides 0 to 3 map to left, top, right and bottom, as the QMargins(3, 4, 5, 6) check
        // shows.
        tip.setMargin(0, 3);
        tip.setMargin(1, 4);
        tip.setMargin(2, 5);
        tip.setMargin(3, 6);
        tip.AddTool(button, QStringLiteral("X:12    Y:40\r\nSegment:0,3\r\nTile #:7\r\n"
                                           "a tile name long enough to be wrapped at the width\r\nPalette #:0"));
        // Colours are given as 0x00BBGGRR and compared after colorFromBgr converts them.
        tip.setBackColor(0xBCF4FC);
        tip.setForeColor(0x0000FF);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        restMouseOn(button);

        QWidget *shown = tip.hwnd();
        QVERIFY(shown && shown != &owner);
        QTRY_VERIFY(shown->isVisible());
        QCOMPARE(shown->windowType(), Qt::ToolTip);
        auto *label = qobject_cast<QLabel *>(shown);
        QVERIFY(label);
        QVERIFY(label->text().startsWith(QStringLiteral("X:12    Y:40\nSegment:0,3")));
        QCOMPARE(shown->palette().color(shown->backgroundRole()), kv::colorFromBgr(0xBCF4FC));
        QCOMPARE(shown->palette().color(shown->foregroundRole()), kv::colorFromBgr(0x0000FF));
        QVERIFY(shown->autoFillBackground());
        QCOMPARE(shown->contentsMargins(), QMargins(3, 4, 5, 6));
        QVERIFY(shown->width() <= 120);
        // The text has five lines, so its height can pass six line heights only if the long name
        // wrapped at the 120-pixel width.
        QVERIFY(shown->height() > 6 * shown->fontMetrics().height());
        auto *stay = shown->findChild<QTimer *>(QStringLiteral("AutoPopTimer"));
        QVERIFY(stay && stay->isActive());
        QCOMPARE(stay->interval(), 120000);

        // A colour changed while the tip is up reaches it, as does a new text.
        tip.setBackColor(0xEEF0F0);
        QCOMPARE(shown->palette().color(shown->backgroundRole()), kv::colorFromBgr(0xEEF0F0));
        tip.setToolText(button, QStringLiteral("Outside Terrain Area"));
        QCOMPARE(label->text(), QStringLiteral("Outside Terrain Area"));
        // A click on the control hides the tip.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!shown->isVisible());
    }

    void theAutomaticDelaySetsTheOthers()
    {
        QWidget owner;
        clsToolTip tip;
        tip.Create(&owner);
        tip.setDelayTime(0, 0);
        QCOMPARE(tip.DelayTime(3), 0);
        QCOMPARE(tip.DelayTime(2), 0);
        // Setting the automatic delay sets the others from it: 400 gives a wait of 400, a stay of
        // ten times that (4000) and a re-show of a fifth of it (80). Zero gives zero for all.
        tip.setDelayTime(0, 400);
        QCOMPARE(tip.DelayTime(3), 400);
        QCOMPARE(tip.DelayTime(2), 4000);
        QCOMPARE(tip.DelayTime(1), 80);
    }

    void aTipShowsForAControlInAnInactiveWindow()
    {
        QWidget owner;
        owner.setGeometry(0, 0, 200, 100);
        auto *button = new QPushButton(QStringLiteral("b"), &owner);
        button->setGeometry(10, 10, 80, 30);
        clsToolTip tip;
        tip.Create(&owner);
        tip.setDelayTime(3, 0);
        tip.AddTool(button, QStringLiteral("X:1    Y:2"));
        owner.show();
        QWidget palette;
        palette.setGeometry(400, 0, 100, 100);
        palette.show();
        // Another window is made active, so the tip must show for a control in a window that lacks
        // focus.
        QApplication::setActiveWindow(&palette);
        QVERIFY(QTest::qWaitForWindowActive(&palette));
        QVERIFY(!owner.isActiveWindow());

        // The mouse comes to rest on the control: Qt's own wait, then ours.
        QTest::mouseMove(button, QPoint(20, 10));
        // Two moves are made so the mouse comes to rest on the control; the wait allows for Qt's
        // own delay plus the tool's.
        QTest::mouseMove(button, QPoint(22, 12));
        QTRY_VERIFY_WITH_TIMEOUT(tip.hwnd() && tip.hwnd()->isVisible(), 5000);
        QCOMPARE(tip.hwnd()->windowType(), Qt::ToolTip);
        QCOMPARE(qobject_cast<QLabel *>(tip.hwnd())->text(), QStringLiteral("X:1    Y:2"));
    }

    void theAboutWindowShowsTheVersion()
    {
        auto *about = new FrmAbout;
        auto *label = about->findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Kelvane v") + kv::versionText());
        // Version parts are joined with dots: {3, 0, 0} gives "3.0.0".
        QCOMPARE(kv::versionText({3, 0, 0}), QStringLiteral("3.0.0"));
        about->show();
        // Command1 closes the About window.
        QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        QVERIFY(!about->isVisible());
    }
};

QTEST_MAIN(TestClsToolTip)
#include "tst_clstooltip.moc"
