/*
 * Converts file-name text to bytes in the system's name encoding, and back.
 */
#include "platform/nametext.h"

#include <QFile>
#include <QStringDecoder>

namespace kv {

QByteArray encodeNameText(const QString &text)
{
    return QFile::encodeName(text);
}

QString decodeNameText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(bytes);
    // One invalid UTF-8 sequence anywhere makes the whole input read as Latin-1.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace kv
