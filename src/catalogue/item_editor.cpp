/*
 * Edits one price list item as a record in memory. m_row holds the current values, m_original the
 * state last loaded or saved, and m_bindings ties input widgets to columns. Typing goes through
 * fieldEdited into m_row and from there to the other widgets of the same column, while the pickers
 * write through setValue, so the pages stay in step. The remarks box stands apart: it has its own
 * table and is read directly at saving. OK and the arrows validate, save in a transaction and
 * close, after which EditItem reports key, page and direction. Free functions supply codes,
 * defaults and colour conversion.
 */
#include "catalogue/item_editor.h"

#include "catalogue/item_picker.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/error_handler.h"
#include "core/lookups.h"
#include "core/prompt.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/translate.h"
#include "ui/code_table.h"
#include "ui/form_conventions.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSqlField>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kItemEditor = QStringLiteral("frm_TorzsCikkszam_Szerkeszt");
constexpr int kDefaultColour = 10494368;   // red 160, green 33, blue 160
// Index of the NTAK tab, the third one added in the constructor; it has to follow the order of the
// addTab calls there.
constexpr int kNtakPage = 2;

QString ItemNum(qint64 n)
{
    return QString::number(n);
}

// Sets a column the row carries; the others are left alone.

QString ItemNumberText(const QVariant& value, bool threeDecimals)
{
    // Null becomes an empty field, so that a missing value can be told from a zero.
    if (value.isNull())
        return QString();
    const double d = value.toDouble();
    if (threeDecimals)
        return FormatFloat(QStringLiteral("##0.000"), d);
    // Two decimals are written and trailing zeros cut off together with a bare point: 1250.00
    // becomes "1250", 12.50 becomes "12.5" and 0.00 becomes "0".
    return QString::number(d, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// Accepts a decimal comma as well as a point, so "12,5" and "12.5" both give 12.5. Empty text sets
// ok to false, which fieldEdited turns into a null.
double ItemNumberFromText(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble(ok);
}

} // namespace

// Takes the highest number among codes of exactly this length and adds one: with length 5 and
// 00041 as the highest, the result is 00042. Without such a code the fallback 0 leads to number 1.
// The table and column names go into the statement as they are, so callers must pass plain names.
QString NextAutoCode(const QString& table, const QString& codeColumn, int length)
{
    const int n = QueryInt(QStringLiteral("SELECT MAX(CAST(") + codeColumn + QStringLiteral(" AS UNSIGNED)) FROM ") + table
                               + QStringLiteral(" WHERE LENGTH(") + codeColumn + QStringLiteral(") = ") + ItemNum(length)
                               + QStringLiteral(";"),
                           0)
        + 1;
    return ZeroPad(n, length, u'0');
}

// The code is a proposal and nothing reserves it; validateItem looks it up again before a new item
// is saved.
QString NextAutoItemCode()
{
    return NextAutoCode(QStringLiteral("cikkszam"), QStringLiteral("cikkszam"), Beall().autocikkszamhossz);
}

// Hands the starting values to the setter one by one, so the same defaults can fill something
// other than a database record. A negative category takes the general settings; otherwise the
// values come from the category. Columns marked onlyIfPresent may be absent from the target, and
// the setter has to respect that.
void FillItemDefaults(const ItemFieldSetter& setter, qint64 category, bool automaticCode)
{
    // Wraps the setter to give the third argument a default, which a std::function cannot have.
    const auto set = [&setter](const QString& column, const QVariant& value, bool onlyIfPresent = false) {
        setter(column, value, onlyIfPresent);
    };
    const TBeall& b = Beall();
    // Two conditions must hold: the caller asks for a code and the settings have automatic codes
    // turned on.
    if (automaticCode && b.autocikkszam)
        set(QStringLiteral("cikkszam"), NextAutoItemCode());
    for (const char* c : {"ar", "ar2", "ar3", "ar4"})
        set(QLatin1String(c), 0.0);
    set(QStringLiteral("torolve"), QStringLiteral("N"));
    for (const char* c : {"nyomtato", "nyomtato2", "nyomtato3", "nyomtato4"})
        set(QLatin1String(c), 0);
    // "I" means yes and "N" means no, as showValue and fieldEdited read and write them.
    const QList<QPair<const char*, const char*>> flags = {
        {"kellar", "N"}, {"vankedv", "I"}, {"vanszerviz", "I"}, {"aktiv", "I"}, {"web", "I"}, {"akcios", "N"},
        {"ezmenu", "N"}, {"tejmentes", "N"}, {"glutenmentes", "N"}, {"ezajandek", "N"}};
    for (const auto& f : flags)
        set(QLatin1String(f.first), QLatin1String(f.second));
    set(QStringLiteral("koretrekerdez"), QStringLiteral("N"), true);
    set(QStringLiteral("konyhara"), QStringLiteral("I"), true);
    set(QStringLiteral("ezkoret"), QStringLiteral("N"), true);
    set(QStringLiteral("vanbix"), 0, true);

    if (category < 0) {
        set(QStringLiteral("mert"), 0);
        set(QStringLiteral("cikkat"), 0);
        // No classification is a null: the column refers to the classification table.
        set(QStringLiteral("besorolas"), QVariant());
        set(QStringLiteral("afakod"), b.defafakod);
        set(QStringLiteral("afakod2"), b.defafakod2);
        set(QStringLiteral("afakulcs"), b.defafakulcs);
        set(QStringLiteral("afakulcs2"), b.defafakulcs2);
        set(QStringLiteral("ntak_kat"), 24);
        set(QStringLiteral("ntak_mert"), QStringLiteral("DARAB"));
    } else {
        // The view gives the category's defaults in one row; some of its columns have other names
        // than the item's, so those are copied one at a time below.
        QSqlQuery q = RunSql(QStringLiteral("SELECT * FROM vw_cikkat_set WHERE cikkat = ") + ItemNum(category)
                             + QStringLiteral(";"));
        const bool found = q.next();
        // A category without defaults leaves the copied columns empty.
        auto from = [&](const char* column) { return found ? q.value(QLatin1String(column)) : QVariant(); };
        for (const char* c : {"mert", "besorolas", "afakod", "afakod2", "afakulcs", "afakulcs2", "ntak_kat"})
            set(QLatin1String(c), from(c));
        set(QStringLiteral("cikkat"), category);
        set(QStringLiteral("pgepgyujto"), from("pgepafa"));
        set(QStringLiteral("pgepgyujto2"), from("pgepafa2"));
        set(QStringLiteral("ntak_mert"), from("ntak_mert_nev"));
        // Read out before DrainResults, because the value belongs to the open result and the
        // lookup that follows runs another query.
        const QVariant ntakKat = from("ntak_kat");
        DrainResults(q);
        set(QStringLiteral("ntak_kat_kod"),
            ntakKat.isNull() ? QVariant()
                             : QVariant(QueryStr(QStringLiteral("SELECT ntak_kat_kod FROM ntak_kat WHERE (ntak_kat = ")
                                                     + ItemNum(ntakKat.toLongLong()) + QStringLiteral(");"),
                                                 QString())));
    }
    set(QStringLiteral("ntak_mertszorzo"), 1.0);
    set(QStringLiteral("szin"), kDefaultColour);
    for (const char* c : {"ezetel", "gyorsanfogy", "vankisadag", "ezbelepo"})
        set(QLatin1String(c), QStringLiteral("N"));
}

// Asks for an automatic code in every case; FillItemDefaults still leaves it out when the setting
// is off.
void SetItemDefaults(QSqlRecord& row, qint64 category)
{
    FillItemDefaults(
        [&row](const QString& column, const QVariant& value, bool onlyIfPresent) {
            // Optional columns are written just when the record has them; the rest go straight to
            // setValue.
            if (!onlyIfPresent || row.contains(column))
                row.setValue(column, value);
        },
        category, true);
}

// Returns a reference to one shared function object, so a caller can put another chooser in place
// of the dialog, and it then serves every later call. A chooser returns false and leaves the
// colour alone when nothing was picked.
std::function<bool(QColor&, QWidget*)>& ItemColourChooser()
{
    static std::function<bool(QColor&, QWidget*)> chooser = [](QColor& colour, QWidget* owner) {
        const QColor chosen = QColorDialog::getColor(colour, owner);
        // QColorDialog returns an invalid colour when the user cancels.
        if (!chosen.isValid())
            return false;
        colour = chosen;
        return true;
    };
    return chooser;
}

// The lowest byte is red, then green, then blue. The default 10494368 is A021A0 in hexadecimal,
// which gives red 160, green 33 and blue 160.
QColor ItemColour(int windowsColour)
{
    return QColor(windowsColour & 0xFF, (windowsColour >> 8) & 0xFF, (windowsColour >> 16) & 0xFF);
}

// The inverse of ItemColour: pure red gives 255 and pure blue 255 << 16, or 16711680. Transparency
// is not kept.
int WindowsColour(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

// --- The editor -------------------------------------------------------------------

Tfrm_TorzsCikkszam_Szerkeszt::Tfrm_TorzsCikkszam_Szerkeszt(qint64 id, qint64 category, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(kItemEditor);
    setWindowTitle(QStringLiteral("Árlista tétel"));

    // An empty record with the table's fields, so a new item has its columns without a row being
    // read.
    m_row = MainDb().record(QStringLiteral("cikkszam"));
    if (id >= 0) {
        QSqlQuery q = RunSql(QStringLiteral("SELECT * FROM cikkszam WHERE cikkazon = ") + ItemNum(id) + QStringLiteral(";"));
        if (q.next()) {
            const QSqlRecord r = q.record();
            // Values are copied one by one rather than taking over the query's record, so the
            // fields keep the table's definitions; save() needs their required status.
            for (int i = 0; i < r.count(); ++i)
                if (m_row.contains(r.fieldName(i)))
                    m_row.setValue(r.fieldName(i), q.value(i));
        } else {
            m_loaded = false;
        }
        DrainResults(q);
    }
    // An id that finds no row leaves m_loaded false, and the form is then filled like a new item.
    m_new = id < 0 || !m_loaded;
    if (m_new) {
        // Columns for which there is no default start as null instead of keeping a value.
        m_row.clearValues();
        SetItemDefaults(m_row, category);
    }
    // Taken after loading and defaults; save() compares against this copy to find the changed
    // columns.
    m_original = m_row;

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));

    // The click handler keeps the name pointer itself, not a copy of the text, so the name must
    // outlive the dialog, as a string literal does. Auto-default is off so that Enter does not
    // press a picker button.
    auto button = [this](const QString& text, const char* name, const std::function<void()>& run) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, name, run] { RunAction(objectName(), QLatin1String(name), run); });
        return b;
    };
    // The field gets the stretch and the buttons keep their own width; null buttons are skipped.
    auto withButton = [](QWidget* field, QWidget* b1, QWidget* b2 = nullptr, QWidget* b3 = nullptr) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(field, 1);
        for (QWidget* x : {b1, b2, b3})
            if (x)
                h->addWidget(x);
        return w;
    };
    // Click focus lets the text be selected and copied while Tab passes over the field.
    auto readOnly = [](QLineEdit* e) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        return e;
    };

    // --- "Ravio" ---
    auto* p1 = new QWidget;
    auto* f1 = new QFormLayout;
    // The code and name columns are bound again on the later pages. Each bindEdit call makes a
    // widget of its own, and fieldEdited keeps those of one column equal.
    eCikkszam = bindEdit(QStringLiteral("cikkszam"), Kind::Upper, 15, "eCikkszam");
    eNev = bindEdit(QStringLiteral("cikkszam_nev"), Kind::Text, 42, "eNev");
    eNev2 = bindEdit(QStringLiteral("cikkszam_nev2"), Kind::Text, 255, "eNev2");
    f1->addRow(QStringLiteral("Azonosító"), eCikkszam);
    f1->addRow(QStringLiteral("Megnevezés"), eNev);
    f1->addRow(QStringLiteral("Hosszú név (pl. összetevők listája) "), eNev2);
    f1->addRow(QStringLiteral("Mértékegység"),
               withButton(nameBox(QStringLiteral("mert")), button(QStringLiteral("..."), "bMert", [this] { pickUnit(); })));
    f1->addRow(QStringLiteral("Besorolás"), withButton(nameBox(QStringLiteral("besorolas")),
                                                        button(QStringLiteral("..."), "bBesorolas", [this] { pickClassification(); })));
    f1->addRow(QStringLiteral("Kategória"), withButton(nameBox(QStringLiteral("cikkat")),
                                                        button(QStringLiteral("..."), "bCikkat", [this] { pickCategory(); })));
    ePgepGyujto = bindEdit(QStringLiteral("pgepgyujto"), Kind::Int, 9, "ePgepGyujto");
    // Read-only because the rate belongs to the chosen VAT code and is filled in by pickVat.
    eAfakulcs = readOnly(bindEdit(QStringLiteral("afakulcs"), Kind::Float, 12, "eAfakulcs"));
    f1->addRow(QStringLiteral("P.gép gyűjtő"), ePgepGyujto);
    f1->addRow(QStringLiteral("Áfa kód"), withButton(nameBox(QStringLiteral("afakod")),
                                                      button(QStringLiteral("..."), "bAfakod", [this] { pickVat(false); })));
    f1->addRow(QStringLiteral("Áfakulcs %"), eAfakulcs);
    ePgepGyujto2 = bindEdit(QStringLiteral("pgepgyujto2"), Kind::Int, 9, "ePgepGyujto2");
    eAfakulcs2 = readOnly(bindEdit(QStringLiteral("afakulcs2"), Kind::Float, 12, "eAfakulcs2"));
    f1->addRow(QStringLiteral("Elvitel p.gép gyűjtő"), ePgepGyujto2);
    f1->addRow(QStringLiteral("Elvitel áfa %"), withButton(nameBox(QStringLiteral("afakod2")),
                                                            button(QStringLiteral("..."), "bAfakod2", [this] { pickVat(true); })));
    f1->addRow(QString(), eAfakulcs2);
    eAr = bindEdit(QStringLiteral("ar"), Kind::Float, 15, "eAr");
    eAr2 = bindEdit(QStringLiteral("ar2"), Kind::Float, 15, "eAr2");
    eAr3 = bindEdit(QStringLiteral("ar3"), Kind::Float, 15, "eAr3");
    eAr4 = bindEdit(QStringLiteral("ar4"), Kind::Float, 15, "eAr4");
    f1->addRow(QStringLiteral("Ár"), eAr);
    f1->addRow(QStringLiteral("Ár 2."), eAr2);
    f1->addRow(QStringLiteral("Ár 3."), eAr3);
    f1->addRow(QStringLiteral("Ár 4."), eAr4);
    // The helper runs during construction and may use the local lambdas by reference, but the
    // click handlers run later and so carry their own copy of the column name.
    auto linkedRow = [&](QFormLayout* form, const QString& caption, const QString& column, const char* pickName,
                         const char* clearName) {
        form->addRow(caption, withButton(nameBox(column),
                                         button(QStringLiteral("..."), pickName, [this, column] { pickLinkedItem(column); }),
                                         button(QStringLiteral("X"), clearName, [this, column] { clearLinkedItem(column); })));
    };
    linkedRow(f1, QStringLiteral("Göngyöleg (vagy automatikus ajándék)"), QStringLiteral("gongyoleg"), "bGongyoleg",
              "bGongyolegTorol");
    linkedRow(f1, QStringLiteral("Csomagoló anyag"), QStringLiteral("csomanyag"), "bCsomanyag", "bCsomanyagTorol");
    auto* flags1 = new QGridLayout;
    const QList<QPair<const char*, QString>> ravioFlags = {
        {"vankedv", QStringLiteral("Kedvezmény adható ebből?")}, {"vanszerviz", QStringLiteral("Szervizdíj számítható rá?")},
        {"kellar", QStringLiteral("Árra rákérdez?")}, {"aktiv", QStringLiteral("Rendelhető?")},
        {"gyorsanfogy", QStringLiteral("Gyorsan fogyó?")}, {"ezetel", QStringLiteral("Ez étel?")},
        {"vankisadag", QStringLiteral("Kisadag lehetséges?")}, {"ezbelepo", QStringLiteral("Belépőjegy nyomtatás")},
        {"ezkoret", QStringLiteral("Ez köret?")}, {"koretrekerdez", QStringLiteral("Köretre kérdez?")}};
    for (int i = 0; i < ravioFlags.size(); ++i) {
        // A temporary buffer is enough here, since bindFlag copies the name into the widget's
        // object name at once.
        const QByteArray name = QByteArray("cb_") + ravioFlags[i].first;
        // Two boxes to a row: index 5 lands in row 2, column 1, counted from zero.
        flags1->addWidget(bindFlag(QLatin1String(ravioFlags[i].first), ravioFlags[i].second, name.constData()), i / 2, i % 2);
    }
    lSzin = new QLabel(this);
    lSzin->setObjectName(QStringLiteral("lSzin"));
    lSzin->setMinimumSize(40, 20);
    lSzin->setAutoFillBackground(true);
    bSzin = button(QStringLiteral("Szín megadás"), "bSzin", [this] { chooseColour(); });
    auto* printers = new QHBoxLayout;
    const QString printerHint = QStringLiteral("Konyhanyomtatók kiválasztása\r\nHa nem kell konyhára nyomtatni, írjon be "
                                               "nullát, egyébként a konyhanyomtatók számát");
    const char* printerNames[4] = {"eNyomtato", "eNyomtato2", "eNyomtato3", "eNyomtato4"};
    for (int i = 0; i < 4; ++i) {
        // The first printer column has no number and the others run from 2 to 4, so index 1
        // becomes "nyomtato2".
        eNyomtato[i] = bindEdit(i == 0 ? QStringLiteral("nyomtato") : QStringLiteral("nyomtato%1").arg(i + 1), Kind::Int, 3,
                                printerNames[i]);
        eNyomtato[i]->setToolTip(printerHint);
        printers->addWidget(eNyomtato[i]);
    }
    auto* v1 = new QVBoxLayout(p1);
    v1->addLayout(f1);
    v1->addLayout(flags1);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(lSzin);
    colourRow->addWidget(bSzin);
    colourRow->addStretch();
    v1->addLayout(colourRow);
    auto* printerLabel = new QLabel(printerHint, p1);
    v1->addWidget(printerLabel);
    v1->addLayout(printers);
    pages->addTab(p1, QStringLiteral("Ravio"));

    // --- "Ravio.Futár" ---
    auto* p2 = new QWidget;
    auto* f2 = new QFormLayout;
    // From here on most columns already have a widget on the first page; the new ones join them
    // through the same column name.
    eCikkszamF = bindEdit(QStringLiteral("cikkszam"), Kind::Upper, 15, "eCikkszamF");
    eNevF = bindEdit(QStringLiteral("cikkszam_nev"), Kind::Text, 42, "eNevF");
    f2->addRow(QStringLiteral("Kód"), eCikkszamF);
    f2->addRow(QStringLiteral("Megnevezés"), eNevF);
    f2->addRow(QStringLiteral("Hosszú név (pl. összetevők listája) "),
               bindEdit(QStringLiteral("cikkszam_nev2"), Kind::Text, 255, "eNev2F"));
    f2->addRow(QStringLiteral("Kategória"), withButton(nameBox(QStringLiteral("cikkat")),
                                                        button(QStringLiteral("..."), "bCikkatF", [this] { pickCategory(); })));
    f2->addRow(QStringLiteral("Besorolás"), withButton(nameBox(QStringLiteral("besorolas")),
                                                        button(QStringLiteral("..."), "bBesorolasF", [this] { pickClassification(); })));
    f2->addRow(QStringLiteral("Mértékegység"),
               withButton(nameBox(QStringLiteral("mert")), button(QStringLiteral("..."), "bMertF", [this] { pickUnit(); })));
    f2->addRow(QStringLiteral("Ár (bruttó)"), bindEdit(QStringLiteral("ar"), Kind::Float, 15, "eArF"));
    f2->addRow(QStringLiteral("Ár 2. (bruttó)"), bindEdit(QStringLiteral("ar2"), Kind::Float, 15, "eAr2F"));
    f2->addRow(QStringLiteral("Kiszállítás áfa"),
               withButton(nameBox(QStringLiteral("afakod2")), button(QStringLiteral("..."), "bAfakod2F", [this] { pickVat(true); }),
                          readOnly(bindEdit(QStringLiteral("afakulcs2"), Kind::Float, 12, "eAfakulcs2F"))));
    f2->addRow(QStringLiteral("Elvitel p.gép gyűjtő"), bindEdit(QStringLiteral("pgepgyujto2"), Kind::Int, 9, "ePgepGyujto2F"));
    linkedRow(f2, QStringLiteral("Göngyöleg (vagy automatikus ajándék)"), QStringLiteral("gongyoleg"), "bGongyolegF",
              "bGongyolegTorolF");
    linkedRow(f2, QStringLiteral("Csomagoló anyag"), QStringLiteral("csomanyag"), "bCsomanyagF", "bCsomanyagTorolF");
    auto* printersF = new QHBoxLayout;
    const char* printerNamesF[4] = {"eNyomtatoF", "eNyomtato2F", "eNyomtato3F", "eNyomtato4F"};
    for (int i = 0; i < 4; ++i)
        printersF->addWidget(bindEdit(i == 0 ? QStringLiteral("nyomtato") : QStringLiteral("nyomtato%1").arg(i + 1),
                                      Kind::Int, 3, printerNamesF[i]));
    f2->addRow(QStringLiteral("Konyhanyomtatók"), printersF);
    auto* flags2 = new QGridLayout;
    const QList<QPair<const char*, QString>> futarFlags = {
        {"vankedv", QStringLiteral("Van kedvezmény?")}, {"aktiv", QStringLiteral("Rendelhető?")},
        {"ezkoret", QStringLiteral("Ez köret?")}, {"ezmenu", QStringLiteral("Ez menü?")},
        {"akcios", QStringLiteral("Akciós?")}, {"web", QStringLiteral("Weben rendelhető?")},
        {"konyhara", QStringLiteral("Konyhára?")}, {"ezajandek", QStringLiteral("Ez ajándék?")}};
    for (int i = 0; i < futarFlags.size(); ++i) {
        const QByteArray name = QByteArray("cbF_") + futarFlags[i].first;
        flags2->addWidget(bindFlag(QLatin1String(futarFlags[i].first), futarFlags[i].second, name.constData()), i / 2, i % 2);
    }
    auto* v2 = new QVBoxLayout(p2);
    v2->addLayout(f2);
    v2->addLayout(flags2);
    v2->addStretch();
    pages->addTab(p2, QStringLiteral("Ravio.Futár"));

    // --- "NTAK" ---
    auto* p3 = new QWidget;
    auto* group = new QGroupBox(QStringLiteral("NTAK - Vendéglátás"), p3);
    auto* f3 = new QFormLayout(group);
    eCikkszamN = bindEdit(QStringLiteral("cikkszam"), Kind::Upper, 15, "eCikkszamN");
    eNevN = bindEdit(QStringLiteral("cikkszam_nev"), Kind::Text, 42, "eNevN");
    f3->addRow(QStringLiteral("Kód"), eCikkszamN);
    f3->addRow(QStringLiteral("Megnevezés"), eNevN);
    // The NTAK fields sit in a panel of their own, so they can be hidden together while code and
    // name stay visible on the page.
    pnlNtak = new QWidget(group);
    pnlNtak->setObjectName(QStringLiteral("pnlNtak"));
    auto* fn = new QFormLayout(pnlNtak);
    fn->setContentsMargins(0, 0, 0, 0);
    eNtakKatKod = readOnly(bindEdit(QStringLiteral("ntak_kat_kod"), Kind::Text, 75, "eNtakKatKod"));
    eNtakMert = readOnly(bindEdit(QStringLiteral("ntak_mert"), Kind::Text, 15, "eNtakMert"));
    eNtakSzorzo = bindEdit(QStringLiteral("ntak_mertszorzo"), Kind::Float, 12, "eNtakSzorzo");
    fn->addRow(QStringLiteral("NTAK kategória"),
               withButton(eNtakKatKod, button(QStringLiteral("..."), "bNtakKat", [this] { pickNtakCategory(); })));
    fn->addRow(QStringLiteral("NTAK mértékegység"),
               withButton(eNtakMert, button(QStringLiteral("..."), "bNtakMert", [this] { pickNtakUnit(); })));
    fn->addRow(QStringLiteral("NTAK mértékegység szorzó"), eNtakSzorzo);
    f3->addRow(pnlNtak);
    auto* v3 = new QVBoxLayout(p3);
    v3->addWidget(group);
    v3->addStretch();
    pages->addTab(p3, QStringLiteral("NTAK"));

    // --- "Egyebek" ---
    auto* p4 = new QWidget;
    auto* f4 = new QFormLayout(p4);
    f4->addRow(QStringLiteral("Zárócimke nyomtatás"), bindEdit(QStringLiteral("vanbix"), Kind::Int, 3, "eVanbix"));
    f4->addRow(QStringLiteral("Súly jelölés"), bindEdit(QStringLiteral("suly"), Kind::Text, 15, "eSuly"));
    f4->addRow(QStringLiteral("Megjegyzés"), bindMemo(QStringLiteral("szoveg"), "mSzoveg"));
    f4->addRow(QStringLiteral("Megnevezés idegen nyelven"), bindEdit(QStringLiteral("cikkszam_nev3"), Kind::Text, 50, "eNev3"));
    f4->addRow(QStringLiteral("Hosszú név idegen nyelven"), bindEdit(QStringLiteral("cikkszam_nev4"), Kind::Text, 255, "eNev4"));
    f4->addRow(QStringLiteral("Megjegyzés idegen nyelven"), bindMemo(QStringLiteral("szoveg2"), "mSzoveg2"));
    f4->addRow(bindFlag(QStringLiteral("tejmentes"), QStringLiteral("Allergén: Tejet nem tartalmaz"), "cb_tejmentes"));
    f4->addRow(bindFlag(QStringLiteral("glutenmentes"), QStringLiteral("Allergén: Glutén mentes"), "cb_glutenmentes"));
    f4->addRow(QStringLiteral("Dobozok száma"), bindEdit(QStringLiteral("dobozszam"), Kind::Int, 5, "eDobozszam"));
    // Not bound to a column, because the remarks are rows of cikkszam_megjegyzes. They are loaded
    // further down and written back in save().
    mMegjegyzesek = new QPlainTextEdit(this);
    mMegjegyzesek->setObjectName(QStringLiteral("mMegjegyzesek"));
    mMegjegyzesek->setTabChangesFocus(true);
    f4->addRow(QStringLiteral("Gyakori megjegyzések, pl. sajt nélkül, stb."), mMegjegyzesek);
    pages->addTab(p4, QStringLiteral("Egyebek"));

    bAlapanyag = button(QStringLiteral("Alapanyag ugyanaz\r\nPl. Üveges kóla, stb."), "bAlapanyag", [this] { sameStockItem(); });
    // The arrows save as OK does and differ in the direction they leave for the caller.
    bElozo = button(QStringLiteral("<<"), "bElozo", [this] { finishWith(-1); });
    bKovetkezo = button(QStringLiteral(">>"), "bKovetkezo", [this] { finishWith(1); });
    auto* okRow = NewOkCancelRow(this, bOk, bMegsem);
    // Both go in at position 0, so the one inserted second ends up in front and the order is "<<",
    // ">>", OK.
    okRow->insertWidget(0, bKovetkezo);
    okRow->insertWidget(0, bElozo);
    connect(bOk, &QPushButton::clicked, this, [this] { RunAction(objectName(), QStringLiteral("bOk"), [this] { finishWith(0); }); });
    connect(bMegsem, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(bAlapanyag);
    layout->addLayout(okRow);

    if (!Beall().vanntak)
        pnlNtak->hide();
    // The arrows are for stepping on from a stored item, so a new one does not show them.
    if (m_new) {
        bElozo->hide();
        bKovetkezo->hide();
    } else {
        eCikkszam->setEnabled(false);
        QStringList remarks;
        // One row per line of the box; save() splits the text at the same newline.
        FillStrings(remarks, QStringLiteral("SELECT megjegyzes FROM cikkszam_megjegyzes WHERE cikkazon = ") + ItemNum(id)
                                 + QStringLiteral(";"));
        mMegjegyzesek->setPlainText(remarks.join(QLatin1Char('\n')));
    }
    // Runs after the pages are built, when m_bindings is complete, so the widgets on all pages get
    // their first value here.
    for (const Binding& b : m_bindings)
        showValue(b);
    showNames();
    ApplyFormConventions(this);
}

