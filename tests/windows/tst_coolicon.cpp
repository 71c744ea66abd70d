/*
 * Checks the program icon and how SetIcon hands it out. programIcon must give both the style's
 * large and small sizes and must accept the name in either case. SetIcon without the flag marks
 * only the given window. With the flag, the topmost owner and the application get the icon too,
 * while owners in between are left alone. An unknown name changes nothing, and a null window is
 * accepted.
 */
#include "core/ui/coolicon.h"

#include <QApplication>
#include <QDialog>
#include <QStyle>
#include <QTest>
#include <QWidget>

class TstCoolIcon : public QObject {
    Q_OBJECT
private slots:
    // Clears the application icon before each test, since the flag variant sets it and later tests
    // expect it to be null.
    void init() { QApplication::setWindowIcon(QIcon()); }
    void theProgramIconHasALargeAndASmallPicture();
    void givesTheWindowAloneTheIconWithoutTheFlag();
    void givesTheTopOwnerAndTheApplicationTheIconWithTheFlag();
    void leavesTheIconAloneForAnUnknownName();
};

void TstCoolIcon::theProgramIconHasALargeAndASmallPicture()
{
    const QIcon icon = kv::programIcon(QStringLiteral("DEF"));
    QVERIFY(!icon.isNull());
    const int large = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    const int small = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(sizes.contains(QSize(large, large)));
    QVERIFY(sizes.contains(QSize(small, small)));
    QVERIFY(!kv::programIcon(QStringLiteral("def")).isNull());
}

void TstCoolIcon::givesTheWindowAloneTheIconWithoutTheFlag()
{
    QWidget owner;
    QDialog window(&owner);
    kv::SetIcon(&window, QStringLiteral("DEF"), false);
    QVERIFY(window.testAttribute(Qt::WA_SetWindowIcon));
    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(!owner.testAttribute(Qt::WA_SetWindowIcon));
    QVERIFY(QApplication::windowIcon().isNull());
}

void TstCoolIcon::givesTheTopOwnerAndTheApplicationTheIconWithTheFlag()
{
    QWidget top;
    QDialog middle(&top);
    QDialog window(&middle);
    kv::SetIcon(&window, QStringLiteral("DEF"), true);
    QVERIFY(window.testAttribute(Qt::WA_SetWindowIcon));
    QVERIFY(top.testAttribute(Qt::WA_SetWindowIcon));
    QVERIFY(!middle.testAttribute(Qt::WA_SetWindowIcon));
    QVERIFY(!QApplication::windowIcon().isNull());

    QWidget alone;
    kv::SetIcon(&alone, QStringLiteral("DEF"), true);
    QVERIFY(alone.testAttribute(Qt::WA_SetWindowIcon));
}

void TstCoolIcon::leavesTheIconAloneForAnUnknownName()
{
    QWidget window;
    const QIcon mine = kv::programIcon(QStringLiteral("DEF"));
    window.setWindowIcon(mine);
    // The cache key identifies the icon's data, so an equal key shows the same icon is still set.
    const qint64 before = window.windowIcon().cacheKey();
    kv::SetIcon(&window, QStringLiteral("NOSUCH"), true);
    QCOMPARE(window.windowIcon().cacheKey(), before);
    QVERIFY(QApplication::windowIcon().isNull());
    // Passing no window only has to return.
    kv::SetIcon(nullptr, QStringLiteral("DEF"), true);
}

QTEST_MAIN(TstCoolIcon)
#include "tst_coolicon.moc"
