#pragma once
// Payment types (fiztip) and delivery methods (szallmod): the list windows
// that maintain them or pick one, and the editors of one row. The weekly menu
// program uses the payment-type windows too, so they live here.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "ui/grid_utils.h"
#include "ui/list_window.h"

class DbError;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolBar;

// --- Rules without widgets ----------------------------------------------------

// The payment name the Molsoft fiscal printer expects for a Molsoft payment
// code: "1" cash, "2" bank card, "30" to "38" the voucher kinds; any other
// code, an empty one included, has no name (empty text).
QString MolsoftName(const QString& molsoftCode);

// The codes the payment-type editor offers, the empty "no code" first.
QStringList FiscatPaymentCodes();
QStringList MolsoftPaymentCodes();

// A delivery-time factor as typed: "," or "." as decimal mark, surrounding
// blanks ignored, not negative. False for anything else (empty text included).
bool ParseDeliveryTimeFactor(const QString& text, double* value);

// The prefix of every refused save of these editors.
QString InvalidInputText(const QString& reason);
// Tells why a save failed: a lost database as the central handler says it
// (nothing is wrong with what was typed), anything else as InvalidInputText.
void ShowSaveError(const DbError& error, QWidget* owner);

// --- List windows -----------------------------------------------------------------

// What tells the two list windows apart.
struct CatalogueListSpec {
    QString windowName;        // object name, INI section of the placement
    QString caption;           // window title and search panel caption
    QString table;             // also the key column
    QString nameColumn;
    QStringList gridColumns;   // shown columns, the name first
    QStringList titles;        // one per grid column
    QStringList flagColumns;   // drawn as a ticked or empty box ('I' ticked)
    QString widths;            // ApplyColumnWidths list over the grid columns
};

// The list pattern shared by Tfrm_TorzsFizTip, Tfrm_TorzsSzallmod and the
// discount categories: a search box over the name, sorting by a click on a
// column title, Elfogad in pick mode, and new/edit/delete for the right
// `rendszergazda`.
class CatalogueList : public ListWindow {
    Q_OBJECT
public:
    void openQuery(qint64 currentKey) { ListWindow::openQuery(currentKey); }
    qint64 currentKey() const;    // 0 when there is no row (or a null key)
    QString currentName() const;
    bool pickMode() const { return m_pickMode; }

    QAction* aElfogad;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aBezar;

protected:
    CatalogueList(const CatalogueListSpec& spec, bool pickMode, QWidget* parent);

    // The editor of one row: returns the saved key or -1.
    virtual qint64 editRow(qint64 key) = 0;
    // Deletes the row softly (confirmation and right are checked already).
    virtual void deleteRow(qint64 key) = 0;

    QString searchCondition(const QString& text) const override;
    bool gridEnter() override;
    bool startsSearch(const QKeyEvent* key) const override;

private:
    bool allowed();
    void editCurrent(bool newRow);
    void deleteCurrent();
    void acceptCurrent();

    CatalogueListSpec m_spec;
    bool m_pickMode;
};

// "Fizetési módok".
class Tfrm_TorzsFizTip : public CatalogueList {
    Q_OBJECT
public:
    explicit Tfrm_TorzsFizTip(bool pickMode, QWidget* parent = nullptr);
protected:
    qint64 editRow(qint64 key) override;
    void deleteRow(qint64 key) override;
};

// "Szállítási módok".
class Tfrm_TorzsSzallmod : public CatalogueList {
    Q_OBJECT
public:
    explicit Tfrm_TorzsSzallmod(bool pickMode, QWidget* parent = nullptr);
protected:
    qint64 editRow(qint64 key) override;
    void deleteRow(qint64 key) override;
};

// --- Editors --------------------------------------------------------------------

// Shared by the two editors: OK saves and closes, a refused save shows why
// and keeps everything typed, Ctrl+Enter saves, Mégsem cancels.
class CatalogueEditor : public QDialog {
    Q_OBJECT
public:
    // False when the key named no row.
    bool loaded() const { return m_loaded; }
    // The key of the saved row, -1 before a save.
    qint64 savedKey() const { return m_savedKey; }

    QPushButton* bOk;
    QPushButton* bMegsem;

protected:
    CatalogueEditor(qint64 key, const QString& windowName, const QString& caption, QWidget* parent);
    // Builds the OK/Mégsem row under the fields and applies the conventions.
    void finish(QLayout* fields);
    // Upper-cases the first character typed into the empty edit.
    void upperFirst(QLineEdit* edit);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Checks the input (reason of a refusal, empty when fine) and writes the row.
    virtual QString check() = 0;
    virtual qint64 write() = 0;

    qint64 m_key;
    bool m_loaded = true;

private:
    void save();

    qint64 m_savedKey = -1;
    QVector<QLineEdit*> m_upperFirst;
};

// "Fizetési mód".
class Tfrm_TorzsFizTip_Szerkeszt : public CatalogueEditor {
    Q_OBJECT
public:
    explicit Tfrm_TorzsFizTip_Szerkeszt(qint64 key, QWidget* parent = nullptr);

    QLineEdit* eNev;
    QCheckBox* cbFizetve;
    QComboBox* cbFiscat;
    QComboBox* cbMolsoft;
    QPushButton* bMolsoftNev;   // ">>"
    QLineEdit* eMolsoftNev;
    QLineEdit* eNtak;
    QPushButton* bNtak;
    QCheckBox* cbPgepreKuldes;

protected:
    QString check() override;
    qint64 write() override;

private:
    void pickNtak();
};

// "Szállítási mód".
class Tfrm_TorzsSzallmod_Szerkeszt : public CatalogueEditor {
    Q_OBJECT
public:
    explicit Tfrm_TorzsSzallmod_Szerkeszt(qint64 key, QWidget* parent = nullptr);

    QLineEdit* eNev;
    QCheckBox* cbKiszdij;
    QCheckBox* cbCimpenz;
    QLineEdit* eSzorzo;

protected:
    QString check() override;
    qint64 write() override;
};

// --- Entry functions ----------------------------------------------------------

// The payment-type list, positioned on current. Returns the chosen fiztip
// (a null key reads as 0) with its name in name, or -1 when closed without a choice.
qint64 PickPaymentType(qint64 current, bool pickMode, QString* name = nullptr);
// The payment-type editor on key, -1 for a new type. Returns the saved key or -1.
qint64 EditPaymentType(qint64 key);
// The same for delivery methods.
qint64 PickDeliveryMethod(qint64 current, bool pickMode, QString* name = nullptr);
qint64 EditDeliveryMethod(qint64 key);
