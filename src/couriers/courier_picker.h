#pragma once
// Choosing a courier (Tfrm_FutarValaszt), used by the hand-over, the
// settlement, the order browser, the user editor and the dispatch station;
// and the list pattern the courier windows share: a search box over a grid,
// a typed letter in the grid starting the search, the position in the
// status bar, rows kept by the courier's code.

#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

// --- Rules without widgets ----------------------------------------------------

// What the picker lists at first: the couriers of the kitchen, not deleted.
QString CourierPickerBaseCondition(int kitchen);
// The picker's WHERE for a search text: the first list's couriers with the
// text in the code, name, vehicle or phone; the first list again when the
// text is empty.
QString CourierPickerSearchCondition(int kitchen, const QString& text);
// The register's WHERE: the kitchen's persons not deleted, with the search
// text (when any) in the code, name, vehicle or phone.
QString CourierRegisterCondition(int kitchen, const QString& text);
// True for a key that starts the search when typed in a courier grid: a
// digit, a letter a-z (either case) or an accented Hungarian letter.
bool StartsCourierSearch(const QString& keyText);

// --- The shared list --------------------------------------------------------

// The columns a courier list shows, by field, with their titles; the money a
// courier holds ("ar") as "### ### ##0".
QHash<QString, ListQueryModel::FieldColumn> ShownCourierFields(const QStringList& fields, const QStringList& titles);

class CourierListWindow : public ListWindow {
    Q_OBJECT
public:
    // The current row's code and name; empty without a row.
    QString currentCode() const { return currentText(QStringLiteral("futar")); }
    QString currentName() const { return currentText(QStringLiteral("futar_nev")); }
    // Makes the row of the code current; false (first row current) when it is not listed.
    bool locateCode(const QString& code);

protected:
    // A courier list: rows kept by the code, the columns the model describes,
    // a typed letter or digit starting the search.
    static Declaration CourierDeclaration(const QString& objectName, const QString& caption);
    CourierListWindow(const Declaration& declaration, QWidget* parent);
    bool startsSearch(const QKeyEvent* key) const override;
    // Enter in the grid.
    virtual void enterInGrid() {}
    bool gridEnter() override;
};

// "Futár választás": the couriers of the kitchen; "Nála van" only when the
// settings show the money a courier holds.
class Tfrm_FutarValaszt : public CourierListWindow {
    Q_OBJECT
public:
    explicit Tfrm_FutarValaszt(QWidget* parent = nullptr);
    // Opens the list on the code (first row when empty or not listed).
    void openOn(const QString& code);

    QPushButton* bKivalaszt;
    QPushButton* bMegsem;

protected:
    QString searchCondition(const QString& text) const override
    {
        return CourierPickerSearchCondition(m_kitchen, text);
    }
    void enterInGrid() override;
    // Enter after a typed search takes the row it found, as in the grid.
    bool searchEnter() override;

private:
    void choose();

    int m_kitchen;
};

// The chosen courier's code, empty when cancelled.
QString PickCourier(QWidget* parent = nullptr);
// The picker positioned on preselect (may be empty). True with the chosen
// courier's code and name; false with both emptied when cancelled.
bool PickCourierWithName(const QString& preselect, QString& code, QString& name, QWidget* parent = nullptr);
