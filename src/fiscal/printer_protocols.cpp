/*
 * Carries an order from the database to a fiscal printer and the printer's document number back.
 * RegisterOnFiscat and RegisterOnMolsoft follow the same path: read the rows, turn the stored
 * settings into the printer's own, hold the conversation, and on success call a second procedure
 * with the number. Both fit RegisterLink::PrinterProtocol and are the link's default hooks. The
 * outcome travels in the caller's result, and a failure to store the number leaves that result
 * untouched.
 */
#include "fiscal/printer_protocols.h"

#include "core/db.h"
#include "core/prompt.h"
#include "core/sql_text.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace {

// The query must stand on a row. A NULL, or a column the procedure does not return, reads as empty
// text instead of stopping the registration.
QString Text(const QSqlQuery& q, const char* column)
{
    return q.value(QString::fromLatin1(column)).toString();
}

// NULL, a missing column and text that is not a number all read as 0, so an amount of 0 does not
// prove that the database held one.
double Number(const QSqlQuery& q, const char* column)
{
    return q.value(QString::fromLatin1(column)).toDouble();
}

// The printer has printed the receipt: its number is kept for the order. A
// failure to keep it must not undo the hand-over of a receipt already
// printed (a second try would print a second receipt), so it is logged and
// shown, and the registration stands.
void KeepReceiptNumber(const RegisterLink& link, const QString& call, qint64 order)
{
    // The exception must end here: result already says registered, and passing the error on would
    // make the order look unprinted.
    try {
        ExecSql(call);
    } catch (const std::exception& e) {
        const QString why = QString::fromUtf8(e.what());
        // The log line is written only while logging is on, but the warning appears either way, so
        // the user learns that the number is missing.
        link.Log(QStringLiteral("Penztargep.log"),
                 QStringLiteral("*** HIBA *** Biz: ") + QString::number(order) + QStringLiteral(", Mess: ") + why);
        ShowWarning(QStringLiteral("A nyugta elkészült, de a nyugta száma nem menthető: ") + why);
    }
}

}   // namespace

// The order of the rows matters: RegisterFiscatReceipt takes the buyer, comment and payment from
// the first and prints the sale lines in this sequence. No rows gives an empty list, which it
// refuses before sending a command.
QVector<FiscatRow> ReadFiscatRows(qint64 order, qint64 storno)
{
    QVector<FiscatRow> rows;
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_fiscatsuper(%1, %2);").arg(order).arg(storno));
    while (q.next()) {
        FiscatRow r;
        r.szamlazni = Text(q, "szamlazni");
        r.ugyfel_nev = Text(q, "ugyfel_nev");
        r.szla_irsz = Text(q, "szla_irsz");
        r.szla_varos = Text(q, "szla_varos");
        r.szla_cim = Text(q, "szla_cim");
        r.szla_kozterulet = Text(q, "szla_kozterulet");
        r.szla_hazszam = Text(q, "szla_hazszam");
        r.adoszam = Text(q, "adoszam");
        r.cikkszam_nev = Text(q, "cikkszam_nev");
        r.mert = Text(q, "mert");
        r.afabetu = Text(q, "afabetu");
        r.brutto = Number(q, "brutto");
        r.db = Number(q, "db");
        r.kedvezmeny = Number(q, "kedvezmeny");
        r.sormegj = Text(q, "sormegj");
        r.megjegyzes = Text(q, "megjegyzes");
        r.fiztip1 = Text(q, "fiztip1");
        r.fiztip1osszeg = Number(q, "fiztip1osszeg");
        r.fiztip2 = Text(q, "fiztip2");
        rows << r;
    }
    // A CALL can leave further results behind its rows. They are cleared before the connection is
    // given its next statement.
    DrainResults(q);
    return rows;
}

