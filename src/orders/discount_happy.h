#pragma once
// Happy hours: the window listing the items on sale with their happy-hour
// rows (Tfrm_Happy) and the dialog that sets one weekday's happy hour for an
// item or for every item of a category (Tfrm_Happy_Szerkeszt).

#include "ui/grid_utils.h"
#include "ui/list_window.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;
class QToolBar;

// --- Rules without widgets ----------------------------------------------------

// One weekday's happy hour as the dialog hands it over.
struct HappyHourSetting {
    int day = 1;          // hetnapja: 1 = Monday ... 7 = Sunday
    int from = 8;         // first hour
    int to = 18;          // the hour at which it ends
    double percent = 0;
};

// The dialog's texts read as a setting: whole hours 0 <= from < to <= 24,
// a percent from 0 to 100 with "," or "." as decimal mark. nullopt with the
// refused field's caption in refusedField when a text is not valid.
std::optional<HappyHourSetting> ParseHappyHour(int day, const QString& from, const QString& to, const QString& percent,
                                               QString* refusedField = nullptr);
// Characters the three fields let through as typed keys.
bool IsHappyHourKey(QChar c);

// Replaces the item's row of the weekday (one transaction).
void SetItemHappyHour(const QString& code, const HappyHourSetting& setting);
// Replaces the weekday's row of every item of the category, keeping their
// other days (one transaction). False, changing nothing, when no category
// has that name.
bool SetCategoryHappyHour(const QString& categoryName, const HappyHourSetting& setting);

// The two queries of the window.
QStringList HappyItemQueryLines();
QStringList HappyRowQueryLines(const QString& code);

// --- Tfrm_Happy ------------------------------------------------------------------

class Tfrm_Happy : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Happy(QWidget* parent = nullptr);

    // Opens the item list positioned on code (the first row when missing).
    void openQuery(const QString& code) { ListWindow::openQuery(code); }

    QString currentCode() const;      // empty without an item
    qint64 currentHappy() const;      // 0 without a happy-hour row

    QTableView* gridCikk;             // the item grid
    QTableView* gridHappy;
    QLabel* lMegjegyzes;

    QAction* aUj;
    QAction* aTorol;
    QAction* aBezar;

protected:
    // The search moves to the first item whose sorted column begins with the text.
    QString searchCondition(const QString&) const override { return QString(); }
    void currentRowChanged() override;

private:
    void newHappyHour();
    void deleteHappyHour();

    ListQueryModel* m_rows;
};

// --- Tfrm_Happy_Szerkeszt ------------------------------------------------------

class Tfrm_Happy_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Happy_Szerkeszt(const QString& code, QWidget* parent = nullptr);

    // "Kedvezmények beállítása": checks the fields, writes and closes; a
    // refused field is reported and nothing is written.
    bool apply();

    QComboBox* cbNap;
    QLineEdit* eOratol;
    QLineEdit* eOraig;
    QLineEdit* eSzazalek;
    QRadioButton* rbTermek;
    QRadioButton* rbKategoria;
    QComboBox* cbKategoria;
    QPushButton* bBeallit;
    QPushButton* bMegsem;

private:
    QString m_code;
};
