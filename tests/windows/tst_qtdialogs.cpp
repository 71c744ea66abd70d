/*
 * Tests kv::QtDialogs against the real Qt dialogs it opens. Before each dialog call, a test
 * schedules an action with whenModalShows and then makes the blocking call. The dialog's own modal
 * event loop runs the scheduled timer, which finds the dialog and hands it to the action. The
 * action copies what the dialog shows into locals captured by reference, then clicks, accepts or
 * rejects, so the call returns and its result can be compared. One scheduled action serves one
 * dialog only, so a test that opens several dialogs schedules one action before each.
 */
#include "platform/ui/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs act on the next modal dialog once it is shown; the dialog under test
// runs its own event loop meanwhile.
void whenModalShows(std::function<void(QWidget *)> act)
{
    // The function sits behind a shared pointer that it also captures, so each retry can rearm the
    // same function through a copy of itself.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll]() {
        // Until the dialog is up there is no active modal widget, so the check retries every 10
        // ms; once act has run, no further timer is set.
        if (QWidget *modal = QApplication::activeModalWidget())
            act(modal);
        else
            QTimer::singleShot(10, *poll);
    };
    // A zero timeout fires only when an event loop runs, here the modal loop of the dialog call
    // made next, so this must be called before that call.
    QTimer::singleShot(0, *poll);
}

} // namespace

// QTest runs each private slot as one test case; a slot ending in _data fills rows for the slot of
// the same name without that suffix.
class TestQtDialogs : public QObject {
    Q_OBJECT

private slots:
    void messageBoxShowsTextTitleIconAndGivesTheButtonPressed();
    void messageBoxClosedWithEscapeCountsAsCancel();
    void messageBoxShowsMarkupAsPlainText();
    void messageBoxNeverGrowsBeyondTheScreen_data();
    void messageBoxNeverGrowsBeyondTheScreen();
    void saveDialogAcceptsANewFileAndGivesTheChosenFilter();
    void openDialogRequiresAnExistingFileOnlyWhenAsked();
    void aDialogOpensInTheFolderOfTheFileChosenLast();
    void openDialogListsFilesOfItsPatternInAnyLetterCase();
    void colourDialogStartsAtTheColourAndGivesTheChoiceAsBgr();
    void cancelledDialogsGiveNoChoice();
};

void TestQtDialogs::messageBoxShowsTextTitleIconAndGivesTheButtonPressed()
{
    kv::QtDialogs dialogs;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Text, title and icon are read inside the action because the box no longer exists once
    // messageBox returns.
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
    // The Exclamation icon is expected to appear as QMessageBox's Warning icon.
    QCOMPARE(icon, QMessageBox::Warning);
}

