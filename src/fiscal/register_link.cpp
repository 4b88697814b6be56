/*
 * Owns the workstation's one register link and routes each registration to the device kind in its
 * settings. StartRegisterLink loads the settings, copies in the printer hooks and points the
 * courier hand-over's send at the link; EndRegisterLink undoes this. RegisterOrder then writes to
 * a serial register itself or calls a printer hook. Each route reports through the same
 * RegisterResult, where "0" alone means registered. The hooks are also kept outside the link, so a
 * choice of protocols outlasts it.
 */
#include "fiscal/register_link.h"

#include "core/db.h"
#include "core/sql_text.h"
#include "core/prompt.h"
#include "core/text_util.h"
#include "core/workstation.h"
#include "core/device_conversation.h"
#include "couriers/fiscal_register.h"
#include "fiscal/printer_protocols.h"
#include "fiscal/serial_register.h"

#include <QSqlQuery>
#include <QTextCodec>

namespace {

// Built at the first call, which avoids any dependence on the order of static initialisation. It
// holds null before the start and after the end.
std::unique_ptr<RegisterLink>& LinkSlot()
{
    static std::unique_ptr<RegisterLink> link;
    return link;
}

// Starts with the printer's real protocol. Later links copy whatever stands here.
RegisterLink::PrinterProtocol& FiscatProtocolSlot()
{
    static RegisterLink::PrinterProtocol p = RegisterOnFiscat;
    return p;
}

RegisterLink::PrinterProtocol& MolsoftProtocolSlot()
{
    static RegisterLink::PrinterProtocol p = RegisterOnMolsoft;
    return p;
}

// The pause after each row of a Micra Jota register.
constexpr int kJotaRowPauseMs = 500;

}   // namespace

QByteArray RegisterBytes(const QString& text)
{
    // Windows-1250 has the Hungarian ő and ű, which Latin-1 lacks. The fallback keeps the text
    // going when Qt does not know the codec, but loses those letters.
    if (QTextCodec* codec = QTextCodec::codecForName("Windows-1250"))
        return codec->fromUnicode(text);
    return text.toLatin1();
}

// Constructor and destructor are defined here because the header only declares MolsoftDriver, and
// unique_ptr needs the full type to delete it.
RegisterLink::RegisterLink() = default;
RegisterLink::~RegisterLink() = default;

// Created at first use, so a link that never speaks to a Molsoft printer has no driver. The
// reference is valid as long as the link lives.
MolsoftDriver& RegisterLink::molsoftDriver()
{
    if (!m_molsoft)
        m_molsoft = std::make_unique<MolsoftDriver>();
    return *m_molsoft;
}

void RegisterLink::Log(const QString& fileName, const QString& text, bool withTime) const
{
    if (settings.penztarGepLog)
        AppendLogLine(text, fileName, withTime);
}

// For callers that need just the code and text; the document numbers and the shown flag are
// dropped.
void RegisterLink::RegisterOrder(qint64 order, qint64 storno, QString& code, QString& message, double received,
                                 bool cancel)
{
    RegisterResult r;
    RegisterOrder(order, storno, r, received, cancel);
    code = r.code;
    message = r.message;
}

void RegisterLink::RegisterOrder(qint64 order, qint64 storno, RegisterResult& result, double received, bool cancel)
{
    RegisterResult& r = result;
    // Clears what the caller's result held before, giving code "999" and no message. A route that
    // does nothing therefore reports a failure.
    r = RegisterResult();
    const int kind = settings.penztargepTipus;
    // Kind 0 has no device to speak to, so the order counts as registered at once.
    if (kind == 0) {
        r.code = QStringLiteral("0");
        return;
    }
    const DeviceConversation conversation;
    // Only kind 4 handles a cancellation. For the other kinds, and for unknown ones, no branch
    // runs and the result stays "999" with an empty message.
    if (kind == 1 && !cancel)
        RegisterFiscat(order, received, r);
    else if (kind == 2 && !cancel)
        RegisterJota(order, r);
    else if (kind == 3 && !cancel) {
        // Calling an empty std::function would throw, so a missing hook is reported as no answer.
        if (fiscatPrinter)
            fiscatPrinter(*this, order, storno, received, cancel, r);
        else
            r.message = QStringLiteral("Nincs válasz.");
    } else if (kind == 4) {
        if (molsoftPrinter)
            molsoftPrinter(*this, order, storno, received, cancel, r);
        else
            r.message = QStringLiteral("Nincs válasz.");
    }
}

