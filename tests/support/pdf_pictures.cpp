/*
 * Runs pdftoppm as a child process to turn a PDF into numbered PNG files, and reads the page size
 * straight from the PDF's bytes. PicturesOf serves PdfToPng twice: first to find old pictures to
 * delete, then to collect the new ones.
 */
#include "support/pdf_pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

QString PdfToPngTool()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
}

QStringList PicturesOf(const QString& prefix)
{
    const QFileInfo info(prefix);
    QStringList files;
    // pdftoppm pads the page numbers to one width, so name order is page order
    for (const QString& f : info.dir().entryList({info.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        files << info.dir().filePath(f);
    return files;
}

} // namespace

bool HavePdfToPng()
{
    return !PdfToPngTool().isEmpty();
}

QStringList PdfToPng(const QString& pdf, const QString& prefix, int dpi, QString* error)
{
    const QString tool = PdfToPngTool();
    if (tool.isEmpty()) {
        *error = QStringLiteral("pdftoppm (poppler-utils) is not installed");
        return {};
    }
    // A shorter PDF would otherwise leave the higher page numbers of an earlier run in the list
    // collected below.
    for (const QString& old : PicturesOf(prefix))
        QFile::remove(old);
    QProcess p;
    p.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefix});
    // The wait is limited to 60 seconds and also returns false when the process could not start,
    // so both cases end in the error branch.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("pdftoppm failed on %1: %2").arg(pdf, QString::fromLocal8Bit(p.readAllStandardError()));
        return {};
    }
    const QStringList files = PicturesOf(prefix);
    if (files.isEmpty())
        *error = QStringLiteral("pdftoppm made no picture of %1").arg(pdf);
    return files;
}

QString ArtifactsFolder(const QString& area)
{
    QString dir = qEnvironmentVariable("RAVIO_ARTIFACTS", QStringLiteral(RAVIO_BIN_DIR "/../artifacts"));
    if (!area.isEmpty())
        dir += u'/' + area;
    QDir().mkpath(dir);
    return dir;
}

QSizeF PdfPageSizeMm(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return QSizeF();
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"));
    // Latin-1 maps every byte to one character, so binary streams in the file cannot upset the
    // search.
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(file.readAll()));
    if (!m.hasMatch())
        return QSizeF();
    // A point is 1/72 inch. The box holds two opposite corners, hence the subtractions: 0 0 595
    // 842 gives about 209.9 by 297.0 mm.
    const double pointsToMm = 25.4 / 72;
    return QSizeF((m.captured(3).toDouble() - m.captured(1).toDouble()) * pointsToMm,
                  (m.captured(4).toDouble() - m.captured(2).toDouble()) * pointsToMm);
}
