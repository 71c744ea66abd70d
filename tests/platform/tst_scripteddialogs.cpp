/*
 * Checks kv::ScriptedDialogs, which answers each dialog call from one queue filled by its expect
 * methods, records every call in calls(), and adds a message to failures() when the queue is
 * empty, when the next answer is for another dialog kind, or when the answer is not a button of
 * the box. kv::test::DialogScript installs such an object behind kv::dialogs() for its scope,
 * lists unexpected dialogs and unused answers in problems(), and fails the test in verify() or at
 * the end of its scope. With nothing installed, kv::dialogs() throws NoDialogsInstalled carrying
 * the dialog's text. File dialogs also receive a default title and, when given no folder, start
 * where a file was last chosen.
 */
#include "platform/scripteddialogs.h"
#include "tests/support/dialogscript.h"

#include <QFileInfo>
#include <QTest>

using kv::DialogKind;
using kv::MsgAnswer;
using kv::MsgButtons;
using kv::MsgIcon;

class TestScriptedDialogs : public QObject {
    Q_OBJECT

private slots:
    void answersEachDialogInTheOrderQueued();
    void recordsWhatEachDialogAsked();
    void flagsADialogWhenNothingIsQueuedAndGivesTheHarmlessAnswer_data();
    void flagsADialogWhenNothingIsQueuedAndGivesTheHarmlessAnswer();
    void flagsADialogOfAnotherKindAndKeepsTheQueuedAnswer();
    void flagsAnAnswerThatIsNotAButtonOfTheBox();
    void listsAnswersNoDialogTook();
    void aCancelledFileDialogGivesNoChoice();
    void scriptIsInstalledForItsScopeOnly();
    void scriptReportsUnexpectedDialogsAndUnusedAnswersOnce();
    void scriptVerifyFailsTheTestWhenSomethingIsWrong();
    void scriptFailsTheTestAtTheEndOfItsScopeWhenAnswersAreLeft();
    void dialogsWithoutAnImplementationThrowWithTheText();
    void aFileDialogWithoutATitleIsGivenOne_data();
    void aFileDialogWithoutATitleIsGivenOne();
    void aFileDialogWithoutAFolderOpensWhereAFileWasLastChosen_data();
    void aFileDialogWithoutAFolderOpensWhereAFileWasLastChosen();
};

// All answers share one queue, so message boxes and file, folder, colour and input dialogs must be
// asked in exactly this order.
void TestScriptedDialogs::answersEachDialogInTheOrderQueued()
{
    kv::ScriptedDialogs d;
    d.expectMessage(MsgAnswer::No);
    d.expectSaveFile("/tmp/a.l2", 2);
    d.expectMessage(MsgAnswer::Yes);
    d.expectFolder("/tmp/f");
    d.expectColor(0x00123456u);
    d.expectInput(QStringLiteral("typed"));
    d.expectOpenFiles(QStringList{"/x/1.dds", "/x/2.dds"}, 1);

    QCOMPARE(d.messageBox("first", MsgButtons::YesNo, MsgIcon::Question, "T"), MsgAnswer::No);
    const auto save = d.saveFile({});
    QVERIFY(save.has_value());
    QCOMPARE(save->path, QStringLiteral("/tmp/a.l2"));
    QCOMPARE(save->filterIndex, 2);
    QCOMPARE(d.messageBox("second", MsgButtons::YesNoCancel, MsgIcon::None, "T"), MsgAnswer::Yes);
    QCOMPARE(d.browseForFolder("Pick", "/"), QStringLiteral("/tmp/f"));
    QCOMPARE(d.chooseColor(0), std::optional<uint32_t>(0x00123456u));
    QCOMPARE(d.inputBox("p", "t", "d"), std::optional<QString>("typed"));
    const auto many = d.openFiles({});
    QVERIFY(many.has_value());
    QCOMPARE(many->paths, (QStringList{"/x/1.dds", "/x/2.dds"}));

    // No failures and no pending answers mean every queued answer was taken by a dialog of the
    // matching kind.
    QVERIFY(d.failures().isEmpty());
    QCOMPARE(d.pendingAnswers(), 0);
}

