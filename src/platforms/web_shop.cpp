/*
 * Maintains the web shop's banners and texts and puts the banner pictures in place. The list
 * windows open their editors through EditBanner and EditWebText and get back the number of the
 * saved row, or -1 when the editor was cancelled. Each editor holds its row number in a member
 * where a negative value means not yet stored, and this decides between INSERT and UPDATE. Picture
 * files are named after the banner's number, so a banner is stored before its picture is copied;
 * UploadPicture then fills the local picture folder first and sends that copy by FTP when this is
 * switched on.
 */
#include "platforms/web_shop.h"

#include "core/db.h"
#include "core/desktop.h"
#include "core/error_handler.h"
#include "core/prompt.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/workstation_settings.h"
#include "platforms/ftp_upload.h"
#include "platforms/platform_forms.h"
#include "ui/common_texts.h"
#include "ui/form_conventions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The flag columns hold "I" or "N", and the editor's loading code tests for "I", so both
// directions must use the same letters.
QString WebShopFlag(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("I") : QStringLiteral("N");
}

// Másol: the value of the column last clicked in the grid (before any click
// the search column) when the grid has the focus, else the search box's
// selected text.
QString WebShopCopyText(const QTableView* grid, const QLineEdit* search, const QString& field,
                        const std::function<QString(const QString&)>& currentText)
{
    // The search box is asked first. With the focus on neither widget the result is empty.
    if (search && search->hasFocus())
        return search->selectedText();
    if (grid && grid->hasFocus())
        return currentText(field);
    return QString();
}

} // namespace

// The workstation's own setting wins; an empty one gives the folder Kepek inside the workstation
// folder. The folder is created on the way, with any missing parents.
QString PictureFolder()
{
    QString folder = Workstation().kepek;
    if (folder.isEmpty())
        folder = QDir(WorkstationFolder()).filePath(QStringLiteral("Kepek"));
    QDir().mkpath(folder);
    return folder;
}

// The name depends on the number alone, so a newer picture of the same banner takes the place of
// the older one: banner 7 gives "banner7.jpg", and its small picture "banner7-k.png".
QString BannerBackgroundName(int banner)
{
    return QStringLiteral("banner") + QString::number(banner) + QStringLiteral(".jpg");
}

QString BannerSmallPictureName(int banner)
{
    return QStringLiteral("banner") + QString::number(banner) + QStringLiteral("-k.png");
}

// Works in two stages. The picture is first copied to the target by way of a temporary neighbour,
// and only then does the FTP part run. False can therefore also mean that the local copy is in
// place and just the upload failed.
bool UploadPicture(const QString& source, const QString& target, QWidget* owner)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (!from.isFile()) {
        ShowError(QStringLiteral("Hiba: ") + QStringLiteral("A kép nem található: ") + source, owner);
        return false;
    }
    // Copying a file onto itself would first remove the only copy.
    const bool same = to.exists() && from.canonicalFilePath() == to.canonicalFilePath();
    // When source and target are one file, the copying is skipped but the FTP upload below still
    // runs.
    if (!same) {
        QDir().mkpath(to.absolutePath());
        // The new picture is first written whole under a second name in the same folder, so a copy
        // that breaks off leaves the existing target as it was.
        const QString part = target + QStringLiteral(".uj");
        // QFile::copy does not overwrite, so a ".uj" file left from an earlier attempt would make
        // it fail.
        QFile::remove(part);
        if (!QFile::copy(source, part)) {
            ShowError(QStringLiteral("Hiba: ") + QStringLiteral("A kép nem másolható ide: ") + target, owner);
            return false;
        }
        // QFile::rename does not overwrite either, so the old picture has to go first. If it
        // cannot be removed, the new copy is thrown away and the old picture stays.
        QFile old(target);
        if (old.exists() && !old.remove()) {
            QFile::remove(part);
            ShowError(QStringLiteral("Hiba: ") + target + QStringLiteral(": ") + old.errorString(), owner);
            return false;
        }
        if (!QFile::rename(part, target)) {
            ShowError(QStringLiteral("Hiba: ") + QStringLiteral("A kép nem másolható ide: ") + target, owner);
            return false;
        }
    }
    const TBeall& b = Beall();
    // Without FTP switched on in the settings, the local copy is the whole job.
    if (!b.kepftp)
        return true;
    FtpTarget ftp;
    ftp.host = b.kephost;
    ftp.port = b.kepport;
    ftp.user = b.kepuser;
    ftp.password = b.keppwd;
    ftp.folder = b.kepfolder;
    QString error;
    // The target is sent, not the source, because the upload takes its remote name from the file:
    // the server gets "banner7.jpg" whatever the chosen picture was called.
    if (!FtpUploadFile(ftp, target, &error)) {
        ShowError(QStringLiteral("Hiba: ") + error, owner);
        return false;
    }
    return true;
}

