#pragma once
// The workstation's link to its fiscal device: the settings, the dispatch of
// one registration by device kind, the serial cash registers (kinds 1 and 2)
// and the logs. The fiscal printers (kinds 3 and 4) talk their own protocols;
// the program fills their hooks.

#include "fiscal/register_settings.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

struct RegisterResult {
    QString code = QStringLiteral("999");   // "0": registered
    QString message;
};

class RegisterLink {
public:
    RegisterSettings settings;

    // A fiscal printer's conversation: order, storno document number,
    // received amount, cancel flag; fills the result. It shows nothing
    // itself: a refusal's message (e.g. "F999: Kifogyott a papír", "Nincs
    // válasz.") goes into the result and the hand-over shows it once.
    using PrinterProtocol = std::function<void(RegisterLink& link, qint64 order, qint64 storno, double received,
                                               bool cancel, RegisterResult& result)>;
    PrinterProtocol fiscatPrinter;    // kind 3
    PrinterProtocol molsoftPrinter;   // kind 4

    void RegisterOrder(qint64 order, qint64 storno, QString& code, QString& message, double received, bool cancel);

    // A log line into a device log of the workstation folder; nothing while
    // logging is off.
    void Log(const QString& fileName, const QString& text, bool withTime = true) const;

private:
    void RegisterFiscat(qint64 order, double received, RegisterResult& r);
    void RegisterJota(qint64 order, RegisterResult& r);
};

// The device text converted to the bytes the registers read.
QByteArray RegisterBytes(const QString& text);

// The link of this workstation; null while there is none.
RegisterLink* CurrentRegisterLink();
// Creates the link (settings read from the workstation folder) and connects
// the courier hand-over to it; logs "Init". The printer hooks of an earlier
// link are kept.
RegisterLink& StartRegisterLink(QWidget* parent = nullptr);
void EndRegisterLink();
// The fiscal printers' protocols the program provides; every link gets them.
void SetFiscalPrinterProtocols(RegisterLink::PrinterProtocol fiscat, RegisterLink::PrinterProtocol molsoft);