void TestScriptedDialogs::recordsWhatEachDialogAsked()
{
    kv::ScriptedDialogs d;
    d.expectMessage(MsgAnswer::OK);
    // Queuing std::nullopt scripts a cancelled dialog; it is still recorded as a call.
    d.expectOpenFile(std::nullopt);
    d.expectFont(std::nullopt);

    d.messageBox("Saved.", MsgButtons::OK, MsgIcon::Information, "Info...");
    kv::FileDialogOptions options;
    options.title = "Open L0";
    options.filter = "L0 Files (*.l0)|*.l0";
    options.filterIndex = 1;
    options.fileMustExist = true;
    d.openFile(options);
    kv::FontChoice font;
    font.name = "Arial";
    font.color = 0x00382210u;
    d.chooseFont(font);

    // Each dialog is recorded whether it was answered or cancelled, together with the text, title
    // and options it was given.
    QCOMPARE(d.calls().size(), 3);
    const kv::DialogCall &box = d.calls().at(0);
    QCOMPARE(box.kind, DialogKind::Message);
    QCOMPARE(box.text, QStringLiteral("Saved."));
    QCOMPARE(box.title, QStringLiteral("Info..."));
    QCOMPARE(box.buttons, MsgButtons::OK);
    QCOMPARE(box.icon, MsgIcon::Information);
    // expected is true because an answer was queued for this call.
    QVERIFY(box.expected);
    const kv::DialogCall &open = d.calls().at(1);
    QCOMPARE(open.kind, DialogKind::OpenFile);
    QCOMPARE(open.title, QStringLiteral("Open L0"));
    QCOMPARE(open.file.filter, QStringLiteral("L0 Files (*.l0)|*.l0"));
    QVERIFY(open.file.fileMustExist);
    QCOMPARE(d.calls().at(2).initialFont.name, QStringLiteral("Arial"));
    QCOMPARE(d.calls().at(2).initialFont.color, 0x00382210u);
}

void TestScriptedDialogs::flagsADialogWhenNothingIsQueuedAndGivesTheHarmlessAnswer_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgAnswer>("answer");
    // The harmless answer is the one that declines: OK when it is the only button, Cancel when
    // Cancel is offered, otherwise No. For Yes/No/Cancel that gives Cancel.
    QTest::newRow("OK") << MsgButtons::OK << MsgAnswer::OK;
    QTest::newRow("OK/Cancel") << MsgButtons::OKCancel << MsgAnswer::Cancel;
    QTest::newRow("Yes/No") << MsgButtons::YesNo << MsgAnswer::No;
    QTest::newRow("Yes/No/Cancel") << MsgButtons::YesNoCancel << MsgAnswer::Cancel;
}

void TestScriptedDialogs::flagsADialogWhenNothingIsQueuedAndGivesTheHarmlessAnswer()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgAnswer, answer);
    kv::ScriptedDialogs d;
    QCOMPARE(d.messageBox("Discard the changes?", buttons, MsgIcon::Question, "Confirm"), answer);
    // The unqueued box adds one failure naming its text. Each of the three dialogs below adds
    // another, giving 4.
    QCOMPARE(d.failures().size(), 1);
    QVERIFY(d.failures().at(0).contains("Discard the changes?"));
    QCOMPARE(d.calls().size(), 1);
    QVERIFY(!d.calls().at(0).expected);

    // With nothing queued, a file dialog returns no value, a folder browse returns an empty string
    // and a colour dialog returns no value.
    QVERIFY(!d.saveFile({}).has_value());
    QVERIFY(d.browseForFolder("Where?", {}).isEmpty());
    QVERIFY(!d.chooseColor(5).has_value());
    QCOMPARE(d.failures().size(), 4);
}