void RegisterLink::RegisterFiscat(qint64 order, double received, RegisterResult& r)
{
    // The database composes the complete device text. The amount needs '.' as its decimal sign,
    // since a comma would split it into two arguments of the SQL call.
    const QString text = QueryStr(QStringLiteral("SELECT fn_fiscat(%1, %2, %3);")
                                      .arg(order)
                                      .arg(SqlQuote(settings.fiscPgepFiztipkuld ? QStringLiteral("I") : QStringLiteral("N")))
                                      .arg(FloatText(u'.', received)),
                                  QString());
    // Written before the check, so an empty text leaves a trace as well. Order 123 appears as
    // "0000123: ".
    Log(QStringLiteral("FiscatPGep.log"), ZeroPad(order, 7, u'0') + QStringLiteral(": ") + text, false);
    r.code = QStringLiteral("0");
    if (text.isEmpty()) {
        r.code = QStringLiteral("999");
        r.message = QStringLiteral("Érvénytelen adat, fn_fiscat üres.");
        return;
    }
    // The text goes out as a single row, so no pause is needed.
    if (!WriteSerialRows(settings.serial, {RegisterBytes(text)}, 0)) {
        r.code = QStringLiteral("999");
        r.message = QStringLiteral("Soros port hiba.");
    }
}

void RegisterLink::RegisterJota(qint64 order, RegisterResult& r)
{
    // every row is read before the register is spoken to
    QStringList rows;
    {
        // The inner block ends the query before the slow serial part: with 500 ms after each row,
        // ten rows take about five seconds.
        QSqlQuery q = RunSql(QStringLiteral("CALL sp_jota(%1, %2);")
                                 .arg(order)
                                 .arg(SqlQuote(settings.jotaOsszegzo ? QStringLiteral("I") : QStringLiteral("N"))));
        while (q.next())
            rows << q.value(QStringLiteral("str")).toString();
        DrainResults(q);
    }
    r.code = QStringLiteral("0");
    QList<QByteArray> bytes;
    for (const QString& row : rows) {
        Log(QStringLiteral("JotaPgep.log"), row);
        bytes << RegisterBytes(row);
    }
    // Success was assumed above and is taken back only by this callback; the return value is not
    // used. The text is the same whichever row failed.
    WriteSerialRows(settings.serial, bytes, kJotaRowPauseMs, [&](int) {
        r.code = QStringLiteral("999");
        r.message = QStringLiteral("Soros port hiba.");
        Log(QStringLiteral("JotaPgep.log"), r.code + QStringLiteral(": ") + r.message);
    });
}

RegisterLink* CurrentRegisterLink()
{
    return LinkSlot().get();
}

void ResetFiscalPrinterProtocols()
{
    SetFiscalPrinterProtocols(RegisterOnFiscat, RegisterOnMolsoft);
}

void SetFiscalPrinterProtocols(RegisterLink::PrinterProtocol fiscat, RegisterLink::PrinterProtocol molsoft)
{
    // The slots are set before the live link copies them, so the current link and later ones use
    // the same protocols.
    FiscatProtocolSlot() = std::move(fiscat);
    MolsoftProtocolSlot() = std::move(molsoft);
    if (RegisterLink* link = CurrentRegisterLink()) {
        link->fiscatPrinter = FiscatProtocolSlot();
        link->molsoftPrinter = MolsoftProtocolSlot();
    }
}

RegisterLink& StartRegisterLink(QWidget*)
{
    auto& slot = LinkSlot();
    // A second start destroys the earlier link with its Molsoft driver, so references to the old
    // link must not be kept.
    slot = std::make_unique<RegisterLink>();
    slot->settings = LoadRegisterSettings();
    slot->fiscatPrinter = FiscatProtocolSlot();
    slot->molsoftPrinter = MolsoftProtocolSlot();
    slot->Log(QStringLiteral("Penztargep.log"), QStringLiteral("Init"));
    // The link is looked up at each call instead of being captured, so the handler cannot hold on
    // to one that was replaced or ended.
    FiscalRegister().send = [](qint64 order) {
        RegisterLink* link = CurrentRegisterLink();
        if (!link)
            return QStringLiteral("999");
        RegisterResult r;
        // The hand-over passes no storno document (-1), no amount (0) and no cancellation.
        link->RegisterOrder(order, -1, r, 0, false);
        // a fiscal printer's refusal stops the hand-over: the user sees why, once
        const int kind = link->settings.penztargepTipus;
        // Kinds 1 and 2 show nothing here and only return their code.
        if ((kind == 3 || kind == 4) && r.code != QLatin1String("0") && !r.shown)
            ShowError(r.message.isEmpty() ? QStringLiteral("Nincs válasz.") : r.message);
        return r.code;
    };
    return *slot;
}

void EndRegisterLink()
{
    LinkSlot().reset();
    FiscalRegister().send = nullptr;
}
