#pragma once
// The settlement dialog (Tfrm_FutarSzamol_Szerkeszt, "Futár elszámolás"):
// the courier's totals, the fees typed in, the amount to hand in recomputed
// whenever a field is left, and the bonus voucher box.

#include "couriers/settlement.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class Tfrm_FutarSzamol_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    Tfrm_FutarSzamol_Szerkeszt(const SettlementRow& row, QWidget* parent = nullptr);

    // The row with the typed values (valid after accept()).
    const SettlementRow& row() const { return m_row; }
    // Reads the editable fields and shows the amount to hand in; false (and
    // the amount unchanged) when a field holds no number.
    bool recompute();
    // The button beside "Km".
    void applyKm();
    // Enter in the voucher box.
    void redeemVoucher();
    // OK: refuses a field that holds no number, else closes with the row.
    void accept() override;

    // Redeems a voucher code; RedeemBonusVoucher unless a test replaces it.
    std::function<bool(const QString& code)> redeem;

    QLineEdit* eKod;
    QLineEdit* eFutar;
    QLineEdit* eDatum;
    QLineEdit* eForgalom;
    QLineEdit* eForgalom2;
    QLineEdit* eCimek;
    QLabel* lLeadando;
    QLineEdit* eNapidij;
    QLineEdit* eKiszallas;
    QLineEdit* eFoodpanda;
    QLineEdit* eKm;
    QPushButton* bKm;
    QLineEdit* eCimpenz;
    QLineEdit* eExtraCimpenz;
    QLineEdit* eJegy;
    QPushButton* bOk;
    QPushButton* bMegsem;
    QLineEdit* eBonusz;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The typed values into m_row; the caption of the first bad field otherwise.
    bool readFields(QString* badField);

    SettlementRow m_row;
};

// Runs the dialog on the row; true on OK (the row then holds the typed values).
bool EditSettlement(SettlementRow& row, QWidget* parent = nullptr);
