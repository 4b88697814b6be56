#pragma once
// Closing labels on the EPL2 label printer: a template file ([Nyomtatas]
// BixFile) whose {column} placeholders are filled from the label rows, the
// print command "P1,n" appended, the result kept in the workstation folder
// and sent raw to the printer named by [Nyomtatas] BixNyomtato.

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

// A value made safe inside an EPL2 command: line breaks and tabs become
// blanks, "\" and the double quote are escaped with "\".
QString CleanLabelValue(const QString& value);

// One label row: column names with their display texts.
using LabelValues = QVector<QPair<QString, QString>>;

// The template with every "{column}" of a known column replaced by the
// column's cleaned value. Inserted values are never searched again, so a
// value cannot bring in a placeholder or a command line of its own.
QString FillLabelTemplate(const QString& text, const LabelValues& values);

// A template file as the label printer gets it back.
struct LabelTemplate {
    QString text;                    // decoded, line breaks as in the file
    bool utf8 = false;               // the file was UTF-8 (else windows-1250)
    QString lineBreak = QStringLiteral("\r\n");
};
// Reads a template; false when the file cannot be read.
bool ReadLabelTemplate(const QString& path, LabelTemplate& result);
// The bytes of one label job: the filled template's lines, then the line
// "P1," + copies, each line ending with the template's line break, in the
// template's encoding.
QByteArray LabelJobBytes(const LabelTemplate& labelTemplate, const LabelValues& values, int copies);

// The template's path: [Nyomtatas] BixFile, a relative name taken from the
// workstation folder.
QString LabelTemplatePath();

// "Záró címke": one label job per row of vw_bix for the order (each job also
// saved as Nesze1.txt in the workstation folder), then, with
// askSideDishes, the question whether the side dishes get labels too, which
// opens the side-dish list. A missing template says "Nem létező file." and
// prints nothing.
void PrintClosingLabels(qint64 order, QWidget* parent = nullptr, bool askSideDishes = true);

// "Zárócimke" of the side-dish list: one label of the item for the order,
// saved as Nesze2.txt.
void PrintSideDishLabel(qint64 order, const QString& itemCode);
