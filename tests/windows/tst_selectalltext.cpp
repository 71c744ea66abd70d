/*
 * Checks that kv::SelectAllText selects all of a line edit's text even with the cursor placed
 * inside it, and that a null box is accepted.
 */
#include "core/ui/selectalltext.h"

#include <QLineEdit>
#include <QTest>

class TstSelectAllText : public QObject {
    Q_OBJECT
private slots:
    void selectsTheWholeText_data();
    void selectsTheWholeText();
    void ignoresAMissingBox();
};

void TstSelectAllText::selectsTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("number") << "12345";
    QTest::newRow("empty") << "";
    QTest::newRow("path") << "C:\\Falcon\\Terrain\\theater.l2";
}

void TstSelectAllText::selectsTheWholeText()
{
    QFETCH(QString, text);
    QLineEdit box;
    box.setText(text);
    // The cursor goes to 2, or to the end of a shorter text, so the selection must also cover text
    // before the cursor.
    box.setCursorPosition(qMin(2, int(text.size())));
    kv::SelectAllText(&box);
    QCOMPARE(box.selectedText(), text);
    // An empty text leaves nothing selected, so the start is checked only for non-empty texts.
    QCOMPARE(box.hasSelectedText(), !text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(box.selectionStart(), 0);
}

void TstSelectAllText::ignoresAMissingBox()
{
    kv::SelectAllText(nullptr);
}

QTEST_MAIN(TstSelectAllText)
#include "tst_selectalltext.moc"