// Creates an edit, ties it to its column and picks the input check by kind. Text and Upper have no
// validator; upper-casing is done in fieldEdited.
QLineEdit* Tfrm_TorzsCikkszam_Szerkeszt::bindEdit(const QString& column, Kind kind, int maxLength, const char* name)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    // At most nine digits, so the largest value, 999999999, still fits the int that fieldEdited
    // converts to.
    if (kind == Kind::Int)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), e));
    else if (kind == Kind::Float)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,11}([.,]\\d{0,3})?")), e));
    m_bindings.append({column, kind, e});
    // textEdited reports the user's typing but not setText, so values shown by showValue do not
    // come back as edits.
    connect(e, &QLineEdit::textEdited, this, [this, e] { fieldEdited(e); });
    // Code fields are watched for the focus leaving them, name fields for the first character
    // typed; eventFilter tells them apart by these two lists.
    if (column == QLatin1String("cikkszam")) {
        m_codeEdits.append(e);
        e->installEventFilter(this);
    } else if (column == QLatin1String("cikkszam_nev")) {
        m_nameEdits.append(e);
        e->installEventFilter(this);
    }
    return e;
}

QCheckBox* Tfrm_TorzsCikkszam_Szerkeszt::bindFlag(const QString& column, const QString& caption, const char* name)
{
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(QLatin1String(name));
    m_bindings.append({column, Kind::Flag, c});
    // toggled also fires when showValue sets the box, which is why fieldEdited checks m_showing.
    connect(c, &QCheckBox::toggled, this, [this, c] { fieldEdited(c); });
    return c;
}