void TestQtDialogs::messageBoxClosedWithEscapeCountsAsCancel()
{
    kv::QtDialogs dialogs;
    // Escape on a box with Yes, No and Cancel is expected to answer Cancel.
    whenModalShows([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(dialogs.messageBox("Go on?", kv::MsgButtons::YesNoCancel, kv::MsgIcon::None, "Q"),
             kv::MsgAnswer::Cancel);
}

void TestQtDialogs::messageBoxShowsMarkupAsPlainText()
{
    kv::QtDialogs dialogs;
    // Starting at RichText makes the comparison fail if the action never read the format.
    Qt::TextFormat format = Qt::RichText;
    whenModalShows([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    // The link markup is expected to reach the box as literal characters and not as a rendered
    // link.
    dialogs.messageBox("<a href=\"file:///etc/passwd\">Read me</a>", kv::MsgButtons::OK, kv::MsgIcon::None, "Kelvane");
    QCOMPARE(format, Qt::PlainText);
}

void TestQtDialogs::messageBoxNeverGrowsBeyondTheScreen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");
    // cut says whether the box is expected to shorten the text and put the whole of it in the
    // details.
    QTest::addColumn<bool>("cut");
    // progress is a heading, a blank line, then 100 steps each led by a carriage return, as a tool
    // redraws one line.
    QString lines, progress = "Job 1 failed\n\n", paragraph;
    for (int i = 1; i <= 200; ++i)
        lines += QStringLiteral("Line %1 of a long list\n").arg(i);
    for (int i = 1; i <= 100; ++i)
        progress += QStringLiteral("\r%1%").arg(i);
    // 3000 five-character words make a 15000-character paragraph with no line break.
    for (int i = 0; i < 3000; ++i)
        paragraph += "word ";
    const QString output = "the tool's whole output\nin several lines";
    QTest::newRow("two hundred lines") << lines << QString() << true;
    QTest::newRow("steps of progress after carriage returns") << progress << output << true;
    QTest::newRow("one long paragraph") << paragraph << output << true;
    // 6000 characters with no space, so wrapping can't help.
    QTest::newRow("one long word") << QString(6000, u'x') << QString() << true;
    QTest::newRow("a short text") << "The file was saved." << QString() << false;
    QTest::newRow("a short text with details") << "The job failed." << output << false;
}

// The box and its button stay on the screen, and within 1024 × 768, its
// details open or not; a text cut to fit is given whole in the details.
void TestQtDialogs::messageBoxNeverGrowsBeyondTheScreen()
{
    QFETCH(QString, text);
    QFETCH(QString, details);
    QFETCH(bool, cut);
    // The available screen is capped at 1024 × 768, so larger screens are held to the same bound.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size().boundedTo(QSize(1024, 768));
    kv::QtDialogs dialogs;
    QList<QRect> shown;
    QString shownText, shownDetails;
    bool buttonInside = true;
    whenModalShows([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        shownText = box->text();
        shownDetails = box->detailedText();
        // The first geometry is taken with the details folded, the second after the action-role
        // button opens them, so both states are checked.
        shown << box->frameGeometry();
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::ActionRole)
                b->click(); // "Show Details..."
        // Lets the box lay itself out again with the details open before its geometry is read.
        QApplication::processEvents();
        shown << box->frameGeometry();
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        // The Ok button's rectangle, mapped into box coordinates, must lie inside the box, so a
        // shrunk box can't hide it.
        buttonInside = box->rect().contains(QRect(ok->mapTo(box, QPoint(0, 0)), ok->size()));
        ok->click();
    });
    QCOMPARE(dialogs.messageBoxWithDetails(text, details, kv::MsgButtons::OK, kv::MsgIcon::Critical, "Error..."),
             kv::MsgAnswer::OK);
    // Exactly two geometries prove the action ran once and read both states.
    QCOMPARE(shown.size(), 2);
    QVERIFY(buttonInside);
    for (const QRect &r : shown)
        QVERIFY2(r.width() <= screen.width() && r.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 × %2").arg(r.width()).arg(r.height())));
    if (cut) {
        QVERIFY(shownText.size() < text.size());
        // The details area shows a carriage return as a line end.
        QVERIFY2(shownDetails.contains(QString(text).replace(u'\r', u'\n')), qPrintable(shownDetails.left(200)));
    } else {
        QCOMPARE(shownText, text);
    }
    QVERIFY(shownDetails.contains(details));
    // The details area is empty only when the text fit and no details were given; a cut text fills
    // it even when no details were passed.
    QCOMPARE(shownDetails.isEmpty(), !cut && details.isEmpty());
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
        // Overwrite confirmation counts as on unless DontConfirmOverwrite is set.
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        // value(1) is the second filter, Bitmap; out of range it would give an empty string and
        // not fail.
        dialog->selectNameFilter(filters.value(1));
        dialog->selectFile("new.bmp");
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own is protected
    });
    kv::FileDialogOptions options;
    options.title = "Save picture";
    // Description and pattern alternate, split by '|'; the dialog is expected to list only the
    // descriptions, as compared below.
    options.filter = "JPEG (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp";
    // filterIndex counts from 1: 1 preselects JPEG, and choosing Bitmap comes back as 2.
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
    QStringList titles;
    // One pass requires an existing file and one does not; each pass schedules its own action for
    // its own dialog.
    for (const bool mustExist : {true, false}) {
        whenModalShows([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            modes << dialog->fileMode();
            titles << dialog->windowTitle();
            // Rejecting makes openFile return no value, checked just below.
            dialog->reject();
        });
        kv::FileDialogOptions options;
        options.fileMustExist = mustExist;
        QVERIFY(!dialogs.openFile(options).has_value());
    }
    QCOMPARE(modes, (QList<QFileDialog::FileMode>{QFileDialog::ExistingFile, QFileDialog::AnyFile}));
    // Untitled by the caller: the dialog still says what it is.
    QCOMPARE(titles, (QStringList{"Open", "Open"}));
}

void TestQtDialogs::aDialogOpensInTheFolderOfTheFileChosenLast()
{
    QTemporaryDir dir;
    // mkpath makes both levels at once, so the nested folder exists for the first choice.
    QVERIFY(QDir(dir.path()).mkpath("theater/terrain"));
    const QString terrain = dir.path() + "/theater/terrain";
    kv::QtDialogs dialogs;
    QStringList opened;
    // chooseIn and cancel each schedule an action that records the folder the dialog opened in
    // before closing it.
    const auto chooseIn = [&](const QString &name) {
        whenModalShows([&opened, name](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            opened << dialog->directory().absolutePath();
            dialog->selectFile(name);
            static_cast<QDialog *>(dialog)->accept();
        });
    };
    const auto cancel = [&opened] {
        whenModalShows([&opened](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            opened << dialog->directory().absolutePath();
            dialog->reject();
        });
    };

    // This first dialog opens wherever Qt starts it, which is why the comparison below skips its
    // entry.
    chooseIn(terrain + "/coast.exp");
    kv::FileDialogOptions save;
    save.title = "Save Export file as...";
    QVERIFY(dialogs.saveFile(save).has_value());
    // Another dialog, of another kind, naming no folder: where the last file went.
    cancel();
    kv::FileDialogOptions open;
    open.title = "Open file to import...";
    QVERIFY(!dialogs.openFile(open).has_value());
    // A dialog that names its own file keeps it.
    cancel();
    kv::FileDialogOptions named;
    named.fileName = dir.path() + "/theater/theater.l2";
    QVERIFY(!dialogs.openFile(named).has_value());
    // The first opened wherever Qt's dialog opens before any choice.
    QCOMPARE(opened.mid(1), (QStringList{terrain, dir.path() + "/theater"}));
    // The two cancelled dialogs leave the last folder at terrain, where the saved file went.
    QCOMPARE(dialogs.lastFolder(), terrain);
}

// Theater files come from Windows in any letter case: one pattern per type
// lists them all.
void TestQtDialogs::openDialogListsFilesOfItsPatternInAnyLetterCase()
{
    QTemporaryDir dir;
    // Three names match *.l0 in differing case and notes.txt does not; opening a file for writing
    // creates it empty.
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
        // The file model fills its listing asynchronously, so this waits up to 5 s for the three
        // matching names.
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
    // sort is case-sensitive, so upper-case initials come first: M, T, then s; notes.txt is absent
    // because the filter leaves it out.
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
    // The colour word is 0x00BBGGRR: 0x00030201 is red 1, green 2, blue 3, and the chosen (0x10,
    // 0x20, 0x30) comes back as 0x00302010.
    QCOMPARE(dialogs.chooseColor(0x00030201u), std::optional<uint32_t>(0x00302010u));
    QCOMPARE(initial, QColor(0x01, 0x02, 0x03));
}

void TestQtDialogs::cancelledDialogsGiveNoChoice()
{
    kv::QtDialogs dialogs;
    // Rejects whatever dialog is shown; a modal widget that isn't a QDialog is left alone.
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
    // browseForFolder reports a cancel with an empty string, not an empty optional.
    QVERIFY(dialogs.browseForFolder("Folder", {}).isEmpty());
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
