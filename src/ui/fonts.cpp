/*
 * Keeps one table from Windows font names to free families and serves it in two ways: as a
 * case-insensitive lookup of a single name, and as a one-time registration that feeds every entry
 * to Qt's font matching. Each list is in order of preference, so its first family is the one tried
 * first.
 */
#include "ui/fonts.h"

#include <QFont>
#include <QHash>

namespace {

// Liberation Sans/Serif/Mono share Arial's, Times New Roman's and Courier
// New's metrics, so texts break where they did on the original machines.
// The rest get the closest free family, DejaVu as the last resort.
const QHash<QString, QStringList>& SubstitutionTable()
{
    static const QHash<QString, QStringList> table{
        {QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Helvetica"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Segoe UI"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}},
        {QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}},
        {QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}},
        {QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}},
        {QStringLiteral("Courier"), {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}},
        {QStringLiteral("Consolas"), {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}},
    };
    return table;
}

} // namespace

QStringList FontSubstitutesFor(const QString& family)
{
    const auto& table = SubstitutionTable();
    // The hash itself would match a name only in its exact case, so the keys are compared one by
    // one: "tahoma" still finds Tahoma and returns DejaVu Sans, then Liberation Sans. A name
    // outside the table falls through to the empty list.
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (it.key().compare(family, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

void RegisterFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const auto& table = SubstitutionTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        QFont::insertSubstitutions(it.key(), it.value());
}