QPlainTextEdit* Tfrm_TorzsCikkszam_Szerkeszt::bindMemo(const QString& column, const char* name)
{
    auto* m = new QPlainTextEdit(this);
    m->setObjectName(QLatin1String(name));
    // Tab moves on to the next field instead of putting a tab character into the text.
    m->setTabChangesFocus(true);
    m_bindings.append({column, Kind::Memo, m});
    // textChanged fires for text set by the program too; the m_showing flag keeps that from being
    // stored as an edit.
    connect(m, &QPlainTextEdit::textChanged, this, [this, m] { fieldEdited(m); });
    return m;
}

// A display box for the name behind a key; it is filled by showName and is not in m_bindings.
QLineEdit* Tfrm_TorzsCikkszam_Szerkeszt::nameBox(const QString& column)
{
    auto* e = new QLineEdit(this);
    // The running number keeps object names distinct when a column has a box on two pages; the
    // first one made is "eNev_mert0".
    e->setObjectName(QStringLiteral("eNev_") + column + QString::number(m_nameBoxes.size()));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    m_nameBoxes.append({column, e});
    return e;
}

// Copies a column from m_row into one widget. m_showing is set meanwhile, so the signals this
// raises are not taken for user input.
void Tfrm_TorzsCikkszam_Szerkeszt::showValue(const Binding& b)
{
    const QVariant v = m_row.value(b.column);
    m_showing = true;
    switch (b.kind) {
    case Kind::Flag:
        // Anything other than "I" leaves the box empty, a null included.
        static_cast<QCheckBox*>(b.widget)->setChecked(NullToStr(v) == QLatin1String("I"));
        break;
    case Kind::Memo: {
        auto* m = static_cast<QPlainTextEdit*>(b.widget);
        // Text that is already equal is left alone, because setting it again would move the cursor
        // and drop the undo history.
        if (m->toPlainText() != NullToStr(v))
            m->setPlainText(NullToStr(v));
        break;
    }
    case Kind::Int:
        static_cast<QLineEdit*>(b.widget)->setText(v.isNull() ? QString() : QString::number(v.toLongLong()));
        break;
    case Kind::Float:
        // The NTAK multiplier is shown with three decimals, the other numbers with at most two.
        static_cast<QLineEdit*>(b.widget)->setText(ItemNumberText(v, b.column == QLatin1String("ntak_mertszorzo")));
        break;
    default: {
        auto* e = static_cast<QLineEdit*>(b.widget);
        if (e->text() != NullToStr(v))
            e->setText(NullToStr(v));
    }
    }
    m_showing = false;
}