// --- Banners -----------------------------------------------------------------------------

namespace {

// Describes the list to CodeList. The widths follow the five columns of the query: 10 + 25 + 30 +
// 35 make 100 for the four shown ones, and 0 stands for szoveg, which is read but lies beyond
// shownColumns. A change to the SELECT list must be carried into widths, shownColumns and titles.
CodeListSpec BannerListSpec()
{
    CodeListSpec s;
    ListWindow::Declaration& d = s.declaration;
    d.windowName = QStringLiteral("frm_TorzsBanner");
    d.title = QStringLiteral("Webáruház - Bannerek");
    d.caption = QStringLiteral("Webáruház - Bannerek");
    d.size = QSize(760, 460);
    d.query = {QStringLiteral("SELECT banner, banner_nev, link, szovegstr, szoveg FROM vw_banner"),
               QStringLiteral("WHERE 1=1"), QStringLiteral("ORDER BY banner;")};
    d.keyField = QStringLiteral("banner");
    d.sortField = QStringLiteral("banner");
    d.sortToggles = false;
    d.widths = QStringLiteral("10;25;30;35;0");
    d.shownColumns = 4;
    d.lowerTypedKey = true;
    d.selectSearchOnFocus = true;
    d.highlightColumn = -1;
    s.nameField = QStringLiteral("banner_nev");
    s.titles = {QStringLiteral("Sorszám"), QStringLiteral("Címsor"), QStringLiteral("Link"), QStringLiteral("Szöveg")};
    s.searchBase = QStringLiteral("(1=1)");
    // The search looks into szoveg, the full text, while the list shows szovegstr, so a hit may
    // lie in words that are not visible in the row.
    s.searchColumns = QStringLiteral("banner_nev;link;szoveg");
    s.wordsFilter = true;
    return s;
}

} // namespace

Tfrm_TorzsBanner::Tfrm_TorzsBanner(QWidget* parent) : CodeList(BannerListSpec(), false, true, parent)
{
    aUj->setText(QStringLiteral("Új"));
    aTorol->setText(QStringLiteral("Töröl"));
    aMasol = addCommand({"aMasol", QStringLiteral("Másol"), {QKeySequence(Qt::CTRL | Qt::Key_C)},
                         [this] { SetClipboardText(copyText()); }});
    // The shortcut then works only while the focus is in the window's own widgets.
    aMasol->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    finishLayout();
    model()->setTitles(m_spec.titles);
    // The field name is kept instead of the column's index, so copyText can ask for the value by
    // name later.
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        m_copyField = model()->record().fieldName(index.column());
    });
    // No banner has the number -1, so the list opens without asking for a particular row.
    openQuery(-1);
}

QString Tfrm_TorzsBanner::copyText() const
{
    // Three choices in order: the column last clicked, the sort column, and at last the banner
    // number, so the lookup never gets an empty field name.
    const QString field = m_copyField.isEmpty() ? sortColumn() : m_copyField;
    return WebShopCopyText(grid, eKeres, field.isEmpty() ? QStringLiteral("banner") : field,
                           [this](const QString& f) { return currentText(f); });
}

qint64 Tfrm_TorzsBanner::editRow(qint64 key)
{
    return EditBanner(int(key), this);
}

void Tfrm_TorzsBanner::deleteRow(qint64 key)
{
    // The key is an integer, so its digits can stand in the statement without quoting.
    ExecSql(QStringLiteral("DELETE FROM banner WHERE banner = ") + QString::number(key) + QLatin1Char(';'));
}

