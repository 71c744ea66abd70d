/*
 * Checks the rules for editing one post: how its five fields are shown as decimal texts, which
 * keys each box lets through, how a typed text above a field's limit is reset to 0, how each text
 * is checked and stored, and which error boxes the user sees. The store checks start from one
 * fixed post and compare the whole post afterwards, so any field changed by mistake shows.
 * storePostTexts works through the fields in the order TileOffset, Elevation, Palette, X1, X2 and
 * stops at the first refusal. A DialogScript records the message boxes and supplies their answers.
 */
#include "core/wholenumbermessage.h"
#include "editor/postdetails.h"
#include "tests/support/dialogscript.h"

#include <QTest>

using kv::LxPost;
using kv::PostField;

// Lets QTest data columns and QFETCH hold the PostField enum.
Q_DECLARE_METATYPE(PostField)

namespace {

// Reads any one field widened to qint64, so a single data column can give the expected value for
// fields of different widths.
qint64 fieldValue(const LxPost &post, PostField field)
{
    switch (field) {
    case PostField::TileOffset: return post.TileOffset;
    case PostField::Elevation: return post.Elevation;
    case PostField::Palette: return post.Palette;
    case PostField::X1: return post.X1;
    case PostField::X2: return post.X2;
    }
    // Reached only for a value outside the five enumerators.
    return 0;
}

// The post each store test starts from, in the order TileOffset, Elevation, Palette, X1, X2. The
// values are distinct and differ from every stored value, so a field that moves, or one that
// should have moved and did not, shows in the comparison.
const LxPost kEarlier{77, 88, 99, 111, 122};

} // namespace

class TstPostDetails : public QObject {
    Q_OBJECT
private slots:
    void showsEachValueAsAWholeDecimalNumber();
    void letsThroughOnlyTheKeysOfItsBox_data();
    void letsThroughOnlyTheKeysOfItsBox();
    void turnsATextAboveItsLimitIntoZeroWhileTyping_data();
    void turnsATextAboveItsLimitIntoZeroWhileTyping();
    void storesAWholeNumberWhenItFitsTheField_data();
    void storesAWholeNumberWhenItFitsTheField();
    void stopsAtTheFirstTextThatDoesNotFitKeepingTheFieldsBefore();
    void storesAllFiveFieldsWhenEveryTextFits();
    void tellsTheUserAValueIsTooHighInAnErrorBox();
    void tellsTheUserWhichFieldIsNotAWholeNumber();
};

void TstPostDetails::showsEachValueAsAWholeDecimalNumber()
{
    // Each field's extreme: the 32-bit top for the tile offset, the 16-bit bottom for elevation
    // and 255 for the palette. The texts come back in field order.
    const kv::PostTexts texts = kv::postTexts(LxPost{2147483647, -32768, 255, 0, 7});
    QCOMPARE(texts[0], QStringLiteral("2147483647"));
    QCOMPARE(texts[1], QStringLiteral("-32768"));
    QCOMPARE(texts[2], QStringLiteral("255"));
    QCOMPARE(texts[3], QStringLiteral("0"));
    QCOMPARE(texts[4], QStringLiteral("7"));
}

void TstPostDetails::letsThroughOnlyTheKeysOfItsBox_data()
{
    QTest::addColumn<PostField>("field");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("accepted");
    // The same rows run for every box. Only the minus key differs between them.
    const PostField all[] = {PostField::TileOffset, PostField::Elevation, PostField::Palette,
                             PostField::X1, PostField::X2};
    for (PostField f : all) {
        // The enum's number goes into the row name so that the rows of each box have distinct
        // names.
        const QByteArray n = QByteArray::number(int(f));
        QTest::newRow("0 in box " + n) << f << QChar('0') << true;
        QTest::newRow("9 in box " + n) << f << QChar('9') << true;
        // Character code 8 is backspace, which every box must let through.
        QTest::newRow("backspace in box " + n) << f << QChar(8) << true;
        QTest::newRow("letter in box " + n) << f << QChar('a') << false;
        QTest::newRow("point in box " + n) << f << QChar('.') << false;
        QTest::newRow("plus in box " + n) << f << QChar('+') << false;
        // U+0663 is a digit to Unicode, but it is refused, so only the ASCII digits count.
        QTest::newRow("arabic-indic digit in box " + n) << f << QChar(0x0663) << false;
        // Only the Elevation box takes a minus sign; the others hold fields that cannot be
        // negative.
        QTest::newRow("minus in box " + n) << f << QChar('-') << (f == PostField::Elevation);
    }
}

void TstPostDetails::letsThroughOnlyTheKeysOfItsBox()
{
    QFETCH(PostField, field);
    QFETCH(QChar, key);
    QFETCH(bool, accepted);
    QCOMPARE(kv::postBoxAcceptsKey(field, key), accepted);
}

