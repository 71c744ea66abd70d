/*
 * Tests kv::BrowseForFolder against a stub kv::Dialogs installed through kv::setDialogs. The stub
 * answers only the folder dialog, with a preset text, and records the title and the number of
 * calls. Each row checks the returned text: cut at the first NUL, one trailing slash or backslash
 * removed, a lone "/" kept, and an empty answer from a cancel kept empty. Each call must ask
 * exactly once, with the title given.
 */
#include "core/stddialog.h"

#include "platform/dialogs.h"

#include <QTest>

namespace {

// Answers only the folder dialog, with a fixed text, and records the title.
class FolderAnswer : public kv::Dialogs {
public:
    QString answer;
    QString askedTitle;
    int asked = 0;

    // Every other dialog refuses or returns nothing, so an unexpected call cannot supply a folder.
    kv::MsgAnswer messageBox(const QString &, kv::MsgButtons, kv::MsgIcon, const QString &) override
    {
        return kv::MsgAnswer::Cancel;
    }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<kv::FileChoice> showOpenFile(const kv::FileDialogOptions &) override { return {}; }
    std::optional<kv::FileChoice> showSaveFile(const kv::FileDialogOptions &) override { return {}; }
    QString browseForFolder(const QString &title, const QString &) override
    {
        askedTitle = title;
        ++asked;
        return answer;
    }
    std::optional<uint32_t> chooseColor(uint32_t) override { return {}; }
    std::optional<kv::FontChoice> chooseFont(const kv::FontChoice &) override { return {}; }
};

} // namespace

class TstStdDialog : public QObject {
    Q_OBJECT
private slots:
    // Uninstalls the stub after each test, because the stub is a local of the test function and
    // the pointer would dangle otherwise.
    void cleanup() { kv::setDialogs(nullptr); }
    void returnsTheChosenFolderWithoutATrailingSeparator_data();
    void returnsTheChosenFolderWithoutATrailingSeparator();
};

void TstStdDialog::returnsTheChosenFolderWithoutATrailingSeparator_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cancelled") << "" << "";
    QTest::newRow("plain folder") << "/home/maker/Theaters/DDS" << "/home/maker/Theaters/DDS";
    QTest::newRow("trailing slash") << "/home/maker/DDS/" << "/home/maker/DDS";
    QTest::newRow("trailing backslash") << "C:\\Falcon\\DDS\\" << "C:\\Falcon\\DDS";
    QTest::newRow("root stays") << "/" << "/";
    // The NUL is appended as a QChar, so the string really holds it and the text after it; a plain
    // literal would stop at the NUL.
    QTest::newRow("cut at a NUL") << QStringLiteral("/data/DDS") + QChar(u'\0') + QStringLiteral("junk")
                                  << "/data/DDS";
}

void TstStdDialog::returnsTheChosenFolderWithoutATrailingSeparator()
{
    QFETCH(QString, answer);
    FolderAnswer script;
    script.answer = answer;
    kv::setDialogs(&script);
    QTEST(kv::BrowseForFolder(nullptr, QStringLiteral("Select the DDS folder.")), "expected");
    QCOMPARE(script.asked, 1);
    QCOMPARE(script.askedTitle, QStringLiteral("Select the DDS folder."));
}

QTEST_GUILESS_MAIN(TstStdDialog)
#include "tst_stddialog.moc"
