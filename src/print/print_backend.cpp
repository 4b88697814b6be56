/*
 * Sends raw bytes, port output and painted pages either to the system's printers or into a spool
 * folder of files. Printing chooses the backend: an installed one first, otherwise the spool
 * folder named by the environment, otherwise the system. Raw jobs go through CUPS, ports through a
 * device or file found from the ini file, and painted pages through a GraphicJob that the caller
 * draws on and then finishes. A job destroyed without finish is dropped. Failures come back as
 * false or null with a reason in the optional error text.
 */
#include "print/print_backend.h"

#include "core/session.h"

#include "core/ini_file.h"
#include "core/prompt.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "core/workstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cups/cups.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// --- GraphicJob -----------------------------------------------------------------------

GraphicJob::~GraphicJob() = default;

// The job takes the device before painting starts, because the painter holds only a raw pointer to
// it. If painting cannot start, the device still belongs to the job.
bool GraphicJob::begin(std::unique_ptr<QPagedPaintDevice> device, const QString& printerName)
{
    m_device = std::move(device);
    m_printerName = printerName;
    return m_painter.begin(m_device.get());
}

bool GraphicJob::newPage()
{
    if (!m_device || !m_device->newPage())
        return false;
    // Counted only after the device has really turned the page, so recorded items keep the right
    // page number.
    ++m_page;
    return true;
}

// QPainter places text by its baseline, so the ascent is added to reach it from the top: a top of
// 100 with an ascent of 30 draws at 130. The metrics are taken for the device, since its
// resolution differs from the screen's. The record keeps the caller's top position, not the
// baseline.
void GraphicJob::drawText(const QPointF& topLeft, const QString& text)
{
    const QFontMetricsF metrics(m_painter.font(), m_device.get());
    m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
    // The text is filled in last, so a "%1" inside it is not taken for a placeholder.
    record(QStringLiteral("text\t%1\t%2\t%3\t%4")
               .arg(m_page)
               .arg(qRound(topLeft.x()))
               .arg(qRound(topLeft.y()))
               .arg(text));
}

void GraphicJob::record(const QString& item)
{
    m_items << item;
}

// Lets the destructors of the derived jobs close the painter whether or not it is still active.
void GraphicJob::endPainting()
{
    if (m_painter.isActive())
        m_painter.end();
}

// Ends the painting and then lets the derived class judge its device through deviceFinished. The
// flag is set before anything can fail, so this work runs at most once; the first call's answer is
// the one to keep, as later calls just return true.
bool GraphicJob::finish(QString* error)
{
    if (m_finished)
        return true;
    m_finished = true;
    if (!m_painter.isActive() || !m_painter.end()) {
        if (error)
            *error = QStringLiteral("A nyomtatási kép nem készült el.");
        return false;
    }
    return deviceFinished(error);
}

bool PrintBackend::hasPrinter(const QString& name)
{
    return !name.isEmpty() && printerNames().contains(name);
}

// --- Ports ----------------------------------------------------------------------------

const QStringList& PrinterPortNames()
{
    static const QStringList names = {
        QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("COM1"),
        QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"), QStringLiteral("COM5"),
        QStringLiteral("COM6"), QStringLiteral("FILE")};
    return names;
}

namespace {

// Declared early because PortBaudRate uses it before its definition further down.
speed_t SerialSpeed(int baud);

// The port's name as the list spells it, empty when it is none.
QString CanonicalPort(const QString& port)
{
    const QString wanted = port.trimmed();
    for (const QString& name : PrinterPortNames())
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    return QString();
}

QString UnknownPortText(const QString& port)
{
    return QStringLiteral("Ismeretlen nyomtatóport: \"%1\".").arg(port);
}

} // namespace