// Works like ReadFiscatRows, with the cancel flag passed to the procedure as a quoted 'I' or 'N'.
QVector<MolsoftRow> ReadMolsoftRows(qint64 order, qint64 storno, bool cancel)
{
    QVector<MolsoftRow> rows;
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_molsoft(%1, %2, %3);")
                             .arg(order)
                             .arg(storno)
                             .arg(SqlQuote(cancel ? QStringLiteral("I") : QStringLiteral("N"))));
    while (q.next()) {
        // A new row each time, so no value of the previous record carries over. Fields and columns
        // share their names; renaming a column in the procedure alone would leave the field empty
        // or 0.
        MolsoftRow r;
        r.Command = Text(q, "Command");
        r.customer_Name = Text(q, "customer_Name");
        r.customer_ZipCode = Text(q, "customer_ZipCode");
        r.customer_City = Text(q, "customer_City");
        r.customer_StreetName = Text(q, "customer_StreetName");
        r.customer_StreetState = Text(q, "customer_StreetState");
        r.customer_HouseNumber = Text(q, "customer_HouseNumber");
        r.customer_TaxNumber = Text(q, "customer_TaxNumber");
        r.ezkedvezmeny = Text(q, "ezkedvezmeny");
        r.SellItem_ItemType = Text(q, "SellItem_ItemType");
        r.SellItem_ItemName = Text(q, "SellItem_ItemName");
        r.SellItem_ItemNumber = Text(q, "SellItem_ItemNumber");
        r.SellItem_VAT = Text(q, "SellItem_VAT");
        r.SellItem_VatCat = Text(q, "SellItem_VatCat");
        r.SellItem_UnitName = Text(q, "SellItem_UnitName");
        r.SellItem_UnitPrice = Number(q, "SellItem_UnitPrice");
        r.SellItem_Quantity = Number(q, "SellItem_Quantity");
        r.SellItem_TotalValue = Number(q, "SellItem_TotalValue");
        r.SellItem_Comment = Text(q, "SellItem_Comment");
        r.discounts = Number(q, "discounts");
        r.Payment_type = Text(q, "Payment_type");
        r.Payment_name = Text(q, "Payment_name");
        r.Payment_amount = Number(q, "Payment_amount");
        r.Payment_rate = Number(q, "Payment_rate");
        r.Payment_amountHome = Number(q, "Payment_amountHome");
        r.Payment_type2 = Text(q, "Payment_type2");
        r.Payment_name2 = Text(q, "Payment_name2");
        r.Payment_amount2 = Number(q, "Payment_amount2");
        r.Payment_rate2 = Number(q, "Payment_rate2");
        r.Payment_amountHome2 = Number(q, "Payment_amountHome2");
        r.vat = Text(q, "vat");
        r.comments = Text(q, "comments");
        r.NAVCode = Text(q, "NAVCode");
        r.Original_Date = Text(q, "Original_Date");
        r.Original_DocNumber = Text(q, "Original_DocNumber");
        rows << r;
    }
    DrainResults(q);
    return rows;
}

FiscatSettings FiscatSettingsOf(const RegisterSettings& s)
{
    FiscatSettings f;
    const QUrl url(s.fiscatLnk.trimmed());
    // A link that is empty or written without a scheme has no host. The default host, port and
    // path then stay together, never mixed with parts of the link.
    if (url.isValid() && !url.host().isEmpty()) {
        f.host = url.host();
        // A link without a port gets 15000, not the usual HTTP port.
        f.port = quint16(url.port(15000));
        // The path goes into the request line as it is, so it must stay encoded: a bare space
        // there would end it early. A link without a path keeps "/Request".
        const QString path = url.path(QUrl::FullyEncoded);
        if (!path.isEmpty())
            f.path = path;
    }
    // valaszIdo is in seconds and the settings count milliseconds: 30 becomes 30000. It replaces
    // the default FiscalAnswerTimeoutMs.
    f.timeoutMs = s.valaszIdo * 1000;
    f.logging = s.penztarGepLog;
    return f;
}

// Host and port are stored separately here, so nothing is parsed and no default steps in. The port
// has to fit into 16 bits.
MolsoftSettings MolsoftSettingsOf(const RegisterSettings& s)
{
    MolsoftSettings m;
    m.host = s.molsoftHost;
    m.port = quint16(s.molsoftPort);
    m.timeoutMs = s.valaszIdo * 1000;
    m.logging = s.penztarGepLog;
    return m;
}

// The cancel flag has no name because it is not used: RegisterOrder does not pass cancellations on
// to kind 3.
void RegisterOnFiscat(RegisterLink& link, qint64 order, qint64 storno, double received, bool,
                      RegisterResult& result)
{
    const QVector<FiscatRow> rows = ReadFiscatRows(order, storno);
    result = RegisterFiscatReceipt(FiscatSettingsOf(link.settings), rows, order, QString::number(storno), received);
    // Both numbers are filled in by a single arg call. Chained calls would search the first number
    // again, and a "%3" inside it would be taken for a placeholder.
    if (result.ok())
        KeepReceiptNumber(link, QStringLiteral("CALL sp_fiscat_kesz(%1,%2,%3);")
                              .arg(order)
                              .arg(SqlQuote(result.documentNo), SqlQuote(result.documentNo2)),
                          order);
}

void RegisterOnMolsoft(RegisterLink& link, qint64 order, qint64 storno, double received, bool cancel,
                       RegisterResult& result)
{
    const QVector<MolsoftRow> rows = ReadMolsoftRows(order, storno, cancel);
    // The driver belongs to the link, so successive registrations share its connection. Unlike on
    // the Fiscat path, cancel is passed on.
    result = RegisterMolsoftDocument(link.molsoftDriver(), MolsoftSettingsOf(link.settings), rows, order,
                                     QString::number(storno), received, cancel);
    // Runs for cancellations as well. Only documentNo is stored, since this printer gives a single
    // number.
    if (result.ok())
        KeepReceiptNumber(link, QStringLiteral("CALL sp_molsoft_kesz(%1,%2);").arg(order).arg(SqlQuote(result.documentNo)),
                          order);
}