// Finds the binding of the edited widget, converts its content by kind, stores it in m_row and
// refreshes the other widgets of that column. The widget being typed in is left out, so that its
// text and cursor are not disturbed.
void Tfrm_TorzsCikkszam_Szerkeszt::fieldEdited(QWidget* widget)
{
    if (m_showing)
        return;
    for (const Binding& b : std::as_const(m_bindings)) {
        if (b.widget != widget)
            continue;
        QVariant v;
        switch (b.kind) {
        case Kind::Flag:
            v = static_cast<QCheckBox*>(widget)->isChecked() ? QStringLiteral("I") : QStringLiteral("N");
            break;
        case Kind::Memo:
            v = static_cast<QPlainTextEdit*>(widget)->toPlainText();
            break;
        case Kind::Upper: {
            auto* e = static_cast<QLineEdit*>(widget);
            if (e->text() != e->text().toUpper()) {
                // setText puts the cursor at the end, so its place is kept and restored; otherwise
                // typing in the middle of a code would jump.
                const int pos = e->cursorPosition();
                e->setText(e->text().toUpper());
                e->setCursorPosition(pos);
            }
            v = e->text();
            break;
        }
        case Kind::Int: {
            const QString t = static_cast<QLineEdit*>(widget)->text().trimmed();
            bool ok = false;
            const int n = t.toInt(&ok);
            // Text that is no number, such as an empty field or a lone minus sign, is stored as
            // null and not as 0.
            v = ok ? QVariant(n) : QVariant();
            break;
        }
        case Kind::Float: {
            bool ok = false;
            const double d = ItemNumberFromText(static_cast<QLineEdit*>(widget)->text(), &ok);
            // As with whole numbers, an empty or unfinished entry becomes null; validateItem later
            // turns missing prices into 0.
            v = ok ? QVariant(d) : QVariant();
            break;
        }
        case Kind::Text:
            v = static_cast<QLineEdit*>(widget)->text();
            break;
        }
        m_row.setValue(b.column, v);
        // The same column on the other pages.
        for (const Binding& other : std::as_const(m_bindings))
            if (other.column == b.column && other.widget != widget)
                showValue(other);
        // A widget has a single binding, so the search can end here.
        return;
    }
}

