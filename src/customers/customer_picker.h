#pragma once
// The customer picker (Tfrm_UgyfelValaszt, "Ügyél választás"): every customer,
// deleted ones too, searched by name, phone or e-mail.

#include "ui/grid_utils.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QLineEdit;
class QStatusBar;
class QTableView;
class QToolBar;
class CustomerPickModel;

// The WHERE condition of the picker for a search text: customers whose name,
// phone or e-mail contains the text as typed ("%" and "_" are wildcards, a
// quote or a backslash matches itself). An empty text shows every customer.
QString CustomerPickCondition(const QString& text);

class Tfrm_UgyfelValaszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_UgyfelValaszt(QWidget* parent = nullptr);

    // Opens the list and positions it on the customer (the first row when missing).
    void openQuery(qint64 customer);
    // Rewrites the WHERE line for the text, reopens and moves to the first row
    // whose sort column begins with it.
    void search(const QString& text);
    // A click on a column title.
    void sortByColumn(int column);

    qint64 currentCustomer() const;   // -1 without a row
    QStringList queryLines() const { return m_lines; }
    int rowCount() const;

    QLineEdit* eKeres;
    QTableView* grid;
    QStatusBar* statusBar;
    QToolBar* toolBar;

    QAction* aKivalaszt;
    QAction* aMegsem;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void reopen(qint64 keepCustomer);
    void fitColumns();
    void selectRow(int row);
    void showPosition();
    void choose();
    void newCustomer();
    void editCustomer();
    void deleteCustomer();
    void runAction(const QString& name, const std::function<void()>& body);
    int fieldColumn(const QString& field) const;

    QStringList m_lines;
    SortState m_sort;
    CustomerPickModel* m_model;
};
