/*
 * Edits one csvexp row in a dialog with three tabs: the definition with its list fields, the file
 * and FTP settings, and the SQL text. The constructor builds the widgets and then calls load,
 * which fills them from the row; a negative id means a new definition. The statement's field names
 * come from ExportFieldNames into a list, and eventFilter appends a name dragged from there to the
 * line edit it is dropped on. save inserts or updates the row and closes the dialog only when the
 * write succeeded, after which EditExport hands the key to its caller.
 */
#include "platforms/export_editor.h"

#include "core/db.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/text_util.h"
#include "platforms/exports.h"
#include "platforms/platform_forms.h"
#include "ui/form_conventions.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Each button's id is its position in items, and that id is the number stored in csvexp.
// Reordering or inserting items therefore changes the meaning of rows already saved. The group
// belongs to owner; the box comes back through the last parameter so that the caller can place it
// in a layout.
QButtonGroup* ExportRadioGroup(QWidget* owner, const QString& title, const QStringList& items, QGroupBox** box)
{
    *box = new QGroupBox(title, owner);
    auto* layout = new QVBoxLayout(*box);
    auto* group = new QButtonGroup(owner);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items.at(i), *box);
        layout->addWidget(r);
        group->addButton(r, i);
    }
    return group;
}

// load ticks a box only for exactly "I", so the letters written here and compared there must stay
// the same.
QString ExportFlag(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("I") : QStringLiteral("N");
}

} // namespace

// Puts the name on the drag as plain text, because the drop side in eventFilter looks only at
// hasText. One name travels per drag: with several items the first is used, and with none the
// object carries no text, so the line edits' filter does not take it.
QMimeData* ExportFieldList::mimeData(const QList<QListWidgetItem*>& items) const
{
    auto* data = new QMimeData;
    if (!items.isEmpty())
        data->setText(items.first()->text());
    return data;
}

// Dropping "ar" on "nev" gives "nev,ar", with no space after the comma.
QString WithDroppedField(const QString& text, const QString& field)
{
    return text.isEmpty() ? field : text + QLatin1Char(',') + field;
}

