#include "core/versionrequest.h"
#include "core/textutil.h"
#include "core/urlparse.h"

#include <QTcpSocket>
#include <QTimer>
#include <exception>

namespace kv {

namespace {

// Blanks, control characters and characters beyond 8 bits would break the
// request line or smuggle in headers of their own.
bool fitsRequest(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

std::optional<VersionRequest> buildVersionRequest(const QString &versionCheckUrl,
                                                  const ProgramVersion &version)
{
    UrlParts url;
    try {
        url = ParseURL(versionCheckUrl);
    } catch (const std::exception &) {
        return std::nullopt; // a port beyond its range
    }
    if (url.Host.isEmpty())
        return std::nullopt;

    VersionRequest request;
    if (url.Scheme == QLatin1String("http")) {
        request.port = url.Port > 0 ? quint16(url.Port) : 80; // ParseURL keeps it within 0..65535
    } else if (!url.Scheme.isEmpty()) {
        return std::nullopt;
    }
    if (!fitsRequest(url.Host) || !fitsRequest(url.Path) || !fitsRequest(url.Query))
        return std::nullopt;
    request.host = url.Host;

    QString path = url.Path;
    if (!url.Query.isEmpty())
        path += QLatin1Char('?') + url.Query;
    path += url.Query.isEmpty() ? QLatin1Char('?') : QLatin1Char('&');
    path += QStringLiteral("Maj=%1&Min=%2&Rev=%3")
                .arg(version.Major)
                .arg(version.Minor)
                .arg(version.Revision);
    request.bytes = (QStringLiteral("GET ") + path + QStringLiteral(" HTTP/1.0\r\n")
                     + QStringLiteral("Host: ") + url.Host + QStringLiteral("\r\n\r\n"))
                        .toLatin1();
    return request;
}

const QString VersionCheck::kChecking = QStringLiteral("Checking for a new version...");
const QString VersionCheck::kInternalError = QStringLiteral("Internal error...");
const QString VersionCheck::kConnectionError = QStringLiteral("Connection Error");
const QString VersionCheck::kTimeout = QStringLiteral("Timeout getting version info...");

VersionCheck::VersionCheck(QObject *parent)
    : QObject(parent), m_socket(new QTcpSocket(this)), m_timer(new QTimer(this))
{
    m_socket->setObjectName(QStringLiteral("WS1"));
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(kDefaultTimeoutMs);
    connect(m_socket, &QTcpSocket::connected, this, &VersionCheck::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &VersionCheck::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &VersionCheck::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &VersionCheck::onError);
    connect(m_timer, &QTimer::timeout, this, &VersionCheck::timeOut);
}

VersionCheck::~VersionCheck()
{
    // Dropped without a message, as when the start-up window goes.
    m_socket->disconnect(this);
    m_socket->abort();
}

void VersionCheck::checkForNewVersion(const QString &versionCheckUrl,
                                      const ProgramVersion &version)
{
    closeSocket();
    setStatus(kChecking);
    m_rawReply.clear();
    m_replyText.clear();
    if (m_busy)
        return;

    const auto request = buildVersionRequest(versionCheckUrl, version);
    if (!request) {
        setStatus(kInternalError);
        finish();
        return;
    }
    m_requestText = request->bytes;
    m_waiting = true;
    m_socket->connectToHost(request->host, request->port);
    m_timer->start();
}

void VersionCheck::finish()
{
    m_busy = false;
    m_waiting = false;
    m_timer->stop();
    closeSocket();
}

void VersionCheck::timeOut()
{
    // A connection that neither succeeds nor fails is a time-out too, not a
    // check left saying "Checking..." for ever.
    if (m_busy || m_waiting)
        setStatus(kTimeout);
    finish();
}

bool VersionCheck::socketClosed() const
{
    return m_socket->state() == QAbstractSocket::UnconnectedState;
}

int VersionCheck::timeoutMs() const
{
    return m_timer->interval();
}

void VersionCheck::setTimeoutMs(int ms)
{
    m_timer->setInterval(ms);
}

bool VersionCheck::timerRunning() const
{
    return m_timer->isActive();
}

void VersionCheck::onConnected()
{
    m_busy = true;
    m_connected = true;
    m_socket->write(m_requestText);
}

void VersionCheck::onReadyRead()
{
    if (!m_connected)
        return;
    // The whole reply is normalised each time, so a CR LF split between two
    // pieces stays one line end.
    m_rawReply += m_socket->readAll();
    m_replyText = NormalizeLineEnds(QString::fromLatin1(m_rawReply));
    emit replyReceived(m_replyText);
}

void VersionCheck::onDisconnected()
{
    // Qt reports our own closes too; only the server's close ends the check here.
    if (!m_connected)
        return;
    finish();
}

void VersionCheck::onError()
{
    // The server closing the connection is its normal end, reported by
    // onDisconnected; everything else is a failed check.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    if (!m_waiting && !m_connected)
        return;
    setStatus(kConnectionError);
    // A failed check is over: a later time-out must not overwrite the error
    // nor keep a new check from starting.
    finish();
}

void VersionCheck::closeSocket()
{
    m_connected = false;
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
}

void VersionCheck::setStatus(const QString &text)
{
    m_status = text;
    emit statusChanged(text);
}

} // namespace kv
