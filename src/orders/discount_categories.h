#pragma once
// Discount categories (kedvkat): the list window that maintains them or
// picks one for an order, and the editor of one row.

#include "customers/payment_delivery.h"

class QDoubleSpinBox;

// "Kedvezmény kategóriák": the shared list pattern over kedvkat, with the
// name and the percent.
class Tfrm_TorzsKedvKat : public CatalogueList {
    Q_OBJECT
public:
    explicit Tfrm_TorzsKedvKat(bool pickMode, QWidget* parent = nullptr);
    // The percent of the current row (0 without one).
    double currentPercent() const;

protected:
    qint64 editRow(qint64 key) override;
    void deleteRow(qint64 key) override;
};

// "Kedvezmény kategória": name and percent; a new row starts at 0 %.
class Tfrm_TorzsKedvKat_Szerkeszt : public CatalogueEditor {
    Q_OBJECT
public:
    explicit Tfrm_TorzsKedvKat_Szerkeszt(qint64 key, QWidget* parent = nullptr);

    QLineEdit* eNev;
    QDoubleSpinBox* eSzazalek;

protected:
    QString check() override;
    qint64 write() override;
};

// The editor on key, -1 for a new category. Returns the saved key or -1.
qint64 EditDiscountCategory(qint64 key);
