#pragma once
// The customer picker (Tfrm_UgyfelValaszt, "Ügyél választás"): every customer,
// deleted ones too, searched by name, phone or e-mail.

#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QLineEdit;
class QStatusBar;
class QTableView;
class QToolBar;

// The WHERE condition of the picker for a search text: customers whose name,
// phone or e-mail contains the text as typed ("%" and "_" are wildcards, a
// quote or a backslash matches itself). An empty text shows every customer.
QString CustomerPickCondition(const QString& text);

class Tfrm_UgyfelValaszt : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_UgyfelValaszt(QWidget* parent = nullptr);

    // Opens the list and positions it on the customer (the first row when missing).
    void openQuery(qint64 customer) { ListWindow::openQuery(customer); }
    qint64 currentCustomer() const;   // -1 without a row

    QAction* aKivalaszt;
    QAction* aMegsem;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;

protected:
    QString searchCondition(const QString& text) const override { return CustomerPickCondition(text); }
    bool gridEnter() override;

private:
    void choose();
    void newCustomer();
    void editCustomer();
    void deleteCustomer();
};
