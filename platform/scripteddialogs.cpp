/*
 * Answers dialog requests from a queue of scripted answers, so that code showing dialogs can run
 * without a person. The expect methods append answers of one DialogKind each; every dialog method
 * builds a DialogCall and passes it to take(), which records the call, pops the front answer when
 * its kind matches, and otherwise records a failure and leaves the queue untouched. Dialogs must
 * be shown in the order their answers were queued. A test then reads the recorded calls, the
 * failures and unusedAnswers(), and clear() empties all three.
 */
#include "platform/scripteddialogs.h"

namespace kv {

namespace {

// The value after the switch only serves enum values outside the listed cases.
QString answerName(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::OK: return QStringLiteral("OK");
    case MsgAnswer::Cancel: return QStringLiteral("Cancel");
    case MsgAnswer::Yes: return QStringLiteral("Yes");
    case MsgAnswer::No: return QStringLiteral("No");
    }
    return {};
}

// Whether the scripted answer is a button the box shows: YesNoCancel accepts Yes, No and Cancel,
// which is everything but OK.
bool fitsButtons(MsgAnswer answer, MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return answer == MsgAnswer::OK;
    case MsgButtons::OKCancel: return answer == MsgAnswer::OK || answer == MsgAnswer::Cancel;
    case MsgButtons::YesNo: return answer == MsgAnswer::Yes || answer == MsgAnswer::No;
    case MsgButtons::YesNoCancel: return answer != MsgAnswer::OK;
    }
    return false;
}

} // namespace

// Kind names for failure texts; describe(Answer) picks "a" or "an" from their first letter.
QString dialogKindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Message: return QStringLiteral("message box");
    case DialogKind::Input: return QStringLiteral("input box");
    case DialogKind::OpenFile: return QStringLiteral("open-file dialog");
    case DialogKind::OpenFiles: return QStringLiteral("open-files dialog");
    case DialogKind::SaveFile: return QStringLiteral("save-file dialog");
    case DialogKind::Folder: return QStringLiteral("folder dialog");
    case DialogKind::Color: return QStringLiteral("colour dialog");
    case DialogKind::Font: return QStringLiteral("font dialog");
    }
    return {};
}

void ScriptedDialogs::expectMessage(MsgAnswer answer)
{
    // Each expect method stores its answer in the variant alternative that its dialog method reads
    // back with std::get, so a kind match in take() also means a type match.
    m_answers.push_back({DialogKind::Message, Value(std::in_place_type<MsgAnswer>, answer)});
}

void ScriptedDialogs::expectInput(std::optional<QString> answer)
{
    m_answers.push_back({DialogKind::Input,
                         Value(std::in_place_type<std::optional<QString>>, std::move(answer))});
}

void ScriptedDialogs::expectOpenFile(std::optional<FileChoice> answer)
{
    m_answers.push_back({DialogKind::OpenFile,
                         Value(std::in_place_type<std::optional<FileChoice>>, std::move(answer))});
}

// Shorthand for a chosen file; to script Cancel, pass std::nullopt to the other overload.
void ScriptedDialogs::expectOpenFile(const QString &path, int filterIndex)
{
    expectOpenFile(FileChoice{path, filterIndex});
}

void ScriptedDialogs::expectOpenFiles(std::optional<FileChoices> answer)
{
    m_answers.push_back({DialogKind::OpenFiles,
                         Value(std::in_place_type<std::optional<FileChoices>>, std::move(answer))});
}

void ScriptedDialogs::expectOpenFiles(const QStringList &paths, int filterIndex)
{
    expectOpenFiles(FileChoices{paths, filterIndex});
}

void ScriptedDialogs::expectSaveFile(std::optional<FileChoice> answer)
{
    m_answers.push_back({DialogKind::SaveFile,
                         Value(std::in_place_type<std::optional<FileChoice>>, std::move(answer))});
}

void ScriptedDialogs::expectSaveFile(const QString &path, int filterIndex)
{
    expectSaveFile(FileChoice{path, filterIndex});
}

// An empty folder is shown as Cancel by describe and equals what browseForFolder returns for an
// unexpected call.
void ScriptedDialogs::expectFolder(const QString &folder)
{
    m_answers.push_back({DialogKind::Folder, Value(std::in_place_type<QString>, folder)});
}

