/*
 * Lists the web items of the Falatozz menu by publication state and composes, as text, the curl
 * commands that publish them; no command is run here. The tab index steers both halves: showTab
 * swaps the WHERE line of the one list query, and synchronise picks the stored procedure to read
 * and puts the result into the memo. Names and descriptions pass through two layers in a fixed
 * order, first JSON, then the shell, so the JSON lines must be finished before their apostrophes
 * are rewritten. The account comes from Beall(), the service's base address from the workstation's
 * INI file.
 */
#include "platforms/falatozz.h"

#include "core/text_util.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/ini_file.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "ui/form_conventions.h"
#include "ui/grid_utils.h"
#include "ui/query_grid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The backslash must be the last character of its line, as the shell then joins the next line to
// the command. The closing line of a command therefore goes without it, and so do the lines inside
// the quoted JSON body, where a line break is plain text.
const QString kContinued = QStringLiteral(" \\");

// The WHERE line of each tab: new, changed, deleted web items.
const QStringList kFalatozzTabWhere = {
    QStringLiteral("(torolve = 'N') AND (statusz = 1) AND (web = 'I')"),
    QStringLiteral("(torolve = 'N') AND (statusz = 2) AND (web = 'I')"),
    QStringLiteral("(statusz = 3) AND (web = 'I')"),
};

// A path segment of the service's address: an identifier with a "/", "?"
// or blank in it stays one segment.
QString FalatozzPathSegment(const QString& text)
{
    // Percent-encoding yields plain ASCII, so fromLatin1 loses nothing; "12/a" becomes "12%2Fa".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Only the identifier is encoded. The last part goes in as given, so callers pass fixed words
// ("menu", "items").
QString FalatozzAddress(const QString& base, const QString& restaurantId, const QString& what)
{
    QString b = base.trimmed();
    // Trailing slashes go first, so a base with none, one or several of them gives a single slash
    // before "v1".
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b + QStringLiteral("/v1/restaurants/") + FalatozzPathSegment(restaurantId) + QLatin1Char('/') + what;
}

// {"lang": "hu", "value": ...} in its one-line array.
QString FalatozzLangArray(const QString& value)
{
    // JsonString brings the quotes around the value itself, which is why the literal before it
    // ends without one.
    return QStringLiteral("[{\"lang\": \"hu\", \"value\": ") + JsonString(value) + QStringLiteral("}]");
}

} // namespace


// Between apostrophes the shell knows no escape character, so each apostrophe closes the word,
// adds an escaped one and opens the word again: D'Or becomes D'\''Or. Text without apostrophes
// comes back unchanged.
QString ShellQuoteInner(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return out;
}

QString ShellQuote(const QString& text)
{
    return QLatin1Char('\'') + ShellQuoteInner(text) + QLatin1Char('\'');
}

QString FalatozzServiceBase()
{
    // Trimmed before the test, so a key holding only blanks counts as missing and gives the
    // default.
    const QString base = IniReadString(QStringLiteral("Szolgaltato"), QStringLiteral("FalatozzMenu")).trimmed();
    return base.isEmpty() ? QStringLiteral("https://api.falatozz.hu") : base;
}

QString FalatozzWebAddress()
{
    return QStringLiteral("www.falatozz.hu");
}

