/*
 * Turns an exception into a log line, prompts for the user and, if the user agrees, an error
 * report opened in the browser. RunAction records the action's name and catches what its body
 * throws; HandleException sorts it by type, and HandleError logs it, asks ChooseErrorReaction what
 * to show and carries that out. ChooseErrorReaction shows nothing itself but returns the prompts
 * as data, so its rules can be tried without windows. The last action and last statement come from
 * the registers in core/db.h, so they must be set before the failing work runs.
 */
#include "core/error_handler.h"

#include "core/db.h"
#include "core/desktop.h"
#include "core/prompt.h"
#include "core/session.h"
#include "core/vendor_links.h"
#include "core/workstation.h"

#include <QApplication>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QWidget>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kVersion = QStringLiteral("26.0.0.708");

// The search is case-sensitive. The needles are read as Latin-1, so they must stay plain ASCII.
bool ContainsAny(const QString& message, std::initializer_list<const char*> needles)
{
    for (const char* n : needles)
        if (message.contains(QLatin1String(n)))
            return true;
    return false;
}

} // namespace

// The rules are tried from top to bottom and the first that returns wins, so their order is part
// of the behaviour. Most match a piece of the message; server errors are known by their code in
// parentheses, so "gone away (2006)" matches while a bare 2006 in the text does not. A message no
// rule returns for ends in the question whether to report it.
ErrorReaction ChooseErrorReaction(const QString& message, const QString& activeWindow, const QString& lastStatement)
{
    using Step = ErrorReaction::Step;
    ErrorReaction r;
    QString msg = message;
    // Adds to the prompts already collected, so a rule reached after the SQL one gives two
    // prompts, shown in that order.
    auto show = [&](const QString& text) {
        r.prompts.append({Step::ShowError, text});
        return r;
    };

    if (ContainsAny(msg, {"List index out of bounds", "Cannot focus", "Cannot open clipboard"})) {
        // The prompts stay empty, so HandleError does nothing beyond the log line it has already
        // written.
        r.logOnly = true;
        return r;
    }
    // Decided by the window alone: while it is active, whatever the message says is taken for a
    // printing problem, except the log-only messages above.
    if (activeWindow == QLatin1String("QRStandardPreview"))
        return show(QStringLiteral("Nyomtatási probléma, vagy érvénytelen nyomtató: Rendszer menü / Beállítások alatt "
                                   "válasszon ki érvényes nyomtatót, és indítsa újra a programot."));
    if (ContainsAny(msg, {"Printer index out of range", "Printer selected is not valid",
                          "There is no default printer currently selected"}))
        return show(QStringLiteral("Érvénytelen nyomtató, válasszon ki érvényes nyomtatót, és indítsa újra a programot."));
    if (msg.contains(QLatin1String("A component named qr")))
        return show(QStringLiteral("Nyomtatási probléma: indítsa újra a programot."));
    if (msg.contains(QLatin1String("check the manual that"))) {
        r.prompts.append({Step::ShowError, QStringLiteral("SQL probléma: indítsa újra a programot.") + kCrLf + msg});
        // Only msg grows, after the prompt was built: the first prompt shows the plain error,
        // while later prompts and the report carry the encoded statement as well.
        if (!lastStatement.isEmpty())
            msg += QStringLiteral(".sql: ") + ServerBase64(lastStatement, true, false);
        // the rules below are still tried
    }
    if (msg.contains(QLatin1String("Unable to open com port")))
        return show(QStringLiteral("Soros port megnyitási hiba, ellenőrizze a csatlakozást."));
    if (msg.contains(QLatin1String("Cannot create file")))
        return show(QStringLiteral("File írási hiba.") + msg);
    if (msg.contains(QLatin1String("JPEG error")))
        return show(QStringLiteral("Érvénytelen kép."));
    if (msg.contains(QLatin1String("WriteFile function failed")))
        return show(QStringLiteral("Fájl, vagy soros port írási hiba, indítsa újra a programot.") + kCrLf + msg);
    // The needle has accented letters, which QLatin1String would misread from the UTF-8 source,
    // hence QStringLiteral.
    if (msg.contains(QStringLiteral("A folyamat nem fér hozzá")))
        return show(msg + kCrLf + QStringLiteral("Indítsa újra a programot."));
    // Must stay before the "not a valid" rule, which would match this text too and speak of a date
    // or time format.
    if (msg.contains(QLatin1String("not a valid floating point value for")))
        return show(QStringLiteral("Érvénytelen érték megadás, ESC, majd add meg az újat."));
    if (msg.contains(QLatin1String("not a valid")))
        return show(QStringLiteral("Adat beviteli probléma: érvénytelen dátum, vagy idő formátum, nyomja meg az ESC "
                                   "gombot, vagy javítsa."));
    if (msg.contains(QLatin1String("Access violation at address")))
        return show(QStringLiteral("Szoftver probléma: lehet, hogy újra kell indítani a programot."));
    if (msg.contains(QLatin1String("Invalid input value")))
        return show(QStringLiteral("Érvénytelen érték megadás, ESC, majd add meg az újat."));
    // The connection opens again by itself at the next statement.
    if (ContainsAny(msg, {"(2002)", "(2003)", "(2005)", "(2006)", "(2013)", "(2055)", "(1047)"}))
        return show(QStringLiteral("Internet kapcsolat megszakadt. Ellenőrizze, majd próbálja újra: a program magától "
                                   "újra kapcsolódik."));
    if (msg.contains(QLatin1String("(1213)")))
        return show(QStringLiteral("Adatbázis elérés probléma (1213 - Deadlock found...), a program újraindítása szükséges."));
    if (msg.contains(QLatin1String("(1045)")))
        return show(QStringLiteral("Adatbázis elérés probléma (1045). Érvénytelen felhasználó vagy jelszó, vagy "
                                   "felhasználónak nincs jogosultsága."));
    if (msg.contains(QLatin1String("(1040)")))
        return show(QStringLiteral("Adatbázis elérés probléma (1040 - Túl sok felhasználói kapcsolat), a program "
                                   "újraindítása szükséges."));
    if (msg.contains(QLatin1String("(1406)"))) {
        const QString field = ErrorColumnName(msg);
        // When the message names no column, the server's own text is shown instead.
        return show(QStringLiteral("Túl hosszú adat: ")
                    + (field.isEmpty() ? msg : QStringLiteral("a(z) „%1” mező nem fér el.").arg(field) + kCrLf + msg));
    }
    if (msg.contains(QLatin1String("(1366)"))) {
        const QString field = ErrorColumnName(msg);
        return show((field.isEmpty() ? QStringLiteral("Az adatbázis nem tudja tárolni a szöveg egy jelét.")
                                     : QStringLiteral("Az adatbázis nem tudja tárolni a(z) „%1” mező szövegének egy jelét.")
                                           .arg(field))
                    + kCrLf + msg);
    }
    if (msg.contains(QLatin1String("(1205)")))
        return show(QStringLiteral("Adatbázis elérés probléma (1205 - Lock wait timeout exceeded), hívja rendszergazdáját."));

    // No return here: the user reads this explanation first and is then still asked to send the
    // report.
    if (msg.contains(QLatin1String("(1267)")))
        r.prompts.append({Step::ShowError,
                          QStringLiteral("Helytelen adatbázis kódlap beállítás (1267). Jelezze rendszergazdájának.")});
    r.prompts.append({Step::AskReport, QStringLiteral("Kérem, az alábbi hibaüzenetet az OK gombra kattintva küldje el nekünk:")
                                           + kCrLf + msg + kCrLf + QStringLiteral("Nyomja meg az OK gombot!")});
    // Set only on this path, together with the AskReport prompt; the rules that return earlier
    // leave nothing to send.
    r.reportMessage = msg;
    return r;
}

