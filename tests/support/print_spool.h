#pragma once
// A spool folder for one test: while it lives, every printed output of the
// program lands in its folder (RAVIO_PRINT_SPOOL) instead of a printer, and
// the jobs can be listed and read back.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

struct SpoolJob {
    int number = 0;
    QString kind;       // "raw", "port" or "graphic"
    QString target;     // printer name or port name
    QString document;   // document name of a raw job, title of a graphic one
    int copies = 1;
    QString file;       // full path: the bytes, or the PDF of a graphic job

    QByteArray bytes() const;
    // Graphic jobs: the items drawn, one a line ("text\tpage\tx\ty\ttext" …).
    QStringList items() const;
    // Only the drawn texts of the items, in drawing order.
    QStringList texts() const;
};

class PrintSpool {
public:
    // The printers the spool pretends to have; the first is the default.
    explicit PrintSpool(const QStringList& printers = {QStringLiteral("Konyha"), QStringLiteral("Pult")});
    ~PrintSpool();
    PrintSpool(const PrintSpool&) = delete;
    PrintSpool& operator=(const PrintSpool&) = delete;

    QString path() const { return m_dir.path(); }
    // Rewrites printers.txt: "*" in front marks the default, "!" a printer
    // that refuses every job.
    void setPrinters(const QStringList& printers);
    QVector<SpoolJob> jobs() const;
    // Removes every job, keeps the printers.
    void clear();

    static QVector<SpoolJob> readJobs(const QString& folder);

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};
