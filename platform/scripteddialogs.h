#pragma once
#include "platform/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <variant>

namespace kv {

enum class DialogKind { Message, Input, OpenFile, OpenFiles, SaveFile, Folder, Color, Font };

// "message box", "open-file dialog", ... for failure texts.
QString dialogKindName(DialogKind kind);

// One dialog the code under test asked for, as it asked for it.
struct DialogCall {
    DialogKind kind = DialogKind::Message;
    QString text;          // message or input prompt; empty for the other kinds
    QString details;       // a message box's details area
    QString title;         // caption; the file dialog's or folder dialog's title
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    QString defaultText;   // input box
    FileDialogOptions file;  // open and save dialogs
    QString startFolder;   // folder dialog
    uint32_t initialColor = 0;
    FontChoice initialFont;
    bool expected = true;  // false when no matching answer was queued
};

// Dialogs that answer from a queue the test fills in advance, in order.
// Every call is recorded. A dialog whose kind does not match the next queued
// answer, or that comes when the queue is empty, is recorded as a failure
// (quoting its text) and gets the harmless answer: Cancel when the box has
// Cancel, No for Yes/No, OK for OK alone, nullopt or an empty folder for the
// rest; the queued answer is left in place. A file dialog that reaches it
// without a title is recorded as a failure too: nothing could speak it.
class ScriptedDialogs : public Dialogs {
public:
    void expectMessage(MsgAnswer answer);
    void expectInput(std::optional<QString> answer);            // nullopt: Cancel
    void expectOpenFile(std::optional<FileChoice> answer);      // nullopt: Cancel
    void expectOpenFile(const QString &path, int filterIndex = 1);
    void expectOpenFiles(std::optional<FileChoices> answer);
    void expectOpenFiles(const QStringList &paths, int filterIndex = 1);
    void expectSaveFile(std::optional<FileChoice> answer);
    void expectSaveFile(const QString &path, int filterIndex = 1);
    void expectFolder(const QString &folder);                   // empty: Cancel
    void expectColor(std::optional<uint32_t> answer);           // 0x00BBGGRR
    void expectFont(std::optional<FontChoice> answer);

    const QList<DialogCall> &calls() const { return m_calls; }
    // One line per unexpected dialog or unfitting answer, in order.
    const QStringList &failures() const { return m_failures; }
    // One line per queued answer that no dialog took yet.
    QStringList unusedAnswers() const;
    qsizetype pendingAnswers() const { return qsizetype(m_answers.size()); }
    // Forgets the answers still queued.
    void dropUnusedAnswers() { m_answers.clear(); }
    // Forgets calls, failures and queued answers.
    void clear();

    MsgAnswer messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                         const QString &title) override;
    MsgAnswer messageBoxWithDetails(const QString &text, const QString &details, MsgButtons buttons, MsgIcon icon,
                                    const QString &title) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    QString browseForFolder(const QString &title, const QString &startFolder) override;
    std::optional<uint32_t> chooseColor(uint32_t initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice &initial) override;

protected:
    std::optional<FileChoice> showOpenFile(const FileDialogOptions &options) override;
    std::optional<FileChoices> showOpenFiles(const FileDialogOptions &options) override;
    std::optional<FileChoice> showSaveFile(const FileDialogOptions &options) override;

private:
    using Value = std::variant<MsgAnswer, std::optional<QString>, std::optional<FileChoice>,
                               std::optional<FileChoices>, QString, std::optional<uint32_t>,
                               std::optional<FontChoice>>;
    struct Answer {
        DialogKind kind;
        Value value;
    };

    // Records the call; pops and returns the next answer when it is of the
    // call's kind, else records the failure and returns nullopt.
    std::optional<Value> take(DialogCall call);
    template <typename T> std::optional<T> fileAnswer(DialogKind kind, const FileDialogOptions &options);
    static QString describe(const DialogCall &call);
    static QString describe(const Answer &answer);

    std::deque<Answer> m_answers;
    QList<DialogCall> m_calls;
    QStringList m_failures;
};

} // namespace kv
