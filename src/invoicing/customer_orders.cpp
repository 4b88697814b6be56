/*
 * Shows one customer's orders in a list where rows can be marked and then written out together as
 * a collective invoice. The declaration limits the query to the customer; the constructor adds
 * columns, commands and the heading, which carries the period, and only then runs the query.
 * Marking writes to the database rather than to the grid, and invoicing is handed to
 * WriteCollectiveInvoice, so both reload the list afterwards to show the flags and row colours as
 * they now are. The free functions check the customer, ask the period and run the window modally.
 */
#include "invoicing/customer_orders.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/prompt.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/workstation_settings.h"
#include "invoicing/collective_invoice.h"
#include "ui/ask_dialogs.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTableView>

namespace {

const QColor kOrderMarked(0xCC, 0xFF, 0xCC);
const QColor kOrderInvoiced(0xFF, 0xD9, 0xE6);

RowColors CustomerOrderRowColours(const ListQueryModel& model, int row, int column)
{
    // The flags are stored as text: "I" means set, and whatever else the field holds counts as not
    // set.
    const auto flag = [&](const char* field) {
        return NullToStr(model.valueAt(row, model.sourceColumn(QLatin1String(field)))) == QLatin1String("I");
    };
    return CustomerOrderColors(flag("jelolve"), flag("szamlazva"), column);
}

ListWindow::Declaration CustomerOrdersDeclaration(qint64 customer)
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_UgyfelForg");
    d.title = QStringLiteral("Vevő rendelés összesítő");
    d.size = QSize(620, 520);
    d.caption = QStringLiteral(" ");
    d.query = {QStringLiteral("SELECT * FROM vw_ugyfelforg"),
               QStringLiteral("WHERE (ugyfel = ") + QString::number(customer) + QLatin1Char(')'),
               QStringLiteral("ORDER BY rendeles;")};
    d.keyField = QStringLiteral("rendeles");
    d.sortField = QStringLiteral("rendeles");
    d.describedColumnsOnly = true;
    d.searchLocatesOnly = true;
    // One width for each of the five columns that the constructor passes to setFieldColumns, in
    // the same order. They add up to 100, and the same numbers stand there, so change both
    // together.
    d.widths = QStringLiteral("20;25;25;15;15");
    return d;
}

} // namespace

QString CustomerOrdersHeading(const QString& name, const QDate& from, const QDate& to)
{
    return name + QStringLiteral(": ") + from.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" - ")
           + to.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral("  ");
}

RowColors CustomerOrderColors(bool marked, bool invoiced, int column)
{
    if (column == 0)
        return {};
    // Marked is tested before invoiced, so a row with both flags comes out green.
    if (marked)
        return {QColor(), kOrderMarked};
    if (invoiced)
        return {QColor(), kOrderInvoiced};
    return {};
}

Tfrm_UgyfelForg::Tfrm_UgyfelForg(qint64 customer, const QDate& from, const QDate& to, QWidget* parent)
    : ListWindow(CustomerOrdersDeclaration(customer), parent, new RowColouredModel(CustomerOrderRowColours)),
      m_customer(customer)
{
    model()->setFieldColumns({
        {QStringLiteral("rendeles"), {QStringLiteral("Rendelés"), QStringLiteral("20"), QString()}},
        {QStringLiteral("datum"), {QStringLiteral("Dátum"), QStringLiteral("25"), QString()}},
        {QStringLiteral("ar"), {QStringLiteral("Érték"), QStringLiteral("25"), NumberFormatForTag(0, false)}},
        {QStringLiteral("jelolve"), {QStringLiteral("Jelölve"), QStringLiteral("15"), QString()}},
        {QStringLiteral("szamlazva"), {QStringLiteral("Számlázva"), QStringLiteral("15"), QString()}},
    });
    model()->setFlagFields({QStringLiteral("jelolve"), QStringLiteral("szamlazva")});
    aJelol = addCommand({"aJelol", QStringLiteral("Jelöl"), {QKeySequence(Qt::Key_F3)}, [this] { toggleMark(); }});
    aSzamlaz = addCommand({"aSzamlaz", QStringLiteral("Számláz"), {QKeySequence(Qt::Key_F4)}, [this] { invoice(); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    finishLayout();
    const QString name = QueryStr(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = ")
                                      + QString::number(customer) + QLatin1Char(';'),
                                  QString());
    pnlCaption->setText(CustomerOrdersHeading(name, from, to));
    openQuery();
}

QString Tfrm_UgyfelForg::searchCondition(const QString&) const
{
    // The typed text plays no part: this is the declaration's customer filter again, so the
    // condition cannot match another customer's order.
    return QStringLiteral("(ugyfel = ") + QString::number(m_customer) + QLatin1Char(')');
}

void Tfrm_UgyfelForg::toggleMark()
{
    if (!requireCurrent())
        return;
    // Taken before the reload, because the step to the next row is counted from here; on the last
    // row no step follows.
    const int row = grid->currentIndex().row();
    if (currentText(QStringLiteral("szamlazva")) == QLatin1String("I")) {
        ShowError(QStringLiteral("Ez a szállítás már számlázva lett."), this);
        return;
    }
    // The key becomes a number before it enters the statement: "0000101" gives 101, and a text
    // that is no number gives 0.
    const QString order = QString::number(currentKeyValue().toString().toLongLong());
    const bool marked = currentText(QStringLiteral("jelolve")) == QLatin1String("I");
    // the invoiced guard again in the statement: another workstation may have invoiced it
    ExecSql(QStringLiteral("UPDATE rendeles SET jelolve = ") + SqlQuote(marked ? QStringLiteral("N") : QStringLiteral("I"))
            + QStringLiteral(" WHERE rendeles = ") + order + QStringLiteral(" AND szamlazva = 'N';"));
    reopen(currentKeyValue());
    if (row + 1 < rowCount())
        selectRow(row + 1);
}

bool Tfrm_UgyfelForg::invoice()
{
    const CollectiveInvoiceResult result = WriteCollectiveInvoice(m_customer, Workstation().szlaImpMappa);
    // Reloading comes before the result is looked at, so the list is up to date after a failure as
    // well. Without a current row there is no key to return to, hence the empty QVariant.
    reopen(hasCurrent() ? currentKeyValue() : QVariant());
    if (!result.written) {
        ShowError(result.error, this);
        return false;
    }
    ShowInfo(QStringLiteral("A számla fájl elkészült: ") + QDir::toNativeSeparators(result.file), this);
    return true;
}

void ShowCustomerOrders(qint64 customer, const QDate& from, const QDate& to, QWidget* parent)
{
    Tfrm_UgyfelForg window(customer, from, to, parent);
    window.exec();
}

void AskAndShowCustomerOrders(qint64 customer, QWidget* parent)
{
    // A customer number of zero or below ends the call quietly, before the period is asked.
    if (customer <= 0)
        return;
    // The proposal follows the server's date, not this machine's clock. addMonths keeps to the
    // length of the shorter month: 2024-03-31 goes back to 2024-02-29.
    QDate to = ServerDate();
    QDate from = to.addMonths(-1);
    if (!AskPeriod(from, to))
        return;
    ShowCustomerOrders(customer, from, to, parent);
}
