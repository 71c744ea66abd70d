// The version page the update server replies with, judged as the start-up
// window's version check hands it on; an update's address then goes where
// the download window takes it.
#include "core/textutil.h"
#include "fuzz/fuzztarget.h"
#include "updater/download.h"
#include "updater/versionpage.h"

using kv::modUpdate::PageCommand;

static void run(const uint8_t *data, size_t size)
{
    // Latin-1 maps every byte to one character, and line ends are normalized before the page is
    // judged.
    const QString reply = kv::NormalizeLineEnds(QString::fromLatin1(kv::fuzz::bytes(data, size)));
    const kv::modUpdate::VersionPageVerdict verdict = kv::modUpdate::JudgeVersionPage(reply);
    // Only an OldinDB verdict builds the mail link, with a fixed time so that the result does not
    // follow the clock.
    if (verdict.Command == PageCommand::OldinDB)
        (void)kv::modUpdate::OldInDbMailLink(verdict.Version, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    // Only Update and Patch verdicts carry a download address; it is checked against a fixed page
    // address.
    if (verdict.Command == PageCommand::Update || verdict.Command == PageCommand::Patch)
        (void)kv::checkArchiveAddress(verdict.DownloadURL, QStringLiteral("https://kelvane.example/version.htm"));
}

// Wraps a title and a body in an HTTP status line, headers and an HTML page whose title tag is in
// upper case.
static QByteArray page(const QByteArray &title, const QByteArray &body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><head><TITLE>" + title
           + "</TITLE></head>\r\n<body>" + body + "</body></html>\r\n";
}

static std::vector<QByteArray> seeds()
{
    const QByteArray title = kv::modUpdate::kPageTitle;
    // Each seed uses the expected title except the last two: one with another title, and one with
    // no HTTP header and a cut-off closing tag.
    return {
        page(title, "#Current*https://kelvane.example/help/"),
        page(title, "#Update*https://kelvane.example/files/kv-2.0.7z*2.0.0"),
        page(title, "\r\n #Patch * https://kelvane.example/p.7z *\n1.2.3 \r\n"),
        page(title, "#OldinDB*x* 0.9 & more"),
        page(title, "#Update*only-url"),
        page("kelvane version check", "#Current*u"),
        "<title>Kelvane version check</title><body>#Current*u</bo",
    };
}

KV_FUZZ_TARGET(versionpage, run, seeds);
