#pragma once
// The garnishes offered with one item (Tfrm_Koret, "Ajánlható köretek"):
// add one or every garnish item, remove one, or give the whole category of
// the item the same garnishes.

#include "ui/list_window.h"

#include <QDialog>
#include <QString>
#include <functional>

class MemTable;
class QAction;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStatusBar;
class QTableView;
class QToolBar;

class Tfrm_Koret : public CommandWindow {
    Q_OBJECT
public:
    explicit Tfrm_Koret(qint64 itemId, QWidget* parent = nullptr);

    // Re-reads the garnishes (sp_koret) and stays on the given garnish code.
    void refresh(const QString& keepGarnish = QString());
    // Moves to the first row whose search column begins with the text (case ignored).
    void search(const QString& text);
    // A click on a column title: highlights it, searches and sorts by it.
    void sortByColumn(int column);

    void addGarnish();
    void addAllGarnishes();
    void deleteGarnish();
    void copyToCategory();

    QString itemCode() const { return m_code; }
    int rowCount() const;
    // The garnish code of a shown row (in the shown order), and of the current row.
    QString garnishAt(int row) const;
    QString currentGarnish() const;
    bool selectRow(int row);
    QString searchColumn() const { return m_searchColumn; }

    QLabel* pnlCaption;
    QLineEdit* eKeres;
    QTableView* grid;

    QAction* aUj;
    QAction* aUj2;
    QAction* aTorol;
    QAction* aKategoria;
    QAction* aMegsem;

    MemTable* rows;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPosition();
    void fitColumns();
    int fieldColumn(const QString& field) const;

    qint64 m_itemId;
    QString m_code;
    QString m_searchColumn = QStringLiteral("koret_cikkszam");
    QSortFilterProxyModel* m_sorted;
};