// Looks up the name in one of three ways. The category has its own function, the two linked items
// are stored as item codes and looked up by text, and the others are numeric keys into the table
// named like the column. afakod2 is the exception there and uses the afakod table.
void Tfrm_TorzsCikkszam_Szerkeszt::showName(const QString& column)
{
    const QVariant v = m_row.value(column);
    QString name;
    if (column == QLatin1String("cikkat"))
        name = ItemCategoryName(NullToInt(v));
    else if (column == QLatin1String("gongyoleg") || column == QLatin1String("csomanyag"))
        name = NullToStr(v).isEmpty() ? QString() : LookupNameByText(NullToStr(v), QStringLiteral("cikkszam"), QString());
    else
        name = LookupName(NullToInt(v), column == QLatin1String("afakod2") ? QStringLiteral("afakod") : column, QString());
    // The column may have boxes on more than one page, so the search does not stop at the first.
    for (const auto& box : std::as_const(m_nameBoxes))
        if (box.first == column)
            box.second->setText(name);
}

// Repeats the seven name lookups and repaints the colour sample whatever has changed, so setValue
// need not know which columns have a name.
void Tfrm_TorzsCikkszam_Szerkeszt::showNames()
{
    for (const char* c : {"mert", "cikkat", "besorolas", "afakod", "afakod2", "gongyoleg", "csomanyag"})
        showName(QLatin1String(c));
    QPalette p = lSzin->palette();
    // An item without a colour shows the default one.
    p.setColor(QPalette::Window, ItemColour(NullToInt(m_row.value(QStringLiteral("szin")), kDefaultColour)));
    lSzin->setPalette(p);
}

