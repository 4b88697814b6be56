#pragma once
// Stock documents: receipts from suppliers, scrappings, issues and transfers
// between warehouses. The list of documents (Tfrm_Bevet), their creation and
// booking; the editor of one document lives in stock_document_editor.h and
// the stock item picker in stock_item_picker.h. The stock itself moves only
// in the database (fn_ujmozgas, sp_ujmozgassor, sp_sortorol, sp_mozgkonyvel,
// sp_md_feltolt); the windows call them and read again.

#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QString>
#include <functional>

class QAction;
class QLabel;
class QTableView;
struct UserRights;

// --- Entry functions ------------------------------------------------------------

// The document list, modal.
void ShowStockDocuments(QWidget* parent = nullptr);
// The editor of one document; the warehouses are those shown in its header
// when the row has none.
void EditStockDocument(int document, int warehouse, int warehouse2, QWidget* parent = nullptr);
// The stock item picker of one warehouse: the chosen gyujto (and its
// purchase price), or -1.
qint64 PickStockItemInWarehouse(qint64 current, int warehouse, double* price = nullptr, QWidget* parent = nullptr);
// The creation steps of a document of the kind ("B", "S", "K", "M"): the
// right, the warehouse (two for a transfer), the supplier of a receipt, the
// new unbooked document. Returns its id, or -1 when refused or cancelled
// (nothing is created then).
int CreateStockDocument(const QString& kind, QWidget* parent);

// --- The choices the creation asks for ------------------------------------------

// Replaceable, so the creation steps can be driven without the pickers'
// windows; the defaults open them.
struct StockDocumentChoices {
    // A warehouse for a document (pick mode, read-only); -1 when cancelled.
    std::function<int(QWidget* parent)> warehouse;
    // The issuing and receiving warehouses of a transfer; false when cancelled.
    std::function<bool(int* from, int* to, QWidget* parent)> twoWarehouses;
    // The supplier of a receipt; -1 when cancelled.
    std::function<qint64(QWidget* parent)> supplier;
};
StockDocumentChoices& StockDocumentChoosers();
// Puts the default choosers back.
void ResetStockDocumentChoosers();

// --- Decisions without widgets -----------------------------------------------------

// Creating any kind needs bevetelezes.
bool MayCreateStockDocument(const UserRights& rights);
// Editing, booking and cancelling: B bevetelezes, S selejtezes, K and M kiadas.
bool MayHandleStockDocument(const QString& kind, const UserRights& rights);
// The caption of a kind's creation action ("Új bevét"...); empty for an unknown kind.
QString StockDocumentKindAction(const QString& kind);

// The colours of a document row outside the highlighted columns: unbooked
// grey on light grey, a booked receipt blue on light blue, a booked
// scrapping fuchsia on light pink; a cancelled one has red text. Invalid
// colours leave the grid's own.
RowColors StockDocumentRowColors(const QString& kind, const QString& booked, const QString& cancelled);

// Which document actions a row allows.
struct StockDocumentActions {
    bool book = false;     // "Könyvelés" and "Szerkesztés"
    bool print = false;
    bool cancel = false;
};
StockDocumentActions StockDocumentActionStates(bool hasRow, const QString& booked, const QString& cancelled);

// Statements of the document routines.
QString NewStockDocumentSql(const QString& kind, qint64 partner, const QString& user, int warehouse, int warehouse2);
QString BookStockDocumentSql(int document, const QString& user, bool cancel);
QString NewStockDocumentLineSql(int document, qint64 stockItem, double quantity, double price);
QString DeleteStockDocumentLineSql(int document, int line);

// The booking of a document read again from the database (another
// workstation may have booked or cancelled it): refuses a second booking
// ("A bizonylat már könyvelve lett!") and a missing right, else books.
// True when it was booked here.
bool BookStockDocument(int document, QWidget* owner);
// The same for a cancellation: "A bizonylat már sztornózva lett!", the
// question, then the reversing call. True when it was cancelled here.
bool CancelStockDocument(int document, QWidget* owner);

// --- The document list --------------------------------------------------------------

class Tfrm_Bevet : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Bevet(QWidget* parent = nullptr);

    int currentDocument() const;
    // Moves to the document when it is listed.
    bool goToDocument(int document) { return locateKey(document); }
    // The ids of the listed documents, top to bottom.
    QList<int> listedDocuments() const;
    // The colours the list paints a row with (outside the first two columns).
    RowColors rowColors(int row) const;
    bool filtered() const;

    QTableView* gridSorok = nullptr;   // "Bizonylat sorok"

    QAction* aFrissit;
    QAction* aBevetUj;
    QAction* aUjSelejt;
    QAction* aKiad;
    QAction* aAttarol;
    QAction* aSzerkeszt;
    QAction* aKonyvel;
    QAction* aSztorno;
    QAction* aNyomtat;
    QAction* aSzures;
    QAction* aGyujtoAdatlap;
    QAction* aBezar;

protected:
    QString searchCondition(const QString& text) const override;
    void currentRowChanged() override;

private:
    void refresh(const QVariant& key);
    void createDocument(const QString& kind);
    void editDocument();
    void book();
    void cancel();
    // Books or cancels the current document, and reads it again whatever happened.
    void changeCurrent(bool (*change)(int document, QWidget* owner));
    void print();
    void toggleFilter();
    void editLineStockItem();
    void updateActions();

    ListQueryModel* m_lines;
};
