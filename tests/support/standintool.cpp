/*
 * Writes a shell script into a folder of its own, makes it executable by its owner and puts that
 * folder first on PATH, putting PATH back when the object goes; compressorFailingAfterProgress
 * gives one such script.
 */
#include "tests/support/standintool.h"

#include <QFile>

namespace kv::test {

StandInTool::StandInTool(const QString &name, const QByteArray &script) : m_path(qgetenv("PATH"))
{
    QFile tool(m_folder.filePath(name));
    if (tool.open(QIODevice::WriteOnly))
        tool.write("#!/bin/sh\n" + script);
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // "/tmp/a" and "/usr/bin" give "/tmp/a:/usr/bin", so the script shadows any program of the
    // same name.
    qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_path);
}

StandInTool::~StandInTool()
{
    qputenv("PATH", m_path);
}

QByteArray compressorFailingAfterProgress()
{
    return "printf 'NVIDIA Texture Tools 2.0 - Copyright NVIDIA Corporation 2007\\n\\n'\n"
           "i=1; while [ $i -le 100 ]; do printf '\\r%d%%' $i; i=$((i+1)); done\n"
           "printf '\\n" + kCompressorError.toUtf8() + "\\n' >&2\n"
           "exit 1\n";
}

} // namespace kv::test
