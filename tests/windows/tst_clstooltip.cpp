#include "core/ui/clstooltip.h"
#include "core/ui/frmabout.h"
#include "core/version.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestClsToolTip : public QObject {
    Q_OBJECT
private slots:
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
        tip.setToolTipHeader(QStringLiteral("Info"));
        QVERIFY(tip.ToolTipHeaderShow());
        tip.setToolText(button, QStringLiteral("Hello"));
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
        tip.setToolText(button, QStringLiteral("x"));
        QVERIFY(!tip.HasToolTip(button));
    }

    void maxTipWidthBelowOneMeansNoLimit()
    {
        QWidget owner;
        clsToolTip tip;
        tip.Create(&owner);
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
        delete button;
        QCOMPARE(tip.ToolCount(), 0);
    }

    void theAboutWindowShowsTheVersion()
    {
        auto *about = new FrmAbout;
        auto *label = about->findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Kelvane v") + kv::versionText());
        QCOMPARE(kv::versionText({3, 0, 0}), QStringLiteral("3.0.0"));
        about->show();
        QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        QVERIFY(!about->isVisible());
    }
};

QTEST_MAIN(TestClsToolTip)
#include "tst_clstooltip.moc"
