#pragma once
// The soft-deleted master data (Tfrm_ToroltCikk, "Törölt adatok"): items,
// stock items, payment types and customers whose torolve is 'I', restored
// or removed for good. A row other data still uses is never removed.

#include "ui/list_window.h"

class QAction;
class QTabBar;

void ShowDeletedData(QWidget* parent = nullptr);

// The tabs' tables, in tab order: "Árlista", "Gyűjtők", "Fizetési mód", "Vendég".
enum class DeletedKind { Items, StockItems, PaymentTypes, Customers };

// The list query of a tab (nev, kod, id).
QStringList DeletedDataQuery(DeletedKind kind);
QString RestoreDeletedSql(DeletedKind kind, qint64 id);
// The permanent delete of a row that is deleted and that no other data
// uses; it removes nothing otherwise.
QString RemoveDeletedSql(DeletedKind kind, qint64 id);
// Restores a deleted row.
void RestoreDeleted(DeletedKind kind, qint64 id);
// Removes a deleted row for good; false with "A sor más adatokban szerepel,
// véglegesen nem törölhető." shown when other data uses it.
bool RemoveDeleted(DeletedKind kind, qint64 id, QWidget* owner = nullptr);

class Tfrm_ToroltCikk : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_ToroltCikk(QWidget* parent = nullptr);

    DeletedKind kind() const;
    void showKind(DeletedKind kind);
    qint64 currentId() const;
    bool goToId(qint64 id);
    // "Helyreállít", "Töröl" (asks first) and "Másol" on the current row.
    void restoreCurrent();
    void removeCurrent();
    void copyCurrent();

    QTabBar* tabs = nullptr;
    QAction* aHelyreallit;
    QAction* aTorol;
    QAction* aMasol;
    QAction* aBezar;

protected:
    QString searchCondition(const QString& text) const override;
};
