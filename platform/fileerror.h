#pragma once
#include <QString>
#include <stdexcept>

namespace kv {

// Thrown by every reader and writer; the message names the file and what is
// wrong, ready for a message box.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &message, const QString &details = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_details(details) {}
    const QString &message() const { return m_message; }
    // A long text for the box's details area (an outside program's whole
    // output); usually empty.
    const QString &details() const { return m_details; }

private:
    QString m_message;
    QString m_details;
};

} // namespace kv
