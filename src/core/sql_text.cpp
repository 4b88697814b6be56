/*
 * Builds SQL as text: literals, changed clauses and search conditions. A value passes through
 * SqlQuote, which folds it to latin2, escapes it and adds the apostrophes; the search filters
 * reach it through SqlLikePattern. The clause editors expect a statement with one clause per line,
 * change the caller's list in place and return it joined; without a matching line it stays as it
 * was. Conditions and column names are inserted unquoted, so they must be valid SQL already.
 */
#include "core/sql_text.h"

#include "core/codepage.h"

#include "core/text_util.h"

#include <QRegularExpression>

// Leaves apostrophes alone, so the result is not yet a literal; SqlQuote doubles them. A null
// value gives empty text, not the SQL NULL.
QString SqlEscape(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    const QString text = value.toString();
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QChar(0))
            out += QLatin1String("\\0");
        else
            out += c;
    }
    return out;
}

QString SqlQuote(const QVariant& value)
{
    // Text the latin2 tables cannot hold is folded here, where it enters a statement.
    QString escaped = SqlEscape(FoldToLatin2(NullToStr(value)));
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The apostrophes are included. An invalid date gives the empty literal ''.
QString SqlDate(const QDate& date, bool usForm)
{
    return QLatin1Char('\'') + date.toString(usForm ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("yyyy-MM-dd"))
        + QLatin1Char('\'');
}

QString SqlNumber(double value)
{
    return FloatText(QLatin1Char('.'), value);
}

namespace {
// word must be in upper case, since only the line is converted.
bool StartsWithWord(const QString& line, const QString& word)
{
    return line.trimmed().toUpper().startsWith(word);
}
} // namespace

// The whole line is replaced along with a semicolon on it, so condition must bring its own. With
// firstOnly false, each line starting with WHERE gets the same condition.
QString SetSqlWhere(QStringList& lines, const QString& condition, bool firstOnly)
{
    for (QString& line : lines) {
        if (StartsWithWord(line, QStringLiteral("WHERE"))) {
            line = QStringLiteral("WHERE ") + condition;
            if (firstOnly)
                break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// text must start with its own blank, as the filters' andForm does: "WHERE a=1;" and " AND b=2"
// give "WHERE a=1 AND b=2;".
QString AppendSqlWhere(QStringList& lines, const QString& text)
{
    for (QString& line : lines) {
        if (StartsWithWord(line, QStringLiteral("WHERE"))) {
            const int semi = line.indexOf(QLatin1Char(';'));
            if (semi >= 0) {
                line.remove(semi, 1);
                line += text + QLatin1Char(';');
            } else {
                line += text;
            }
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Unlike WHERE, the line is not trimmed, so an indented ORDER BY is passed over. DESC lands after
// the last column: "a, b" sorts only b downwards.
QString SetSqlOrderBy(QStringList& lines, const QString& columns, bool descending)
{
    for (QString& line : lines) {
        if (line.toUpper().startsWith(QLatin1String("ORDER"))) {
            const bool semi = line.contains(QLatin1Char(';'));
            line = QStringLiteral("ORDER BY ") + columns;
            if (descending)
                line += QStringLiteral(" DESC");
            if (semi)
                line += QLatin1Char(';');
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// A semicolon is written in any case, so LIMIT has to be the statement's last line.
QString SetSqlLimit(QStringList& lines, int n)
{
    for (QString& line : lines) {
        if (line.toUpper().startsWith(QLatin1String("LIMIT"))) {
            line = QStringLiteral("LIMIT %1;").arg(n);
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {
QStringList ColumnList(const QString& columns)
{
    QStringList out;
    for (const QString& c : columns.split(QLatin1Char(';'))) {
        const QString name = c.trimmed();
        // An empty name ends the list, so "a;;b" gives only a; names after the fifteenth are
        // ignored.
        if (name.isEmpty() || out.size() == 15)
            break;
        out << name;
    }
    return out;
}

QString LikeTerm(const QString& column, const QString& word)
{
    return QLatin1Char('(') + column + QStringLiteral(" LIKE ") + SqlLikePattern(QLatin1Char('%') + word + QLatin1Char('%'))
        + QLatin1Char(')');
}
} // namespace

// LIKE reads backslashes a second time after the string literal has been read, so one typed
// backslash is doubled here and again in SqlQuote, making four in the statement.
QString SqlLikePattern(const QString& pattern)
{
    QString p = pattern;
    p.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return SqlQuote(p);
}

// Searches for the text as one piece, blanks included. The outer parentheses keep the OR terms
// together when the result follows other conditions.
QString SqlLikeFilter(const QString& columns, const QString& text, bool andForm)
{
    if (text.isEmpty())
        return QString();
    QStringList terms;
    for (const QString& c : ColumnList(columns))
        terms << LikeTerm(c, text);
    if (terms.isEmpty())
        return QString();
    const QString body = terms.join(QStringLiteral(" OR "));
    return andForm ? QStringLiteral(" AND (") + body + QLatin1Char(')') : QLatin1Char('(') + body + QLatin1Char(')');
}

// Each word must occur in at least one column, and "|" separates alternatives: "x|y z" over column
// c asks for x or y in c, and also z in c. At most six words and five alternatives count.
QString SqlWordsFilter(const QString& columns, const QString& text, bool andForm)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    if (t.trimmed().isEmpty())
        return QString();
    const QStringList cols = ColumnList(columns);
    QStringList groups;
    for (int n = 1; n <= 6; ++n) {
        const QString word = SplitField(QStringLiteral(" "), t, n);
        // Skipped rather than taken as the end, because "a, b" has two blanks in a row once the
        // comma is replaced.
        if (word.isEmpty())
            continue;
        QStringList alternatives;
        if (word.contains(QLatin1Char('|'))) {
            const QStringList parts = word.split(QLatin1Char('|'));
            for (int i = 0; i < parts.size() && i < 5; ++i)
                if (!parts.at(i).isEmpty())
                    alternatives << parts.at(i);
        } else {
            alternatives << word;
        }
        QStringList terms;
        for (const QString& c : cols)
            for (const QString& a : alternatives)
                terms << LikeTerm(c, a);
        // A word made only of "|" leaves no terms; an empty pair of parentheses would be a syntax
        // error.
        if (!terms.isEmpty())
            groups << QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    if (groups.isEmpty())
        return QString();
    // Each word's group is already parenthesised, so the plain form needs no
    // further pair around the whole.
    const QString body = groups.join(QStringLiteral(" AND "));
    return andForm ? QStringLiteral(" AND (") + body + QLatin1Char(')') : body;
}

// Accepts one plain name or two joined by a dot; blanks, quotes and accented letters are refused.
bool IsSqlIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(name).hasMatch();
}
