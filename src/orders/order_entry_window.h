#pragma once
// The order window (Tfrm_Rendel, "Rendelés"): the header of one order kept
// in a one-row working copy, its lines read from the database after every
// change, and the actions that add, change and delete lines and set the
// header's customer, address, discount, payment and delivery.

#include <QDialog>
#include <QString>
#include <functional>

class MemTable;
class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimeEdit;
class QToolBar;
class QToolButton;

class Tfrm_Rendel : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Rendel(QWidget* parent = nullptr);
    ~Tfrm_Rendel() override;

    // The opening steps: -1 creates a new order for the customer and address
    // (-1: the customer's own); otherwise loads the order. False when the
    // order does not exist (the user was told).
    bool open(qint64 order, qint64 customer, qint64 address);
    // The closing steps after the window ended (printing after "Lezár", the
    // recomputed total after a cancel). The order number, or -1 when cancelled.
    qint64 finish();

    qint64 order() const { return m_order; }
    bool isNewOrder() const { return m_newOrder; }
    qint64 customer() const { return m_customer; }
    // A value of the working copy.
    QVariant headerValue(const QString& column) const;
    // Lines listed (live lines of the order) and the current line's number (-1: none).
    int lineCount() const;
    int currentLine() const;
    bool selectLine(int line);
    // "Hibás dátum" for a requested date before today; false then.
    bool checkRequestedDate();

    // The actions' work (also reachable through the actions).
    void addLines();
    bool addOneLine();
    void deleteLine();
    void changeQuantity();
    void changeExtra();
    void changePrice();
    void percentDiscount();
    void amountDiscount();
    void chooseCategory();
    void changeCustomer();
    void chooseAddress();
    void choosePaymentType();
    void chooseDeliveryMethod();
    void showHistory();
    void closeOrder();
    void cancelWindow();

    void refreshLines(int keepLine = -1, bool toLast = false);
    void refreshTotals();

    QLineEdit* eMegjegyzes;
    QLineEdit* eFutar;
    QDateEdit* dKiadni;
    QTimeEdit* tKiadni;
    QPushButton* bUj;
    QPushButton* bLezar;
    QPushButton* bKedvKat;
    QPushButton* bCim;
    QPushButton* bFiztip;
    QPushButton* bSzallmod;
    QLabel* lUgyfel;
    QLabel* lKedv;
    QLabel* lBeerkezett;
    QLabel* lAr;
    QLabel* lSsz;
    QLabel* lKedvKat;
    QLabel* lKiszdij;
    QLabel* lUtca;
    QLabel* lFiztip;
    QLabel* lUgyfelMegj;
    QLabel* lAllergia;
    QLabel* lSzallmod;
    QCheckBox* cbEtkezesijegy;
    QCheckBox* cbSzamlazando;
    QToolBar* toolBar;
    QToolButton* bKedvezmeny;
    QToolBar* lineBar;
    QTableView* grid;
    QLabel* pnlTetel;
    QLabel* pnlOsszesen;

    QAction* aUj;
    QAction* aTorol;
    QAction* aMennyiseg;
    QAction* aMegjegyzes;
    QAction* aArModosit;
    QAction* aKedv1;
    QAction* aKedv2;
    QAction* aUgyfelAdatlap;
    QAction* aNyomtat;
    QAction* aKedvKat;
    QAction* aTortenet;
    QAction* aFiztip;
    QAction* aSzallmod;
    QAction* aCim;
    QAction* aMegsem;

    MemTable* copy;    // the working copy of the header
    MemTable* lines;   // the listed lines

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* makeAction(const char* name, const QString& text, const QString& hint, const QKeySequence& key,
                        void (Tfrm_Rendel::*work)());
    QPushButton* actionButton(QAction* action);
    void setValue(const QString& column, const QVariant& value);
    void showHeader();
    void showAllergies(bool milk, bool gluten);
    void takePickers();
    bool deliveryChanged() const;
    bool linesMayChange();
    void updateLine(const QString& assignment, int line);
    void fitColumns();
    QVariant lineValue(const QString& column) const;

    MemTable* m_loaded;   // the header as loaded: only what differs is written back
    qint64 m_order = -1;
    qint64 m_customer = 0;
    bool m_newOrder = false;
    bool m_deleted = false;
    bool m_checkingDate = false;
    QString m_forras;
    QString m_lastCode;
    QString m_lastName;
};
