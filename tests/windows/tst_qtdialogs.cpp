#include "platform/ui/qtdialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs act on the next modal dialog once it is shown; the dialog under test
// runs its own event loop meanwhile.
void whenModalShows(std::function<void(QWidget *)> act)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll]() {
        if (QWidget *modal = QApplication::activeModalWidget())
            act(modal);
        else
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT

private slots:
    void messageBoxShowsTextTitleIconAndGivesTheButtonPressed();
    void messageBoxClosedWithEscapeCountsAsCancel();
    void messageBoxShowsMarkupAsPlainText();
    void saveDialogAcceptsANewFileAndGivesTheChosenFilter();
    void openDialogRequiresAnExistingFileOnlyWhenAsked();
    void openDialogListsFilesOfItsPatternInAnyLetterCase();
    void colourDialogStartsAtTheColourAndGivesTheChoiceAsBgr();
    void cancelledDialogsGiveNoChoice();
};

void TestQtDialogs::messageBoxShowsTextTitleIconAndGivesTheButtonPressed()
{
    kv::QtDialogs dialogs;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenModalShows([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        box->button(QMessageBox::No)->click();
    });
    const kv::MsgAnswer answer = dialogs.messageBox("Discard the changes?", kv::MsgButtons::YesNo,
                                                    kv::MsgIcon::Exclamation, "Confirm");
    QCOMPARE(answer, kv::MsgAnswer::No);
    QCOMPARE(text, QStringLiteral("Discard the changes?"));
    QCOMPARE(title, QStringLiteral("Confirm"));
    QCOMPARE(icon, QMessageBox::Warning);
}

void TestQtDialogs::messageBoxClosedWithEscapeCountsAsCancel()
{
    kv::QtDialogs dialogs;
    whenModalShows([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(dialogs.messageBox("Go on?", kv::MsgButtons::YesNoCancel, kv::MsgIcon::None, "Q"),
             kv::MsgAnswer::Cancel);
}

void TestQtDialogs::messageBoxShowsMarkupAsPlainText()
{
    kv::QtDialogs dialogs;
    Qt::TextFormat format = Qt::RichText;
    whenModalShows([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.messageBox("<a href=\"file:///etc/passwd\">Read me</a>", kv::MsgButtons::OK, kv::MsgIcon::None, "Kelvane");
    QCOMPARE(format, Qt::PlainText);
}

void TestQtDialogs::saveDialogAcceptsANewFileAndGivesTheChosenFilter()
{
    QTemporaryDir dir;
    kv::QtDialogs dialogs;
    QStringList filters;
    QString preselected;
    bool confirmsOverwrite = false;
    whenModalShows([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        preselected = dialog->selectedNameFilter();
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectNameFilter(filters.value(1));
        dialog->selectFile("new.bmp");
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own is protected
    });
    kv::FileDialogOptions options;
    options.title = "Save picture";
    options.filter = "JPEG (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp";
    options.filterIndex = 1;
    options.initialDir = dir.path();
    options.fileMustExist = true; // a save never insists on that
    const auto choice = dialogs.saveFile(options);
    QVERIFY(choice.has_value());
    QCOMPARE(choice->path, dir.path() + "/new.bmp");
    QCOMPARE(choice->filterIndex, 2);
    QCOMPARE(filters, (QStringList{"JPEG (*.jpg)", "Bitmap (*.bmp)"}));
    QCOMPARE(preselected, QStringLiteral("JPEG (*.jpg)"));
    QVERIFY(confirmsOverwrite);
}

void TestQtDialogs::openDialogRequiresAnExistingFileOnlyWhenAsked()
{
    kv::QtDialogs dialogs;
    QList<QFileDialog::FileMode> modes;
    for (const bool mustExist : {true, false}) {
        whenModalShows([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            modes << dialog->fileMode();
            dialog->reject();
        });
        kv::FileDialogOptions options;
        options.fileMustExist = mustExist;
        QVERIFY(!dialogs.openFile(options).has_value());
    }
    QCOMPARE(modes, (QList<QFileDialog::FileMode>{QFileDialog::ExistingFile, QFileDialog::AnyFile}));
}

// Theater files come from Windows in any letter case: one pattern per type
// lists them all.
void TestQtDialogs::openDialogListsFilesOfItsPatternInAnyLetterCase()
{
    QTemporaryDir dir;
    for (const char *name : {"THEATER.L0", "small.l0", "Mixed.L0", "notes.txt"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    kv::QtDialogs dialogs;
    QStringList types, listed;
    whenModalShows([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY(dialog);
        types = dialog->nameFilters();
        auto *model = dialog->findChild<QFileSystemModel *>();
        QVERIFY(model);
        const QModelIndex folder = model->index(dir.path());
        QVERIFY(QTest::qWaitFor([&] { return model->rowCount(folder) >= 3; }, 5000));
        QTest::qWait(100); // a fourth name would come with the same listing
        for (int row = 0; row < model->rowCount(folder); ++row)
            listed << model->index(row, 0, folder).data().toString();
        listed.sort();
        dialog->reject();
    });
    kv::FileDialogOptions options;
    options.filter = "L0 Files (*.l0)|*.l0|ELV files (*.elv)|*.elv";
    options.initialDir = dir.path();
    options.fileMustExist = true;
    QVERIFY(!dialogs.openFile(options).has_value());
    QCOMPARE(types, (QStringList{"L0 Files (*.l0)", "ELV files (*.elv)"}));
    QCOMPARE(listed, (QStringList{"Mixed.L0", "THEATER.L0", "small.l0"}));
}

void TestQtDialogs::colourDialogStartsAtTheColourAndGivesTheChoiceAsBgr()
{
    kv::QtDialogs dialogs;
    QColor initial;
    whenModalShows([&](QWidget *w) {
        auto *dialog = qobject_cast<QColorDialog *>(w);
        QVERIFY(dialog);
        initial = dialog->currentColor();
        dialog->setCurrentColor(QColor(0x10, 0x20, 0x30));
        dialog->accept();
    });
    QCOMPARE(dialogs.chooseColor(0x00030201u), std::optional<uint32_t>(0x00302010u));
    QCOMPARE(initial, QColor(0x01, 0x02, 0x03));
}

void TestQtDialogs::cancelledDialogsGiveNoChoice()
{
    kv::QtDialogs dialogs;
    const auto reject = [](QWidget *w) {
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
    };
    whenModalShows(reject);
    QVERIFY(!dialogs.inputBox("Name?", "Input", "x").has_value());
    whenModalShows(reject);
    QVERIFY(!dialogs.chooseColor(0).has_value());
    whenModalShows(reject);
    QVERIFY(!dialogs.saveFile({}).has_value());
    whenModalShows(reject);
    QVERIFY(dialogs.browseForFolder("Folder", {}).isEmpty());
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
