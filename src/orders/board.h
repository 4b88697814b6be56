#pragma once
// The order board: the orders of the kitchen on `vw_fuggo`, filtered by
// status, sorted by a title click, searched from its box, coloured by urgency
// and state, with the detail strip of the current order below.

#include <QSqlQueryModel>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QTableView;

// Whose board: the main program's, or the dispatch station's narrower one
// (fewer columns, always the workstation's own kitchen, marks not coloured,
// the short note shown but not edited).
enum class BoardKind { Main, Dispatch };

// The grid model: the rows of the query, with the board's colours and formats.
class BoardModel : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex& index, int role) const override;
    void setHighlighted(int column) { m_highlighted = column; }
    // The time of day the lateness is measured against (tests fix it).
    void setClock(std::function<QTime()> clock) { m_clock = std::move(clock); }
    // Marked rows get their own colour (the main program's board).
    void setMarksColoured(bool on) { m_marksColoured = on; }

private:
    int m_highlighted = -1;
    bool m_marksColoured = true;
    std::function<QTime()> m_clock;
};

class OrderBoard : public QWidget {
    Q_OBJECT
public:
    explicit OrderBoard(QWidget* parent = nullptr, BoardKind kind = BoardKind::Main);
    BoardKind kind() const { return m_kind; }
    // The kitchen whose orders the board shows; -1: every kitchen.
    int watchedKitchen() const;

    // Opens the board with a status filter (0 all, 1-5, 99 cancelled).
    void setFilter(int filter);
    int filter() const { return m_filter; }
    // Re-reads the rows and stays on the current order when it is still listed.
    void refresh();
    bool isOpen() const { return m_open; }
    qint64 currentOrder() const;   // -1 when there is no row
    QVariant currentValue(const QString& column) const;
    bool locate(qint64 order);
    // The title click: sort by the column (the serial number toggles direction).
    void sortByColumn(int column);
    // Moves to the first row whose sort column starts with the text.
    void search(const QString& text);
    QString sortColumn() const { return m_sortColumn; }
    QStringList queryLines() const { return m_lines; }
    int rowCount() const;
    // The map service's search page for the current order's delivery
    // address; empty without an order or without a map address.
    QUrl currentMapUrl() const;

    QTableView* DBGrid2;
    QLineEdit* Edit2;
    BoardModel* model;
    QLabel* lStatusz;
    QLabel* lKertIdo;
    QLabel* lKiadva;
    QLabel* lMegjegyzes;
    QLabel* lRovidMegjegyzes;

signals:
    void currentOrderChanged(qint64 order);
    void activated(qint64 order);            // double click
    void shortNoteClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void open();
    void layoutColumns();
    void showDetails();
    int columnOf(const QString& field) const;

    BoardKind m_kind;
    QStringList m_lines;
    int m_filter = 2;
    QString m_sortColumn = QStringLiteral("rendeles");
    QString m_serialSuffix;
    bool m_suffixLoaded = false;
    bool m_open = false;
};
