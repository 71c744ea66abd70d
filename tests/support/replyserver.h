#pragma once
// A one-reply web server on the loopback for download tests: it waits for a
// request to its blank line, then sends the reply in the pieces given, one
// piece per turn of the event loop (so the client sees them apart), and
// closes or holds the connection. Plain, or TLS with a certificate.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace kv::test {

class ReplyServer : public QObject {
    Q_OBJECT
public:
    ReplyServer();                                               // plain
    ReplyServer(const QSslCertificate &cert, const QSslKey &key); // TLS
    ~ReplyServer() override;

    // The reply for every connection; close: the server closes after the
    // last piece, else the connection stays open.
    void setReply(const QList<QByteArray> &pieces, bool close = true);

    quint16 port() const;
    // The request bytes of the latest connection.
    QByteArray request() const { return m_request; }
    int connections() const { return m_connections; }
    // True when the server has sent the whole reply of the latest connection.
    bool replySent() const { return m_sent; }
    bool peerClosed() const;

private:
    void accept();
    void readRequest();
    void sendNext();

    std::unique_ptr<QTcpServer> m_server;
    QPointer<QTcpSocket> m_peer;
    QList<QByteArray> m_pieces;
    bool m_close = true;
    qsizetype m_next = 0;
    bool m_sent = false;
    QByteArray m_request;
    int m_connections = 0;
};

// A self-signed certificate for 127.0.0.1, made by the openssl program in a
// temporary folder, and its key. Empty when openssl is missing.
struct TestCertificate {
    QSslCertificate cert;
    QSslKey key;
    bool isNull() const { return cert.isNull() || key.isNull(); }
};
TestCertificate makeTestCertificate(const QString &commonName = QStringLiteral("127.0.0.1"));

// Adds a certificate to the authorities every TLS connection trusts, for
// its scope.
class TrustCertificate {
public:
    explicit TrustCertificate(const QSslCertificate &cert);
    ~TrustCertificate();
    TrustCertificate(const TrustCertificate &) = delete;
    TrustCertificate &operator=(const TrustCertificate &) = delete;

private:
    QSslConfiguration m_previous;
};

} // namespace kv::test