Tfrm_TorzsCsvExp_Szerkeszt::Tfrm_TorzsCsvExp_Szerkeszt(int id, QWidget* parent) : QDialog(parent), m_id(id)
{
    setObjectName(QStringLiteral("frm_TorzsCsvExp_Szerkeszt"));
    setWindowTitle(QStringLiteral("CSV Export beállítások"));
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));

    // Beállítások
    auto* settings = new QWidget(pages);
    eNev = NewLineEdit(settings, "eNev", 50);
    cbKategoria = new QComboBox(settings);
    cbKategoria->setObjectName(QStringLiteral("cbKategoria"));
    // Editable, so a category that no row uses yet can be typed; save stores the text of the box,
    // not an index.
    cbKategoria->setEditable(true);
    eMezonevek = NewLineEdit(settings, "eMezonevek", 100);
    eMezocimkek = NewLineEdit(settings, "eMezocimkek", 100);
    eCsopmezok = NewLineEdit(settings, "eCsopmezok", 100);
    eSummezok = NewLineEdit(settings, "eSummezok", 100);
    eParameterek = NewLineEdit(settings, "eParameterek", 50);
    eGrafikonparam = NewLineEdit(settings, "eGrafikonparam", 100);
    eKeresmezok = NewLineEdit(settings, "eKeresmezok", 100);
    cbKelvora = new QCheckBox(QStringLiteral("Szerepeljen az Kelvora-ban?"), settings);
    cbKelvora->setObjectName(QStringLiteral("cbKelvora"));
    cbEzGrafikon = new QCheckBox(QStringLiteral("Ez grafikon?"), settings);
    cbEzGrafikon->setObjectName(QStringLiteral("cbEzGrafikon"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Export neve"), eNev);
    form->addRow(QStringLiteral("Kategória"), cbKategoria);
    form->addRow(QStringLiteral("Mezőnevek"), eMezonevek);
    form->addRow(QStringLiteral("Mező fejlécek"), eMezocimkek);
    form->addRow(QStringLiteral("Csoportosítás"), eCsopmezok);
    form->addRow(QStringLiteral("Összegzés"), eSummezok);
    form->addRow(QStringLiteral("Paraméterek"), eParameterek);
    form->addRow(QStringLiteral("Grafikon paraméterek"), eGrafikonparam);
    form->addRow(QStringLiteral("Keresés az alábbi mezőkben"), eKeresmezok);
    form->addRow(QString(), cbKelvora);
    form->addRow(QString(), cbEzGrafikon);
    lMezok = new ExportFieldList(settings);
    lMezok->setObjectName(QStringLiteral("lMezok"));
    lMezok->setDragEnabled(true);
    // The list is only a source of drags: nothing can be dropped on it, and its names change only
    // through load and refreshFields.
    lMezok->setDragDropMode(QAbstractItemView::DragOnly);
    bFrissit = PlatformButton(settings, QStringLiteral("Frissít"), "bFrissit");
    auto* fieldsColumn = new QVBoxLayout;
    fieldsColumn->addWidget(lMezok, 1);
    fieldsColumn->addWidget(bFrissit);
    auto* settingsLayout = new QHBoxLayout(settings);
    settingsLayout->addLayout(form, 1);
    settingsLayout->addLayout(fieldsColumn);
    // eventFilter looks a widget up in this list to decide whether a dropped name is appended. A
    // new list field must be added here as well as to the lists in load and save. eNev is left out
    // on purpose of its different filter handling.
    m_dropTargets = {eMezonevek, eMezocimkek, eCsopmezok, eSummezok, eParameterek, eGrafikonparam, eKeresmezok};
    for (QLineEdit* e : m_dropTargets) {
        e->setAcceptDrops(true);
        e->installEventFilter(this);
    }
    // The name field needs the filter only for UpperFirstLetterKey, not for drops of field names.
    eNev->installEventFilter(this);
    pages->addTab(settings, QStringLiteral("Beállítások"));

    // Egyszerű adatexport
    auto* simple = new QWidget(pages);
    eFileLocal = NewLineEdit(simple, "eFileLocal", 100);
    bFile = PlatformButton(simple, QStringLiteral("..."), "bFile");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(eFileLocal, 1);
    fileRow->addWidget(bFile);
    cbFtpKell = new QCheckBox(QStringLiteral("FTP küldés?"), simple);
    cbFtpKell->setObjectName(QStringLiteral("cbFtpKell"));
    eHostFtp = NewLineEdit(simple, "eHostFtp", 100);
    eFileFtp = NewLineEdit(simple, "eFileFtp", 100);
    eFtpUser = NewLineEdit(simple, "eFtpUser", 50);
    eFtpJelszo = NewLineEdit(simple, "eFtpJelszo", 50);
    eFtpJelszo->setEchoMode(QLineEdit::Password);
    cbKodlap = new QComboBox(simple);
    cbKodlap->setObjectName(QStringLiteral("cbKodlap"));
    // load selects these by index, 1 for a stored value beginning with "UTF" and 0 for the rest,
    // while save stores the item's text, which EncodeExportText later compares.
    cbKodlap->addItems({QStringLiteral("windows-1250"), QStringLiteral("UTF-8")});
    QGroupBox* separatorBox = nullptr;
    QGroupBox* qualifierBox = nullptr;
    // The order must match ExportSeparator: 0 is the semicolon, 1 the tab, 2 the comma and 3 the
    // pipe.
    rgHatarolo = ExportRadioGroup(simple, QStringLiteral("Határoló"),
                                  {QStringLiteral("Pontosvessző (;)"), QStringLiteral("Tabulátor"),
                                   QStringLiteral("Vessző (,)"), QStringLiteral("Cső (|)")},
                                  &separatorBox);
    // The order must match ExportQualifier: 0 is the double quote, 1 the apostrophe and 2 no
    // qualifier.
    rgSzovegjelolo = ExportRadioGroup(simple, QStringLiteral("Szövegjelölő"),
                                      {QStringLiteral("Idézőjel (\")"), QStringLiteral("Aposztróf (')"),
                                       QStringLiteral("Semmi")},
                                      &qualifierBox);
    auto* simpleForm = new QFormLayout;
    simpleForm->addRow(QStringLiteral("Lokális cél állomány"), fileRow);
    simpleForm->addRow(QString(), cbFtpKell);
    simpleForm->addRow(QStringLiteral("Kiszolgáló"), eHostFtp);
    simpleForm->addRow(QStringLiteral("FTP mappája (távoli mappa)"), eFileFtp);
    simpleForm->addRow(QStringLiteral("FTP felhasználó"), eFtpUser);
    simpleForm->addRow(QStringLiteral("FTP jelszó"), eFtpJelszo);
    simpleForm->addRow(QStringLiteral("Kódlap"), cbKodlap);
    auto* radios = new QHBoxLayout;
    radios->addWidget(separatorBox);
    radios->addWidget(qualifierBox);
    auto* simpleLayout = new QVBoxLayout(simple);
    simpleLayout->addLayout(simpleForm);
    simpleLayout->addLayout(radios);
    simpleLayout->addStretch(1);
    pages->addTab(simple, QStringLiteral("Egyszerű adatexport"));

    // SQL
    auto* sqlPage = new QWidget(pages);
    mSql = new QPlainTextEdit(sqlPage);
    mSql->setObjectName(QStringLiteral("mSql"));
    mSql->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* sqlLayout = new QVBoxLayout(sqlPage);
    sqlLayout->addWidget(mSql, 1);
    pages->addTab(sqlPage, QStringLiteral("SQL"));

    bMegnyit = PlatformButton(this, QStringLiteral("Megnyitás file-ból"), "bMegnyit");
    bMentes = PlatformButton(this, QStringLiteral("Mentés file-ba"), "bMentes");
    // This call sets bElfogad and bMegsem, so the new caption and object name can be given only
    // after it. The two file buttons are then inserted in front of them at positions 0 and 1.
    QHBoxLayout* buttons = NewOkCancelRow(this, bElfogad, bMegsem);
    bElfogad->setText(QStringLiteral("Elfogad"));
    bElfogad->setObjectName(QStringLiteral("bElfogad"));
    buttons->insertWidget(0, bMegnyit);
    buttons->insertWidget(1, bMentes);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);

    // The lambdas copy this string, since they run long after the constructor has returned.
    const QString window = objectName();
    connect(bElfogad, &QPushButton::clicked, this, [this, window] { RunAction(window, QStringLiteral("bElfogad"), [this] { save(); }); });
    connect(bFrissit, &QPushButton::clicked, this, [this, window] { RunAction(window, QStringLiteral("bFrissit"), [this] { refreshFields(); }); });
    connect(bMegnyit, &QPushButton::clicked, this, [this, window] { RunAction(window, QStringLiteral("bMegnyit"), [this] { openSqlFile(); }); });
    connect(bMentes, &QPushButton::clicked, this, [this, window] { RunAction(window, QStringLiteral("bMentes"), [this] { saveSqlFile(); }); });
    connect(bFile, &QPushButton::clicked, this, [this] {
        const QString file = ChooseFile(QStringLiteral("Lokális cél állomány"), eFileLocal->text(),
                                        QStringLiteral("CSV dokumentumok (*.csv);;Minden file (*)"), true, this);
        // An empty result means no file was chosen; the path already in the field is then kept.
        if (!file.isEmpty())
            eFileLocal->setText(file);
    });
    // load writes into widgets of all three tabs, so it has to come after the last of them is
    // created.
    load();
    resize(720, 520);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
}

