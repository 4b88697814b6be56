#pragma once
// Every printed output of the programs goes through one backend: the list of
// installed printers, raw jobs (bytes handed to a printer queue as they are),
// writes to a printer port, and graphic jobs drawn with a QPainter.
//
// The system backend uses the Qt printers for graphic jobs, libcups for raw
// jobs (never a shell command) and device files for ports. The spool backend,
// chosen by the environment variable RAVIO_PRINT_SPOOL=<dir>, prints nothing:
//   <dir>/printers.txt   the installed printers, one name a line; a name
//                        marked "*" in front is the default (else the first),
//                        one marked "!" refuses every job; "#" lines and
//                        empty lines are skipped
//   <dir>/NNNN-raw-<document>.prn     bytes of a raw job
//   <dir>/NNNN-port-<port>.prn        bytes written to a port
//   <dir>/NNNN-graphic-<title>.pdf    a graphic job, with
//   <dir>/NNNN-graphic-<title>.txt    the items drawn (GraphicJob::items)
//   <dir>/jobs.tsv       one line a job: number, kind, printer or port,
//                        document name or title, copies, file name (tabs)
// Every function that fails returns false and says why; nothing is ever
// counted as printed when it was not.

#include <QByteArray>
#include <QPageSize>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class IniFile;

// The caption of every printing error; the reason follows on the next line.
inline const QString kPrintErrorText = QStringLiteral("Hiba nyomtatás közben:");

struct GraphicJobOptions {
    QString printer;                  // empty or not installed: the default printer
    QString title;                    // job title shown by the printer queue
    int copies = 1;
    std::optional<QPageSize> pageSize;
    int resolution = 0;               // dots per inch of the drawing, 0: the device's own
};

// A graphic job: draw on painter(), call newPage() between pages and finish()
// at the end. Texts drawn with drawText() are also kept as items, so the spool
// backend can write what a page holds and tests can compare layouts.
class GraphicJob {
public:
    virtual ~GraphicJob();

    QPagedPaintDevice* device() const { return m_device.get(); }
    QPainter& painter() { return m_painter; }
    QString printerName() const { return m_printerName; }
    int page() const { return m_page; }   // from 1

    bool newPage();
    // Draws the text with its top-left corner at the point (device units) in
    // the painter's current font, and records it.
    void drawText(const QPointF& topLeft, const QString& text);
    // Any other item worth recording (a frame, a picture, a barcode).
    void record(const QString& item);
    QStringList items() const { return m_items; }

    // Ends the document; false with the reason when the output failed.
    bool finish(QString* error);

protected:
    GraphicJob() = default;
    // Takes the device and begins painting on it; false when it cannot be
    // painted on.
    bool begin(std::unique_ptr<QPagedPaintDevice> device, const QString& printerName);
    // Called by finish() after painting ended: false when the output failed.
    virtual bool deviceFinished(QString* error) = 0;
    bool finished() const { return m_finished; }
    void endPainting();

private:
    std::unique_ptr<QPagedPaintDevice> m_device;
    QPainter m_painter;   // after the device: ends before the device goes
    QString m_printerName;
    QStringList m_items;
    int m_page = 1;
    bool m_finished = false;
};

class PrintBackend {
public:
    virtual ~PrintBackend() = default;

    virtual QStringList printerNames() = 0;
    // Empty when there is no printer at all.
    virtual QString defaultPrinterName() = 0;
    bool hasPrinter(const QString& name);

    // One document of raw bytes on the named printer.
    virtual bool rawJob(const QString& printer, const QString& documentName, const QByteArray& data,
                        QString* error) = 0;
    // Writes the bytes to a port ("LPT1"…"LPT3", "COM1"…"COM6", "FILE").
    virtual bool portWrite(const QString& port, const QByteArray& data, QString* error) = 0;
    // A job on the named printer (the default when that is not installed);
    // nullptr with the reason when there is no printer to print on.
    virtual std::unique_ptr<GraphicJob> graphicJob(const GraphicJobOptions& options, QString* error) = 0;
};

// The backend in use: the spool backend while RAVIO_PRINT_SPOOL names a
// folder, else the system's, unless a test installed another.
PrintBackend& Printing();
// Installs a backend (not owned); nullptr goes back to the environment's choice.
void SetPrintBackend(PrintBackend* backend);

std::unique_ptr<PrintBackend> MakeSystemPrintBackend();
std::unique_ptr<PrintBackend> MakeSpoolPrintBackend(const QString& folder);

// --- Ports ------------------------------------------------------------------------

// The port names a printer may be written to.
const QStringList& PrinterPortNames();
// Where a port's bytes go: the value of the port's key in the [PortMap]
// section of the INI (a relative path is taken from the workstation folder),
// else LPTn -> /dev/usb/lp(n-1), COMn -> /dev/ttyS(n-1), FILE -> "FILE" in the
// workstation folder. Empty, with the reason, for a name that is no port.
QString PortTarget(const QString& port, const IniFile& ini, QString* error);
// The same from the workstation INI file.
QString PortTarget(const QString& port, QString* error);
// The baud rate of a COM port: the key <port>Baud of [PortMap] ("COM1Baud=
// 19200"), else 9600. COM ports are opened raw, 8 data bits, no parity, 1
// stop bit. 0, with the reason, for a rate the line cannot run at.
inline constexpr int kDefaultBaudRate = 9600;
int PortBaudRate(const QString& port, const IniFile& ini, QString* error);

// Shows "Hiba nyomtatás közben:" and the reason to the user and writes it to
// the program's log.
void ReportPrintError(const QString& reason);
