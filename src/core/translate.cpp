/*
 * Holds one language number and one table from source text to translation, and swaps the texts of
 * windows and messages through them. LoadTranslations or SetTranslations replaces both; Translate
 * then answers from the table. A text it does not know is entered with an empty translation, sent
 * to the database and shown unchanged. The form and message helpers all go through Translate, so
 * outside language 0 any of them may run a statement, and throw when the connection is lost.
 */
#include "core/translate.h"

#include "core/db.h"
#include "core/prompt.h"
#include "core/sql_text.h"
#include "core/text_util.h"
#include "core/workstation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBox>
#include <QWidget>

namespace {
int g_language = 0;
QHash<QString, QString> g_table;   // source text -> translation (may be empty)
} // namespace

void LoadTranslations(int language)
{
    g_language = language;
    g_table.clear();
    if (language == 0)
        return;
    QSqlQuery q = RunSql(QStringLiteral("CALL sp_nyelv(%1);").arg(language));
    // A null translation is stored as an empty one: the row counts as known, so Translate shows
    // the source text and does not register it again.
    while (q.next())
        g_table.insert(NullToStr(q.value(0)), NullToStr(q.value(1)));
    DrainResults(q);
}

void SetTranslations(int language, const QHash<QString, QString>& table)
{
    g_language = language;
    g_table = table;
}

int CurrentLanguage()
{
    return g_language;
}

void RegisterUntranslated(const QString& text)
{
    // IGNORE makes the server pass over a duplicate key instead of raising an error.
    ExecSql(QStringLiteral("INSERT IGNORE INTO nyelv (nyelv) VALUES (") + SqlQuote(text) + QStringLiteral(");"));
}

QString Translate(const QString& text)
{
    if (g_language == 0 || text.isEmpty())
        return text;
    const auto it = g_table.constFind(text);
    if (it != g_table.constEnd())
        return it->isEmpty() ? text : *it;
    // Remember it as untranslated so the table gets one row and one statement.
    g_table.insert(text, QString());
    // The empty entry is already in the table at this point, so a text whose registration fails is
    // not sent again until the table is replaced.
    try {
        RegisterUntranslated(text);
    } catch (const DbError& e) {
        // A lost connection is the caller's to report, not this helper's to hide.
        if (IsLostConnection(e))
            throw;
        AppendLogLine(QStringLiteral("Fordítás rögzítése sikertelen: ") + e.message());
    }
    return text;
}

// The texts are replaced in place, so run this once per window: a second pass would look up the
// translations as if they were source texts and register those it does not find. Labels are taken
// whatever they hold, so call it before data is filled into them.
void TranslateForm(QWidget* window)
{
    if (g_language == 0 || window == nullptr)
        return;
    window->setWindowTitle(Translate(window->windowTitle()));
    for (QAction* a : window->findChildren<QAction*>()) {
        if (a->isSeparator())
            continue;
        a->setText(Translate(a->text()));
        a->setToolTip(Translate(a->toolTip()));
    }
    for (QMenu* m : window->findChildren<QMenu*>())
        m->setTitle(Translate(m->title()));
    for (QLabel* l : window->findChildren<QLabel*>())
        l->setText(Translate(l->text()));
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        b->setText(Translate(b->text()));
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        g->setTitle(Translate(g->title()));
    for (QTabWidget* t : window->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            t->setTabText(i, Translate(t->tabText(i)));
    for (QToolBox* t : window->findChildren<QToolBox*>())
        for (int i = 0; i < t->count(); ++i)
            t->setItemText(i, Translate(t->itemText(i)));
    for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* m = v->model();
        if (!m)
            continue;
        for (int c = 0; c < m->columnCount(); ++c)
            m->setHeaderData(c, Qt::Horizontal, Translate(m->headerData(c, Qt::Horizontal).toString()));
    }
}

// Message and caption are looked up as whole texts. One with a value already inserted would be
// registered anew for each value.
bool AskYesNoTr(const QString& message, const QString& caption, QWidget* owner)
{
    return AskYesNo(Translate(message), Translate(caption), owner, PromptIcon::Question);
}

bool AskToDiscardTr(const QString& message, const QString& caption, QWidget* owner)
{
    return AskToDiscard(Translate(message), Translate(caption), owner);
}

void ShowErrorTr(const QString& message, QWidget* owner)
{
    ShowError(Translate(message), owner);
}

void ShowInfoTr(const QString& message, QWidget* owner)
{
    ShowInfo(Translate(message), owner);
}
