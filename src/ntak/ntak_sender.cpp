/*
 * Starts the companion sender from the program folder unless the database host is a hosted one; a
 * missing or unstartable file is only logged and answered with false, so the caller can carry on.
 */
#include "ntak/ntak_sender.h"

#include "core/desktop.h"
#include "core/vendor_links.h"
#include "core/workstation.h"

#include <QDir>
#include <QFileInfo>

bool StartNtakSender(const QString& databaseHost)
{
    if (IsHostedServer(databaseHost))
        return false;
    const QString path = QDir(ProgramFolder()).filePath(kNtakSenderProgram);
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable()) {
        AppendLogLine(QStringLiteral("NTAK: a háttérküldő nincs a program mappájában (") + path + QLatin1Char(')'));
        return false;
    }
    if (!StartProgram(path)) {
        AppendLogLine(QStringLiteral("NTAK: a háttérküldő nem indítható: ") + path);
        return false;
    }
    return true;
}