void TestScriptedDialogs::flagsADialogOfAnotherKindAndKeepsTheQueuedAnswer()
{
    kv::ScriptedDialogs d;
    d.expectSaveFile("/tmp/out.exp");
    // The queued save answer does not fit a message box. The box gets No, the harmless answer for
    // Yes/No, and the failure names both the box's text and the queued path.
    QCOMPARE(d.messageBox("Overwrite?", MsgButtons::YesNo, MsgIcon::None, "Q"), MsgAnswer::No);
    QCOMPARE(d.failures().size(), 1);
    QVERIFY(d.failures().at(0).contains("Overwrite?"));
    QVERIFY(d.failures().at(0).contains("/tmp/out.exp"));
    QCOMPARE(d.pendingAnswers(), 1);
    // An open dialog does not take the answer meant for a save dialog.
    QVERIFY(!d.openFile({}).has_value());
    // The save answer survived both mismatched calls and is taken by the first save dialog.
    QCOMPARE(d.saveFile({})->path, QStringLiteral("/tmp/out.exp"));
}

void TestScriptedDialogs::flagsAnAnswerThatIsNotAButtonOfTheBox()
{
    kv::ScriptedDialogs d;
    d.expectMessage(MsgAnswer::Yes);
    // Yes is not a button of an OK-only box, so one failure naming the box's text is recorded.
    d.messageBox("Done", MsgButtons::OK, MsgIcon::None, "Info");
    QCOMPARE(d.failures().size(), 1);
    QVERIFY(d.failures().at(0).contains("Done"));
}

void TestScriptedDialogs::listsAnswersNoDialogTook()
{
    kv::ScriptedDialogs d;
    d.expectMessage(MsgAnswer::Yes);
    d.expectOpenFile("/data/theater.l2");
    d.messageBox("a", MsgButtons::YesNo, MsgIcon::None, "t");
    // The message box took the first answer, so only the open-file answer is listed, named by its
    // path and its dialog kind.
    const QStringList unused = d.unusedAnswers();
    QCOMPARE(unused.size(), 1);
    QVERIFY(unused.at(0).contains("/data/theater.l2"));
    QVERIFY(unused.at(0).contains("open-file dialog"));
}

void TestScriptedDialogs::aCancelledFileDialogGivesNoChoice()
{
    kv::ScriptedDialogs d;
    d.expectOpenFile(std::nullopt);
    // An empty folder string is how a cancelled folder browse is scripted; queued cancellations
    // count as expected, not as failures.
    d.expectFolder(QString());
    QVERIFY(!d.openFile({}).has_value());
    QVERIFY(d.browseForFolder("t", {}).isEmpty());
    QVERIFY(d.failures().isEmpty());
}

void TestScriptedDialogs::scriptIsInstalledForItsScopeOnly()
{
    kv::ScriptedDialogs outer;
    // The script below replaces this object for its scope, and its destruction puts this one back,
    // as the outer calls show.
    kv::setDialogs(&outer);
    {
        kv::test::DialogScript script;
        script.answerMessage(MsgAnswer::Yes);
        QCOMPARE(kv::dialogs().messageBox("inner", MsgButtons::YesNo, MsgIcon::None, "t"),
                 MsgAnswer::Yes);
        QCOMPARE(script.calls().at(0).text, QStringLiteral("inner"));
    }
    outer.expectMessage(MsgAnswer::OK);
    kv::dialogs().messageBox("outer", MsgButtons::OK, MsgIcon::None, "t");
    QCOMPARE(outer.calls().size(), 1);
    QCOMPARE(outer.calls().at(0).text, QStringLiteral("outer"));
    // Uninstalling leaves nothing behind for later tests, which expect no dialogs to be installed.
    kv::setDialogs(nullptr);
}

void TestScriptedDialogs::scriptReportsUnexpectedDialogsAndUnusedAnswersOnce()
{
    kv::test::DialogScript script;
    script.answerSaveFile("/tmp/x.bmp");
    kv::dialogs().messageBox("Surprise", MsgButtons::OK, MsgIcon::None, "t");
    const QStringList problems = script.problems();
    // problems() lists the unexpected box first and the unused save answer second.
    QCOMPARE(problems.size(), 2);
    QVERIFY(problems.at(0).contains("Surprise"));
    QVERIFY(problems.at(1).contains("/tmp/x.bmp"));

    // Settle the script without failing this test: take the answer and
    // mark the reported failure as seen.
    kv::dialogs().saveFile({});
    // verify() fails the current test through QTest, and QEXPECT_FAIL with Continue turns that
    // failure into an expected one so the checks below still run.
    QEXPECT_FAIL("", "the unexpected message box is reported", Continue);
    const bool clean = script.verify();
    QVERIFY(!clean);
    // verify() clears the problems it reported, so the script's destructor finds nothing more to
    // fail.
    QVERIFY(script.problems().isEmpty());
}

