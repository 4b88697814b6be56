/*
 * Opens the customer and address windows as modal dialogs and hands their outcome back as a plain
 * id. Each of these functions starts its result at -1 and changes it only after the dialog was
 * accepted, so a cancelled window and a refused call look the same to the caller. The work runs
 * inside RunAction under the window's name, except for the deletion, which asks its questions and
 * then marks the row directly. PickOrderAddress also prepares the address list in the database
 * before it shows it.
 */
#include "customers/customer_windows.h"

#include "core/db.h"
#include "core/error_handler.h"
#include "core/password.h"
#include "core/prompt.h"
#include "core/settings.h"
#include "core/translate.h"
#include "customers/customer_addresses.h"
#include "customers/customer_edit.h"
#include "customers/customer_picker.h"
#include "ui/common_texts.h"

namespace {


} // namespace

// The one instance is created on the first call and shared by the whole program; callers get a
// reference, so setting searchText here changes it for everyone.
CustomerContext& CustomerWindowContext()
{
    static CustomerContext context;
    return context;
}

qint64 EditCustomer(qint64 customer)
{
    qint64 result = -1;
    RunAction(QStringLiteral("frm_Ugyfel"), QStringLiteral("EditCustomer"), [&] {
        Tfrm_Ugyfel dialog(customer);
        // A customer that could not be loaded is reported before exec(), so an empty editor is
        // never shown for it.
        if (!dialog.loaded()) {
            ShowErrorTr(kNoRowText);
            return;
        }
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.customer();
    });
    return result;
}

qint64 PickCustomer(qint64 preselect)
{
    qint64 result = -1;
    RunAction(QStringLiteral("frm_UgyfelValaszt"), QStringLiteral("PickCustomer"), [&] {
        Tfrm_UgyfelValaszt window;
        window.openQuery(preselect);
        // The id is read while the window still exists; it can be -1 even after an accept if the
        // list has no current row.
        if (window.exec() == QDialog::Accepted)
            result = window.currentCustomer();
    });
    return result;
}

bool DeleteCustomerAsked(qint64 customer)
{
    if (customer < 1)
        return false;
    // An empty stored password skips the password step, but the confirmation below is still asked.
    // Cancelling the password box ends quietly, while a wrong password gives a message.
    const QString stored = Beall().toroljelszo;
    if (!stored.isEmpty()) {
        QString typed;
        if (!InputMasked(QStringLiteral("Jelszó megadás"), QStringLiteral("Add meg a jelszót"), QString(), typed,
                         QLatin1Char('*')))
            return false;
        if (!DeletionPasswordMatches(stored, typed)) {
            ShowErrorTr(QStringLiteral("Nem megfelelő jelszó"));
            return false;
        }
    }
    if (!AskToDiscardTr(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés")))
        return false;
    SoftDeleteById(QStringLiteral("ugyfel"), customer);
    return true;
}

qint64 ShowAddresses(qint64 customer, bool selectable)
{
    if (customer < 1)
        return -1;
    qint64 result = -1;
    RunAction(QStringLiteral("frm_TorzsCimek"), QStringLiteral("ShowAddresses"), [&] {
        Tfrm_TorzsCimek window(customer, selectable);
        window.openQuery(-1);
        // Without selectable an accepted window still gives -1, so a caller that only shows the
        // list never receives an id.
        if (window.exec() == QDialog::Accepted && selectable)
            result = window.currentAddress();
    });
    return result;
}

qint64 OwnAddressRow(qint64 customer)
{
    // the same comparison as the procedure that copies the own address
    const auto same = [](const char* column) {
        // NULL, an empty text and blanks count as the same: a NULL cim_ajto on one side equals ' '
        // on the other. The single arg() fills both places of %1.
        return QStringLiteral("TRIM(COALESCE(c.%1, '')) = TRIM(COALESCE(u.%1, ''))").arg(QLatin1String(column));
    };
    QStringList conditions;
    for (const char* column : {"cim_irsz", "cim_varos", "cim_kerulet", "cim_cim", "cim_hazszam", "cim_ajto"})
        conditions << same(column);
    // All six address parts must agree. If several live rows do, the lowest cimek is taken, so the
    // answer stays the same from call to call.
    const QVariant row = QueryValue(QStringLiteral("SELECT c.cimek FROM cimek c JOIN ugyfel u ON u.ugyfel = c.ugyfel"
                                                   " WHERE c.ugyfel = %1 AND c.torolve = 'N' AND ")
                                        .arg(customer)
                                    + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY c.cimek LIMIT 1;"));
    return row.isValid() && !row.isNull() ? row.toLongLong() : -1;
}

qint64 PickOrderAddress(qint64 customer)
{
    if (customer < 1)
        return -1;
    qint64 result = -1;
    RunAction(QStringLiteral("frm_TorzsCimek"), QStringLiteral("PickOrderAddress"), [&] {
        // This has to run before OwnAddressRow below, which can only find the customer's own
        // address once it is in the list.
        ExecSql(QStringLiteral("CALL sp_alapcimhozza(") + QString::number(customer) + QStringLiteral(");"));
        Tfrm_TorzsCimek window(customer, true);
        window.openQuery(OwnAddressRow(customer));
        if (window.exec() == QDialog::Accepted)
            result = window.currentAddress();
    });
    return result;
}

qint64 EditAddress(qint64 address, qint64 customer)
{
    // One of the two ids is enough: an existing address is edited by its own id, while a new one
    // needs the customer it belongs to.
    if (address < 1 && customer < 1)
        return -1;
    qint64 result = -1;
    RunAction(QStringLiteral("frm_TorzsCimek_Szerkeszt"), QStringLiteral("EditAddress"), [&] {
        Tfrm_TorzsCimek_Szerkeszt dialog(address, customer);
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.address();
    });
    return result;
}
