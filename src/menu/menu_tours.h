#pragma once
// The delivery tours ("Turnusok"): the list that picks or maintains them and
// the editor of one tour's name. Maintenance needs the right rendszergazda.

#include "catalogue/code_tables.h"

#include <QString>

class QLineEdit;

class Tfrm_TorzsTurnus : public CodeList {
    Q_OBJECT
public:
    explicit Tfrm_TorzsTurnus(bool pickMode, QWidget* parent = nullptr);
    int currentTour() const { return hasCurrent() ? int(currentKey()) : -1; }

protected:
    qint64 editRow(qint64 key) override;
    void deleteRow(qint64 key) override;
};

// "Turnus": the name of a new (key -1) or an existing tour.
class Tfrm_TorzsTurnus_Szerkeszt : public CodeEditor {
    Q_OBJECT
public:
    explicit Tfrm_TorzsTurnus_Szerkeszt(qint64 key, QWidget* parent = nullptr);
    QLineEdit* eNev;

protected:
    QString check() override;
    qint64 write() override;
};

// The tour window positioned on current; in pick mode the chosen tour (and
// its name), otherwise, and when closed without a choice, -1.
int PickTour(int current, bool pickMode = true, QString* name = nullptr, QWidget* parent = nullptr);
// A tour's name; empty for -1 or a deleted tour.
QString TourName(int tour);
