/*
 * Takes a main window action from its catalogue entry to the output. RunCatalogueReport looks the
 * action up, has AskReportPeriod fill the dates by the entry's rule, asks the one further question
 * some actions have, and passes the collected ReportArgs to PrintCatalogueReport. A cancelled
 * question ends the run with nothing printed. ReportAllowed is not called on this path, so the
 * right has to be checked before it.
 */
#include "reports/report_launchers.h"

#include "core/db.h"
#include "core/prompt.h"
#include "core/session.h"
#include "couriers/courier_picker.h"
#include "customers/payment_delivery.h"
#include "ui/ask_dialogs.h"

bool ReportAllowed(PeriodRule rule, const UserRights& rights)
{
    switch (rule) {
    case PeriodRule::Today:
        return rights.nyomtathat || rights.csakmainyomtat;
    case PeriodRule::Month:
    case PeriodRule::Year:
    case PeriodRule::None:
        return rights.nyomtathat;
    case PeriodRule::Day:
    case PeriodRule::Tomorrow:
        return true;
    }
    return false;
}

// from and to are overwritten with today at once, so they are changed even when the user cancels.
// Under the Today rule csakmainyomtat wins over nyomtathat: a user holding both gets today without
// a question.
bool AskReportPeriod(PeriodRule rule, const UserRights& rights, const QDate& today, QDate& from, QDate& to)
{
    from = today;
    to = today;
    switch (rule) {
    case PeriodRule::Today:
        if (rights.csakmainyomtat)
            return true;
        break;
    case PeriodRule::Month:
        // addMonths stays on real dates: from 31 March it gives the last day of February.
        from = today.addMonths(-1);
        break;
    case PeriodRule::Year:
        from = today.addMonths(-12);
        break;
    case PeriodRule::Day:
        break;
    case PeriodRule::None:
        return true;
    case PeriodRule::Tomorrow:
        from = to = today.addDays(1);
        break;
    }
    for (;;) {
        if (!AskPeriod(from, to))
            return false;
        if (from.isValid() && to.isValid() && from <= to)
            return true;
        ShowError(QStringLiteral("Az időszak vége nem lehet korábbi a kezdeténél."));
    }
}

void RunCatalogueReport(const QString& action, qint64 customer, QWidget* parent)
{
    const CatalogueEntry* entry = FindCatalogueEntry(action);
    if (!entry)
        return;
    const Session& session = CurrentSession();
    ReportArgs args;
    if (!AskReportPeriod(entry->rule, session.rights, ServerDate(), args.from, args.to))
        return;
    args.kitchen = session.kitchen;
    if (action == QLatin1String("aNyomUgyfelIdoszak2")) {
        if (customer < 0)
            return;
        args.customer = int(customer);
    } else if (action == QLatin1String("aTop50")) {
        args.limit = 50;
        if (!AskNumber(QStringLiteral("Ügyfelek száma"), QStringLiteral("Hány ügyfelet nyomtassak?"), args.limit))
            return;
    } else if (action == QLatin1String("aNyomFutarSzerint2")) {
        QString name;
        if (!PickCourierWithName(QString(), args.courier, name, parent) || args.courier.isEmpty())
            return;
    } else if (action == QLatin1String("aNyomFiztip2")) {
        const qint64 type = PickPaymentType(-1, true);
        if (type < 0)
            return;
        args.paymentType = int(type);
    }
    PrintCatalogueReport(action, args);
}
