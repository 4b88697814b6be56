#pragma once
// The customer editor (Tfrm_Ugyfel) and the field rules it shares with the
// address editor: the town and street lists, the town and district a postal
// code gives, the house number's closing dot and the capitals typed into
// names.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class MemTable;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// --- Rules without widgets -----------------------------------------------------

// What a new customer takes from the calling window's search text: a text
// starting with a digit (or "+" and a digit) is a phone number, kept trimmed;
// anything else is a name with every word capitalised ("kiss anna" gives
// "Kiss Anna"). At most one of the two is set.
struct NewCustomerPreset {
    QString phone;
    QString name;
};
NewCustomerPreset PresetFromSearchText(const QString& text);

// A house number always ends with "." when it is not empty ("12" gives "12.",
// "12." stays); blanks around it are dropped.
QString HouseNumberWithDot(const QString& text);

// The entry of a list equal to the text when letter case is ignored, in the
// entry's own letter case; the text itself when no entry matches.
QString SnapToEntry(const QString& text, const QStringList& entries);

// What leaving the postal code box changes. Only an empty town is filled: with
// the code's town from `irsz`, or defaultTown when the code is unknown; a code
// starting with "1" also gives the Budapest district ("1134" gives "13").
// nullopt when the town is already filled (nothing changes).
struct TownFromCode {
    QString town;
    std::optional<QString> district;   // set only for a Budapest code
};
std::optional<TownFromCode> TownForPostalCode(const QString& code, const QString& currentTown,
                                              const QString& defaultTown);

// The town of new addresses: [AlapErtek] AlapVaros of the workstation.
QString DefaultTown();

// The key typed into a name-like box: a letter a-z at the start of the text,
// or (with wordStarts) after a blank, becomes a capital; anything else is
// returned as typed.
QString CapitalKey(const QString& text, int cursorPosition, const QString& key, bool wordStarts);

// Why the editor refuses to save; empty when the customer may be saved. The
// payment type must name a live row of `fiztip`.
QString CustomerRefusal(const QString& name, const QVariant& paymentType);

// The card number a new customer is offered: the highest one plus 1.
int NextCardNumber();

// The number typed into the discount or bonus box: blanks removed, "," or "."
// as decimal mark, empty reads as 0; nullopt when it is no percent (0 to 100).
std::optional<double> ParsePercent(const QString& text);

// --- Town and street boxes ---------------------------------------------------------

// An editable box offering the towns or the streets already used by customers;
// suggestions pop up as typed and never change the text by themselves.
void SetupTownBox(QComboBox* box);
void SetupStreetBox(QComboBox* box);

// --- Customer editor (Tfrm_Ugyfel) --------------------------------------------------

class Tfrm_Ugyfel : public QDialog {
    Q_OBJECT
public:
    // customer -1 (or below 1): a new customer, preset from the search text of
    // CustomerWindowContext().
    explicit Tfrm_Ugyfel(qint64 customer, QWidget* parent = nullptr);
    ~Tfrm_Ugyfel() override;

    // False when the customer id names no row.
    bool loaded() const { return m_loaded; }
    // The saved customer's id; -1 before a save of a new customer.
    qint64 customer() const { return m_customer; }
    bool isNew() const { return m_new; }

    // OK: checks, writes the row and closes. False (the dialog stays as it is)
    // when a check refuses or the database does.
    bool save();

    // What leaving a box does; the event filter calls them, tests too.
    void postalCodeLeft();
    void houseNumberLeft();
    void townLeft();
    void streetLeft();

    // The buttons.
    void copyNameToBell();
    void pickPostalCode();
    void pickStreet();
    void pickPaymentType();

    QLineEdit* eNev;
    QLineEdit* eKartyaszam;
    QLineEdit* eCegnev;
    QLineEdit* eAdoszam;
    QLineEdit* eTelefon;
    QLineEdit* eEmil;
    QLineEdit* eIrsz;
    QPushButton* bIrsz;
    QComboBox* cbVaros;
    QLineEdit* eKerulet;
    QComboBox* cbUtca;
    QPushButton* bUtca;
    QLineEdit* eHazszam;
    QLineEdit* eAjto;
    QLineEdit* eCsengonev;
    QPushButton* bCsengonev;
    QLineEdit* eMegjegyzes;
    QPlainTextEdit* mBelsoMegjegyzes;
    QLineEdit* eFizTipNev;
    QPushButton* bFizTip;
    QLabel* lKedvezmeny;
    QLineEdit* eKedvezmeny;
    QLabel* lBonusz;
    QLineEdit* eBonusz;
    QCheckBox* cbTiltott;
    QCheckBox* cbMenuzik;
    QCheckBox* cbTejerzekeny;
    QCheckBox* cbGlutenerzekeny;
    QCheckBox* cbGdpr;
    QLineEdit* eMszam;
    QLineEdit* eMertek;
    QLineEdit* eUrendel;
    QLineEdit* eEgyenleg;
    QPushButton* bOk;
    QPushButton* bMegsem;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void loadCopy(qint64 customer);
    void presetNewCopy();
    void showCopy();
    void collect();
    qint64 write();
    QVariant textValue(const QString& field, const QString& text) const;

    MemTable* m_copy;
    qint64 m_customer = -1;
    bool m_new = true;
    bool m_loaded = true;
    bool m_discountsEditable = true;
    int m_offeredCardNumber = 0;
};
