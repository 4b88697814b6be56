#pragma once
// The line dialog of order entry (Tfrm_Tetel, "Tétel megadás"): quantity,
// extra wish, the components that may be left out and the garnish of one
// coming order line.

#include <QDialog>
#include <QString>
#include <functional>

class MemTable;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// Shows the dialog for a coming line; on OK writes the garnish code (empty
// for "köret nélkül"), the extra text and the quantity back and returns true.
// The component rows of the line are made when the dialog opens.
bool EnterOrderLine(qint64 customer, const QString& code, const QString& name, QString& garnish, QString& extra,
                    double& quantity, double price, int line, qint64 order);

class Tfrm_Tetel : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Tetel(QWidget* parent = nullptr);

    // The opening steps: fills the controls and the lists and makes the
    // component rows of the coming line.
    void load(qint64 customer, const QString& code, const QString& name, const QString& extra, double quantity,
              double price, int line, qint64 order);

    // Refuses a zero or unreadable quantity ("Érvénytelen érték megadás").
    void accept() override;

    // The answers (valid after OK).
    double quantity() const;
    QString extra() const;
    QString garnish() const;   // empty for "köret nélkül"

    // Switches `kell` of the current component and re-reads the list.
    void toggleComponent();
    // Back to the first garnish row ("köret nélkül").
    void noGarnish();
    void stepQuantity(int delta);
    // Makes a garnish row current (0 is "köret nélkül").
    void selectGarnishRow(int row);
    void selectComponentRow(int row);
    int componentCount() const;
    int garnishCount() const;

    QLabel* lNev;
    QLineEdit* eMennyiseg;
    QPushButton* bMinusz;
    QPushButton* bPlusz;
    QLineEdit* eAr;
    QComboBox* cbExtra;
    QLabel* lLegutobb;
    QPushButton* bMostIs;
    QTableView* gridKomponens;
    QTableView* gridKoret;
    QPushButton* bOk;
    QPushButton* bMegsem;

    QAction* aOK;
    QAction* aKijelol;
    QAction* aKoretNelkul;
    QAction* aMegsem;

    MemTable* komponensek;
    MemTable* koretek;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void openComponents();
    void openGarnishes(const QString& code);
    void runAction(const QString& name, const std::function<void()>& body);

    qint64 m_order = 0;
    int m_line = 0;
    QString m_lastExtra;
};
