#pragma once
// The menu of the Falatozz ordering portal: the items that are new, changed
// or deleted since the last publication, and the curl command that uploads
// them, composed for the user to copy and run. Every value put into the
// command is escaped for JSON and for the shell, so a name with quotes,
// apostrophes or backslashes still gives a command that runs and a valid
// JSON body.

#include "ui/list_window.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QueryGrid;

// --- Rules without widgets ------------------------------------------------------

// The text as one shell word: between apostrophes, an apostrophe inside
// written as '\'' (nothing else is special there).
QString ShellQuote(const QString& text);
// The inside of a shell word between apostrophes (see ShellQuote), without
// the outer apostrophes: for a word whose parts stand on several lines.
QString ShellQuoteInner(const QString& text);

// The base address of the portal's menu service (scheme and host): the
// workstation INI key [Szolgaltato] FalatozzMenu, default
// https://api.falatozz.hu.
QString FalatozzServiceBase();
// The portal's web address, shown in the window's and the command's caption.
QString FalatozzWebAddress();

struct FalatozzCategory {
    QString currency;
    QString primaryLanguage;
    QString name;
    QString description;
    QString itemsJson;   // the JSON array of the category's items, as the database built it
};

struct FalatozzAccount {
    QString restaurantId;
    QString user;
    QString password;
};

// The menu's upload (POST) as shell lines; empty without categories.
QStringList FalatozzMenuCommand(const QString& serviceBase, const FalatozzAccount& account,
                                const QList<FalatozzCategory>& categories);
// The change of items (PATCH) with the JSON document of the changed items.
QStringList FalatozzChangeCommand(const QString& serviceBase, const QString& restaurantId, const QString& itemsJson);

// The categories with new items (sp_falatozz_cikktorzs_uj).
QList<FalatozzCategory> ReadNewFalatozzCategories();
// The JSON document of the changed items (sp_falatozz_cikktorzs_modosit);
// empty when nothing changed.
QString ReadChangedFalatozzItems();

// --- The window ---------------------------------------------------------------------

// The items by publication state in tabs ("Új cikkek", "Módosított cikkek",
// "Töröltek"), the command text beside them and "Cikktörzs szinkron".
class Tfrm_Falatozz : public CommandWindow {
    Q_OBJECT
public:
    explicit Tfrm_Falatozz(QWidget* parent = nullptr);
    QTabBar* tabs;
    QTableView* grid;
    QPlainTextEdit* mParancs;
    QPushButton* bSzinkron;
    QAction* aBezar;
    // Composes the command of the current tab into the memo.
    void synchronise();
    void showTab(int tab);
    QueryGrid* list() const { return m_list; }

private:
    QueryGrid* m_list;
};

// Opens the window, modal.
void ShowFalatozz(QWidget* parent = nullptr);
