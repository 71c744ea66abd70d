/*
 * Fetches one file over HTTP/1.0 on a socket lent by the owner, and screens update archive
 * addresses. A request checks that host and path hold no spaces or control characters and, for a
 * download, that the file name can be saved. It sends at once when connected; otherwise Connect
 * hooks the socket's signals and the connected or encrypted handler repeats the request. Reply
 * bytes gather until the header ends, then go to a QSaveFile trimmed to Content-Length and
 * committed when the count is reached. Failures pass through fail, which emits Error and then
 * Disconnect, which cancels the partial file and releases the socket.
 */
#include "updater/download.h"

#include "core/urlparse.h"
#include "platform/savefile.h"
#include "updater/httpreply.h"

#include <QDir>
#include <QSaveFile>
#include <QSslSocket>
#include <stdexcept>

namespace kv {

namespace {

const QString kSource = QStringLiteral("Download");

// A space, a control character or DEL would split the request line or the Host header; "a b" or a
// CR LF in a path fails.
bool breaksRequest(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

} // namespace

QString checkArchiveAddress(const QString &archiveUrl, const QString &versionCheckUrl)
{
    UrlParts archive;
    UrlParts check;
    try {
        archive = ParseURL(archiveUrl);
        check = ParseURL(versionCheckUrl);
    } catch (const std::overflow_error &) {
        archive.Host.clear();
    }
    const bool fromCheckHost = !archive.Host.isEmpty() && !archive.Host.contains(u':')
                               && !archive.Host.contains(u'@')
                               && archive.Host.compare(check.Host, Qt::CaseInsensitive) == 0;
    if (archive.Scheme.compare(u"https", Qt::CaseInsensitive) == 0 && fromCheckHost
        && !breaksRequest(archive.Host) && !breaksRequest(archive.Path))
        return {};
    return QStringLiteral("The update address \"%1\" is refused: updates come only over https "
                          "from the version check's host \"%2\".")
        .arg(archiveUrl, check.Host);
}

// Only remembers the lent socket; nothing is connected until a request.
Download::Download(QSslSocket *socket, QObject *parent)
    : QObject(parent)
    , m_lent(socket)
{
}

Download::~Download()
{
    // Cleared so that the Disconnect below is not skipped. Signals are blocked so that
    // Disconnected reaches nobody during destruction.
    m_inDisconnect = false;
    // Nobody listens any more.
    blockSignals(true);
    Disconnect();
}

void Download::setRemoteFile(const QString &path)
{
    // "a/b.7z" becomes "/a/b.7z".
    m_remoteFile = path.startsWith(u'/') ? path : u'/' + path;
}

void Download::setLocalPath(const QString &folder)
{
    // "dl" becomes "dl/".
    m_localPath = folder.endsWith(u'/') || folder.endsWith(QDir::separator()) ? folder : folder + u'/';
}

QString Download::LocalFile() const
{
    return m_localPath + GetFileNameFromURL(m_remoteFile);
}

bool Download::IsConnected() const
{
    // With Secure set, a connected socket counts only once its TLS handshake has finished.
    return mobjSocket && mobjSocket->state() == QAbstractSocket::ConnectedState
           && (!m_secure || mobjSocket->isEncrypted());
}

QString Download::RemoteHostIP() const
{
    if (!mobjSocket)
        throw DownloadFailure{kStartFailed, kSource, QStringLiteral("Not connected.")};
    return mobjSocket->peerAddress().toString();
}

void Download::StartDownload()
{
    request(Mode::Download);
}

void Download::GetFileInformation()
{
    request(Mode::FileInformation);
}

void Download::Cancel()
{
    Disconnect();
}

void Download::request(Mode mode)
{
    // The mode is stored first so that the connected handler repeats the same request. Only a
    // download checks the local name, since file information writes nothing and is sent as HEAD.
    m_mode = mode;
    try {
        if (breaksRequest(m_remoteHost) || breaksRequest(m_remoteFile))
            throw DownloadFailure{kStartFailed, kSource,
                                  QStringLiteral("The address cannot be requested: \"%1%2\".")
                                      .arg(m_remoteHost, m_remoteFile)};
        if (mode == Mode::Download && !isSafeLocalName(GetFileNameFromURL(m_remoteFile)))
            throw DownloadFailure{kStartFailed, kSource,
                                  QStringLiteral("The address \"%1\" names no file that can be saved.")
                                      .arg(m_remoteFile)};
        if (IsConnected()) {
            const QByteArray verb = mode == Mode::Download ? "GET " : "HEAD ";
            SendRequest(verb + m_remoteFile.toLatin1() + " HTTP/1.0\r\nHost: " + m_remoteHost.toLatin1()
                        + "\r\nUser-Agent: blah blah...\r\n\r\n");
        } else {
            Connect();
        }
    } catch (const DownloadFailure &) {
        // The connection is released before the failure is rethrown to the direct caller.
        Disconnect();
        throw;
    }
}

void Download::Connect()
{
    // Counters and header state are reset for each connection, so a reused object starts fresh.
    m_fileLength = 0;
    m_bytesReceived = 0;
    m_headerRead = false;
    m_completed = false;
    m_header.clear();
    emit ContactingServer();
    if (!m_lent)
        throw DownloadFailure{kStartFailed, kSource, QStringLiteral("No socket to connect with.")};
    mobjSocket = m_lent;
    QSslSocket *s = mobjSocket;
    // Over TLS the request waits for encrypted rather than connected. The connections are kept so
    // that Disconnect removes exactly these from the shared socket.
    m_socketConnections = {
        connect(s, m_secure ? &QSslSocket::encrypted : &QSslSocket::connected, this,
                &Download::mobjSocket_Connect),
        connect(s, &QSslSocket::readyRead, this, &Download::mobjSocket_DataArrival),
        connect(s, &QSslSocket::disconnected, this, &Download::mobjSocket_Close),
        connect(s, &QSslSocket::errorOccurred, this, &Download::mobjSocket_Error),
        connect(s, &QSslSocket::bytesWritten, this, &Download::mobjSocket_SendProgress),
    };
    if (m_secure)
        s->connectToHostEncrypted(m_remoteHost, quint16(m_remotePort));
    else
        s->connectToHost(m_remoteHost, quint16(m_remotePort));
}

void Download::Disconnect()
{
    // The flag stops re-entry from signals emitted while aborting or from Disconnected listeners.
    // The socket is only released, not deleted, since the owner keeps it.
    if (!mobjSocket || m_inDisconnect)
        return;
    m_inDisconnect = true;
    CloseLocalFile();
    for (const QMetaObject::Connection &c : std::as_const(m_socketConnections))
        disconnect(c);
    m_socketConnections.clear();
    if (mobjSocket->state() != QAbstractSocket::UnconnectedState)
        mobjSocket->abort();
    mobjSocket = nullptr;
    emit Disconnected();
    m_inDisconnect = false;
}

void Download::SendRequest(const QByteArray &text)
{
    emit SendingServerRequest();
    if (!mobjSocket)
        return;
    m_requestSize = text.size();
    m_bytesSent = 0;
    // A write that accepts fewer bytes than given is reported with the socket's own error.
    if (mobjSocket->write(text) != text.size())
        throw DownloadFailure{int(mobjSocket->error()), QStringLiteral("Winsock1"), mobjSocket->errorString()};
}

void Download::OpenLocalFile()
{
    // Any earlier file is cancelled first. QSaveFile writes beside the final name, and the file
    // appears only on commit.
    CloseLocalFile();
    m_file = std::make_unique<QSaveFile>(LocalFile());
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString why = m_file->errorString();
        m_file.reset();
        throw DownloadFailure{kStartFailed, kSource,
                              QStringLiteral("Cannot write \"%1\": %2").arg(LocalFile(), why)};
    }
}

void Download::CloseLocalFile()
{
    // Only a complete file is committed; anything else goes.
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}

void Download::mobjSocket_Connect()
{
    emit Connected();
    try {
        // Now connected, request sends instead of reconnecting. A failure cannot leave a slot, so
        // it goes to fail.
        if (mobjSocket)
            request(m_mode);
    } catch (const DownloadFailure &f) {
        fail(f);
    }
}

void Download::mobjSocket_DataArrival()
{
    if (!mobjSocket)
        return;
    const QByteArray piece = mobjSocket->readAll();
    if (piece.isEmpty())
        return;
    try {
        takePiece(piece);
    } catch (const DownloadFailure &f) {
        fail(f);
    }
}

void Download::takePiece(const QByteArray &piece)
{
    if (m_headerRead) {
        takeBody(piece);
        return;
    }
    m_header += piece;
    const qsizetype end = replyHeaderEnd(m_header);
    // Without a header end, everything buffered counts against the limit. Once the end is found
    // only the header's length counts, so body bytes that arrived in the same piece do not.
    if (end < 0 ? m_header.size() > kMaxReplyHeader : end > kMaxReplyHeader)
        throw DownloadFailure{kStartFailed, kSource, QStringLiteral("The server's reply header is too long.")};
    if (end < 0)
        return;
    const QByteArray header = m_header.left(end);
    const QByteArray rest = m_header.mid(end);
    m_header.clear();
    takeHeader(header);
    // rest holds body bytes that came with the header. They are passed on only for a download that
    // takeHeader did not disconnect.
    if (mobjSocket && m_mode == Mode::Download)
        takeBody(rest);
}

void Download::takeHeader(const QByteArray &header)
{
    // A 404 on a file-information request gets its own number and source.
    if (m_mode == Mode::FileInformation && header.toLower().contains("404 not found"))
        throw DownloadFailure{1, QStringLiteral("2"), QStringLiteral("Not Found")};
    const ReplyHeader reply = parseReplyHeader(header);
    if (!reply.problem.isEmpty())
        throw DownloadFailure{kStartFailed, kSource, reply.problem};
    // A listener of FileInfoRetrieved may delete this object; self detects that before Disconnect.
    QPointer<Download> self(this);
    if (m_mode == Mode::FileInformation) {
        m_fileLength = reply.contentLength;
        emit FileInfoRetrieved();
        if (self)
            Disconnect();
        return;
    }
    // The file is opened before m_headerRead is set, so a failure to open leaves the header
    // unread.
    OpenLocalFile();
    m_fileLength = reply.contentLength;
    m_headerRead = true;
    emit FileInfoRetrieved();
    if (self && mobjSocket)
        emit DownloadStarted();
}

void Download::takeBody(const QByteArray &bytes)
{
    // Bytes past the announced length are not the file's.
    if (bytes.isEmpty() || m_completed || !m_file)
        return;
    // Example: with a length of 100, 90 received and a 20-byte piece, only 10 bytes are written
    // and the rest is dropped.
    const qint64 take = std::min<qint64>(bytes.size(), m_fileLength - m_bytesReceived);
    // Written past Qt's buffer, so that a disk filling part-way keeps its reason.
    if (const QString why = writeThrough(*m_file, bytes.constData(), take); !why.isEmpty())
        throw DownloadFailure{kStartFailed, kSource, QStringLiteral("Cannot write \"%1\": %2").arg(LocalFile(), why)};
    m_bytesReceived += take;
    if (m_bytesReceived == m_fileLength) {
        if (!m_file->flush() || m_file->error() != QFileDevice::NoError || !m_file->commit())
            throw DownloadFailure{kStartFailed, kSource,
                                  QStringLiteral("Cannot write \"%1\": %2").arg(LocalFile(), m_file->errorString())};
        // Reset after the commit, so that CloseLocalFile in Disconnect does not cancel the
        // finished file.
        m_file.reset();
        m_completed = true;
    }
    QPointer<Download> self(this);
    emit DownloadProgress(m_bytesReceived, m_fileLength - m_bytesReceived);
    if (!self || !m_completed)
        return;
    emit DownloadCompleted();
    if (self)
        Disconnect();
}

void Download::mobjSocket_Close()
{
    if (!mobjSocket)
        return;
    // What came with the close is still the reply's.
    if (mobjSocket->bytesAvailable() > 0)
        mobjSocket_DataArrival();
    if (!mobjSocket)
        return;
    // A close before all announced bytes fails with the counts, such as "after 40 of 100 bytes". A
    // finished or file-information request simply disconnects.
    if (m_mode == Mode::Download && !m_completed) {
        fail({kStartFailed, kSource,
              m_headerRead ? QStringLiteral("The connection closed after %1 of %2 bytes.")
                                 .arg(m_bytesReceived)
                                 .arg(m_fileLength)
                           : QStringLiteral("The connection closed before the reply's header was complete.")});
        return;
    }
    Disconnect();
}

void Download::mobjSocket_Error()
{
    if (!mobjSocket)
        return;
    // A close by the server is judged by the close, after the last data.
    if (mobjSocket->error() == QAbstractSocket::RemoteHostClosedError) {
        mobjSocket_Close();
        return;
    }
    fail({int(mobjSocket->error()), QStringLiteral("Winsock1"), mobjSocket->errorString()});
}

void Download::mobjSocket_SendProgress(qint64 written)
{
    m_bytesSent += written;
    QPointer<Download> self(this);
    emit SendProgress(m_bytesSent, m_requestSize - m_bytesSent);
    // SendCompleted fires once the bytes written reach the request's size.
    if (self && m_bytesSent >= m_requestSize)
        emit SendCompleted();
}

void Download::fail(const DownloadFailure &failure)
{
    QPointer<Download> self(this);
    // Error is emitted first. A listener may delete this object, so Disconnect runs only if it
    // survives.
    emit Error(failure.number, failure.source, failure.description);
    if (self)
        Disconnect();
}

} // namespace kv