// Finds the file or device behind a port name. An entry in the PortMap section wins, with a
// relative path taken from the workstation folder. Without one the Windows number, which starts at
// 1, becomes a Linux number starting at 0: LPT1 gives /dev/usb/lp0 and COM3 gives /dev/ttyS2. FILE
// becomes a file of that name in the workstation folder. An empty result means the port is
// unknown.
QString PortTarget(const QString& port, const IniFile& ini, QString* error)
{
    const QString name = CanonicalPort(port);
    if (name.isEmpty()) {
        if (error)
            *error = UnknownPortText(port);
        return QString();
    }
    const QString mapped = ini.readString(QStringLiteral("PortMap"), name).trimmed();
    if (!mapped.isEmpty())
        return QDir(WorkstationFolder()).absoluteFilePath(mapped);
    const int number = name.right(1).toInt();
    if (name.startsWith(QLatin1String("LPT")))
        return QStringLiteral("/dev/usb/lp%1").arg(number - 1);
    if (name.startsWith(QLatin1String("COM")))
        return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    return QDir(WorkstationFolder()).absoluteFilePath(name);
}

// Reads the speed from the key made of the port name and "Baud", for example COM1Baud. A missing
// entry gives the default; text that is no number, or a speed SerialSpeed does not list, gives 0,
// which callers must treat as failure.
int PortBaudRate(const QString& port, const IniFile& ini, QString* error)
{
    const QString text = ini.readString(QStringLiteral("PortMap"), CanonicalPort(port) + QStringLiteral("Baud")).trimmed();
    if (text.isEmpty())
        return kDefaultBaudRate;
    bool ok = false;
    const int baud = text.toInt(&ok);
    if (!ok || SerialSpeed(baud) == B0) {
        if (error)
            *error = QStringLiteral("Érvénytelen átviteli sebesség a(z) %1 porton: \"%2\".").arg(CanonicalPort(port), text);
        return 0;
    }
    return baud;
}

QString PortTarget(const QString& port, QString* error)
{
    return PortTarget(port, IniFile(IniPath()), error);
}

void ReportPrintError(const QString& reason)
{
    // The log gets the untranslated text, while the user sees the translated one.
    AppendLogLine(kPrintErrorText + QLatin1Char(' ') + reason);
    ShowError(Translate(kPrintErrorText) + QStringLiteral("\r\n") + reason);
}