// Builds the fields, then loads the banner's row when a number was given. The number may change
// during the editor's life: it becomes -1 when the row is gone, and the new row's number after the
// first post.
Tfrm_TorzsBanner_Szerkeszt::Tfrm_TorzsBanner_Szerkeszt(int banner, QWidget* parent) : QDialog(parent), m_banner(banner)
{
    setObjectName(QStringLiteral("frm_TorzsBanner_Szerkeszt"));
    setWindowTitle(QStringLiteral("Banner szerkesztés"));
    eCimsor = NewLineEdit(this, "eCimsor", 100);
    eLink = NewLineEdit(this, "eLink", 100);
    mSzoveg = new QPlainTextEdit(this);
    mSzoveg->setObjectName(QStringLiteral("mSzoveg"));
    lMegjegyzes = new QLabel(
        QStringLiteral("Kép hozzáadásakor ügyeljen a pontos méretre, melyet a\r\ngrafikus átadott Önnek!"), this);
    lMegjegyzes->setObjectName(QStringLiteral("lMegjegyzes"));
    QHBoxLayout* buttons = NewOkCancelRow(this, bOk, bMegsem);
    bHatterkep = PlatformButton(this, QStringLiteral("Háttérkép feltöltés"), "bHatterkep");
    bKiskep = PlatformButton(this, QStringLiteral("Kis kép feltöltés"), "bKiskep");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Címsor"), eCimsor);
    form->addRow(QStringLiteral("Link"), eLink);
    form->addRow(QStringLiteral("Szöveg"), mSzoveg);
    form->addRow(QString(), lMegjegyzes);
    // Positions 0 and 1 put the upload buttons in front of the OK and cancel buttons already in
    // the row.
    buttons->insertWidget(0, bHatterkep);
    buttons->insertWidget(1, bKiskep);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    const QString window = objectName();
    // The window closes only when RunAction reports success, so a failed write leaves the entered
    // texts on the screen.
    connect(bOk, &QPushButton::clicked, this, [this, window] {
        if (RunAction(window, QStringLiteral("bOk"), [this] { post(); }))
            accept();
    });
    connect(bHatterkep, &QPushButton::clicked, this,
            [this, window] { RunAction(window, QStringLiteral("bHatterkep"), [this] { uploadPicture(false); }); });
    connect(bKiskep, &QPushButton::clicked, this,
            [this, window] { RunAction(window, QStringLiteral("bKiskep"), [this] { uploadPicture(true); }); });
    if (m_banner >= 0) {
        QSqlQuery q = RunBound(QStringLiteral("SELECT banner_nev, link, szoveg FROM banner WHERE banner = ?"), {m_banner});
        if (q.next()) {
            eCimsor->setText(q.value(0).toString());
            eLink->setText(q.value(1).toString());
            mSzoveg->setPlainText(q.value(2).toString());
        } else {
            // The row was deleted in the meantime. With -1 the editor goes on as for a new banner,
            // and OK inserts one.
            m_banner = -1;
        }
        DrainResults(q);
    }
    resize(560, 380);
    ApplyFormConventions(this, {PlacementKind::Position});
}

// Writes the three fields and can be called repeatedly: the first call on a new banner inserts it
// and keeps its number, so the next call, from another upload or from OK, updates the same row and
// adds no second one.
void Tfrm_TorzsBanner_Szerkeszt::post()
{
    // The order follows the placeholders of both statements; the UPDATE takes the banner's number
    // as a fourth value after these.
    const QVariantList values{eCimsor->text(), eLink->text(), mSzoveg->toPlainText()};
    if (m_banner < 0) {
        QSqlQuery q = RunBound(QStringLiteral("INSERT INTO banner (banner_nev, link, szoveg) VALUES (?, ?, ?)"), values);
        m_banner = q.lastInsertId().toInt();
    } else {
        ExecBound(QStringLiteral("UPDATE banner SET banner_nev = ?, link = ?, szoveg = ? WHERE banner = ?"),
                  values + QVariantList{m_banner});
    }
}

