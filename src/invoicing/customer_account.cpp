/*
 * Takes payments into a customer's balance and prints the balance statement. A payment runs from
 * the dialogs in PayIntoBalance() to BookBalancePayment(), which books the cash entry and the
 * balance entry in one transaction. The SQL texts come from separate functions that only build
 * strings. The statement loads the movements into a table in memory and takes its closing figure
 * from the last row, so it depends on the row order set in BalanceStatementSql().
 */
#include "invoicing/customer_account.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/mem_table.h"
#include "core/prompt.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "customers/payment_delivery.h"
#include "report/report_frame.h"
#include "ui/ask_dialogs.h"

#include <QSqlQuery>

// The amount is written with a decimal point because a comma would split it into two arguments:
// 1500,5 would be read as 1500 and 5. The entry code is text and therefore goes through
// SqlQuote().
QString BalanceCashSql(int paymentType, const QString& entryCode, double amount)
{
    return QStringLiteral("SELECT fn_kasszaad(") + QString::number(paymentType) + QStringLiteral(", ")
           + SqlQuote(entryCode) + QStringLiteral(", 1, -1, 1, ") + FloatText(QLatin1Char('.'), amount)
           + QStringLiteral(", 0, -1, '');");
}

QString BalancePaymentSql(qint64 customer, double amount)
{
    return QStringLiteral("CALL sp_befizet(") + QString::number(customer) + QLatin1Char(',')
           + FloatText(QLatin1Char('.'), amount) + QStringLiteral(");");
}

void BookBalancePayment(qint64 customer, int paymentType, double amount)
{
    // The entry code is looked up once, outside the transaction, and a repeated run uses the same
    // one. It is passed on empty when no row matches.
    const QString code = QueryStr(QStringLiteral("SELECT kasszatip_kod FROM kasszatip WHERE kasszatip = ")
                                      + QString::number(Beall().bevforg) + QLatin1Char(';'),
                                  QString());
    // both bookings or neither; run again when another station's booking
    // of the same customer got in the way
    RunTransaction([&] {
        // This block can run more than once, so it should do nothing but database work; a message
        // or a counter in here would be repeated. Each statement's results are drained before the
        // next statement is sent.
        QSqlQuery cash = RunSql(BalanceCashSql(paymentType, code, amount));
        DrainResults(cash);
        QSqlQuery balance = RunSql(BalancePaymentSql(customer, amount));
        DrainResults(balance);
    });
}

// True means the payment was booked. A cancelled dialog, an unknown customer, an amount that is
// not positive and a refusal by the database all give false, while other database errors are
// thrown on.
bool PayIntoBalance(qint64 customer, QWidget* parent)
{
    if (customer <= 0)
        return false;
    QSqlQuery q = RunSql(QStringLiteral("SELECT ugyfel_nev, egyenleg FROM ugyfel WHERE ugyfel = ")
                         + QString::number(customer) + QLatin1Char(';'));
    if (!q.next()) {
        ShowError(QStringLiteral("Ismeretlen ügyfél."), parent);
        return false;
    }
    const QString name = NullToStr(q.value(0));
    // The current balance is the starting value for the amount dialog.
    double amount = NullToFloat(q.value(1));
    // The query is closed before the dialogs open, as they can stay on the screen for a long time.
    q.finish();
    const qint64 paymentType = PickPaymentType(-1, true);
    if (paymentType < 0)
        return false;
    if (!AskNumber(name, QStringLiteral("Befizetés összege"), amount, QString(), kNoUpperLimit))
        return false;
    // Written as a negation so that NaN is refused along with zero and negative amounts; "amount
    // <= 0" would let it through.
    if (!(amount > 0)) {
        ShowError(QStringLiteral("A befizetés összegének nullánál nagyobbnak kell lennie."), parent);
        return false;
    }
    try {
        BookBalancePayment(customer, int(paymentType), amount);
    } catch (const DbError& e) {
        // An empty text means the error is not a refusal meant for the user, so it is rethrown
        // instead of being shown here.
        const QString refusal = RefusalText(e);
        if (refusal.isEmpty())
            throw;
        ShowError(refusal, parent);
        return false;
    }
    return true;
}

// ORDER BY 1 sorts by the first column of the egyenleg table, because egyenleg.* comes first in
// the list. Putting another column in front would change the order of the statement and with it
// the closing balance.
QString BalanceStatementSql(qint64 customer)
{
    return QStringLiteral("SELECT egyenleg.*,ugyfel.ugyfel_nev\nFROM egyenleg\n"
                          " JOIN ugyfel ON (egyenleg.ugyfel=ugyfel.ugyfel)\nWHERE egyenleg.ugyfel=")
           + QString::number(customer) + QStringLiteral("\nORDER BY 1;");
}

ReportOutcome PrintBalanceStatement(qint64 customer)
{
    const QString name = QueryStr(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = ")
                                      + QString::number(customer) + QLatin1Char(';'),
                                  QString());
    // The report keeps only a pointer to rows, so both must live until LaunchReport() returns.
    MemTable rows;
    ReportDefinition report;
    SetupStandardReport(report, QStringLiteral("qrEgyenleg"), QStringLiteral("Egyenleg"), true);
    const QString amount = QStringLiteral("### ### ##0");
    SetReportColumns(report, {
                                 {QStringLiteral("Dátum"), QStringLiteral("datum"), 1.3},
                                 {QStringLiteral("Rendelés"), QStringLiteral("rendeles"), 1.5},
                                 {QStringLiteral("Csökkent"), QStringLiteral("csokkent"), 1.1, Qt::AlignRight, amount},
                                 {QStringLiteral("Növel"), QStringLiteral("novel"), 1.1, Qt::AlignRight, amount},
                                 {QStringLiteral("Záró"), QStringLiteral("zaro"), 1.1, Qt::AlignRight, amount},
                             });
    // a payment has no order
    for (ReportElement& e : report.detail.elements) {
        // The column is found by its field name in the detail band, so this must match the name
        // given in SetReportColumns().
        if (e.text == QLatin1String("rendeles")) {
            e.compute = [](const ReportContext& c) {
                const QVariant v = c.value(QStringLiteral("rendeles"));
                return v.isNull() || NullToStr(v).isEmpty() ? QStringLiteral("Befizetés") : NullToStr(v);
            };
        }
    }
    // the closing balance is the last movement's
    SetReportSummary(report, QStringLiteral("'Egyenleg most:'"));
    // The summary's own element is reused: instead of a total it shows the zaro value of one row.
    if (ReportElement* e = report.summary.find(QStringLiteral("lOsszesen"))) {
        e->kind = ReportElementKind::Field;
        e->text = QStringLiteral("zaro");
        e->compute = [](const ReportContext& c) {
            const MemTable* data = c.report->data;
            // c.last is the index of the last row; when it is negative there is no row to read and
            // the balance is printed as 0. With closing values of 500, 300 and 800 the line shows
            // 800, not their sum.
            const double last = c.last >= 0 ? NullToFloat(data->value(c.last, data->fieldIndex(QStringLiteral("zaro")))) : 0;
            return QStringLiteral("Egyenleg most: ") + FormatFloat(QStringLiteral("### ### ##0"), last).trimmed();
        };
    }
    report.data = &rows;
    ReportLaunch launch;
    launch.sql = BalanceStatementSql(customer);
    launch.setSubtitle = true;
    launch.subtitle = name;
    return LaunchReport(report, rows, launch);
}
