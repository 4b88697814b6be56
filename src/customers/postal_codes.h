#pragma once
// Delivery areas: postal codes (`irsz`) with their town, the delivery fee the
// guest pays and the address money the courier gets, and the streets (`utca`)
// recorded under a code. The postal code window doubles as the customer
// editor's picker; the street picker serves the customer editor and the
// weekly menu program.

#include "ui/list_window.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSqlQueryModel;
class QStatusBar;
class QTableView;
class QToolBar;

// --- Decisions without widgets -------------------------------------------------

struct PostalInfo {
    QString town;          // irsz.varos
    QString district;      // BudapestDistrict(code); empty outside Budapest
    double fee = 0;        // irsz.kiszdij, paid by the guest
    double addressMoney = 0;   // irsz.cimpenz, paid to the courier
};

// The Budapest district of a postal code: its second and third characters when
// the code begins with "1" ("1134" gives "13"), otherwise empty.
QString BudapestDistrict(const QString& code);
// The row of a postal code; nullopt when no row has that code (the caller
// keeps its default town then). The code is matched as typed, after trimming.
std::optional<PostalInfo> PostalLookup(const QString& code);

// WHERE condition of the postal code list for a search text:
// "(1=1)" followed by the LIKE filter over irsz and varos.
QString PostalCodeSearchCondition(const QString& text);
// WHERE condition of the street picker: the name filter, restricted to the
// code when one is given; without a search text only the code (or "(utca>0)").
QString StreetSearchCondition(const QString& text, const QString& code);

// --- Postal code window (Tfrm_TorzsIrsz) ---------------------------------------

class Tfrm_TorzsIrsz : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_TorzsIrsz(bool pickMode, QWidget* parent = nullptr);

    // Opens the list and positions it on the code (the first row when missing).
    void openQuery(const QString& code) { ListWindow::openQuery(code); }
    // Moves the street grid to the first street whose name begins with text.
    void locateStreet(const QString& text);

    int currentId() const;             // -1 without a row
    QString currentCode() const;
    QString currentTown() const;
    int currentStreet() const;         // -1 without a street
    // The column a search text is looked for in (the last title clicked).
    QString searchColumn() const { return sortColumn(); }

    QLineEdit* eUtcaKeres;
    QTableView* gridUtca;

    QAction* aElfogad;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aBezar;
    QAction* aUjUtca;
    QAction* aSzerkesztUtca;
    QAction* aTorolUtca;

protected:
    QString searchCondition(const QString& text) const override { return PostalCodeSearchCondition(text); }
    void currentRowChanged() override;
    bool gridEnter() override;
    bool searchEnter() override;
    bool startsSearch(const QKeyEvent* key) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshStreets(int keepStreet);
    bool allowed();
    void newCode();
    void editCode();
    void deleteCode();
    void editStreet(bool newStreet);
    void deleteStreet();
    void acceptCurrent();

    bool m_pickMode;
    QString m_shownStreetsCode;
    bool m_streetsShown = false;
    QSqlQueryModel* m_streets;
};

// --- Postal code dialog (Tfrm_TorzsIrsz_Szerkeszt) -----------------------------

class Tfrm_TorzsIrsz_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    // id -1 appends a new row (fees 0, kitchen 1); an id without a row too.
    explicit Tfrm_TorzsIrsz_Szerkeszt(int id, QWidget* parent = nullptr);

    // Writes the row. On failure shows "Hiányos, vagy hibás adatmegadás" with
    // the reason and returns false; the dialog stays as it was.
    bool post();
    int id() const { return m_id; }

    QLineEdit* eIrsz;
    QLineEdit* eVaros;
    QDoubleSpinBox* eKiszdij;
    QDoubleSpinBox* eCimpenz;
    QLineEdit* eRaktar;
    QPushButton* bOk;
    QPushButton* bMegsem;

private:
    int m_id;
    int m_raktar = 1;
};

// --- Street dialog (Tfrm_Utca_Szerkeszt) ---------------------------------------

class Tfrm_Utca_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    // street -1 appends a row with the code and town, house numbers 1..9999.
    Tfrm_Utca_Szerkeszt(int street, const QString& code, const QString& town, QWidget* parent = nullptr);

    // Same contract as the postal code dialog's post().
    bool post();
    int street() const { return m_street; }

    QLineEdit* eUtcaNev;
    QSpinBox* eHazszamtol;
    QSpinBox* eHazszamig;
    QLineEdit* eVaros;
    QLineEdit* eIrsz;
    QPushButton* bOk;
    QPushButton* bMegsem;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_street;
};

// --- Street picker (Tfrm_Utca) -------------------------------------------------

class Tfrm_Utca : public ListWindow {
    Q_OBJECT
public:
    // code empty: every street; otherwise only that code's streets.
    explicit Tfrm_Utca(const QString& code, QWidget* parent = nullptr);

    void openQuery(int street) { ListWindow::openQuery(street); }
    int currentStreet() const;         // -1 without a row

    QPushButton* bKivalaszt;
    QPushButton* bMegsem;

protected:
    QString searchCondition(const QString& text) const override { return StreetSearchCondition(text, m_code); }
    bool gridEnter() override;
    bool searchEnter() override;
    bool startsSearch(const QKeyEvent* key) const override;

private:
    QString m_code;
};

// --- Entry functions -------------------------------------------------------------

// The postal code window, modal, positioned on code. In pick mode returns the
// code of the row accepted with "Elfogad"; otherwise, or after "Bezár", "".
QString ShowPostalCodes(const QString& code, bool pickMode);
// The window in pick mode. In: code to position on. Out: after "Elfogad" the
// chosen code and town, returning true; otherwise code is emptied, town left
// unchanged and the result is false.
bool PickPostalCodeAndCity(QString& code, QString& town);
// The postal code dialog for a row id, or -1 for a new row. Returns the row's
// id after OK, -1 after "Mégsem".
int EditPostalCode(int id);
// The street picker positioned on a street, restricted to code when given.
// Returns the chosen street number, -1 when cancelled or the list was empty.
int PickStreet(int street, const QString& code);
// The street dialog for a street number, or -1 for a new street under code in
// town. Returns the street number after OK, -1 after "Mégsem".
int EditStreet(int street, const QString& code, const QString& town);