// Gives the name boxes of a column across the pages, in the order they were created.
QList<QLineEdit*> Tfrm_TorzsCikkszam_Szerkeszt::nameBoxes(const QString& column) const
{
    QList<QLineEdit*> boxes;
    for (const auto& box : m_nameBoxes)
        if (box.first == column)
            boxes.append(box.second);
    return boxes;
}

// Gives the input widgets of a column across the pages, in the order they were bound; empty for a
// column that has none.
QList<QWidget*> Tfrm_TorzsCikkszam_Szerkeszt::fields(const QString& column) const
{
    QList<QWidget*> list;
    for (const Binding& b : m_bindings)
        if (b.column == column)
            list.append(b.widget);
    return list;
}

// Returns -1 until the item is stored, even if the row already carries a key.
qint64 Tfrm_TorzsCikkszam_Szerkeszt::itemId() const
{
    const QVariant v = m_row.value(QStringLiteral("cikkazon"));
    return m_new || v.isNull() ? -1 : v.toLongLong();
}

QVariant Tfrm_TorzsCikkszam_Szerkeszt::value(const QString& column) const
{
    return m_row.value(column);
}

// The way for code to change a column. Unlike fieldEdited it refreshes every widget of the column,
// and the names and colour sample with them.
void Tfrm_TorzsCikkszam_Szerkeszt::setValue(const QString& column, const QVariant& value)
{
    // QSqlRecord ignores a name it does not contain, so a column missing from the row is dropped
    // without an error.
    m_row.setValue(column, value);
    for (const Binding& b : std::as_const(m_bindings))
        if (b.column == column)
            showValue(b);
    showNames();
}

bool Tfrm_TorzsCikkszam_Szerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // The upper-casing applies to the first character of an empty name; later typing goes through
    // unchanged.
    if (edit && event->type() == QEvent::KeyPress && m_nameEdits.contains(edit) && edit->text().isEmpty()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without printable text, such as Tab or Backspace, and Ctrl or Alt combinations keep
        // their normal effect.
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            edit->insert(UpperFirstKey(QString(), text));
            // Called directly so that m_row and the name fields on the other pages take the
            // character at once.
            fieldEdited(edit);
            // The event stops here; passing it on would insert the typed character a second time.
            return true;
        }
    }
    if (edit && event->type() == QEvent::FocusOut && m_codeEdits.contains(edit)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup menu does not count as leaving the field,
        // and neither does losing the focus while the dialog is hidden.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            RunAction(objectName(), QStringLiteral("eCikkszamExit"), [this, edit] { codeLeft(edit); });
    }
    return QDialog::eventFilter(watched, event);
}

// An early warning while typing a new item. Nothing is blocked for good here; validateItem repeats
// the lookup before saving.
void Tfrm_TorzsCikkszam_Szerkeszt::codeLeft(QLineEdit* edit)
{
    if (!m_new || edit->text().isEmpty())
        return;
    // COALESCE is needed because CONCAT with a null gives null, and an item without a name would
    // then look like an unused code.
    const QString used = QueryStr(QStringLiteral("SELECT CONCAT(cikkszam, ' - ', COALESCE(cikkszam_nev, '')) FROM cikkszam "
                                                 "WHERE cikkszam = ")
                                      + SqlQuote(edit->text()) + QStringLiteral(";"),
                                  QString());
    if (used.isEmpty())
        return;
    ShowErrorTr(QStringLiteral("Ez a cikkszám már használatban van.\r\n") + used, this);
    // The code may have been typed on another page, so the first page is brought up before its
    // field gets the focus.
    pages->setCurrentIndex(0);
    eCikkszam->setFocus();
}

// The page is switched before the message so that the user sees the place it refers to, and the
// focus is set after the message has closed. A negative page stays where it is.
void Tfrm_TorzsCikkszam_Szerkeszt::fail(const QString& message, QWidget* focus, int page)
{
    if (page >= 0)
        pages->setCurrentIndex(page);
    ShowErrorTr(message, this);
    if (focus)
        focus->setFocus();
}

