#pragma once
// The workstation's link to its fiscal device: the settings, the dispatch of
// one registration by device kind, the serial cash registers (kinds 1 and 2)
// and the logs. The fiscal printers (kinds 3 and 4) talk their own protocols;
// the program fills their hooks.

#include "fiscal/fiscal_outcome.h"
#include "fiscal/register_settings.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

// The result of one registration: the code ("0": registered), the message,
// and whether the conversation has already shown the failure.
using RegisterResult = FiscalOutcome;

class MolsoftDriver;

class RegisterLink {
public:
    RegisterLink();
    ~RegisterLink();
    RegisterLink(const RegisterLink&) = delete;
    RegisterLink& operator=(const RegisterLink&) = delete;

    RegisterSettings settings;

    // A fiscal printer's conversation: order, storno document number,
    // received amount, cancel flag; fills the result. A refusal's message
    // (e.g. "F999: Kifogyott a papír", "Nincs válasz.") goes into the
    // result; the hand-over shows it once, unless the conversation already
    // did (shown).
    using PrinterProtocol = std::function<void(RegisterLink& link, qint64 order, qint64 storno, double received,
                                               bool cancel, RegisterResult& result)>;
    PrinterProtocol fiscatPrinter;    // kind 3
    PrinterProtocol molsoftPrinter;   // kind 4

    // The Molsoft driver's connection, kept open from one registration to
    // the next.
    MolsoftDriver& molsoftDriver();

    void RegisterOrder(qint64 order, qint64 storno, QString& code, QString& message, double received, bool cancel);
    void RegisterOrder(qint64 order, qint64 storno, RegisterResult& result, double received, bool cancel);

    // A log line into a device log of the workstation folder; nothing while
    // logging is off.
    void Log(const QString& fileName, const QString& text, bool withTime = true) const;

private:
    void RegisterFiscat(qint64 order, double received, RegisterResult& r);
    void RegisterJota(qint64 order, RegisterResult& r);
    std::unique_ptr<MolsoftDriver> m_molsoft;
};

// The device text converted to the bytes the registers read.
QByteArray RegisterBytes(const QString& text);

// The link of this workstation; null while there is none.
RegisterLink* CurrentRegisterLink();
// Creates the link (settings read from the workstation folder) and connects
// the courier hand-over to it; logs "Init". The fiscal printers talk their
// own protocols (printer_protocols.h) unless other ones were set.
RegisterLink& StartRegisterLink(QWidget* parent = nullptr);
void EndRegisterLink();
// Other protocols for the fiscal printers (a test's); every link gets them.
// Empty ones leave that kind without a conversation ("Nincs válasz.").
void SetFiscalPrinterProtocols(RegisterLink::PrinterProtocol fiscat, RegisterLink::PrinterProtocol molsoft);
// Back to the printers' own protocols.
void ResetFiscalPrinterProtocols();
