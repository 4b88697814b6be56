#pragma once
// Customers and their delivery addresses: the customer editor, the customer
// picker and the address list with its editor. The weekly menu program uses
// them too; what they need of the calling program's state comes through
// CustomerWindowContext().

#include <QString>
#include <functional>

struct CustomerContext {
    // Text of the calling window's customer search box; a new customer is
    // preset from it (a phone number or a name). Empty function: no preset.
    std::function<QString()> searchText;
};
CustomerContext& CustomerWindowContext();

// Tfrm_Ugyfel. -1 creates a new customer. Returns the saved customer's id
// (for a new one the id the database assigned), or -1 when cancelled.
qint64 EditCustomer(qint64 customer);

// Tfrm_UgyfelValaszt ("Ügyél választás"): every customer, deleted ones too.
// Returns the chosen id or -1.
qint64 PickCustomer(qint64 preselect);

// Asks the deletion password (when one is set) and the confirmation, then
// soft-deletes the customer (recorded in torolnaplo). False when refused or
// not confirmed; a wrong password says "Nem megfelelő jelszó".
bool DeleteCustomerAsked(qint64 customer);

// Tfrm_TorzsCimek: the further delivery addresses of a customer. With
// selectable the window offers "Elfogad" and returns the chosen cimek id;
// otherwise (and on "Bezár", or without a customer) -1.
qint64 ShowAddresses(qint64 customer, bool selectable);
// The address picker of a new order: the customer's own address is put in
// the list (once, as "Alap cím" does) and the list starts on it, so Enter
// sends the order where the customer lives unless another row is chosen.
qint64 PickOrderAddress(qint64 customer);
// The live address row that stands for the customer's own address; -1 when none.
qint64 OwnAddressRow(qint64 customer);

// Tfrm_TorzsCimek_Szerkeszt: -1 adds an address. Returns the saved id or -1.
qint64 EditAddress(qint64 address, qint64 customer);
