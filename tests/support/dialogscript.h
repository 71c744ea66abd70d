#pragma once
#include "platform/scripteddialogs.h"

#include <source_location>

namespace kv::test {

// Installs scripted dialogs for the scope of a test and checks, when the
// scope ends or on verify(), that every dialog was expected and every queued
// answer was used; otherwise the test fails with the dialogs' texts.
//
//   kv::test::DialogScript script;
//   script.answerMessage(kv::MsgAnswer::Yes);
//   ...code under test...
//   QCOMPARE(script.calls().at(0).text, "...");
//
// The dialogs in use before it are put back when it goes.
class DialogScript {
public:
    explicit DialogScript(std::source_location where = std::source_location::current());
    ~DialogScript();
    DialogScript(const DialogScript &) = delete;
    DialogScript &operator=(const DialogScript &) = delete;

    DialogScript &answerMessage(MsgAnswer answer);
    DialogScript &answerInput(const QString &text);
    DialogScript &cancelInput();
    DialogScript &answerOpenFile(const QString &path, int filterIndex = 1);
    DialogScript &cancelOpenFile();
    DialogScript &answerOpenFiles(const QStringList &paths, int filterIndex = 1);
    DialogScript &cancelOpenFiles();
    DialogScript &answerSaveFile(const QString &path, int filterIndex = 1);
    DialogScript &cancelSaveFile();
    DialogScript &answerFolder(const QString &folder);
    DialogScript &cancelFolder();
    DialogScript &answerColor(uint32_t bgr);
    DialogScript &cancelColor();
    DialogScript &answerFont(const FontChoice &font);
    DialogScript &cancelFont();

    const QList<DialogCall> &calls() const { return m_dialogs.calls(); }
    ScriptedDialogs &dialogs() { return m_dialogs; }

    // What verify() would report now and has not reported yet: unexpected
    // dialogs and answers that no dialog took.
    QStringList problems() const;

    // Fails the running test (QTest::qFail, once, all problems in one
    // message, at the caller's line) when there are problems; true when
    // there are none: if (!script.verify()) return;
    // Reported problems are not reported again; unused answers are dropped.
    bool verify(std::source_location where = std::source_location::current());

private:
    ScriptedDialogs m_dialogs;
    Dialogs *m_previous = nullptr;
    std::source_location m_created; // the end-of-scope check reports here
    qsizetype m_reportedFailures = 0;
};

} // namespace kv::test
