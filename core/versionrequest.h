#pragma once
#include "core/version.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

class QTcpSocket;
class QTimer;

namespace kv {

// Where the version question goes and the bytes that ask it.
struct VersionRequest {
    QString host;
    quint16 port = 80;
    QByteArray bytes; // the HTTP/1.0 request, ready to send
};

// The request for the version page at versionCheckUrl: "GET <path>[?<query>]
// ?|&Maj=..&Min=..&Rev=.. HTTP/1.0", "Host: <host>" and an empty line.
// Nothing when the address must be refused: no host, a scheme other than
// "http" (letter for letter), an unusable port, or blanks or control
// characters that would break the request.
std::optional<VersionRequest> buildVersionRequest(const QString &versionCheckUrl,
                                                  const ProgramVersion &version = programVersion());

// One check for a newer version over TCP: connects, sends the request once
// connected, collects the reply and reports the whole reply after every
// piece, until the page parser, the server, an error or the time-out ends it.
// The status texts are the start-up window's status line.
class VersionCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 30000;

    static const QString kChecking;      // "Checking for a new version..."
    static const QString kInternalError; // "Internal error..."
    static const QString kConnectionError; // "Connection Error"
    static const QString kTimeout;       // "Timeout getting version info..."

    explicit VersionCheck(QObject *parent = nullptr);
    ~VersionCheck() override;

    // Starts a check of versionCheckUrl. A running connection is closed
    // first; while busy() no new request is made.
    void checkForNewVersion(const QString &versionCheckUrl,
                            const ProgramVersion &version = programVersion());

    // Ends the check once the page has been judged: not busy, timer stopped,
    // socket closed. The status text stays as it is.
    void finish();

    // The time-out: a check still waiting (connecting or connected) shows
    // kTimeout and is no longer busy; the socket is closed and the timer stopped.
    void timeOut();

    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    const QString &status() const { return m_status; }
    const QByteArray &requestText() const { return m_requestText; }
    const QString &replyText() const { return m_replyText; }
    bool socketClosed() const;

    int timeoutMs() const;
    void setTimeoutMs(int ms);
    bool timerRunning() const;

signals:
    void statusChanged(const QString &text);
    // After every piece of the reply, with everything received so far.
    void replyReceived(const QString &wholeReply);

private:
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onError();
    void closeSocket();
    void setStatus(const QString &text);

    QTcpSocket *m_socket;  // WS1
    QTimer *m_timer;       // Timer1
    bool m_busy = false;
    bool m_waiting = false;   // from the connect request until the check ends
    bool m_connected = false; // connected and not closed by us
    QString m_status;
    QByteArray m_requestText;
    QByteArray m_rawReply;
    QString m_replyText;
};

} // namespace kv