// Stores the banner, lets the user choose a picture, copies it under the banner's name and records
// that name in the row. The small picture is a PNG held in kiskep, the background a JPEG held in
// hatterkep.
void Tfrm_TorzsBanner_Szerkeszt::uploadPicture(bool small)
{
    // This must come first: the file name contains m_banner, which a new banner gets only from its
    // INSERT. The banner therefore stays stored even when no file is chosen afterwards.
    post();
    const QString file = ChooseFile(small ? QStringLiteral("Kis kép feltöltés") : QStringLiteral("Háttérkép feltöltés"),
                                    QString(),
                                    small ? QStringLiteral("PNG file-ok (*.png)") : QStringLiteral("JPeg file-ok (*.jpg)"),
                                    false, this);
    if (file.isEmpty())
        return;
    const QString name = small ? BannerSmallPictureName(m_banner) : BannerBackgroundName(m_banner);
    const QString target = QDir(PictureFolder()).filePath(name);
    UploadPicture(file, target, this);
    // The name is kept whenever the local copy is there, uploaded or not.
    if (QFileInfo::exists(target))
        ExecBound(small ? QStringLiteral("UPDATE banner SET kiskep = ? WHERE banner = ?")
                        : QStringLiteral("UPDATE banner SET hatterkep = ? WHERE banner = ?"),
                  {name, m_banner});
}

// --- Web texts -----------------------------------------------------------------------------

namespace {

// Shared by the opening query and searchCondition, so the row numbered 0 stays out of the list
// with and without a search.
const QString kWebTextBase = QStringLiteral("(web_szoveg <> 0)");

ListWindow::Declaration WebTextDeclaration()
{
    ListWindow::Declaration d;
    d.windowName = QStringLiteral("frm_TorzsWebSzoveg");
    d.title = QStringLiteral("Webáruház szövegezése");
    d.caption = QStringLiteral("Webáruház szövegek");
    d.size = QSize(640, 460);
    d.query = {QStringLiteral("SELECT kulcs, cim, ezfooter, web_szoveg, szoveg FROM web_szoveg"),
               QStringLiteral("WHERE ") + kWebTextBase, QStringLiteral("ORDER BY kulcs;")};
    d.keyField = QStringLiteral("web_szoveg");
    d.sortField = QStringLiteral("kulcs");
    d.sortToggles = false;
    d.shownColumns = 3;
    // The first two columns share the free width one to two, the flag column has a fixed 64. A
    // viewport of 704 gives rest = 600, so 200, 400 and 64. The lower limit of 90 keeps the widths
    // positive in a very narrow window.
    d.fitColumns = [](QTableView* grid) {
        const int rest = qMax(90, grid->viewport()->width() - 104);
        grid->setColumnWidth(0, rest / 3);
        grid->setColumnWidth(1, rest - rest / 3);
        grid->setColumnWidth(2, 64);
        // web_szoveg and szoveg are in the query for the key and the text, not for display, so the
        // columns from index 3 on are hidden.
        for (int c = 3; c < grid->model()->columnCount(); ++c)
            grid->setColumnHidden(c, true);
    };
    d.lowerTypedKey = true;
    d.selectSearchOnFocus = true;
    d.stretchLastColumn = false;
    return d;
}

// Footer menu items on light blue, but for the key column.
RowColors WebTextRowColours(const ListQueryModel& model, int row, int column)
{
    // The field is looked up by name, so the colouring does not depend on the position of ezfooter
    // in the query.
    if (column == 0 || model.text(row, model.sourceColumn(QStringLiteral("ezfooter"))) != QLatin1String("I"))
        return {};
    return {QColor(), QColor(196, 224, 255)};
}

} // namespace

