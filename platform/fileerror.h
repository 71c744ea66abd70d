#pragma once
#include <QString>
#include <stdexcept>

namespace kv {

// Thrown by every reader and writer; the message names the file and what is
// wrong, ready for a message box.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kv
