#pragma once
#include <QDateTime>
#include <QString>

namespace kv::modUpdate {

// The module values shared by the version page and the update application.
// UpdateKind: 0 no update chosen, 1 major update accepted ("#Update"), 2
// minor update accepted ("#Patch"), 3 error page or "#OldinDB".
struct UpdateChoice {
    int UpdateKind = 0;
    QString NewVersion;
};
UpdateChoice &updateChoice();

// The reply collector stops here: a longer reply is no version page.
inline constexpr qsizetype kMaxVersionReplyBytes = 1 << 20;

inline constexpr char kPageTitle[] = "Kelvane version check";
inline constexpr char kSupportAddress[] = "support@kelvane.example";

enum class PageState {
    Incomplete, // title or body not there yet: wait for more of the reply
    Rejected,   // wrong title, or the reply outgrew kMaxVersionReplyBytes
    Judged,     // title and body there: act on Command
};

enum class PageCommand { None, Current, Update, Patch, OldinDB, Other };

// What the reply received so far says. The caller (the start-up window's
// side) sets UpdateKind to 0 at every call, shows StatusText, and for a
// judged page closes the socket and then acts:
//   Current: OnlineHelpURL := HelpURL.
//   Update, Patch: NewVersion := Version; asks Question titled QuestionTitle
//     (Yes/No); on Yes UpdateKind := 1 or 2 and downloads DownloadURL.
//   OldinDB: UpdateKind := 3; asks Question titled "Confirm"; on Yes opens
//     OldInDbMailLink(Version, now).
//   Other (also a command lacking a field of its row): UpdateKind := 3.
struct VersionPageVerdict {
    PageState State = PageState::Incomplete;
    PageCommand Command = PageCommand::None;
    int UpdateKind = 0;   // 3 for OldinDB and Other, else 0 (1 and 2 only on Yes)
    QString StatusText;   // empty while Incomplete
    QString HelpURL;      // Current: field 2, spaces around it removed
    QString DownloadURL;  // Update, Patch: field 2 as written
    QString Version;      // Update, Patch: field 3 as written; OldinDB: trimmed
    QString Question;     // Update, Patch, OldinDB
    QString QuestionTitle;
};

// Judges the whole reply received so far (line ends already CR LF); may be
// called with a reply cut anywhere. Markers match in any letter case; the
// title and the command compare exactly.
VersionPageVerdict JudgeVersionPage(const QString &reply);

// The "#OldinDB" error mail: a mailto link to kSupportAddress naming this
// program's version, dbVersion (percent-encoded, so it cannot add
// recipients or headers) and the time.
QString OldInDbMailLink(const QString &dbVersion, const QDateTime &now);

} // namespace kv::modUpdate
