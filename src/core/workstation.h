#pragma once
// Where this workstation keeps its files, window placement, program logs and
// the clock seam.

#include <QColor>
#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

inline const QString kIniFileName = QStringLiteral("Ravio.Futár.ini");

// Sets the program folder and the workstation folder once at start:
// the program folder when it holds Ravio.Futár.ini (portable), else
// $RAVIO_HOME, else the user's data folder + "/Ravio.Futár".
void InitWorkstationPaths(const QString& programFilePath);
// Tests point the workstation at a folder of their own.
void SetWorkstationFolder(const QString& folder);

QString ProgramFolder();
QString ProgramName();       // file name of the running program without extension
QString WorkstationFolder();
QString IniPath();
QColor HighlightColor();     // the sorted column of every grid
QRect WorkArea();            // the desktop without panels; bounds window placement

// Placement of a window in the workstation INI, section = the window's object name.
struct Placement { int left = 10; int top = 10; int height = 0; int width = 0; };
// Keeps a stored placement inside the work area.
Placement ClampPlacement(const Placement& p, const QRect& workArea);
void LoadFormPos(const QString& section, int& left, int& top);
void SaveFormPos(const QString& section, int left, int top);
void LoadFormPlacement(const QString& section, int& left, int& top, int& height, int& width);
void SaveFormPlacement(const QString& section, int left, int top, int height, int width);

// One line appended to a log file in the workstation folder (the program's
// own log when fileName is empty). Write errors are ignored.
void AppendLogLine(const QString& text, const QString& fileName = QString(), bool withTime = true);

// The clock every time-dependent routine reads; tests replace it.
QDateTime Now();
void SetClock(std::function<QDateTime()> clock);   // empty restores the system clock

// Average width of the letters A-Z and a-z and their height in a font: the
// unit of dialogs laid out in character units.
class QFont;
QSize AverageCharSize(const QFont& font);

// Folders of the desktop: shared application data, the user's documents.
QString CommonDataFolder();
QString DocumentsFolder();
