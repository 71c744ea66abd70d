#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kv::test {

// An outside program replaced for the scope: a shell script of its name in a
// folder of its own, put first on PATH; PATH is as before when it goes.
class StandInTool {
public:
    StandInTool(const QString &name, const QByteArray &script);
    ~StandInTool();
    StandInTool(const StandInTool &) = delete;
    StandInTool &operator=(const StandInTool &) = delete;

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};

// The texture compressor as it talks when it fails late: its banner, a
// hundred steps of progress each written over the last after a carriage
// return ("1%" to "100%"), then kCompressorError on its error output, and
// exit code 1.
QByteArray compressorFailingAfterProgress();
inline const QString kCompressorError = QStringLiteral("Error writing the texture: No space left on device");

} // namespace kv::test
