#pragma once
// The order view (Tfrm_Megnez, "Rendelés"): the lines of one order with their
// total, read-only, with the reprint buttons. The dispatch station uses it too.

#include <QDialog>
#include "core/mem_table.h"
#include <functional>

class QLabel;
class QPushButton;
class QTableView;

// The lines of sp_nezeget, read into memory so the procedure's results are
// drained at once; the row whose sor is 999 is the total.
class OrderViewModel : public MemTable {
    Q_OBJECT
public:
    using MemTable::MemTable;
    void load(qint64 order);
    QVariant data(const QModelIndex& index, int role) const override;
    bool isTotalRow(int row) const;
};

class Tfrm_Megnez : public QDialog {
    Q_OBJECT
public:
    // printKitchen / printReceipt: the reprints of the order; empty hides the button.
    Tfrm_Megnez(qint64 order, std::function<void(qint64)> printKitchen, std::function<void(qint64)> printReceipt,
                QWidget* parent = nullptr);
    QTableView* grid;
    OrderViewModel* model;
    QPushButton* bKonyha;
    QPushButton* bFogyasztas;
    QPushButton* bBezar;
    QLabel* statusLine;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sizeColumns();
    qint64 m_order;
};

void ShowOrder(qint64 order, std::function<void(qint64)> printKitchen = {}, std::function<void(qint64)> printReceipt = {},
               QWidget* parent = nullptr);
// The board's "Megnéz": the view with the workstation's prints of the order
// ("Konyha": the kitchen tickets, "Fogyasztási lista": the receipt, both
// straight to the printer).
void ShowOrderWithPrints(qint64 order, QWidget* parent = nullptr);
