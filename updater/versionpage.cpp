/*
 * Reads the version-check reply: JudgeVersionPage waits until both the title and body markers are
 * present, rejects a wrong title or an oversized reply, and passes the body to judgeBody.
 * judgeBody splits the body into "*"-separated fields and picks a verdict from the first field. An
 * unknown command, or one missing a field, gets the shared error verdict from other().
 * updateChoice holds the values kept between the page check and the update, and OldInDbMailLink
 * builds the mail offered for an "#OldinDB" reply.
 */
#include "updater/versionpage.h"
#include "core/textutil.h"
#include "core/version.h"
#include "loader/listtext.h"

#include <QLocale>
#include <QStringList>
#include <QUrl>

namespace kv::modUpdate {

namespace {

const QString kErrorsText = QStringLiteral("The page was found but there were errors");

// The verdict for an unknown command or one lacking fields is Judged, so the caller stops waiting,
// with UpdateKind 3 and the errors text.
VersionPageVerdict other()
{
    VersionPageVerdict v;
    v.State = PageState::Judged;
    v.Command = PageCommand::Other;
    v.UpdateKind = 3;
    v.StatusText = kErrorsText;
    return v;
}

// The body's fields: every CR LF a space, spaces around the whole removed,
// split at every "*".
QStringList bodyFields(QString body)
{
    // A field running across lines keeps one space where the CR LF was; only the ends of the whole
    // body lose their spaces, not each field.
    body.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return trimSpaces(body).split(QLatin1Char('*'));
}

VersionPageVerdict judgeBody(const QString &body)
{
    const QStringList fields = bodyFields(body);
    // split always yields at least one element, so fields.at(0) exists even for an empty body.
    const QString command = trimSpaces(fields.at(0));
    VersionPageVerdict v;
    v.State = PageState::Judged;
    if (command == QLatin1String("#Current")) {
        if (fields.size() < 2)
            return other();
        v.Command = PageCommand::Current;
        v.StatusText = QStringLiteral("The program version is up to date");
        v.HelpURL = trimSpaces(fields.at(1));
        return v;
    }
    const bool update = command == QLatin1String("#Update");
    if (update || command == QLatin1String("#Patch")) {
        if (fields.size() < 3)
            return other();
        v.Command = update ? PageCommand::Update : PageCommand::Patch;
        v.StatusText = QStringLiteral("An update was found...");
        v.DownloadURL = fields.at(1);
        v.Version = fields.at(2);
        v.Question = QStringLiteral("An update was found. Do you want to download it and apply it now "
                                    "(if you answer yes the program will %1)?")
                         .arg(update ? QStringLiteral("exit") : QStringLiteral("restart"));
        v.QuestionTitle = QStringLiteral("New update ") + v.Version;
        return v;
    }
    if (command == QLatin1String("#OldinDB")) {
        if (fields.size() < 3)
            return other();
        v.Command = PageCommand::OldinDB;
        v.UpdateKind = 3;
        v.StatusText = QStringLiteral("Old version in DB?");
        // Three fields are required but only the third is used; the second is ignored.
        v.Version = trimSpaces(fields.at(2));
        v.Question = QStringLiteral("The update site was found but apparently there is an older version "
                                    "stored in it. Do you want to inform the programmer about this error?");
        v.QuestionTitle = QStringLiteral("Confirm");
        return v;
    }
    return other();
}

} // namespace

UpdateChoice &updateChoice()
{
    // Built on the first call and shared by every later caller.
    static UpdateChoice choice;
    return choice;
}

VersionPageVerdict JudgeVersionPage(const QString &reply)
{
    VersionPageVerdict v;
    QString title;
    QString body;
    // A reply past the limit without both a complete title and a complete body is rejected rather
    // than waited on.
    const bool tooLong = reply.size() > kMaxVersionReplyBytes;
    const bool hasTitle = GetTextBetween(1, reply, title, QStringLiteral("<TiTle>"), QStringLiteral("</title>"),
                                         CompareMode::Text);
    // The title compares exactly and untrimmed; a different title rejects even a complete page.
    if (hasTitle && title != QLatin1String(kPageTitle)) {
        v.State = PageState::Rejected;
    } else if (hasTitle && GetTextBetween(1, reply, body, QStringLiteral("<body>"), QStringLiteral("</body>"),
                                          CompareMode::Text)) {
        return judgeBody(body);
    } else if (tooLong) {
        v.State = PageState::Rejected;
    }
    // An Incomplete verdict keeps StatusText empty.
    if (v.State == PageState::Rejected)
        v.StatusText = QStringLiteral("Incorrect update page...");
    return v;
}

QString OldInDbMailLink(const QString &dbVersion, const QDateTime &now)
{
    // A percent-encoded line feed, the line break inside a mailto body.
    const QString nl = QStringLiteral("%0A");
    const QLocale locale;
    // Only the month name goes through QLocale; the day, year and time come from QDateTime's own
    // formatting.
    const QString stamp = now.toString(QStringLiteral("dd ")) + locale.toString(now, QStringLiteral("MMM"))
                          + now.toString(QStringLiteral(" yyyy, H:mm:ss"));
    // Of the parts taken from the page, only dbVersion enters the link, trimmed and
    // percent-encoded.
    return QStringLiteral("mailto:") + QLatin1String(kSupportAddress)
           + QStringLiteral("?subject=Kelvane OldinDB Error")
           + QStringLiteral("&body=An OldinDB Error occured. Error Details:") + nl + nl
           + QStringLiteral("Program Name and version - Kelvane v") + versionText()
           + nl + QStringLiteral("DB version - ") + QString::fromLatin1(QUrl::toPercentEncoding(trimSpaces(dbVersion)))
           + nl + QStringLiteral("TimeStamp - ") + stamp
           + nl + nl + QStringLiteral("Enter possible comments below") + nl + QString(43, QLatin1Char('-')) + nl
           + QLatin1Char('-');
}

} // namespace kv::modUpdate