// std::nullopt scripts Cancel.
void ScriptedDialogs::expectColor(std::optional<uint32_t> answer)
{
    m_answers.push_back({DialogKind::Color,
                         Value(std::in_place_type<std::optional<uint32_t>>, answer)});
}

void ScriptedDialogs::expectFont(std::optional<FontChoice> answer)
{
    m_answers.push_back({DialogKind::Font,
                         Value(std::in_place_type<std::optional<FontChoice>>, std::move(answer))});
}

// One message per answer still queued, such as "Unused answer: "C:/x.txt" for an open-file
// dialog".
QStringList ScriptedDialogs::unusedAnswers() const
{
    QStringList result;
    for (const Answer &answer : m_answers)
        result << QStringLiteral("Unused answer: %1").arg(describe(answer));
    return result;
}

// Also empties the recorded calls and failures, so a new script starts from nothing.
void ScriptedDialogs::clear()
{
    m_answers.clear();
    m_calls.clear();
    m_failures.clear();
}

// GCC 12 at -O3 wrongly reports the moved variant's members as uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// An unexpected call is still recorded in m_calls with expected set to false, so a test sees every
// dialog shown. On a kind mismatch the front answer stays queued, so one stray dialog does not
// shift every later answer.
std::optional<ScriptedDialogs::Value> ScriptedDialogs::take(DialogCall call)
{
    if (m_answers.empty()) {
        call.expected = false;
        m_failures << QStringLiteral("Unexpected %1: no answer was queued").arg(describe(call));
    } else if (m_answers.front().kind != call.kind) {
        call.expected = false;
        m_failures << QStringLiteral("Unexpected %1: the next queued answer is %2")
                          .arg(describe(call), describe(m_answers.front()));
    }
    m_calls << call;
    if (!call.expected)
        return std::nullopt;
    // The answer is moved out before it is popped from the queue.
    Value value = std::move(m_answers.front().value);
    m_answers.pop_front();
    return value;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

MsgAnswer ScriptedDialogs::messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                                      const QString &title)
{
    return messageBoxWithDetails(text, QString(), buttons, icon, title);
}

MsgAnswer ScriptedDialogs::messageBoxWithDetails(const QString &text, const QString &details, MsgButtons buttons,
                                                 MsgIcon icon, const QString &title)
{
    DialogCall call;
    call.kind = DialogKind::Message;
    call.text = text;
    call.details = details;
    call.title = title;
    call.buttons = buttons;
    call.icon = icon;
    const auto value = take(call);
    if (!value)
        return answerWhenClosed(buttons); // the harmless answer
    // An answer that fits no shown button is recorded as a failure but still returned, so the
    // caller acts on what the script said.
    const MsgAnswer answer = std::get<MsgAnswer>(*value);
    if (!fitsButtons(answer, buttons))
        m_failures << QStringLiteral("The answer %1 is not a button of the %2")
                          .arg(answerName(answer), describe(call));
    return answer;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString &prompt, const QString &title,
                                                 const QString &defaultText)
{
    DialogCall call;
    call.kind = DialogKind::Input;
    call.text = prompt;
    call.title = title;
    call.defaultText = defaultText;
    const auto value = take(call);
    // No matching answer behaves as Cancel.
    return value ? std::get<std::optional<QString>>(*value) : std::nullopt;
}

// Shared by the three file dialogs: T is FileChoice or FileChoices, matching the alternative the
// expect method stored for that kind.
template <typename T>
std::optional<T> ScriptedDialogs::fileAnswer(DialogKind kind, const FileDialogOptions &options)
{
    DialogCall call;
    call.kind = kind;
    call.title = options.title;
    call.file = options;
    const auto value = take(call);
    // A file dialog without a title counts as a failure even when an answer was taken.
    if (call.title.isEmpty())
        m_failures << QStringLiteral("The %1 has no title").arg(describe(call));
    return value ? std::get<std::optional<T>>(*value) : std::nullopt;
}

std::optional<FileChoice> ScriptedDialogs::showOpenFile(const FileDialogOptions &options)
{
    return fileAnswer<FileChoice>(DialogKind::OpenFile, options);
}