// Serves for maintenance and for choosing a text. Both modes have the same commands; pickMode
// decides whether aElfogad does anything and what Enter in the grid means.
Tfrm_TorzsWebSzoveg::Tfrm_TorzsWebSzoveg(int current, bool pickMode, QWidget* parent)
    : ListWindow(WebTextDeclaration(), parent, new RowColouredModel(&WebTextRowColours)), m_pickMode(pickMode)
{
    aElfogad = addCommand({"aElfogad", QStringLiteral("Elfogad"), {}, [this] {
                               // Outside pick mode the command does nothing, and in pick mode it
                               // needs a current row, so an accepted window has a row to return.
                               if (m_pickMode && requireCurrent(kNoRowText))
                                   accept();
                           }});
    aUj = addCommand({"aUj", QStringLiteral("Új sor"), {QKeySequence(Qt::Key_Insert)}, [this] { edit(true); }});
    aSzerkeszt = addCommand({"aSzerkeszt", QStringLiteral("Szerkeszt"), {QKeySequence(Qt::Key_F2)}, [this] { edit(false); }});
    aTorol = addCommand({"aTorol", QStringLiteral("Töröl"), {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, [this] {
                             deleteCurrentRow([](const QVariant& key) {
                                 ExecSql(QStringLiteral("DELETE FROM web_szoveg WHERE web_szoveg = ")
                                         + QString::number(key.toInt()) + QLatin1Char(';'));
                                 return true;
                             });
                         }});
    aFrissit = addCommand({"aFrissit", QStringLiteral("Frissít"), {QKeySequence(Qt::Key_F5)},
                           [this] { reopen(currentKeyValue()); }});
    aMasol = addCommand({"aMasol", QStringLiteral("Másol"), {QKeySequence(Qt::CTRL | Qt::Key_C)},
                         [this] { SetClipboardText(copyText()); }});
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }});
    acceptAction = aElfogad;
    // Needs both actions, so it comes after their creation.
    setUpPickMode(aElfogad, aSzerkeszt, pickMode);
    finishLayout();
    model()->setTitles({QStringLiteral("Kulcs"), QStringLiteral("Cím"), QStringLiteral("Lábléc")});
    model()->setFlagFields({QStringLiteral("ezfooter")});
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        m_copyField = model()->record().fieldName(index.column());
    });
    // A negative number means no particular row and is passed on as an empty QVariant.
    openQuery(current >= 0 ? QVariant(current) : QVariant());
}

QString Tfrm_TorzsWebSzoveg::searchCondition(const QString& text) const
{
    // The base condition is repeated in front of the words, because this text is the whole
    // condition of the search.
    return kWebTextBase + SqlWordsFilter(QStringLiteral("kulcs;cim;szoveg"), text, true);
}

// In pick mode Enter goes through aElfogad, so the same check for a current row applies as for the
// command itself.
bool Tfrm_TorzsWebSzoveg::gridEnter()
{
    if (m_pickMode)
        aElfogad->trigger();
    return m_pickMode;
}

QString Tfrm_TorzsWebSzoveg::copyText() const
{
    const QString field = m_copyField.isEmpty() ? sortColumn() : m_copyField;
    // The qualified call reads a field of the current row by its name; currentText() without an
    // argument, used in edit, gives the row's number.
    return WebShopCopyText(grid, eKeres, field.isEmpty() ? QStringLiteral("kulcs") : field,
                           [this](const QString& f) { return ListWindow::currentText(f); });
}

void Tfrm_TorzsWebSzoveg::edit(bool newRow)
{
    // Only editing needs a current row, so a new text can be added to an empty list too.
    if (!newRow && !requireCurrent(kNoRowText))
        return;
    // The editor gives -1 when cancelled; the list is then left as it is. Otherwise it is read
    // again with the saved row as the one to find.
    const int saved = EditWebText(newRow ? -1 : currentText(), this);
    if (saved > 0)
        reopen(saved);
}

Tfrm_TorzsWebSzoveg_Szerkeszt::Tfrm_TorzsWebSzoveg_Szerkeszt(int id, QWidget* parent) : QDialog(parent), m_id(id)
{
    setObjectName(QStringLiteral("frm_TorzsWebSzoveg_Szerkeszt"));
    setWindowTitle(QStringLiteral("Web szöveg szerkesztés"));
    eKulcs = NewLineEdit(this, "eKulcs", 25);
    eCim = NewLineEdit(this, "eCim", 100);
    // The filter makes the first letter typed into an empty title a capital; see eventFilter.
    eCim->installEventFilter(this);
    cbEzHtml = new QCheckBox(QStringLiteral("Ez HTML?"), this);
    cbEzHtml->setObjectName(QStringLiteral("cbEzHtml"));
    cbEzFooter = new QCheckBox(QStringLiteral("Ez menüpont a láblécben?"), this);
    cbEzFooter->setObjectName(QStringLiteral("cbEzFooter"));
    mSzoveg = new QPlainTextEdit(this);
    mSzoveg->setObjectName(QStringLiteral("mSzoveg"));
    QHBoxLayout* buttons = NewOkCancelRow(this, bOk, bMegsem);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kulcs (Angol ABC betűivel + számok)"), eKulcs);
    form->addRow(QStringLiteral("Cím"), eCim);
    auto* flags = new QHBoxLayout;
    flags->addWidget(cbEzHtml);
    flags->addWidget(cbEzFooter);
    flags->addStretch(1);
    form->addRow(QString(), flags);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mSzoveg, 1);
    layout->addLayout(buttons);
    const QString window = objectName();
    // Unlike in the banner editor, the result of RunAction does not close the window here. save
    // returns normally on a missing key or a refused row as well, so it calls accept itself once
    // the row is written.
    connect(bOk, &QPushButton::clicked, this, [this, window] { RunAction(window, QStringLiteral("bOk"), [this] { save(); }); });
    if (m_id >= 0) {
        QSqlQuery q = RunBound(QStringLiteral("SELECT kulcs, cim, szoveg, ezhtml, ezfooter FROM web_szoveg WHERE web_szoveg = ?"),
                               {m_id});
        if (q.next()) {
            eKulcs->setText(q.value(0).toString());
            eCim->setText(q.value(1).toString());
            mSzoveg->setPlainText(q.value(2).toString());
            cbEzHtml->setChecked(q.value(3).toString() == QLatin1String("I"));
            cbEzFooter->setChecked(q.value(4).toString() == QLatin1String("I"));
        } else {
            // A row that no longer exists turns the editor into one for a new text, so saving
            // inserts instead of updating nothing.
            m_id = -1;
        }
        DrainResults(q);
    }
    resize(620, 460);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize});
}

