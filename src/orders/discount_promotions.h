#pragma once
// Promotions above an order value (Tfrm_Ajandek): three promotions of the
// settings row, each a price reduction booked with the discount item or a
// gift item added to the order. The database applies them; this window only
// keeps the settings.

#include <QDialog>
#include <QString>
#include <QVector>
#include <array>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

// --- Rules without widgets ----------------------------------------------------

struct Promotion {
    bool on = false;          // vanakcio{n}
    double from = 0;          // ertektol{n}
    double percent = 0;       // akcszaz{n}: 0 for a gift
    QString item;             // kedvcikkszam{n}
};
using Promotions = std::array<Promotion, 3>;

// The three promotions and the discount item (kedvcikk) of the settings row.
Promotions LoadPromotions(QString* discountItem = nullptr);
// Writes the three promotions into the settings row.
void SavePromotions(const Promotions& promotions);
// The promotions (0-based) that reduce the price with an item other than the
// discount item.
QVector<int> PromotionRuleBreaches(const Promotions& promotions, const QString& discountItem);

// --- Tfrm_Ajandek ---------------------------------------------------------------

class Tfrm_Ajandek : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Ajandek(QWidget* parent = nullptr);

    // The promotions as the fields show them.
    Promotions promotions() const;
    // "Ellenőr": reports every breach of the rule and resets its item to the
    // discount item. True when there was none.
    bool check();
    // OK: refused after a breach, else saves, asks for a restart and closes.
    bool save();
    // The item of a promotion, chosen with the picker.
    void pickItem(int n);
    void setItem(int n, const QString& code);

    // Chooses an item: in, the code to preselect; true with the chosen code.
    // The order item picker unless a test replaces it.
    std::function<bool(QString& code)> itemPicker;

    std::array<QDoubleSpinBox*, 3> eErtektol;
    std::array<QDoubleSpinBox*, 3> eSzazalek;
    std::array<QCheckBox*, 3> cbVanAkcio;
    std::array<QLineEdit*, 3> eCikk;          // the item's name
    std::array<QPushButton*, 3> bCikk;
    QPushButton* bEllenor;
    QPushButton* bOk;
    QPushButton* bMegsem;

private:
    // Resets the items that break the rule; returns the breaches.
    QVector<int> enforceRule();

    QString m_discountItem;
    std::array<QString, 3> m_items;
};