// Works in two stages: the category choices and the defaults are set for every definition, then
// the stored row overwrites them if there is one. The values are read by column position, so the
// SELECT list and the indexes below must be changed together.
void Tfrm_TorzsCsvExp_Szerkeszt::load()
{
    QSqlQuery k = RunSql(QStringLiteral("SELECT DISTINCT kategoria FROM csvexp ORDER BY 1;"));
    while (k.next())
        if (!k.value(0).toString().isEmpty())
            cbKategoria->addItem(k.value(0).toString());
    DrainResults(k);
    // A combo box selects its first item when items are added to an empty one, so without this a
    // new definition would start with the first category filled in.
    cbKategoria->setCurrentText(QString());
    // These are the defaults of a new definition. They also ensure that each group has a checked
    // button from the start.
    rgHatarolo->button(0)->setChecked(true);
    rgSzovegjelolo->button(0)->setChecked(true);
    if (m_id < 0)
        return;
    QSqlQuery q = RunBound(QStringLiteral("SELECT csvexp_nev, kategoria, szoveg_sql, file_local, hatarolo, szovegjelolo, "
                                          "kodlap, ftp_kell, host_ftp, file_ftp, ftp_user, ftp_jelszo, mezonevek, "
                                          "mezocimkek, csopmezok, summezok, parameterek, grafikonparam, keresmezok, "
                                          "ezgrafikon, kelvora FROM csvexp WHERE csvexp = ?"),
                           {m_id});
    // The row no longer exists. The dialog turns into the editor of a new definition, and save
    // will insert a row instead of updating one that is not there.
    if (!q.next()) {
        DrainResults(q);
        m_id = -1;
        return;
    }
    eNev->setText(q.value(0).toString());
    cbKategoria->setCurrentText(q.value(1).toString());
    mSql->setPlainText(q.value(2).toString());
    eFileLocal->setText(q.value(3).toString());
    // A number outside 0 to 3 has no button, and button() would return null for it, so it falls
    // back to 0. A stored 7 shows the semicolon, the same choice ExportSeparator makes for 7. The
    // qualifier below is limited to 0 to 2 in the same way.
    const int separator = q.value(4).toInt();
    rgHatarolo->button(separator >= 0 && separator <= 3 ? separator : 0)->setChecked(true);
    const int qualifier = q.value(5).toInt();
    rgSzovegjelolo->button(qualifier >= 0 && qualifier <= 2 ? qualifier : 0)->setChecked(true);
    cbKodlap->setCurrentIndex(q.value(6).toString().startsWith(QStringLiteral("UTF"), Qt::CaseInsensitive) ? 1 : 0);
    cbFtpKell->setChecked(q.value(7).toString() == QLatin1String("I"));
    eHostFtp->setText(q.value(8).toString());
    eFileFtp->setText(q.value(9).toString());
    eFtpUser->setText(q.value(10).toString());
    eFtpJelszo->setText(q.value(11).toString());
    // The order follows columns 12 to 18 of the SELECT: i = 0 reads mezonevek from column 12 and i
    // = 6 reads keresmezok from column 18.
    const QList<QLineEdit*> lists{eMezonevek, eMezocimkek, eCsopmezok, eSummezok, eParameterek, eGrafikonparam, eKeresmezok};
    for (int i = 0; i < lists.size(); ++i)
        lists.at(i)->setText(q.value(12 + i).toString());
    cbEzGrafikon->setChecked(q.value(19).toString() == QLatin1String("I"));
    cbKelvora->setChecked(q.value(20).toString() == QLatin1String("I"));
    DrainResults(q);
    // Filling the list runs the stored statement, so opening the dialog takes as long as that
    // query does. An empty statement is skipped, since ExportFieldNames would refuse it.
    if (!mSql->toPlainText().trimmed().isEmpty()) {
        try {
            lMezok->addItems(ExportFieldNames(mSql->toPlainText()));
        } catch (...) {
            // a faulty statement shows only when the user asks for the fields
        }
    }
}