// Stops at the first problem, reports it through fail and returns false. It checks m_row rather
// than the widgets, and it may also change the row, since missing prices are filled in on the way.
bool Tfrm_TorzsCikkszam_Szerkeszt::validateItem()
{
    const QString code = NullToStr(m_row.value(QStringLiteral("cikkszam"))).trimmed();
    if (code.isEmpty()) {
        // A disabled field cannot take the focus, so the code field of the second page is used for
        // a stored item.
        fail(QStringLiteral("Termék kódjának megadása kötelező."), eCikkszam->isEnabled() ? eCikkszam : eCikkszamF);
        return false;
    }
    if (NullToStr(m_row.value(QStringLiteral("cikkszam_nev"))).trimmed().isEmpty()) {
        fail(QStringLiteral("Termék nevének megadása kötelező."), eNev);
        return false;
    }
    // Checked for new items alone, as a stored item would find its own code.
    if (m_new) {
        const QString name = QueryStr(QStringLiteral("SELECT cikkszam_nev FROM cikkszam WHERE cikkszam = ") + SqlQuote(code)
                                          + QStringLiteral(";"),
                                      QString());
        if (!name.isEmpty()) {
            fail(QStringLiteral("Ez a cikkszám már használatban van: ") + name, eCikkszam);
            return false;
        }
    }
    // Goes through setValue, so the zero appears in the price fields as well as in the row.
    for (const char* c : {"ar", "ar2", "ar3"})
        if (m_row.value(QLatin1String(c)).isNull())
            setValue(QLatin1String(c), 0.0);
    // The NTAK values are required just when the feature is on; otherwise their panel is hidden
    // and the user could not correct them.
    if (Beall().vanntak) {
        if (NullToInt(m_row.value(QStringLiteral("ntak_kat"))) <= 0
            || NullToStr(m_row.value(QStringLiteral("ntak_kat_kod"))).isEmpty()) {
            // No field gets the focus, because the category is chosen with its button and not
            // typed.
            fail(QStringLiteral("Érvénytelen NTAK kategória."), nullptr, kNtakPage);
            return false;
        }
        if (NullToStr(m_row.value(QStringLiteral("ntak_mert"))).isEmpty()) {
            fail(QStringLiteral("Érvénytelen NTAK mértékegység."), nullptr, kNtakPage);
            return false;
        }
        const QVariant m = m_row.value(QStringLiteral("ntak_mertszorzo"));
        // The multiplier must be above 0 and at most 10: 0.5 and 10 pass, 0 and 10.5 do not.
        if (m.isNull() || m.toDouble() <= 0 || m.toDouble() > 10) {
            fail(QStringLiteral("Érvénytelen NTAK mértékegység szorzó."), eNtakSzorzo, kNtakPage);
            return false;
        }
    }
    return true;
}

// Writes the item and its remarks and returns the key. The transaction body may run more than
// once, so it leaves m_row, m_new and m_original untouched; they change after it has succeeded.
// Callers run validateItem first.
qint64 Tfrm_TorzsCikkszam_Szerkeszt::save()
{
    // the item, its remarks, all or nothing; run again after a conflict
    qint64 id = -1;
    RunTransaction([&] {
        // Set again at the start of each run: a new item begins at -1 even if an earlier attempt
        // had already found a key.
        id = itemId();
        if (m_new) {
            // The id is the largest one plus one, taken by the server in the insert itself.
            QStringList columns;
            QStringList marks;
            QVariantList params;
            for (int i = 0; i < m_row.count(); ++i) {
                const QString c = m_row.fieldName(i);
                // A NOT NULL column the defaults left empty keeps the table's default.
                const bool nullForNotNull = m_row.value(i).isNull() && m_row.field(i).requiredStatus() == QSqlField::Required;
                // The key comes from the SELECT in the statement, and rogzitve is left for the
                // table to fill.
                if (c == QLatin1String("cikkazon") || c == QLatin1String("rogzitve") || nullForNotNull)
                    continue;
                columns << c;
                marks << QStringLiteral("?");
                params << m_row.value(i);
            }
            // MAX without GROUP BY returns one row even from an empty table, so exactly one item
            // is inserted: the first gets key 1, and after 41 comes 42.
            ExecBound(QStringLiteral("INSERT INTO cikkszam (cikkazon, ") + columns.join(QStringLiteral(", "))
                          + QStringLiteral(") SELECT COALESCE(MAX(cikkazon), 0) + 1, ") + marks.join(QStringLiteral(", "))
                          + QStringLiteral(" FROM cikkszam;"),
                      params);
            // The key was worked out by the server, so it is read back through the item code,
            // which must be unique for this to find the right row.
            id = QueryInt(QStringLiteral("SELECT cikkazon FROM cikkszam WHERE cikkszam = ")
                              + SqlQuote(m_row.value(QStringLiteral("cikkszam"))) + QStringLiteral(";"),
                          -1);
        } else {
            QStringList sets;
            QVariantList params;
            for (int i = 0; i < m_row.count(); ++i) {
                const QString c = m_row.fieldName(i);
                // Nulls are compared separately, because a null and an empty text may count as
                // equal values although the database keeps them apart.
                const bool same = m_row.value(i) == m_original.value(c)
                    && m_row.value(i).isNull() == m_original.value(c).isNull();
                if (c == QLatin1String("cikkazon") || same)
                    continue;
                sets << c + QStringLiteral(" = ?");
                params << m_row.value(i);
            }
            // With no changed column there is no UPDATE, since an empty SET list would not be
            // valid SQL; the remarks are still rewritten below.
            if (!sets.isEmpty()) {
                // The key goes in last, matching the final question mark in the WHERE clause.
                params << id;
                ExecBound(QStringLiteral("UPDATE cikkszam SET ") + sets.join(QStringLiteral(", "))
                              + QStringLiteral(" WHERE cikkazon = ?;"),
                          params);
            }
        }
        // The remarks are replaced as a whole: the old rows go and the lines now in the box come
        // in. Clearing the box therefore deletes them.
        ExecSql(QStringLiteral("DELETE FROM cikkszam_megjegyzes WHERE cikkazon = ") + ItemNum(id) + QStringLiteral(";"));
        const QString remarks = mMegjegyzesek->toPlainText();
        if (!remarks.isEmpty()) {
            QStringList groups;
            // Three lines make three value groups in one statement. The split keeps blank lines,
            // and INSERT IGNORE skips a row that breaks a unique key instead of failing the
            // transaction.
            for (const QString& line : remarks.split(QLatin1Char('\n')))
                groups << QStringLiteral("(") + ItemNum(id) + QStringLiteral(", ") + SqlQuote(line) + QStringLiteral(")");
            ExecSql(QStringLiteral("INSERT IGNORE INTO cikkszam_megjegyzes (cikkazon, megjegyzes) VALUES ")
                    + groups.join(QStringLiteral(", ")) + QStringLiteral(";"));
        }
    });
    // From here the item counts as stored, so a second save from the same dialog, for example OK
    // after sameStockItem, updates the row and does not insert another.
    m_row.setValue(QStringLiteral("cikkazon"), id);
    m_new = false;
    m_original = m_row;
    return id;
}

// A failed check leaves the dialog open with the input kept. The direction is 0 for OK, -1 for the
// previous and 1 for the next item; EditItem passes it to the caller, which does the stepping.
void Tfrm_TorzsCikkszam_Szerkeszt::finishWith(int direction)
{
    if (!validateItem())
        return;
    save();
    m_navigation = direction;
    accept();
}

// As in the other pickers, a negative key means that nothing was chosen and the row stays as it
// was.
void Tfrm_TorzsCikkszam_Szerkeszt::pickUnit()
{
    QString name;
    const qint64 key = PickFromCodeTable(NullToInt(m_row.value(QStringLiteral("mert"))), true, QStringLiteral("mert"), true,
                                         false, QString(), QVariant(), QStringLiteral("Mértékegység"), &name);
    if (key >= 0)
        setValue(QStringLiteral("mert"), key);
}

