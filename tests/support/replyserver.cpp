/*
 * Serves one scripted reply per connection on the loopback. Each accepted connection becomes the
 * current peer and resets the request buffer, the piece counter and the sent flag. readRequest
 * gathers bytes until the first blank line and then starts sendNext, which writes one piece every
 * 30 ms by timer, then marks the reply sent and may disconnect. The TLS constructor does the same
 * on a QSslServer holding the given certificate and key. makeTestCertificate has openssl write a
 * self-signed pair into a temporary folder and loads it, and TrustCertificate swaps in a default
 * TLS configuration that adds an authority, putting the old one back when it goes.
 */
#include "tests/support/replyserver.h"

#include <QFile>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace kv::test {

ReplyServer::ReplyServer()
    : m_server(std::make_unique<QTcpServer>())
{
    // No port is given, so the system picks a free one; port() reports it.
    m_server->listen(QHostAddress::LocalHost);
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &ReplyServer::accept);
}

ReplyServer::ReplyServer(const QSslCertificate &cert, const QSslKey &key)
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(cert);
    config.setPrivateKey(key);
    // The server asks the client for no certificate.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(config);
    // Held as its QTcpServer base, so listening and accepting share the plain server's code.
    m_server = std::move(server);
    m_server->listen(QHostAddress::LocalHost);
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &ReplyServer::accept);
}

ReplyServer::~ReplyServer() = default;

void ReplyServer::setReply(const QList<QByteArray> &pieces, bool close)
{
    m_pieces = pieces;
    m_close = close;
}

quint16 ReplyServer::port() const
{
    return m_server->serverPort();
}

bool ReplyServer::peerClosed() const
{
    // Also true before any connection, and once the socket has deleted itself, since QPointer then
    // reads null.
    return !m_peer || m_peer->state() == QAbstractSocket::UnconnectedState;
}

void ReplyServer::accept()
{
    // Every pending connection is taken; each new one replaces the previous peer and restarts the
    // reply.
    while (QTcpSocket *peer = m_server->nextPendingConnection()) {
        ++m_connections;
        m_peer = peer;
        m_request.clear();
        m_next = 0;
        m_sent = false;
        connect(peer, &QTcpSocket::readyRead, this, &ReplyServer::readRequest);
        // The socket deletes itself on disconnect; m_peer then turns null and the reply methods
        // stop.
        connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        // Bytes that arrived before the connection was made raise no further readyRead, so they
        // are read at once.
        readRequest();
    }
}

void ReplyServer::readRequest()
{
    if (!m_peer)
        return;
    // Checked before appending, so sendNext starts only on the read that first brings "\r\n\r\n";
    // later bytes, such as a body, are only appended.
    const bool complete = m_request.contains("\r\n\r\n");
    m_request += m_peer->readAll();
    if (!complete && m_request.contains("\r\n\r\n"))
        sendNext();
}

void ReplyServer::sendNext()
{
    if (!m_peer)
        return;
    if (m_next < m_pieces.size()) {
        m_peer->write(m_pieces.at(m_next++));
        m_peer->flush();
        // The 30 ms gap makes each piece reach the client in its own read; with this as the
        // context, the timer dies with the server.
        QTimer::singleShot(30, this, &ReplyServer::sendNext);
        return;
    }
    // With an empty list of pieces, the reply counts as sent as soon as the blank line arrives.
    m_sent = true;
    if (m_close)
        m_peer->disconnectFromHost();
}

TestCertificate makeTestCertificate(const QString &commonName)
{
    QTemporaryDir dir;
    const QString altName = commonName.front().isDigit() ? QStringLiteral("subjectAltName=IP:") + commonName
                                                         : QStringLiteral("subjectAltName=DNS:") + commonName;
    // -nodes leaves the key unencrypted, so QSslKey reads it without a passphrase.
    const QStringList arguments = {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName,
                                   QStringLiteral("-addext"), altName, QStringLiteral("-keyout"),
                                   dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                                   dir.filePath(QStringLiteral("cert.pem"))};
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    // If openssl cannot start, runs past 60 s or exits with an error, the certificate comes back
    // null and isNull() is true.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return TestCertificate();
    QFile certFile(dir.filePath("cert.pem"));
    QFile keyFile(dir.filePath("key.pem"));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return TestCertificate();
    TestCertificate made;
    // Read while dir still exists, because the folder and its files go when dir leaves scope.
    made.cert = QSslCertificate(&certFile, QSsl::Pem);
    made.key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    return made;
}

TrustCertificate::TrustCertificate(const QSslCertificate &cert)
    : m_previous(QSslConfiguration::defaultConfiguration())
{
    QSslConfiguration config = m_previous;
    config.addCaCertificate(cert);
    // Only configurations taken from the default after this point include the added authority.
    QSslConfiguration::setDefaultConfiguration(config);
}

TrustCertificate::~TrustCertificate()
{
    QSslConfiguration::setDefaultConfiguration(m_previous);
}

} // namespace kv::test
