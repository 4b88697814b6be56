#pragma once
// The settings window (Tfrm_Beallit): the installation's settings row and
// this workstation's own settings side by side, one tab per subject, each
// tab with its own OK and Mégsem.

#include <QDialog>
#include <QHash>
#include <QSqlRecord>
#include <QVector>
#include <functional>

class QLabel;
class QLineEdit;
class QTabWidget;

class Tfrm_Beallit : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Beallit(QWidget* parent = nullptr);

    // The control of a column of `beallit` or of an INI key ("Section/Key").
    QWidget* control(const QString& key) const { return m_controls.value(key); }
    QTabWidget* tabs() const { return m_tabs; }

public slots:
    // OK of any tab: saves the row, takes over the workstation settings,
    // closes and warns that a restart is needed. Stays open on an error.
    void save();

private:
    struct DbBinding {
        QString column;
        std::function<QVariant()> read;   // the value to store
    };
    struct IniBinding {
        std::function<void()> apply;      // copies the control into Workstation()
    };

    QWidget* page(const QString& title);
    void addDbField(QWidget* page, const QString& caption, const QString& column, int kind);
    // softDelete: the table marks deleted rows in `torolve` (the picker hides them)
    void addPicker(QWidget* page, const QString& caption, const QString& column, const QString& table, bool textKey,
                   bool clearable, bool softDelete = true);
    void addIniFlag(QWidget* page, const QString& caption, const QString& key, bool* target);
    void addIniText(QWidget* page, const QString& caption, const QString& key, QString* target, int kind = 0);
    void addIniNumber(QWidget* page, const QString& caption, const QString& key, int* target, int min, int max);
    void addDeletionPassword(QWidget* page);
    void buildPages();
    QVariant rowValue(const QString& column) const;

    QTabWidget* m_tabs;
    QSqlRecord m_row;
    QHash<QString, QWidget*> m_controls;
    QVector<DbBinding> m_db;
    QVector<IniBinding> m_ini;
    std::function<void()> m_takeOver;   // the edited copy becomes the workstation's settings
    QHash<QString, QString> m_fileFilters;   // INI key -> file dialog filter
    QLineEdit* m_deletionPassword = nullptr;
    bool m_clearDeletionPassword = false;
};

// The settings window for users with the administrator right; returns true
// when the settings were saved.
bool EditSettings(QWidget* parent = nullptr);