QString ErrorColumnName(const QString& message)
{
    // "... for column `db`.`table`.`col` at row 1" or "... for column 'col' at row 1"
    static const QRegularExpression column(QStringLiteral("for column (?:`[^`]*`\\.)*[`']([^`']+)[`']"));
    const QRegularExpressionMatch m = column.match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

QUrl ErrorReportUrl(const QString& base, const QString& programName, const QString& activeWindow,
                    const QString& database, const QString& owner, const QString& message)
{
    // An empty address yields an empty QUrl, which OpenWebUrl refuses, so without a configured
    // link nothing is opened.
    if (base.trimmed().isEmpty())
        return QUrl();
    QUrl url(base.trimmed());
    QUrlQuery query;
    // Every value is encoded whole, so "&", "=" or "#" in a message cannot
    // change the query's fields.
    auto add = [&](const char* key, const QString& value) {
        // "a&b" goes in as "a%26b", and the FullyEncoded query below keeps it that way.
        query.addQueryItem(QLatin1String(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add("app", QStringLiteral("30"));
    add("appnev", QStringLiteral("Ravio.Futár-") + programName);
    add("ver", kVersion);
    add("form", activeWindow);
    add("database", database);
    add("client", owner);
    add("err", message);
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

void HandleError(const QString& errorText, QWidget* activeWindow)
{
    // The action goes in front, as in "Window.Action-text"; this joined text is logged, matched
    // against the rules and shown.
    const QString message = LastAction() + QStringLiteral("-") + errorText;
    QWidget* active = activeWindow ? activeWindow : (QApplication::instance() ? QApplication::activeWindow() : nullptr);
    // Taken before any prompt opens, since a prompt may itself become the active window and the
    // report would then name it.
    const QString windowName = active ? active->objectName() : QString();
    // Logged before the reaction is chosen, so the error is on record whatever happens while it is
    // being shown.
    AppendLogLine(Now().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")) + QStringLiteral(" : ") + windowName
                      + QStringLiteral(" - ") + message,
                  QString(), false);

    const ErrorReaction r = ChooseErrorReaction(message, windowName, LastStatement());
    for (const ErrorReaction::Prompt& p : r.prompts) {
        if (p.step == ErrorReaction::Step::ShowError) {
            ShowError(p.text);
            continue;
        }
        if (AskYesNo(p.text, QStringLiteral("Hiba"), nullptr, PromptIcon::Error)) {
            const Session& s = CurrentSession();
            OpenWebUrl(ErrorReportUrl(VendorLink(VendorKey::ErrorReport), ProgramName(), windowName,
                                      MainConnectionParams().database, s.ownerName, r.reportMessage));
        }
    }
}

// error must hold an exception; rethrowing a null pointer is undefined. Rethrowing is what lets
// the catch clauses below tell the types apart.
void HandleException(const std::exception_ptr& error, QWidget* activeWindow)
{
    try {
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        const QString refusal = RefusalText(e);
        if (!refusal.isEmpty())
            ShowError(refusal);
        else
            HandleError(e.message(), activeWindow);
    } catch (const std::exception& e) {
        HandleError(QString::fromUtf8(e.what()), activeWindow);
    } catch (...) {
        HandleError(QStringLiteral("Ismeretlen hiba"), activeWindow);
    }
}

// Returns true when the body ran to its end and false when it threw; the user has then already
// been told as far as the rules ask for it, so a caller only needs to stop.
bool RunAction(const QString& windowName, const QString& actionName, const std::function<void()>& body)
{
    // Set before the body runs, because HandleError reads it back when the body fails.
    SetLastAction(windowName + QLatin1Char('.') + actionName);
    try {
        body();
        return true;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}