void TstPostDetails::turnsATextAboveItsLimitIntoZeroWhileTyping_data()
{
    QTest::addColumn<PostField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    // While the user types, the elevation limit lets 32768 stand, but storing that text is still
    // refused as too high (see the "elevation 32768" store row).
    QTest::newRow("elevation 32768 stays") << PostField::Elevation << "32768" << "32768";
    QTest::newRow("elevation 32769") << PostField::Elevation << "32769" << "0";
    QTest::newRow("elevation far below stays") << PostField::Elevation << "-40000" << "-40000";
    // A text that is not a plain number, such as "12-3" or a lone "-", is left for the store step
    // to refuse.
    QTest::newRow("elevation 12-3 stays") << PostField::Elevation << "12-3" << "12-3";
    QTest::newRow("elevation minus alone stays") << PostField::Elevation << "-" << "-";
    QTest::newRow("empty stays") << PostField::Elevation << "" << "";
    QTest::newRow("palette 255 stays") << PostField::Palette << "255" << "255";
    QTest::newRow("palette 256") << PostField::Palette << "256" << "0";
    // "255.5" reads as a number above 255, so it is reset even though it is not whole.
    QTest::newRow("palette 255.5") << PostField::Palette << "255.5" << "0";
    QTest::newRow("x1 300") << PostField::X1 << "300" << "0";
    QTest::newRow("x2 256") << PostField::X2 << "256" << "0";
    QTest::newRow("x2 negative stays") << PostField::X2 << "-1" << "-1";
    // The tile offset has no limit while typing; a text beyond 32 bits is refused only when
    // stored.
    QTest::newRow("tile beyond 32 bits stays")
        << PostField::TileOffset << "99999999999" << "99999999999";
}

void TstPostDetails::turnsATextAboveItsLimitIntoZeroWhileTyping()
{
    QFETCH(PostField, field);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QCOMPARE(kv::postBoxTextAfterChange(field, text), after);
}

void TstPostDetails::storesAWholeNumberWhenItFitsTheField_data()
{
    // A text that is not a whole number is refused, never read by its
    // leading number: these values are written into the map.
    QTest::addColumn<PostField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("value");
    // The WholeNumber statuses as ints, so they fit the int column and compare with the stored
    // result cast to int.
    const int fits = kv::WholeNumber::Fits, notWhole = kv::WholeNumber::NotWhole;
    const int low = kv::WholeNumber::TooLow, high = kv::WholeNumber::TooHigh;
    QTest::newRow("tile 1234") << PostField::TileOffset << "1234" << fits << qint64(1234);
    QTest::newRow("tile 12-3") << PostField::TileOffset << "12-3" << notWhole << qint64(0);
    QTest::newRow("tile empty") << PostField::TileOffset << "" << notWhole << qint64(0);
    QTest::newRow("tile letters") << PostField::TileOffset << "abc" << notWhole << qint64(0);
    QTest::newRow("tile digits then letters") << PostField::TileOffset << "12abc" << notWhole << qint64(0);
    QTest::newRow("tile spaced digits") << PostField::TileOffset << " 1 2" << notWhole << qint64(0);
    // Blanks around the number and a trailing line break are trimmed; a blank between digits (" 1
    // 2") is refused.
    QTest::newRow("tile blanks around") << PostField::TileOffset << " 7 " << fits << qint64(7);
    QTest::newRow("tile pasted line") << PostField::TileOffset << "7\r\n" << fits << qint64(7);
    QTest::newRow("tile 32-bit top")
        << PostField::TileOffset << "2147483647" << fits << qint64(2147483647);
    QTest::newRow("tile beyond 32 bits") << PostField::TileOffset << "2147483648" << high << qint64(0);
    QTest::newRow("tile 32-bit bottom pasted")
        << PostField::TileOffset << "-2147483648" << fits << qint64(-2147483647 - 1);
    QTest::newRow("elevation -500") << PostField::Elevation << "-500" << fits << qint64(-500);
    QTest::newRow("elevation minus alone") << PostField::Elevation << "-" << notWhole << qint64(0);
    QTest::newRow("elevation 32767") << PostField::Elevation << "32767" << fits << qint64(32767);
    QTest::newRow("elevation 32768") << PostField::Elevation << "32768" << high << qint64(0);
    QTest::newRow("elevation -32768") << PostField::Elevation << "-32768" << fits << qint64(-32768);
    // "pasted" marks a minus that the key filter would refuse, so it can only arrive by pasting;
    // such values are TooLow.
    QTest::newRow("elevation -32769") << PostField::Elevation << "-32769" << low << qint64(0);
    QTest::newRow("elevation fraction") << PostField::Elevation << "2.5" << notWhole << qint64(0);
    QTest::newRow("palette 255") << PostField::Palette << "255" << fits << qint64(255);
    QTest::newRow("palette 256") << PostField::Palette << "256" << high << qint64(0);
    QTest::newRow("palette -1 pasted") << PostField::Palette << "-1" << low << qint64(0);
    // A fraction is NotWhole even when it is negative, so the sign is not checked first.
    QTest::newRow("palette -0.4") << PostField::Palette << "-0.4" << notWhole << qint64(0);
    QTest::newRow("x1 0") << PostField::X1 << "0" << fits << qint64(0);
    QTest::newRow("x1 -5 pasted") << PostField::X1 << "-5" << low << qint64(0);
    QTest::newRow("x2 200") << PostField::X2 << "200" << fits << qint64(200);
    QTest::newRow("x2 70000") << PostField::X2 << "70000" << high << qint64(0);
}