// Collects the JSON body separately as unescaped lines and sets it between the curl options and
// the closing apostrophe. The body has one currency and one primary language, both taken from the
// first category; those of later categories are not looked at.
QStringList FalatozzMenuCommand(const QString& serviceBase, const FalatozzAccount& account,
                                const QList<FalatozzCategory>& categories)
{
    // The body reads categories.first(), which needs at least one element.
    if (categories.isEmpty())
        return {};
    // Basic authentication: Base64 of "user:password" in UTF-8, computed
    // here so the password never travels in a statement.
    const QString basic = QString::fromLatin1((account.user + QLatin1Char(':') + account.password).toUtf8().toBase64());
    // The last of these lines opens the apostrophe that the closing line ends, so everything
    // between them is one argument. The Base64 text stands in its header without ShellQuoteInner
    // because its alphabet has no apostrophe.
    QStringList lines{
        QStringLiteral("curl -X 'POST'") + kContinued,
        QStringLiteral("  ") + ShellQuote(FalatozzAddress(serviceBase, account.restaurantId, QStringLiteral("menu")))
            + kContinued,
        QStringLiteral("  -H 'accept: */*'") + kContinued,
        QStringLiteral("  -H 'Authorization: Basic ") + basic + QLatin1Char('\'') + kContinued,
        QStringLiteral("  -H 'Content-Type: application/json'") + kContinued,
        QStringLiteral("  -d '{"),
    };
    // The JSON body is one shell word between apostrophes over several lines.
    QStringList body{
        QStringLiteral("  \"currency\": ") + JsonString(categories.first().currency) + QLatin1Char(','),
        QStringLiteral("  \"primary_language\": ") + JsonString(categories.first().primaryLanguage)
            + QLatin1Char(','),
        QStringLiteral("  \"categories\": ["),
    };
    // The comma is added to the previous category's closing brace only when another one follows.
    // With two categories the first ends in "}," and the second in "}", so the array never gets a
    // trailing comma, which JSON forbids.
    for (int i = 0; i < categories.size(); ++i) {
        const FalatozzCategory& c = categories.at(i);
        if (i > 0)
            body.last() += QLatin1Char(',');
        body << QStringLiteral("    {")
             << QStringLiteral("      \"name\": ") + FalatozzLangArray(c.name) + QLatin1Char(',')
             << QStringLiteral("      \"description\": ") + FalatozzLangArray(c.description) + QLatin1Char(',')
             << QStringLiteral("      \"items\": ") + c.itemsJson.trimmed()
             << QStringLiteral("    }");
    }
    body << QStringLiteral("  ]");
    // The escaping runs over the finished JSON lines, not over single values, so it also covers
    // apostrophes inside itemsJson. The outer apostrophes are added outside this loop and must
    // stay there, or they would be rewritten as data.
    for (const QString& line : body)
        lines << ShellQuoteInner(line);
    lines << QStringLiteral("}' ");
    return lines;
}

QStringList FalatozzChangeCommand(const QString& serviceBase, const QString& restaurantId, const QString& itemsJson)
{
    // The document is one ready text here, so ShellQuote wraps it in one go, any line breaks
    // included.
    return {
        QStringLiteral("curl -X 'PATCH'") + kContinued,
        QStringLiteral(" ") + ShellQuote(FalatozzAddress(serviceBase, restaurantId, QStringLiteral("items"))) + kContinued,
        QStringLiteral(" -H 'accept: */*'") + kContinued,
        QStringLiteral(" -H 'Content-Type: application/json'") + kContinued,
        QStringLiteral(" -d ") + ShellQuote(itemsJson.trimmed()),
    };
}

// The column positions are looked up once, by name. The braces in the loop fill FalatozzCategory
// by position, so the values must keep the order of its fields.
QList<FalatozzCategory> ReadNewFalatozzCategories()
{
    QList<FalatozzCategory> categories;
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_falatozz_cikktorzs_uj();"));
    const QSqlRecord r = q.record();
    const int currency = r.indexOf(QStringLiteral("currency"));
    const int language = r.indexOf(QStringLiteral("primary_language"));
    const int name = r.indexOf(QStringLiteral("categories_name"));
    const int description = r.indexOf(QStringLiteral("categories_description"));
    const int items = r.indexOf(QStringLiteral("cikkjson"));
    while (q.next())
        categories.append({q.value(currency).toString(), q.value(language).toString(), q.value(name).toString(),
                           q.value(description).toString(), q.value(items).toString()});
    // A CALL leaves a further result behind its rows, which has to be read off before the
    // connection takes the next statement. The values are already copied into the list by then.
    DrainResults(q);
    return categories;
}

QString ReadChangedFalatozzItems()
{
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_falatozz_cikktorzs_modosit();"));
    // Only the first row is read; no row gives an empty text, which synchronise tests for.
    const QString json = q.next() ? q.value(QStringLiteral("cikkjson")).toString() : QString();
    DrainResults(q);
    return json;
}

// --- The window ---------------------------------------------------------------------