void TestScriptedDialogs::scriptVerifyFailsTheTestWhenSomethingIsWrong()
{
    kv::test::DialogScript script;
    script.answerMessage(MsgAnswer::OK);
    // The queued OK is never taken, so verify() is expected to fail.
    QEXPECT_FAIL("", "an answer was left unused", Continue);
    const bool clean = script.verify();
    QVERIFY(!clean);
    // verify() dropped the reported answer: the end of the scope is clean.
    QVERIFY(script.problems().isEmpty());
}

void TestScriptedDialogs::scriptFailsTheTestAtTheEndOfItsScopeWhenAnswersAreLeft()
{
    // With nothing installed beforehand, the script has nothing to restore when it ends.
    kv::setDialogs(nullptr);
    {
        kv::test::DialogScript script;
        script.answerFolder("/never/asked");
        // The expected failure must be declared before the closing brace, because the script's
        // destructor reports the unused folder answer there.
        QEXPECT_FAIL("", "the end of the scope reports the unused answer", Continue);
    }
    // Had the scope not failed, this check would be an unexpected pass.
    QVERIFY(true);
    // Nothing was installed before the script: nothing is after it.
    QVERIFY_THROWS_EXCEPTION(kv::NoDialogsInstalled, kv::dialogs().chooseColor(0));
}

void TestScriptedDialogs::dialogsWithoutAnImplementationThrowWithTheText()
{
    // No dialogs are installed, so every dialog call below throws instead of returning a value.
    kv::setDialogs(nullptr);
    try {
        kv::dialogs().messageBox("Nobody answers this", MsgButtons::OK, MsgIcon::None, "t");
        QFAIL("no exception");
    } catch (const kv::NoDialogsInstalled &e) {
        // The exception text includes the dialog's own message, which shows which call had no
        // dialogs to answer it.
        QVERIFY(QString::fromStdString(e.what()).contains("Nobody answers this"));
    }
    QVERIFY_THROWS_EXCEPTION(kv::NoDialogsInstalled, kv::dialogs().openFile({}));
}

void TestScriptedDialogs::aFileDialogWithoutATitleIsGivenOne_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("shown");
    // Untitled open and open-several dialogs are titled "Open", untitled save dialogs "Save As",
    // and a title that is given is kept.
    QTest::newRow("open, untitled") << DialogKind::OpenFile << "" << "Open";
    QTest::newRow("open several, untitled") << DialogKind::OpenFiles << "" << "Open";
    QTest::newRow("save, untitled") << DialogKind::SaveFile << "" << "Save As";
    QTest::newRow("open, titled") << DialogKind::OpenFile << "Select MAP File" << "Select MAP File";
    QTest::newRow("save, titled") << DialogKind::SaveFile << "Save L2 As" << "Save L2 As";
}

void TestScriptedDialogs::aFileDialogWithoutATitleIsGivenOne()
{
    QFETCH(DialogKind, kind);
    QFETCH(QString, asked);
    QFETCH(QString, shown);
    kv::test::DialogScript script;
    kv::FileDialogOptions options;
    options.title = asked;
    if (kind == DialogKind::OpenFile) {
        script.cancelOpenFile();
        kv::dialogs().openFile(options);
    } else if (kind == DialogKind::OpenFiles) {
        script.cancelOpenFiles();
        kv::dialogs().openFiles(options);
    } else {
        script.cancelSaveFile();
        kv::dialogs().saveFile(options);
    }
    // Each row queues exactly one cancellation and asks one matching dialog, so verify() passes.
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(0).title, shown);
    // The default title appears both on the recorded call and in its file options.
    QCOMPARE(script.calls().at(0).file.title, shown);
}

