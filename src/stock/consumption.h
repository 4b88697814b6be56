#pragma once
// The browser of the computed raw material consumption (Tfrm_AlapanyagFogy,
// "Alapanyagok számított fogyása"): what the orders of a period used of each
// stock item by their recipes, every kitchen together, narrowed by a search
// over the code and the name.

#include "ui/list_window.h"

#include <QDate>
#include <QString>

class QAction;
class QLineEdit;
class QTableView;

// The statement of the browser: the period and, for a search text, the
// pattern "%" + text + "%" ("%" and "_" typed stay wildcards); an empty
// text lists every stock item used.
QString ConsumptionStatement(const QDate& from, const QDate& to, const QString& searchText);

class Tfrm_AlapanyagFogy : public CommandWindow {
    Q_OBJECT
public:
    Tfrm_AlapanyagFogy(const QDate& from, const QDate& to, QWidget* parent = nullptr);

    // Reopens for the text and goes to the first row whose code begins
    // with it (the first row when none does).
    void search(const QString& text);
    int rowCount() const { return m_list->rowCount(); }
    QString currentCode() const { return m_list->currentText(QStringLiteral("gyujto_kod")); }
    QString textAt(int row, const QString& field) const { return m_list->textAt(row, field); }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }

    QLineEdit* eKeres;
    QTableView* grid;
    QAction* aExcel;
    QAction* aBezar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPosition();

    QDate m_from;
    QDate m_to;
    QueryGrid* m_list;
};

// The browser for a period, modal.
void ShowConsumption(const QDate& from, const QDate& to, QWidget* parent = nullptr);