namespace {

QString FileErrorText(const QString& path, const QString& reason)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

// Writes the whole of the bytes or says why not. Device files must exist
// already: a missing printer must never leave a plain file under /dev.
bool WriteAll(const QString& path, const QByteArray& data, QString* error)
{
    if (path.startsWith(QLatin1String("/dev/"))) {
        QFile device(path);
        // ExistingOnly makes the open fail instead of creating the file. Unbuffered sends each
        // write straight to the device, so an error shows up in the loop and not at close.
        if (!device.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
            if (error)
                *error = FileErrorText(path, device.errorString());
            return false;
        }
        qint64 done = 0;
        // A device may take only part of the data at once, so writing goes on from where the last
        // call stopped.
        while (done < data.size()) {
            const qint64 n = device.write(data.constData() + done, data.size() - done);
            if (n <= 0) {
                if (error)
                    *error = FileErrorText(path, device.errorString());
                return false;
            }
            done += n;
        }
        device.close();
        return true;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier file of that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = FileErrorText(path, file.errorString());
        return false;
    }
    return true;
}

// The termios speed of a baud rate; B0 when the line cannot run at it.
speed_t SerialSpeed(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

// Writes the bytes to a serial line opened raw (no translation of line ends
// or control bytes) at the baud rate, 8 data bits, no parity, 1 stop bit,
// and waits until every byte has left before closing it.
bool WriteSerial(const QString& path, int baud, const QByteArray& data, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = FileErrorText(path, reason);
        return false;
    };
    const QByteArray name = QFile::encodeName(path);
    // O_NOCTTY keeps the line from becoming the program's controlling terminal, and O_CLOEXEC
    // keeps it from being inherited by programs started later.
    const int fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Closes the descriptor on every way out. The error text is built from errno before this
    // destructor runs, so close cannot overwrite the reason.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    termios tio{};
    // Also catches a path that opens but is not a terminal line, such as a plain file.
    if (::tcgetattr(fd, &tio) != 0)
        return fail(QStringLiteral("nem soros port"));
    ::cfmakeraw(&tio);
    // Clears parity, the second stop bit, the size bits and hardware flow control before setting 8
    // bits; CSIZE is a mask and has to be emptied first. CLOCAL ignores the modem lines, so a
    // missing carrier does not matter.
    tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // With software flow control on, XON and XOFF bytes coming back from the device would start
    // and stop the output.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    const speed_t speed = SerialSpeed(baud);
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0 || ::tcsetattr(fd, TCSANOW, &tio) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        // A signal can interrupt the write before any byte has gone; that is no error, so the same
        // part is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        done += n;
    }
    // write returns once the kernel has the bytes; tcdrain waits until they have been sent.
    if (::tcdrain(fd) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

// --- The system's printers ---------------------------------------------------------------

class PrinterJob final : public GraphicJob {
public:
    // Sets up the printer and starts painting. Everything must be set before begin, because the
    // page layout and resolution have to be fixed when the painter starts. At least one copy is
    // asked for, even if the options say 0.
    bool start(const GraphicJobOptions& options, const QString& printerName)
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(printerName);
        printer->setDocName(options.title);
        printer->setCopyCount(qMax(1, options.copies));
        if (options.pageSize)
            printer->setPageSize(*options.pageSize);
        if (options.resolution > 0)
            printer->setResolution(options.resolution);
        if (!printer->isValid())
            return false;
        // the job owns the printer from here on, whether the painting starts or not
        m_printer = printer.get();
        return begin(std::move(printer), printerName);
    }
    // The abort has to come before endPainting, since ending the painter normally would hand the
    // pages over for printing.
    ~PrinterJob() override
    {
        // an abandoned job must not come out half drawn
        if (!finished() && m_printer)
            m_printer->abort();
        endPainting();
    }

protected:
    bool deviceFinished(QString* error) override
    {
        if (m_printer->printerState() == QPrinter::Error || m_printer->printerState() == QPrinter::Aborted) {
            if (error)
                *error = QStringLiteral("A nyomtató nem fogadta el a nyomtatást: %1").arg(printerName());
            return false;
        }
        return true;
    }

private:
    QPrinter* m_printer = nullptr;
};

// The last error of the CUPS library as text.
QString CupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

class SystemPrintBackend final : public PrintBackend {
public:
    QStringList printerNames() override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinterName() override { return QPrinterInfo::defaultPrinterName(); }