// The list is cleared first, so after a failure it is empty and does not show the names of an
// earlier statement. The text in the editor is used, whether or not it has been saved.
bool Tfrm_TorzsCsvExp_Szerkeszt::refreshFields()
{
    lMezok->clear();
    try {
        lMezok->addItems(ExportFieldNames(mSql->toPlainText()));
    } catch (const DbError& e) {
        // A lost connection is no fault of the statement, so it is passed on to the caller and not
        // shown as an SQL error.
        if (IsLostConnection(e))
            throw;
        ShowError(QStringLiteral("Hibás SQL: ") + e.message(), this);
        return false;
    } catch (const std::runtime_error& e) {
        // The refusals of ExportSqlRefusal arrive here; they were turned into UTF-8 when thrown,
        // hence fromUtf8.
        ShowError(QStringLiteral("Hibás SQL: ") + QString::fromUtf8(e.what()), this);
        return false;
    }
    return true;
}

void Tfrm_TorzsCsvExp_Szerkeszt::openSqlFile()
{
    // Index 2 is the SQL tab, the third one added in the constructor. On the other tabs the button
    // does nothing. A tab inserted before it would require a new number here and in saveSqlFile.
    if (pages->currentIndex() != 2)
        return;
    const QString file = ChooseFile(QStringLiteral("Megnyitás file-ból"), QString(),
                                    QStringLiteral("SQL állományok (*.sql)"), false, this);
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("Hiba: ") + f.errorString(), this);
        return;
    }
    // The text replaces the editor's content before it is checked. If refreshFields then reports
    // an error, the loaded text stays in place to be corrected.
    mSql->setPlainText(QString::fromUtf8(f.readAll()));
    refreshFields();
}

