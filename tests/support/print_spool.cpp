/*
 * Redirects printing into a temporary folder through an environment variable and reads the results
 * back. The constructor writes printers.txt and sets the variable, and the destructor restores it.
 * Jobs are parsed afresh from jobs.tsv on each call, and a SpoolJob holds only paths, so its bytes
 * and items must be read before clear() or the end of the PrintSpool removes the files.
 */
#include "support/print_spool.h"

#include "report/report_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char* const kVariable = "RAVIO_PRINT_SPOOL";

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QByteArray SpoolJob::bytes() const
{
    return ReadAll(file);
}

QStringList SpoolJob::items() const
{
    if (kind != QLatin1String("graphic"))
        return {};
    const QFileInfo info(file);
    // The dump lies beside the PDF under the same base name: 3.pdf has 3.txt.
    const QString dump = info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
    QStringList lines = QString::fromUtf8(ReadAll(dump)).split(u'\n');
    // A closing newline leaves one empty string after the split, and so does a missing or empty
    // dump, which thus yields no items.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList SpoolJob::texts() const
{
    // plain-text prints drawn on a graphic printer list their lines tab-separated;
    // laid-out reports list the items of their layout dump
    QStringList result;
    QStringList layout;
    for (const QString& item : items()) {
        // Section 4 runs from the fifth field to the end, so tabs inside the text survive:
        // "text\t1\t10\t20\ta\tb" gives "a\tb".
        if (item.startsWith(QLatin1String("text\t")))
            result << item.section(u'\t', 4);
        else
            layout << item;
    }
    return result + ReportDumpTexts(layout);
}

PrintSpool::PrintSpool(const QStringList& printers)
{
    // Saved before the variable is overwritten; the flag tells a variable set to an empty value
    // from one not set at all.
    m_hadPrevious = qEnvironmentVariableIsSet(kVariable);
    m_previous = qgetenv(kVariable);
    setPrinters(printers);
    qputenv(kVariable, QFile::encodeName(m_dir.path()));
}

PrintSpool::~PrintSpool()
{
    if (m_hadPrevious)
        qputenv(kVariable, m_previous);
    else
        qunsetenv(kVariable);
}

void PrintSpool::setPrinters(const QStringList& printers)
{
    QFile file(QDir(m_dir.path()).filePath(QStringLiteral("printers.txt")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write((printers.join(u'\n') + u'\n').toUtf8());
}

QVector<SpoolJob> PrintSpool::jobs() const
{
    return readJobs(m_dir.path());
}

void PrintSpool::clear()
{
    QDir dir(m_dir.path());
    for (const QString& name : dir.entryList(QDir::Files))
        if (name != QLatin1String("printers.txt"))
            dir.remove(name);
}

QVector<SpoolJob> PrintSpool::readJobs(const QString& folder)
{
    QVector<SpoolJob> jobs;
    const QDir dir(folder);
    for (const QString& line : QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("jobs.tsv")))).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        // The empty string after the last newline, or from a missing jobs.tsv, has one field and
        // is skipped here.
        if (fields.size() != 6)
            continue;
        SpoolJob job;
        job.number = fields.at(0).toInt();
        job.kind = fields.at(1);
        job.target = fields.at(2);
        job.document = fields.at(3);
        job.copies = fields.at(4).toInt();
        job.file = dir.filePath(fields.at(5));
        jobs << job;
    }
    return jobs;
}