    // Sends the bytes unchanged as a one-document CUPS job: look up the queue, create the job,
    // start the document, write, finish. A failure after the job exists cancels it, so that no
    // empty or partial job stays in the queue.
    bool rawJob(const QString& printer, const QString& documentName, const QByteArray& data, QString* error) override
    {
        auto fail = [error](const QString& reason) {
            if (error)
                *error = reason;
            return false;
        };
        if (printer.trimmed().isEmpty())
            return fail(QStringLiteral("Nincs megadva nyomtató."));
        const QByteArray name = printer.toUtf8();
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
        if (!dest) {
            const QString detail = CupsError();
            return fail(QStringLiteral("A nyomtató nem található: %1").arg(printer)
                        + (detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail)));
        }
        // Only the queue's existence matters here; the later calls use its name, so the record is
        // freed at once.
        cupsFreeDests(1, dest);
        const QByteArray title = documentName.toUtf8();
        const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
        if (job <= 0)
            return fail(QStringLiteral("A nyomtató nem fogadta el a nyomtatást: %1 (%2)").arg(printer, CupsError()));
        const bool started = cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(),
                                               CUPS_FORMAT_RAW, 1)
            == HTTP_STATUS_CONTINUE;
        bool ok = started;
        if (ok && !data.isEmpty())
            ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size()))
                == HTTP_STATUS_CONTINUE;
        // the request is finished whatever happened; statuses up to 0x00FF are "successful"
        if (started)
            ok = int(cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData())) <= 0x00FF && ok;
        if (!ok) {
            // The reason is read before the cancel, because that call sets the library's last
            // error anew.
            const QString reason = CupsError();
            cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 1);
            return fail(QStringLiteral("A nyomtató nem fogadta el a nyomtatást: %1 (%2)").arg(printer, reason));
        }
        return true;
    }

    bool portWrite(const QString& port, const QByteArray& data, QString* error) override
    {
        const IniFile ini(IniPath());
        const QString target = PortTarget(port, ini, error);
        if (target.isEmpty())
            return false;
        // Serial settings apply only to real devices. A COM port mapped to a plain file, say
        // "com1.txt", is written like any other file and needs no baud rate.
        if (CanonicalPort(port).startsWith(QLatin1String("COM")) && target.startsWith(QLatin1String("/dev/"))) {
            const int baud = PortBaudRate(port, ini, error);
            return baud > 0 && WriteSerial(target, baud, data, error);
        }
        return WriteAll(target, data, error);
    }

    std::unique_ptr<GraphicJob> graphicJob(const GraphicJobOptions& options, QString* error) override
    {
        // An unknown or empty printer name falls back to the default printer instead of failing.
        QString name = options.printer;
        if (name.isEmpty() || !hasPrinter(name))
            name = defaultPrinterName();
        if (name.isEmpty()) {
            if (error)
                *error = QStringLiteral("Nincs elérhető nyomtató.");
            return nullptr;
        }
        auto job = std::make_unique<PrinterJob>();
        if (!job->start(options, name)) {
            if (error)
                *error = QStringLiteral("A nyomtató nem fogadta el a nyomtatást: %1").arg(name);
            return nullptr;
        }
        return job;
    }
};

// --- The spool folder ---------------------------------------------------------------------

// A value on one line of a listing; with fields, without tabs either.
QString OneLine(QString text, bool keepTabs = false)
{
    for (QChar& c : text)
        if ((c == u'\t' && !keepTabs) || c == u'\r' || c == u'\n')
            c = u' ';
    return text;
}

class SpoolFolder {
public:
    explicit SpoolFolder(const QString& folder) : m_dir(folder) {}

    struct Printers {
        QStringList names;
        QString defaultName;
        QStringList refusing;
    };

