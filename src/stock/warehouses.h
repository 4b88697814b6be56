#pragma once
// The warehouse (shop, kitchen) register: the list that picks or maintains
// warehouses, the editor of one warehouse, and the choice of the issuing and
// receiving warehouse of a transfer.

#include "catalogue/code_tables.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QPushButton;

// --- Rules without widgets ------------------------------------------------------

// Why a transfer between the two warehouses is refused; empty when it is fine.
QString TransferWarehousesRefusal(int from, int to);

// --- Windows ---------------------------------------------------------------------

// "Raktárak (üzletek)": every warehouse, the default one (0) included. Read-only
// mode hides new, edit and delete; pick mode shows "Elfogad".
class Tfrm_TorzsRaktar : public CodeList {
    Q_OBJECT
public:
    Tfrm_TorzsRaktar(bool pickMode, bool readOnly, const QString& caption = QString(), QWidget* parent = nullptr);
    int currentWarehouse() const { return int(currentKey()); }

protected:
    qint64 editRow(qint64 key) override;
    void deleteCurrent() override;
};

// "Raktár (üzlet) szerkesztése": a new warehouse gets the next free number
// proposed in its (editable) number field; an existing one keeps its number.
class Tfrm_TorzsRaktar_Szerkeszt : public CodeEditor {
    Q_OBJECT
public:
    explicit Tfrm_TorzsRaktar_Szerkeszt(qint64 key, QWidget* parent = nullptr);
    QLineEdit* eRaktar;
    QLineEdit* eNev;
    QLineEdit* eCim;
    QLineEdit* eTelefon;
    QLineEdit* eNyitvatartas;

protected:
    QString check() override;
    qint64 write() override;
};

// "Raktárak választása": the issuing and the receiving warehouse side by side.
class Tfrm_KetRaktarValaszt : public QDialog {
    Q_OBJECT
public:
    Tfrm_KetRaktarValaszt(int from, int to, QWidget* parent = nullptr);
    int from() const;
    int to() const;
    QListWidget* lKiado;
    QListWidget* lBevet;
    QPushButton* bOk;
    QPushButton* bMegsem;

private:
    void confirm();
};

// --- Entry functions ---------------------------------------------------------------

// The chosen warehouse (and its name) or -1. With exactly one warehouse and
// pick mode on, that warehouse is returned without showing the window.
int PickWarehouse(int current, bool pickMode, bool readOnly, const QString& caption, QString* name = nullptr,
                  QWidget* parent = nullptr);
// The editor of one warehouse (-1: a new one); the saved number or -1.
int EditWarehouse(int id, QWidget* parent = nullptr);
// The issuing and receiving warehouses of a transfer; false when cancelled.
bool PickTwoWarehouses(int* from, int* to, QWidget* parent = nullptr);