void Tfrm_TorzsCsvExp_Szerkeszt::saveSqlFile()
{
    if (pages->currentIndex() != 2)
        return;
    const QString file = ChooseFile(QStringLiteral("Mentés file-ba"), QString(), QStringLiteral("SQL állományok (*.sql)"),
                                    true, this);
    if (file.isEmpty())
        return;
    // the old file stays until the new text is complete on disk
    QSaveFile f(file);
    // Written as UTF-8 because openSqlFile reads its files as UTF-8.
    const QByteArray bytes = mSql->toPlainText().toUtf8();
    // The order matters: commit is reached only after every byte was accepted. If open or write
    // fails, the chain stops there and the target file is not replaced.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        ShowError(QStringLiteral("Hiba: ") + f.errorString(), this);
}

// Writes all 21 columns on each save, changed or not. The values, the column names and the
// question marks of the INSERT are matched by position alone, so a new column has to be added at
// the same place in the first two and as one more question mark.
void Tfrm_TorzsCsvExp_Szerkeszt::save()
{
    const QVariantList values{
        eNev->text(), cbKategoria->currentText(), mSql->toPlainText(), eFileLocal->text(),
        rgHatarolo->checkedId() < 0 ? 0 : rgHatarolo->checkedId(),
        rgSzovegjelolo->checkedId() < 0 ? 0 : rgSzovegjelolo->checkedId(), cbKodlap->currentText(),
        ExportFlag(cbFtpKell), eHostFtp->text(), eFileFtp->text(), eFtpUser->text(), eFtpJelszo->text(),
        eMezonevek->text(), eMezocimkek->text(), eCsopmezok->text(), eSummezok->text(), eParameterek->text(),
        eGrafikonparam->text(), eKeresmezok->text(), ExportFlag(cbEzGrafikon), ExportFlag(cbKelvora)};
    const QString columns = QStringLiteral("csvexp_nev, kategoria, szoveg_sql, file_local, hatarolo, szovegjelolo, kodlap, "
                                           "ftp_kell, host_ftp, file_ftp, ftp_user, ftp_jelszo, mezonevek, mezocimkek, "
                                           "csopmezok, summezok, parameterek, grafikonparam, keresmezok, ezgrafikon, kelvora");
    const bool written = WritePlatformRow([&] {
        if (m_id < 0) {
            QSqlQuery q = RunBound(QStringLiteral("INSERT INTO csvexp (") + columns
                                       + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                   values);
            // The new key is taken from the query that did the insert; savedId returns it to
            // EditExport.
            m_saved = q.lastInsertId().toInt();
        } else {
            QString set = columns;
            // Makes the SET list out of the column list: "csvexp_nev, kategoria" becomes
            // "csvexp_nev = ?, kategoria". The last column has no comma after it, so its " = ?" is
            // added in the statement below, and the key is bound last.
            set.replace(QStringLiteral(","), QStringLiteral(" = ?,"));
            ExecBound(QStringLiteral("UPDATE csvexp SET ") + set + QStringLiteral(" = ? WHERE csvexp = ?"),
                      values + QVariantList{m_id});
            m_saved = m_id;
        }
    }, this);
    // The dialog stays open with everything the user typed, so the save can be tried again.
    if (!written)
        return;
    accept();
}

// Returning true keeps the event from the line edit itself, whose own drop handling would insert
// the text at the cursor and not append it after a comma.
bool Tfrm_TorzsCsvExp_Szerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && m_dropTargets.contains(edit)) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // The cast holds for both event types, because QDragEnterEvent is derived from
            // QDragMoveEvent.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasText()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData()->hasText()) {
                edit->setText(WithDroppedField(edit->text(), drop->mimeData()->text().trimmed()));
                drop->acceptProposedAction();
                return true;
            }
        }
    }
    // Reached for events that were not taken as a drop. For widgets other than eNev the comparison
    // fails and the event goes on to QDialog.
    if (edit == eNev && UpperFirstLetterKey(eNev, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// A negative id creates a definition. The result is the key of the saved row, or -1 when the
// dialog was left without saving.
int EditExport(int id, QWidget* parent)
{
    Tfrm_TorzsCsvExp_Szerkeszt w(id, parent);
    return w.exec() == QDialog::Accepted ? w.savedId() : -1;
}
