#pragma once
// The editor of one stock document (Tfrm_Mozgas): its header, its lines
// with the running gross total, adding lines one after another, the
// supplier's XML lines, booking and the delivery note.

#include "ui/list_window.h"

#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// What a supplier file cannot give: a file that cannot be read, is not XML
// or holds no "Lines" element. Empty when the file can be imported.
QString SupplierFileProblem(const QString& fileName);
// The supplier's lines of the file added to the document in one
// transaction (the staging rows of md and sp_md_feltolt): the number of
// lines read, or -1 with the reason in error, and then nothing is written.
int ImportSupplierLines(int document, const QString& fileName, QString* error);

class Tfrm_Mozgas : public CommandWindow {
    Q_OBJECT
public:
    Tfrm_Mozgas(int document, int warehouse, int warehouse2, QWidget* parent = nullptr);

    bool loaded() const { return m_loaded; }
    bool booked() const { return m_booked; }
    int document() const { return m_doc; }
    int warehouse() const { return m_warehouse; }
    int warehouse2() const { return m_warehouse2; }
    qint64 partner() const { return m_partner; }
    int lineCount() const;
    // Writes an edited header (not of a booked document); the window calls it on closing.
    void postHeader();

    QLabel* lBizonylatszam;
    QLabel* lDatum;
    QLineEdit* eEredetiBiz;
    QLineEdit* eMegjegyzes;
    QLabel* lRaktar;
    QPushButton* bRaktar;
    QLabel* lRaktar2Cimke;
    QLabel* lRaktar2;
    QPushButton* bRaktar2;
    QLabel* lUgyfel;
    QPushButton* bUgyfel;
    QLabel* lBrutto;
    QTableView* gridSorok;

    QAction* aUjSor;
    QAction* aSorTorol;
    QAction* aKonyvel;
    QAction* aNyomtat;
    QAction* aAdatlap;
    QAction* aImport;
    QAction* aBezar;

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void readLines(int goToLine);
    void applyState();
    void newLines();
    void deleteLine();
    void book();
    void print();
    void editLineStockItem();
    void importLines();
    void chooseWarehouse();
    void chooseWarehouse2();
    void choosePartner();
    QString warehouseName(int warehouse) const;

    int m_doc;
    bool m_loaded = false;
    bool m_booked = false;
    bool m_edited = false;
    QString m_kind;
    int m_warehouse = -1;
    int m_warehouse2 = -1;
    qint64 m_partner = -1;
    QString m_partnerName;
    QString m_originalNumber;   // the header's texts as read
    QString m_note;
    qint64 m_lastItem = -1;
    ListQueryModel* m_lines;
};