// Changes the category alone; the defaults that FillItemDefaults takes from a category are not
// applied again.
void Tfrm_TorzsCikkszam_Szerkeszt::pickCategory()
{
    const qint64 key = PickFromCodeTable(NullToInt(m_row.value(QStringLiteral("cikkat"))), true, QStringLiteral("cikkat"),
                                         true, true, QString(), QVariant(), QStringLiteral("Kategória"));
    if (key >= 0)
        setValue(QStringLiteral("cikkat"), key);
}

void Tfrm_TorzsCikkszam_Szerkeszt::pickClassification()
{
    const qint64 key = PickFromCodeTable(NullToInt(m_row.value(QStringLiteral("besorolas"))), true,
                                         QStringLiteral("besorolas"), false, false, QString(), QVariant(),
                                         QStringLiteral("Besorolás"));
    if (key >= 0)
        setValue(QStringLiteral("besorolas"), key);
}

// One choice sets three columns that belong together: the VAT code, its rate and the collector
// number. takeaway selects the second set, afakod2, afakulcs2 and pgepgyujto2.
void Tfrm_TorzsCikkszam_Szerkeszt::pickVat(bool takeaway)
{
    const QString codeColumn = takeaway ? QStringLiteral("afakod2") : QStringLiteral("afakod");
    const qint64 key = PickFromCodeTable(NullToInt(m_row.value(codeColumn)), true, QStringLiteral("afakod"), true, true,
                                         QStringLiteral("valaszthato"), QStringLiteral("I"), QStringLiteral("Áfa kód"));
    if (key < 0)
        return;
    QSqlQuery q = RunSql(QStringLiteral("SELECT afakulcs, pgepafa FROM afakod WHERE afakod = ") + ItemNum(key)
                         + QStringLiteral(";"));
    // Both stay null if the code has no row, which then empties the rate and the collector fields.
    QVariant rate, group;
    if (q.next()) {
        rate = q.value(0).toDouble();
        group = q.value(1);
    }
    // The result is finished before setValue is called, because that runs name lookups of its own.
    DrainResults(q);
    setValue(codeColumn, key);
    setValue(takeaway ? QStringLiteral("afakulcs2") : QStringLiteral("afakulcs"), rate);
    // A null collector is kept as null; toInt alone would turn it into 0.
    setValue(takeaway ? QStringLiteral("pgepgyujto2") : QStringLiteral("pgepgyujto"),
             group.isNull() ? QVariant() : QVariant(group.toInt()));
    ePgepGyujto2->setFocus();
}

void Tfrm_TorzsCikkszam_Szerkeszt::pickNtakCategory()
{
    const qint64 key = PickFromCodeTable(NullToInt(m_row.value(QStringLiteral("ntak_kat"))), true,
                                         QStringLiteral("ntak_kat"), false, true, QString(), QVariant(),
                                         QStringLiteral("NTak kategóriák"));
    if (key < 0)
        return;
    // Key and code are stored side by side, and validateItem wants both, so they have to change
    // together.
    setValue(QStringLiteral("ntak_kat"), key);
    setValue(QStringLiteral("ntak_kat_kod"), QueryStr(QStringLiteral("SELECT ntak_kat_kod FROM ntak_kat WHERE (ntak_kat = ")
                                                          + ItemNum(key) + QStringLiteral(");"),
                                                      QString()));
}

// The item stores the unit's name and not its key, so the picker gets 0 as the current key and its
// name result is what is kept.
void Tfrm_TorzsCikkszam_Szerkeszt::pickNtakUnit()
{
    QString name;
    const qint64 key = PickFromCodeTable(0, true, QStringLiteral("ntak_mert"), false, true, QString(), QVariant(),
                                         QStringLiteral("NTAK mértékegység"), &name);
    if (key >= 0)
        setValue(QStringLiteral("ntak_mert"), name);
}

void Tfrm_TorzsCikkszam_Szerkeszt::pickLinkedItem(const QString& column)
{
    // PickItemId receives the current code and puts the chosen one in the same variable; the item
    // links to others by code, not by key.
    QString code = NullToStr(m_row.value(column));
    QString name;
    if (PickItemId(code, &name) >= 0)
        setValue(column, code);
}

void Tfrm_TorzsCikkszam_Szerkeszt::clearLinkedItem(const QString& column)
{
    // Stores an empty text rather than a null; showName takes either as no linked item and empties
    // the box.
    setValue(column, QString());
}

void Tfrm_TorzsCikkszam_Szerkeszt::chooseColour()
{
    // Starts from the item's colour, or from the default if it has none.
    QColor colour = ItemColour(NullToInt(m_row.value(QStringLiteral("szin")), kDefaultColour));
    if (ItemColourChooser()(colour, this))
        setValue(QStringLiteral("szin"), WindowsColour(colour));
}

// Creates a stock group from the item through a stored procedure. An existing group with the same
// code is refused first, before anything is saved.
void Tfrm_TorzsCikkszam_Szerkeszt::sameStockItem()
{
    const QString code = NullToStr(m_row.value(QStringLiteral("cikkszam")));
    const QString existing = QueryStr(QStringLiteral("SELECT gyujto_nev FROM gyujto WHERE gyujto_kod = ") + SqlQuote(code)
                                          + QStringLiteral(";"),
                                      QString());
    if (!existing.isEmpty()) {
        ShowErrorTr(QStringLiteral("Ez a gyűjtő már létezik: ") + existing, this);
        return;
    }
    if (!validateItem())
        return;
    // The procedure gets just the key and so needs the stored item. The dialog stays open
    // afterwards, and cancelling it does not take this save back.
    const qint64 id = save();
    ExecSql(QStringLiteral("CALL sp_cikkszam2gyujto(") + ItemNum(id) + QStringLiteral(");"));
    // The item is stored now, so its code field is locked as it is for an item opened from the
    // list.
    eCikkszam->setEnabled(false);
    ShowInfoTr(QStringLiteral("Gyűjtő felvéve, beállítva."), this);
}

// Runs the editor modally and returns the item's key, or -1 when it was cancelled. navigation and
// page are optional; page is read as the tab to open on and written back with the tab last shown,
// so a caller stepping through items can stay on the same tab.
qint64 EditItem(qint64 id, qint64 category, int* navigation, int* page)
{
    // Cleared before the dialog opens, so a cancelled edit does not leave an old direction behind.
    if (navigation)
        *navigation = 0;
    Tfrm_TorzsCikkszam_Szerkeszt editor(id, category);
    // A page outside the range is pulled to the nearest tab: with four tabs, 7 opens the last one,
    // index 3.
    if (page)
        editor.pages->setCurrentIndex(qBound(0, *page, editor.pages->count() - 1));
    const bool ok = editor.exec() == QDialog::Accepted;
    // Written back before the result is examined, so the tab is remembered after a cancel too.
    if (page)
        *page = editor.pages->currentIndex();
    if (!ok)
        return -1;
    if (navigation)
        *navigation = editor.navigation();
    return editor.itemId();
}
