#pragma once
// "CSV Export beállítások": the editor of one stored export definition.

#include <QDialog>
#include <QListWidget>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The statement's field names, dragged as plain text onto the list fields.
class ExportFieldList : public QListWidget {
public:
    explicit ExportFieldList(QWidget* parent) : QListWidget(parent) {}
protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

// The text of a list field after a field name was dropped on it: the name
// alone when it was empty, otherwise the text, "," and the name.
QString WithDroppedField(const QString& text, const QString& field);

class Tfrm_TorzsCsvExp_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_TorzsCsvExp_Szerkeszt(int id, QWidget* parent = nullptr);
    int savedId() const { return m_saved; }

    QTabWidget* pages;
    QLineEdit* eNev;
    QComboBox* cbKategoria;
    QLineEdit *eMezonevek, *eMezocimkek, *eCsopmezok, *eSummezok, *eParameterek, *eGrafikonparam, *eKeresmezok;
    QCheckBox* cbKelvora;
    QCheckBox* cbEzGrafikon;
    ExportFieldList* lMezok;
    QPushButton* bFrissit;
    QLineEdit* eFileLocal;
    QPushButton* bFile;
    QCheckBox* cbFtpKell;
    QLineEdit *eHostFtp, *eFileFtp, *eFtpUser, *eFtpJelszo;
    QButtonGroup* rgHatarolo;
    QButtonGroup* rgSzovegjelolo;
    QComboBox* cbKodlap;
    QPlainTextEdit* mSql;
    QPushButton* bMegnyit;
    QPushButton* bMentes;
    QPushButton* bElfogad;
    QPushButton* bMegsem;

    // "Frissít": the field names of the statement; false after "Hibás SQL: ".
    bool refreshFields();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void save();
    void openSqlFile();
    void saveSqlFile();
    int m_id;
    int m_saved = -1;
    QList<QLineEdit*> m_dropTargets;
};