std::optional<FileChoices> ScriptedDialogs::showOpenFiles(const FileDialogOptions &options)
{
    return fileAnswer<FileChoices>(DialogKind::OpenFiles, options);
}

std::optional<FileChoice> ScriptedDialogs::showSaveFile(const FileDialogOptions &options)
{
    return fileAnswer<FileChoice>(DialogKind::SaveFile, options);
}

QString ScriptedDialogs::browseForFolder(const QString &title, const QString &startFolder)
{
    DialogCall call;
    call.kind = DialogKind::Folder;
    call.title = title;
    call.startFolder = startFolder;
    const auto value = take(call);
    // An unexpected call gives an empty folder, the same as Cancel.
    return value ? std::get<QString>(*value) : QString();
}

std::optional<uint32_t> ScriptedDialogs::chooseColor(uint32_t initial)
{
    DialogCall call;
    call.kind = DialogKind::Color;
    call.initialColor = initial;
    const auto value = take(call);
    return value ? std::get<std::optional<uint32_t>>(*value) : std::nullopt;
}

std::optional<FontChoice> ScriptedDialogs::chooseFont(const FontChoice &initial)
{
    DialogCall call;
    call.kind = DialogKind::Font;
    call.initialFont = initial;
    const auto value = take(call);
    return value ? std::get<std::optional<FontChoice>>(*value) : std::nullopt;
}

// Each kind shows the fields that identify it; a colour appears as eight zero-padded hex digits,
// so 255 reads "(starting at 0x000000ff)".
QString ScriptedDialogs::describe(const DialogCall &call)
{
    QString text = dialogKindName(call.kind);
    switch (call.kind) {
    case DialogKind::Message:
    case DialogKind::Input:
        text += QStringLiteral(" \"%1\" (title \"%2\")").arg(call.text, call.title);
        break;
    case DialogKind::OpenFile:
    case DialogKind::OpenFiles:
    case DialogKind::SaveFile:
        text += QStringLiteral(" \"%1\" (filter \"%2\")").arg(call.title, call.file.filter);
        break;
    case DialogKind::Folder:
        text += QStringLiteral(" \"%1\"").arg(call.title);
        break;
    case DialogKind::Color:
        text += QStringLiteral(" (starting at 0x%1)").arg(call.initialColor, 8, 16, QChar(u'0'));
        break;
    case DialogKind::Font:
        text += QStringLiteral(" (starting at \"%1\")").arg(call.initialFont.name);
        break;
    }
    return text;
}

QString ScriptedDialogs::describe(const Answer &answer)
{
    const QString cancel = QStringLiteral("Cancel");
    // Each queued value is shown as the choice it scripts, or as "Cancel" where the alternative
    // holds nothing; an empty folder string also counts as Cancel.
    const QString value = std::visit(
        [&cancel](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, MsgAnswer>)
                return answerName(v);
            else if constexpr (std::is_same_v<T, QString>)
                return v.isEmpty() ? cancel : QStringLiteral("\"%1\"").arg(v);
            else if constexpr (std::is_same_v<T, std::optional<QString>>)
                return v ? QStringLiteral("\"%1\"").arg(*v) : cancel;
            else if constexpr (std::is_same_v<T, std::optional<FileChoice>>)
                return v ? QStringLiteral("\"%1\"").arg(v->path) : cancel;
            else if constexpr (std::is_same_v<T, std::optional<FileChoices>>)
                return v ? QStringLiteral("\"%1\"").arg(v->paths.join(QStringLiteral("\", \""))) : cancel;
            else if constexpr (std::is_same_v<T, std::optional<uint32_t>>)
                return v ? QStringLiteral("0x%1").arg(*v, 8, 16, QChar(u'0')) : cancel;
            else
                return v ? QStringLiteral("font \"%1\"").arg(v->name) : cancel;
        },
        answer.value);
    const QString kind = dialogKindName(answer.kind);
    // "open-file dialog" starts with a vowel, giving "for an open-file dialog"; "message box"
    // gives "for a message box".
    const bool vowel = QStringLiteral("aeiou").contains(kind.at(0));
    return QStringLiteral("%1 for %2 %3").arg(value, vowel ? QStringLiteral("an") : QStringLiteral("a"), kind);
}

} // namespace kv
