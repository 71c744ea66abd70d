#pragma once
#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QSaveFile;
class QSslSocket;

namespace kv {

// Failures of a request operation called directly, with the numbers the
// Error event uses.
struct DownloadFailure {
    int number = 0;
    QString source;
    QString description;
};

// Why an update archive's address is refused, or empty when it may be
// fetched: the archive is program code, so it comes only over https from
// the host (letter case ignored) of the version check address.
QString checkArchiveAddress(const QString &archiveUrl, const QString &versionCheckUrl);

// A small HTTP/1.0 client that fetches one file into a folder over a socket
// lent by its owner, plain or TLS (certificate verified against the system's
// authorities). The file is written beside its final name and appears only
// when exactly Content-Length bytes have arrived; no ending leaves part of it.
class Download : public QObject {
    Q_OBJECT
public:
    // The number of every failure the download itself finds in a reply.
    static constexpr int kStartFailed = -2147221504;

    explicit Download(QSslSocket *socket, QObject *parent = nullptr);
    ~Download() override;

    QString RemoteHost() const { return m_remoteHost; }
    void setRemoteHost(const QString &host) { m_remoteHost = host; }
    int RemotePort() const { return m_remotePort; }
    void setRemotePort(int port) { m_remotePort = port; }
    QString RemoteFile() const { return m_remoteFile; }
    void setRemoteFile(const QString &path); // keeps a leading "/"
    QString LocalPath() const { return m_localPath; }
    void setLocalPath(const QString &folder); // keeps a trailing separator
    // TLS on the connection ("https").
    bool Secure() const { return m_secure; }
    void setSecure(bool secure) { m_secure = secure; }

    bool IsConnected() const;
    QString RemoteHostIP() const;
    qint64 FileLength() const { return m_fileLength; }
    qint64 BytesReceived() const { return m_bytesReceived; }
    qint64 BytesRemaining() const { return m_fileLength - m_bytesReceived; }
    // Where the file goes: LocalPath and the file name of RemoteFile.
    QString LocalFile() const;

    // Throw DownloadFailure (after disconnecting) when the request cannot be
    // made: an unsafe local name, a socket that refuses at once.
    void StartDownload();
    void GetFileInformation();
    // Ends whatever is going on; never fails.
    void Cancel();

signals:
    void ContactingServer();
    void Connected();
    void Disconnected();
    void SendingServerRequest();
    void SendProgress(qint64 bytesSent, qint64 bytesRemaining);
    void SendCompleted();
    void DownloadStarted();
    void DownloadProgress(qint64 bytesReceived, qint64 bytesRemaining);
    void DownloadCompleted();
    void FileInfoRetrieved();
    void Error(int number, const QString &source, const QString &description);

private:
    enum class Mode { None, FileInformation, Download };

    void request(Mode mode);
    void Connect();
    void Disconnect();
    void SendRequest(const QByteArray &text);
    void OpenLocalFile();
    void CloseLocalFile();
    void mobjSocket_Connect();
    void mobjSocket_DataArrival();
    void mobjSocket_Close();
    void mobjSocket_Error();
    void mobjSocket_SendProgress(qint64 written);
    void takePiece(const QByteArray &piece);
    void takeHeader(const QByteArray &header);
    void takeBody(const QByteArray &bytes);
    void fail(const DownloadFailure &failure);

    QPointer<QSslSocket> m_lent;     // the owner's socket
    QPointer<QSslSocket> mobjSocket; // held while connected
    QList<QMetaObject::Connection> m_socketConnections;
    QString m_remoteHost;
    int m_remotePort = 80;
    QString m_remoteFile = QStringLiteral("/");
    QString m_localPath;
    bool m_secure = false;
    qint64 m_fileLength = 0;
    qint64 m_bytesReceived = 0;
    Mode m_mode = Mode::None;
    bool m_inDisconnect = false;
    bool m_headerRead = false;
    bool m_completed = false;
    QByteArray m_header;  // the reply header gathered so far
    qint64 m_requestSize = 0;
    qint64 m_bytesSent = 0;
    std::unique_ptr<QSaveFile> m_file;
};

} // namespace kv