void TstPostDetails::storesAWholeNumberWhenItFitsTheField()
{
    QFETCH(PostField, field);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(qint64, value);

    // The store works on a copy of kEarlier, and the expected post starts as the same copy.
    LxPost post = kEarlier;
    QCOMPARE(int(kv::storePostField(field, text, post)), status);
    const bool fits = status == kv::WholeNumber::Fits;
    LxPost expected = kEarlier;
    // Only a Fits result may change the post, and only in the named field. On any refusal the
    // whole post must still equal kEarlier.
    if (fits) {
        QCOMPARE(fieldValue(post, field), value);
        switch (field) { // only that field moves
        case PostField::TileOffset: expected.TileOffset = post.TileOffset; break;
        case PostField::Elevation: expected.Elevation = post.Elevation; break;
        case PostField::Palette: expected.Palette = post.Palette; break;
        case PostField::X1: expected.X1 = post.X1; break;
        case PostField::X2: expected.X2 = post.X2; break;
        }
    }
    QCOMPARE(post, expected);
}

void TstPostDetails::stopsAtTheFirstTextThatDoesNotFitKeepingTheFieldsBefore()
{
    LxPost post = kEarlier;
    // The tile "5" is stored before Elevation refuses "32768" as TooHigh. "7", "8" and "9" would
    // fit, but they are never reached.
    const kv::PostTexts texts{"5", "32768", "7", "8", "9"};
    const auto failed = kv::storePostTexts(texts, post);
    QVERIFY(failed.has_value());
    QCOMPARE(failed->field, PostField::Elevation);
    QCOMPARE(failed->status, kv::WholeNumber::TooHigh);
    QCOMPARE(post, (LxPost{5, kEarlier.Elevation, kEarlier.Palette, kEarlier.X1, kEarlier.X2}));

    post = kEarlier;
    // A refusal in the last field still keeps the four fields stored before it.
    QCOMPARE(kv::storePostTexts({"1", "2", "3", "4", "-1"}, post)->field, PostField::X2);
    QCOMPARE(post, (LxPost{1, 2, 3, 4, kEarlier.X2}));
}

void TstPostDetails::storesAllFiveFieldsWhenEveryTextFits()
{
    LxPost post = kEarlier;
    // An empty optional means every text fitted. The blanks around " 12 " are trimmed as in the
    // single-field store.
    QVERIFY(!kv::storePostTexts({"4096", "-500", "255", "0", " 12 "}, post));
    QCOMPARE(post, (LxPost{4096, -500, 255, 0, 12}));
}

void TstPostDetails::tellsTheUserAValueIsTooHighInAnErrorBox()
{
    kv::test::DialogScript script;
    // One OK answer is queued for the single message box expected.
    script.answerMessage(kv::MsgAnswer::OK);
    kv::showPostValueTooHigh();
    // Exactly one dialog is raised, and it is a plain message with an OK button and no icon.
    QCOMPARE(script.calls().size(), 1);
    const kv::DialogCall &call = script.calls().at(0);
    QCOMPARE(call.kind, kv::DialogKind::Message);
    QCOMPARE(call.text,
             QStringLiteral("A value is very high for the variable that is holding it. Please correct it"));
    QCOMPARE(call.title, QStringLiteral("Error!"));
    QCOMPARE(call.buttons, kv::MsgButtons::OK);
    QCOMPARE(call.icon, kv::MsgIcon::None);
}

void TstPostDetails::tellsTheUserWhichFieldIsNotAWholeNumber()
{
    kv::test::DialogScript script;
    // Three answers are queued, one for each of the three messages below.
    script.answerMessage(kv::MsgAnswer::OK).answerMessage(kv::MsgAnswer::OK).answerMessage(kv::MsgAnswer::OK);
    kv::showPostFieldRefused({PostField::TileOffset, kv::WholeNumber::NotWhole});
    kv::showPostFieldRefused({PostField::X1, kv::WholeNumber::NotWhole});
    kv::showPostFieldRefused({PostField::Palette, kv::WholeNumber::TooLow});
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(0).text,
             QStringLiteral("The value of \"Tile Offset\" is not a whole number. Please correct it"));
    QCOMPARE(script.calls().at(0).title, QStringLiteral("Error!"));
    QCOMPARE(script.calls().at(0).buttons, kv::MsgButtons::OK);
    QCOMPARE(script.calls().at(0).icon, kv::MsgIcon::None);
    // The field's shown name is "X1"; the text is built by the same notWholeNumberText helper that
    // gives the message above.
    QCOMPARE(script.calls().at(1).text, kv::notWholeNumberText("X1"));
    QCOMPARE(script.calls().at(2).text, kv::kPostValueTooHighText); // a pasted -1: beyond the field
}

QTEST_GUILESS_MAIN(TstPostDetails)
#include "tst_postdetails.moc"
