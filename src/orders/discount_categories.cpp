/*
 * Maintains the discount categories stored in kedvkat and lets a caller choose one. The list
 * window hands its row actions on: editing goes through EditDiscountCategory, which runs the
 * editor dialog, while deleting just marks the row. PickDiscountCategory fills the same window,
 * runs it and copies the key, name and percent out after acceptance. A returned key of -1 means
 * nothing was saved or chosen, and a negative key given to the editor means a new row.
 */
#include "orders/discount_categories.h"

#include "core/db.h"
#include "core/error_handler.h"
#include "core/translate.h"
#include "orders/discounts.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>

namespace {

CatalogueListSpec DiscountCategorySpec()
{
    // currentPercent relies on the order of the fields here: szazalek is second, so it is read as
    // grid column 1. A field put before it would make that method read the wrong value.
    return {QStringLiteral("frm_TorzsKedvKat"),
            QStringLiteral("Kedvezmény kategóriák"),
            QStringLiteral("kedvkat"),
            QStringLiteral("kedvkat_nev"),
            {QStringLiteral("kedvkat_nev"), QStringLiteral("szazalek")},
            {QStringLiteral("Kedvezmény kategória"), QStringLiteral("Százalék")},
            {},
            QStringLiteral("99;f90")};
}

} // namespace

Tfrm_TorzsKedvKat::Tfrm_TorzsKedvKat(bool pickMode, QWidget* parent)
    : CatalogueList(DiscountCategorySpec(), pickMode, parent)
{
}

double Tfrm_TorzsKedvKat::currentPercent() const
{
    if (!hasCurrent())
        return 0;
    return grid->model()->index(grid->currentIndex().row(), 1).data(Qt::EditRole).toDouble();
}

qint64 Tfrm_TorzsKedvKat::editRow(qint64 key)
{
    return EditDiscountCategory(key);
}

void Tfrm_TorzsKedvKat::deleteRow(qint64 key)
{
    // Orders keep the category they were given; the row only leaves the lists.
    ExecSql(QStringLiteral("UPDATE kedvkat SET torolve = 'I' WHERE kedvkat = ") + QString::number(key)
            + QLatin1Char(';'));
}

Tfrm_TorzsKedvKat_Szerkeszt::Tfrm_TorzsKedvKat_Szerkeszt(qint64 key, QWidget* parent)
    : CatalogueEditor(key, QStringLiteral("frm_TorzsKedvKat_Szerkeszt"), QStringLiteral("Kedvezmény kategória"), parent)
{
    eNev = new QLineEdit(this);
    eNev->setObjectName(QStringLiteral("eNev"));
    eNev->setMaxLength(50);
    eSzazalek = new QDoubleSpinBox(this);
    eSzazalek->setObjectName(QStringLiteral("eSzazalek"));
    eSzazalek->setDecimals(2);
    eSzazalek->setRange(0, 100);
    eSzazalek->setSuffix(QStringLiteral(" %"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kedvezmény kategória"), eNev);
    form->addRow(QStringLiteral("Százalék"), eSzazalek);

    if (key < 0) {
        eSzazalek->setValue(0);
    } else {
        QSqlQuery q = RunBound(QStringLiteral("SELECT kedvkat_nev, szazalek FROM kedvkat WHERE kedvkat = ?"), {key});
        // When no row has this key, m_loaded becomes false and EditDiscountCategory reports that
        // instead of running the dialog.
        m_loaded = q.next();
        if (m_loaded) {
            eNev->setText(q.value(0).toString());
            eSzazalek->setValue(q.value(1).toDouble());
        }
        DrainResults(q);
    }
    upperFirst(eNev);
    finish(form);
}

QString Tfrm_TorzsKedvKat_Szerkeszt::check()
{
    // A name of blanks alone counts as missing. The returned caption names the refused field; an
    // empty string means the input is accepted.
    if (eNev->text().trimmed().isEmpty())
        return Translate(QStringLiteral("Kedvezmény kategória"));
    return QString();
}

qint64 Tfrm_TorzsKedvKat_Szerkeszt::write()
{
    const QVariantList values{eNev->text(), eSzazalek->value()};
    if (m_key < 0) {
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO kedvkat (kedvkat_nev, szazalek, torolve) VALUES (?, ?, 'N')"),
                               values);
        // The new key comes from the driver when it reports one; otherwise the server is asked for
        // the last id generated on the connection.
        const QVariant id = q.lastInsertId();
        DrainResults(q);
        return id.isValid() ? id.toLongLong() : QueryValue(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
    }
    ExecBound(QStringLiteral("UPDATE kedvkat SET kedvkat_nev = ?, szazalek = ? WHERE kedvkat = ?"),
              {values.at(0), values.at(1), m_key});
    return m_key;
}

qint64 EditDiscountCategory(qint64 key)
{
    qint64 result = -1;
    RunAction(QStringLiteral("frm_TorzsKedvKat_Szerkeszt"), QStringLiteral("EditDiscountCategory"), [&] {
        Tfrm_TorzsKedvKat_Szerkeszt editor(key);
        if (!editor.loaded()) {
            ShowErrorTr(QStringLiteral("Nincs sor kiválasztva."));
            return;
        }
        if (editor.exec() == QDialog::Accepted)
            result = editor.savedKey();
    });
    return result;
}

qint64 PickDiscountCategory(qint64 preselect, bool selectable, QString* name, double* percent)
{
    qint64 result = -1;
    RunAction(QStringLiteral("frm_TorzsKedvKat"), QStringLiteral("PickDiscountCategory"), [&] {
        Tfrm_TorzsKedvKat window(selectable);
        window.openQuery(preselect);
        if (window.exec() != QDialog::Accepted)
            return;
        // Reached after acceptance alone, so a cancelled pick returns -1 and leaves name and
        // percent as the caller set them. Either pointer may be null.
        result = window.currentKey();
        if (name)
            *name = window.currentName();
        if (percent)
            *percent = window.currentPercent();
    });
    return result;
}
