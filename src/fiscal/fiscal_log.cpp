/*
 * Appends one timestamped UTF-8 line to a log file, opening it anew on each call so that no handle
 * stays open between lines.
 */
#include "fiscal/fiscal_log.h"

#include "core/workstation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

void AppendFiscalLog(const QString& fileName, const QString& line)
{
    QFile f(QDir(WorkstationFolder()).filePath(fileName));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz ")) + line + QLatin1Char('\n'))
                .toUtf8());
}