void TestScriptedDialogs::aFileDialogWithoutAFolderOpensWhereAFileWasLastChosen_data()
{
    // A file chosen (or a dialog cancelled) first, then a second dialog
    // asked with initialDir and fileName: the folder it is shown.
    QTest::addColumn<DialogKind>("first");
    QTest::addColumn<QString>("chosen"); // empty: the first dialog is cancelled
    QTest::addColumn<QString>("initialDir");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("shownDir");
    QTest::addColumn<QString>("shownName");
    // The second dialog is shown the folder of the last chosen file: "/t/theater/blocks/coast.exp"
    // gives "/t/theater/blocks".
    QTest::newRow("after a save") << DialogKind::SaveFile << "/t/theater/blocks/coast.exp" << "" << ""
                                  << "/t/theater/blocks" << "";
    QTest::newRow("after an open") << DialogKind::OpenFile << "/t/theater/terrain/features.tdf" << "" << ""
                                   << "/t/theater/terrain" << "";
    QTest::newRow("after several opened") << DialogKind::OpenFiles << "/t/pictures/a.dds" << "" << ""
                                          << "/t/pictures" << "";
    // A bare file name keeps its name and opens in the last chosen folder.
    QTest::newRow("a proposed name without a folder") << DialogKind::SaveFile << "/t/theater/shot.jpg" << ""
                                                      << "shot.jpg" << "/t/theater" << "shot.jpg";
    // The dialog's own initialDir wins over the remembered folder.
    QTest::newRow("a folder of its own") << DialogKind::SaveFile << "/t/theater/shot.jpg" << "/elsewhere" << ""
                                         << "/elsewhere" << "";
    // A file name that carries its own folder is left as it is, and no initial folder is added.
    QTest::newRow("a file of its own") << DialogKind::SaveFile << "/t/theater/shot.jpg" << ""
                                       << "/t/old/theater.l2" << "" << "/t/old/theater.l2";
    // With the first dialog cancelled nothing is remembered, so the second dialog gets neither a
    // folder nor a name.
    QTest::newRow("before any choice") << DialogKind::SaveFile << "" << "" << "" << "" << "";
}

void TestScriptedDialogs::aFileDialogWithoutAFolderOpensWhereAFileWasLastChosen()
{
    QFETCH(DialogKind, first);
    QFETCH(QString, chosen);
    QFETCH(QString, initialDir);
    QFETCH(QString, fileName);
    QFETCH(QString, shownDir);
    QFETCH(QString, shownName);
    kv::test::DialogScript script;
    // An empty chosen value selects the cancel branch for whichever kind comes first.
    const std::optional<QString> answer = chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
    if (first == DialogKind::OpenFile) {
        if (answer)
            script.answerOpenFile(*answer);
        else
            script.cancelOpenFile();
        kv::dialogs().openFile({});
    } else if (first == DialogKind::OpenFiles) {
        // Both paths lie in /t/pictures, so the expected folder is the same whichever of the two
        // is remembered.
        if (answer)
            script.answerOpenFiles(QStringList{*answer, "/t/pictures/b.dds"});
        else
            script.cancelOpenFiles();
        kv::dialogs().openFiles({});
    } else {
        if (answer)
            script.answerSaveFile(*answer);
        else
            script.cancelSaveFile();
        kv::dialogs().saveFile({});
    }
    // Then a dialog of another kind.
    script.cancelOpenFile();
    kv::FileDialogOptions options;
    options.initialDir = initialDir;
    options.fileName = fileName;
    kv::dialogs().openFile(options);
    QVERIFY(script.verify());
    QCOMPARE(script.calls().at(1).file.initialDir, shownDir);
    QCOMPARE(script.calls().at(1).file.fileName, shownName);
    // A cancelled dialog leaves the folder where it was.
    QCOMPARE(kv::dialogs().lastFolder(), chosen.isEmpty() ? QString() : QFileInfo(chosen).absolutePath());
}

QTEST_GUILESS_MAIN(TestScriptedDialogs)
#include "tst_scripteddialogs.moc"
