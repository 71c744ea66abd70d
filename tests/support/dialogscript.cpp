/*
 * Puts its own scripted dialogs in place of the global ones for as long as the object lives and
 * gives the previous ones back at the end. The answer and cancel methods queue what the next
 * dialog of each kind should return, and each returns the script so calls can be chained. verify()
 * gathers the dialog failures not yet reported and the answers no dialog took, reports them in one
 * QTest failure at the caller's line, and marks them as reported. The destructor runs the same
 * check at the line where the script was made.
 */
#include "tests/support/dialogscript.h"

#include <QTest>
#include <exception>

namespace kv::test {

DialogScript::DialogScript(std::source_location where)
    : m_previous(&kv::dialogs()), m_created(where)
{
    setDialogs(&m_dialogs);
}

DialogScript::~DialogScript()
{
    // A test that already failed, or is unwinding, has said what went wrong.
    if (!QTest::currentTestFailed() && std::uncaught_exceptions() == 0)
        verify(m_created);
    // Restoring happens even when the check is skipped, so a failed test still leaves the previous
    // dialogs installed.
    setDialogs(m_previous);
}

DialogScript &DialogScript::answerMessage(MsgAnswer answer)
{
    m_dialogs.expectMessage(answer);
    return *this;
}

DialogScript &DialogScript::answerInput(const QString &text)
{
    m_dialogs.expectInput(text);
    return *this;
}

DialogScript &DialogScript::cancelInput()
{
    m_dialogs.expectInput(std::nullopt);
    return *this;
}

DialogScript &DialogScript::answerOpenFile(const QString &path, int filterIndex)
{
    m_dialogs.expectOpenFile(path, filterIndex);
    return *this;
}

DialogScript &DialogScript::cancelOpenFile()
{
    m_dialogs.expectOpenFile(std::nullopt);
    return *this;
}

DialogScript &DialogScript::answerOpenFiles(const QStringList &paths, int filterIndex)
{
    m_dialogs.expectOpenFiles(paths, filterIndex);
    return *this;
}

DialogScript &DialogScript::cancelOpenFiles()
{
    m_dialogs.expectOpenFiles(std::nullopt);
    return *this;
}

DialogScript &DialogScript::answerSaveFile(const QString &path, int filterIndex)
{
    m_dialogs.expectSaveFile(path, filterIndex);
    return *this;
}

DialogScript &DialogScript::cancelSaveFile()
{
    m_dialogs.expectSaveFile(std::nullopt);
    return *this;
}

DialogScript &DialogScript::answerFolder(const QString &folder)
{
    m_dialogs.expectFolder(folder);
    return *this;
}

DialogScript &DialogScript::cancelFolder()
{
    // A cancelled folder choice is queued as an empty string rather than std::nullopt.
    m_dialogs.expectFolder(QString());
    return *this;
}

DialogScript &DialogScript::answerColor(uint32_t bgr)
{
    m_dialogs.expectColor(bgr);
    return *this;
}

DialogScript &DialogScript::cancelColor()
{
    m_dialogs.expectColor(std::nullopt);
    return *this;
}

DialogScript &DialogScript::answerFont(const FontChoice &font)
{
    m_dialogs.expectFont(font);
    return *this;
}

DialogScript &DialogScript::cancelFont()
{
    m_dialogs.expectFont(std::nullopt);
    return *this;
}

QStringList DialogScript::problems() const
{
    // Failures before m_reportedFailures were already reported by an earlier verify(); unused
    // answers are always listed in full.
    return m_dialogs.failures().mid(m_reportedFailures) + m_dialogs.unusedAnswers();
}

bool DialogScript::verify(std::source_location where)
{
    const QStringList found = problems();
    // Records how many failures exist now, so the next call reports only newer ones.
    m_reportedFailures = m_dialogs.failures().size();
    // Unused answers are dropped whether or not anything is reported, so a later check starts
    // without them.
    m_dialogs.dropUnusedAnswers();
    if (found.isEmpty())
        return true;
    const QByteArray message = found.join(u'\n').toUtf8();
    // The failure is placed at the file and line of where: the caller's for a direct call, the
    // creation site for the destructor's.
    QTest::qFail(message.constData(), where.file_name(), int(where.line()));
    return false;
}

} // namespace kv::test