Tfrm_Falatozz::Tfrm_Falatozz(QWidget* parent)
    : CommandWindow(QStringLiteral("frm_Falatozz"), FalatozzWebAddress(), QSize(900, 560), parent)
{
    aBezar = addCommand({"aBezar", QStringLiteral("Bezár"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); }, false});
    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    for (const char* caption : {"Új cikkek", "Módosított cikkek", "Töröltek"})
        tabs->addTab(QString::fromUtf8(caption));

    auto* model = new ListQueryModel(this);
    model->setFieldColumns({
        {QStringLiteral("cikkszam"), {QStringLiteral("Cikkszám"), QStringLiteral("25"), QString()}},
        {QStringLiteral("cikkszam_nev"), {QStringLiteral("Megnevezés"), QStringLiteral("55"), QString()}},
        {QStringLiteral("ar"), {QStringLiteral("Ár"), QStringLiteral("20"), QStringLiteral("### ### ##0")}},
    });
    grid = NewListGrid(this, model, QStringLiteral("grid"));
    QueryGridSpec spec;
    // The WHERE clause is an entry of its own so that showTab can exchange it and leave the rest
    // alone. The first tab's condition fills the place until then.
    spec.query = {QStringLiteral("SELECT"), QStringLiteral(" cikkszam,"), QStringLiteral(" cikkszam_nev,"),
                  QStringLiteral(" ar"), QStringLiteral("FROM cikkszam"), QStringLiteral("WHERE ") + kFalatozzTabWhere.first(),
                  QStringLiteral("ORDER BY 1;")};
    spec.keyField = QStringLiteral("cikkszam");
    spec.modelWidths = true;
    m_list = new QueryGrid(grid, model, spec, this);
    KeepColumnWidths(grid, [model] { return model->widthList(); });

    mParancs = new QPlainTextEdit(this);
    mParancs->setObjectName(QStringLiteral("mParancs"));
    // Unwrapped, each shell line stays one line on the screen, with its continuation sign at the
    // end.
    mParancs->setLineWrapMode(QPlainTextEdit::NoWrap);
    bSzinkron = new QPushButton(QStringLiteral("Cikktörzs szinkron"), this);
    bSzinkron->setObjectName(QStringLiteral("bSzinkron"));
    bSzinkron->setAutoDefault(false);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(tabs);
    leftLayout->addWidget(grid, 1);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(mParancs, 1);
    rightLayout->addWidget(bSzinkron);
    auto* body = new QWidget(this);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(left, 1);
    bodyLayout->addWidget(right, 1);
    layOutFrame({}, body, {});
    statusBar->hide();

    // Connected only after the tabs were added and m_list was set: QTabBar emits currentChanged
    // for the first tab it receives, and showTab would then use an unset m_list. The first list is
    // opened by showTab(0) at the end instead.
    connect(tabs, &QTabBar::currentChanged, this,
            [this](int tab) { runAction(QStringLiteral("tabs.Change"), [this, tab] { showTab(tab); }); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        runAction(QStringLiteral("grid.TitleClick"), [this, column] { m_list->sortByColumn(column); });
    });
    connect(bSzinkron, &QPushButton::clicked, this,
            [this] { runAction(QStringLiteral("bSzinkron"), [this] { synchronise(); }); });
    // Column 0 matches the ORDER BY 1 the list starts with.
    HighlightColumn(grid, 0);
    ApplyFormConventions(this, {PlacementKind::PositionAndSize, 0});
    showTab(0);
}

void Tfrm_Falatozz::showTab(int tab)
{
    // An index outside the list, such as QTabBar's -1 for no tab, falls back to the first
    // condition.
    SetSqlWhere(m_list->lines(), kFalatozzTabWhere.value(tab, kFalatozzTabWhere.first()));
    m_list->reopen(m_list->currentKey());
}

void Tfrm_Falatozz::synchronise()
{
    const TBeall& b = Beall();
    switch (tabs->currentIndex()) {
    // The new items replace the memo's text. Without categories the command is an empty list, its
    // join an empty text, and the memo ends up empty. The braces fill FalatozzAccount in field
    // order: restaurant, user, password.
    case 0: {
        const QStringList lines = FalatozzMenuCommand(
            FalatozzServiceBase(), {b.falatozz_id, b.falatozz_felhasznalo, b.falatozz_jelszo}, ReadNewFalatozzCategories());
        mParancs->setPlainText(lines.join(QLatin1Char('\n')));
        break;
    }
    // This command goes below what the memo already holds. The empty document is caught first,
    // since FalatozzChangeCommand would wrap it into a command with an empty body.
    case 1: {
        const QString json = ReadChangedFalatozzItems();
        mParancs->appendPlainText(
            json.isEmpty() ? QString() : FalatozzChangeCommand(FalatozzServiceBase(), b.falatozz_id, json).join(QLatin1Char('\n')));
        break;
    }
    default:
        mParancs->appendPlainText(ReadChangedFalatozzItems());
        break;
    }
}

void ShowFalatozz(QWidget* parent)
{
    Tfrm_Falatozz w(parent);
    w.exec();
}