bool Tfrm_TorzsWebSzoveg_Szerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    // A true result swallows the key press: the capital letter is already in the field, and
    // passing the event on would add the typed letter again.
    if (watched == eCim && UpperFirstLetterKey(eCim, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void Tfrm_TorzsWebSzoveg_Szerkeszt::save()
{
    // The key is tested and stored without surrounding blanks, so a key of blanks alone is
    // refused. Title and text are stored as typed.
    if (eKulcs->text().trimmed().isEmpty()) {
        ShowError(QStringLiteral("Kulcs megadása kötelező"), this);
        eKulcs->setFocus();
        return;
    }
    const QVariantList values{eKulcs->text().trimmed(), eCim->text(), mSzoveg->toPlainText(), WebShopFlag(cbEzHtml),
                              WebShopFlag(cbEzFooter)};
    // Inserts or updates inside WritePlatformRow, which shows a refusal by the database and gives
    // false; the editor then stays open with its contents. The UPDATE takes the same five values
    // with the row number added at the end.
    const bool written = WritePlatformRow([&] {
        if (m_id < 0) {
            QSqlQuery q = RunBound(QStringLiteral("INSERT INTO web_szoveg (kulcs, cim, szoveg, ezhtml, ezfooter) "
                                                  "VALUES (?, ?, ?, ?, ?)"),
                                   values);
            // The number goes into m_saved, which EditWebText reads only after the dialog was
            // accepted.
            m_saved = q.lastInsertId().toInt();
        } else {
            ExecBound(QStringLiteral("UPDATE web_szoveg SET kulcs = ?, cim = ?, szoveg = ?, ezhtml = ?, ezfooter = ? "
                                     "WHERE web_szoveg = ?"),
                      values + QVariantList{m_id});
            m_saved = m_id;
        }
    }, this);
    if (!written)
        return;
    accept();
}

// --- Entry functions -------------------------------------------------------------------------

void ShowBanners(QWidget* parent)
{
    Tfrm_TorzsBanner w(parent);
    w.exec();
}

int EditBanner(int banner, QWidget* parent)
{
    Tfrm_TorzsBanner_Szerkeszt w(banner, parent);
    w.exec();
    // A banner posted by a picture upload stays even after Mégsem.
    return w.result() == QDialog::Accepted ? w.banner() : -1;
}

// Returns the chosen text's number only from an accepted pick. Opened for maintenance, the window
// gives -1 however it was closed.
int ShowWebTexts(int current, bool pickMode, QWidget* parent)
{
    Tfrm_TorzsWebSzoveg w(current, pickMode, parent);
    return w.exec() == QDialog::Accepted && pickMode ? w.currentText() : -1;
}

int EditWebText(int id, QWidget* parent)
{
    Tfrm_TorzsWebSzoveg_Szerkeszt w(id, parent);
    return w.exec() == QDialog::Accepted ? w.savedId() : -1;
}