    // Reads printers.txt, one printer a line; blank lines and lines starting with # are skipped.
    // Leading marks may be combined: "*!Bar" names the printer Bar, makes it the default and lets
    // it refuse jobs. The file is read on each call, so edits take effect at once, and a missing
    // file means no printers.
    Printers printers() const
    {
        Printers result;
        QFile file(m_dir.filePath(QStringLiteral("printers.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (QString line : QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            bool isDefault = false, refuses = false;
            while (line.startsWith(u'*') || line.startsWith(u'!')) {
                (line.startsWith(u'*') ? isDefault : refuses) = true;
                line = line.mid(1);
            }
            result.names << line;
            // The first starred line wins; without a star the first printer listed is the default.
            if (isDefault && result.defaultName.isEmpty())
                result.defaultName = line;
            if (refuses)
                result.refusing << line;
        }
        if (result.defaultName.isEmpty() && !result.names.isEmpty())
            result.defaultName = result.names.first();
        return result;
    }

    // The next job's file name: number, kind and name, with the extension.
    QString nextFile(const QString& kind, const QString& name, const QString& extension) const
    {
        // Creates the folder if needed, so the first job can be written into a path that does not
        // exist yet.
        m_dir.mkpath(QStringLiteral("."));
        int last = 0;
        static const QRegularExpression numbered(QStringLiteral("^(\\d+)-"));
        // The number follows the highest one present, not the count of files: with 0002 and 0007
        // in the folder the next is 0008. jobs.tsv has no leading number and is passed over.
        for (const QString& entry : m_dir.entryList(QDir::Files)) {
            const QRegularExpressionMatch m = numbered.match(entry);
            if (m.hasMatch())
                last = qMax(last, m.captured(1).toInt());
        }
        // The three texts are filled in by one arg call, so a percent sign in the name cannot be
        // taken for a placeholder.
        return m_dir.filePath(QStringLiteral("%1-%2-%3.%4")
                                  .arg(last + 1, 4, 10, QLatin1Char('0'))
                                  .arg(kind, SafeFileName(name), extension));
    }

    // Appends one line of six tab-separated columns: number, kind, target, document, copies and
    // file name. The number is the part before the first dash, so 0008-raw-Bar.prn gives 0008.
    // Target and document lose their tabs and line breaks, which would otherwise shift the
    // columns.
    bool addToIndex(const QString& file, const QString& kind, const QString& target, const QString& document,
                    int copies, QString* error) const
    {
        QFile index(m_dir.filePath(QStringLiteral("jobs.tsv")));
        const QString fileName = QFileInfo(file).fileName();
        const QString line = QStringList{fileName.section(u'-', 0, 0), kind, OneLine(target), OneLine(document),
                                         QString::number(copies), fileName}
                                 .join(u'\t')
            + u'\n';
        if (!index.open(QIODevice::Append) || index.write(line.toUtf8()) < 0) {
            if (error)
                *error = FileErrorText(index.fileName(), index.errorString());
            return false;
        }
        return true;
    }

    // The file is written first and listed afterwards, so the index does not name a job whose data
    // could not be saved.
    bool writeJob(const QString& kind, const QString& target, const QString& document, const QString& nameInFile,
                  const QByteArray& data, QString* error) const
    {
        const QString file = nextFile(kind, nameInFile, QStringLiteral("prn"));
        return WriteAll(file, data, error) && addToIndex(file, kind, target, document, 1, error);
    }

private:
    QDir m_dir;
};

// Paints into a PDF in the spool folder and, on finish, puts a text file with the recorded items
// beside it. The file name is reserved once in the constructor, so both files share the same
// number. Callers must check started, because a constructor cannot return failure.
class SpoolJob final : public GraphicJob {
public:
    SpoolJob(const SpoolFolder& folder, const GraphicJobOptions& options, const QString& printer)
        : m_folder(folder), m_options(options)
    {
        m_pdf = folder.nextFile(QStringLiteral("graphic"), options.title, QStringLiteral("pdf"));
        auto writer = std::make_unique<QPdfWriter>(m_pdf);
        writer->setTitle(options.title);
        writer->setCreator(ApplicationTitle());
        if (options.pageSize)
            writer->setPageSize(*options.pageSize);
        writer->setResolution(options.resolution > 0 ? options.resolution : 300);
        m_started = begin(std::move(writer), printer);
    }
    ~SpoolJob() override
    {
        // The painter is closed first, so nothing more is written to the PDF after an unfinished
        // job's file has been removed.
        endPainting();
        if (!finished())
            QFile::remove(m_pdf);
    }
    bool started() const { return m_started; }

protected:
    bool deviceFinished(QString* error) override
    {
        if (QFileInfo(m_pdf).size() <= 0) {
            if (error)
                *error = FileErrorText(m_pdf, QStringLiteral("üres PDF"));
            return false;
        }
        // Swaps the three letters "pdf" for "txt": 0008-graphic-Blokk.pdf gets
        // 0008-graphic-Blokk.txt.
        QString dump = m_pdf;
        dump.chop(3);
        dump += QStringLiteral("txt");
        QByteArray text;
        // Tabs are kept because they separate the fields of a recorded item; line breaks become
        // spaces.
        for (const QString& item : items())   // one item a line, whatever it holds
            text += OneLine(item, true).toUtf8() + '\n';
        return WriteAll(dump, text, error)
            && m_folder.addToIndex(m_pdf, QStringLiteral("graphic"), printerName(), m_options.title,
                                   qMax(1, m_options.copies), error);
    }

private:
    SpoolFolder m_folder;
    GraphicJobOptions m_options;
    QString m_pdf;
    bool m_started = false;
};

class SpoolPrintBackend final : public PrintBackend {
public:
    explicit SpoolPrintBackend(const QString& folder) : m_folder(folder) {}

    QStringList printerNames() override { return m_folder.printers().names; }
    QString defaultPrinterName() override { return m_folder.printers().defaultName; }

    bool rawJob(const QString& printer, const QString& documentName, const QByteArray& data, QString* error) override
    {
        // One reading of the list serves all the checks, so they agree even if the file changes
        // meanwhile.
        const SpoolFolder::Printers printers = m_folder.printers();
        QString reason;
        if (printer.trimmed().isEmpty())
            reason = QStringLiteral("Nincs megadva nyomtató.");
        else if (!printers.names.contains(printer))
            reason = QStringLiteral("A nyomtató nem található: %1").arg(printer);
        else if (printers.refusing.contains(printer))
            reason = QStringLiteral("A nyomtató nem fogadta el a nyomtatást: %1").arg(printer);
        if (!reason.isEmpty()) {
            if (error)
                *error = reason;
            return false;
        }
        return m_folder.writeJob(QStringLiteral("raw"), printer, documentName, documentName, data, error);
    }

    bool portWrite(const QString& port, const QByteArray& data, QString* error) override
    {
        // The target path is not used; the call only rejects unknown ports with the same message
        // as the system backend. The job is filed under the port's listed name, so "lpt1" and
        // "LPT1" look alike.
        if (PortTarget(port, error).isEmpty())
            return false;
        const QString name = CanonicalPort(port);
        return m_folder.writeJob(QStringLiteral("port"), name, QString(), name, data, error);
    }

    std::unique_ptr<GraphicJob> graphicJob(const GraphicJobOptions& options, QString* error) override
    {
        const SpoolFolder::Printers printers = m_folder.printers();
        // Falls back to the default as the system backend does, and the refusal mark is then
        // checked on the printer actually chosen.
        const QString name = printers.names.contains(options.printer) ? options.printer : printers.defaultName;
        QString reason;
        if (name.isEmpty())
            reason = QStringLiteral("Nincs elérhető nyomtató.");
        else if (printers.refusing.contains(name))
            reason = QStringLiteral("A nyomtató nem fogadta el a nyomtatást: %1").arg(name);
        if (!reason.isEmpty()) {
            if (error)
                *error = reason;
            return nullptr;
        }
        auto job = std::make_unique<SpoolJob>(m_folder, options, name);
        if (!job->started()) {
            if (error)
                *error = QStringLiteral("A nyomtatási kép nem készíthető el: %1").arg(name);
            return nullptr;
        }
        return job;
    }

private:
    SpoolFolder m_folder;
};

// Not owned: whoever installs a backend must keep it alive until another one, or null, replaces
// it.
PrintBackend* g_installed = nullptr;
std::unique_ptr<PrintBackend> g_fromEnvironment;
QString g_spoolFolder;

} // namespace

std::unique_ptr<PrintBackend> MakeSystemPrintBackend()
{
    return std::make_unique<SystemPrintBackend>();
}

std::unique_ptr<PrintBackend> MakeSpoolPrintBackend(const QString& folder)
{
    return std::make_unique<SpoolPrintBackend>(folder);
}

// Reads the environment variable on each call and builds a new backend when the folder has
// changed. The old one is destroyed then, so callers should ask again for each use and not keep
// the reference.
PrintBackend& Printing()
{
    if (g_installed)
        return *g_installed;
    const QString folder = qEnvironmentVariable("RAVIO_PRINT_SPOOL");
    if (!g_fromEnvironment || folder != g_spoolFolder) {
        g_fromEnvironment = folder.isEmpty() ? MakeSystemPrintBackend() : MakeSpoolPrintBackend(folder);
        g_spoolFolder = folder;
    }
    return *g_fromEnvironment;
}

// Passing null returns the choice to the environment variable.
void SetPrintBackend(PrintBackend* backend)
{
    g_installed = backend;
}
