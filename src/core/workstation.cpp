/*
 * Decides where the workstation keeps its files and builds the INI path, window placement and log
 * writing on that folder. The paths and the clock are file-level state: InitWorkstationPaths or
 * SetWorkstationFolder has to run first, since until then IniPath is just "/" and the file name.
 * Placement functions open the INI anew on each call, and loading passes through ClampPlacement so
 * that a window saved on a larger screen can still be reached. Log stamps come from Now, so a
 * replaced clock shows up there too.
 */
#include "core/workstation.h"

#include "core/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

namespace {
QString g_programFolder;
QString g_programName = QStringLiteral("Ravio");
QString g_workstationFolder;
std::function<QDateTime()> g_clock;
} // namespace

void InitWorkstationPaths(const QString& programFilePath)
{
    const QFileInfo fi(programFilePath);
    // Linux paths are case-sensitive: the folder keeps its case.
    g_programFolder = fi.absolutePath();
    g_programName = fi.completeBaseName();
    if (QFile::exists(g_programFolder + QLatin1Char('/') + kIniFileName)) {
        g_workstationFolder = g_programFolder;
        return;
    }
    const QString home = qEnvironmentVariable("RAVIO_HOME");
    if (!home.isEmpty()) {
        g_workstationFolder = QDir(home).absolutePath();
        return;
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    g_workstationFolder = data.isEmpty() ? g_programFolder : data + QStringLiteral("/Ravio.Futár");
}

void SetWorkstationFolder(const QString& folder)
{
    g_workstationFolder = folder;
}

QString ProgramFolder() { return g_programFolder; }
QString ProgramName() { return g_programName; }
QString WorkstationFolder() { return g_workstationFolder; }
QString IniPath() { return g_workstationFolder + QLatin1Char('/') + kIniFileName; }
QColor HighlightColor() { return QColor(255, 255, 185); }

QRect WorkArea()
{
    // primaryScreen() needs a running GUI application; a console program or a machine without a
    // screen gets the fixed rectangle below.
    if (QGuiApplication::instance())
        if (QScreen* s = QGuiApplication::primaryScreen())
            return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

Placement ClampPlacement(const Placement& in, const QRect& workArea)
{
    Placement p = in;
    // QRect::right() is left + width - 1, so 1 is added to get the true edge.
    const int right = workArea.right() + 1;
    const int bottom = workArea.bottom() + 1;
    if (p.left > right)
        p.left = 0;
    if (p.top > bottom)
        p.top = 0;
    // A window that sticks out is moved first and shrunk only if it cannot fit. With an edge at
    // 1024, left 900 and width 300 move to left 724; width 1200 becomes left 0 and width 1024. The
    // vertical part works the same way.
    if (p.left + p.width > right) {
        if (p.width < right) {
            p.left = right - p.width;
        } else {
            p.left = 0;
            p.width = right;
        }
    }
    if (p.top + p.height > bottom) {
        if (p.height < bottom) {
            p.top = bottom - p.height;
        } else {
            p.top = 0;
            p.height = bottom;
        }
    }
    return p;
}

void LoadFormPos(const QString& section, int& left, int& top)
{
    const IniFile ini(IniPath());
    left = ini.readInt(section, QStringLiteral("Left"), 10);
    top = ini.readInt(section, QStringLiteral("Top"), 10);
}

namespace {
void WriteKeys(const QString& section, std::initializer_list<std::pair<const char*, int>> keys)
{
    IniFile ini(IniPath());
    ini.setPrivate(true);
    for (const auto& [key, value] : keys)
        ini.writeInt(section, QLatin1String(key), value);
    ini.save();   // a failed write is ignored: placement is a convenience
}
} // namespace

void SaveFormPos(const QString& section, int left, int top)
{
    WriteKeys(section, {{"Left", left}, {"Top", top}});
}

// Height and width are read as well as written: the caller passes the window's current size, which
// is used when the INI has none. Mind the order, height before width, which no compiler check
// protects.
void LoadFormPlacement(const QString& section, int& left, int& top, int& height, int& width)
{
    const IniFile ini(IniPath());
    Placement p;
    p.left = ini.readInt(section, QStringLiteral("Left"), 10);
    p.top = ini.readInt(section, QStringLiteral("Top"), 10);
    p.width = ini.readInt(section, QStringLiteral("Width"), width);
    p.height = ini.readInt(section, QStringLiteral("Height"), height);
    p = ClampPlacement(p, WorkArea());
    left = p.left;
    top = p.top;
    width = p.width;
    height = p.height;
}

void SaveFormPlacement(const QString& section, int left, int top, int height, int width)
{
    WriteKeys(section, {{"Left", left}, {"Top", top}, {"Width", width}, {"Height", height}});
}

void AppendLogLine(const QString& text, const QString& fileName, bool withTime)
{
    QString line = text;
    // Line breaks and null characters are removed so that one call stays one line in the log; "a",
    // a line feed and "b" are written as "ab".
    line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar(0));
    if (withTime)
        line = Now().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")) + QStringLiteral(": ") + line;
    const QString name = fileName.isEmpty() ? ProgramName() + QStringLiteral(".log") : fileName;
    // The workstation folder may not exist yet when the first line is logged, and open() does not
    // create folders.
    QDir().mkpath(WorkstationFolder());
    QFile f(WorkstationFolder() + QLatin1Char('/') + name);
    if (f.open(QIODevice::Append | QIODevice::WriteOnly))
        f.write((line + QStringLiteral("\r\n")).toUtf8());
}

QDateTime Now()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

void SetClock(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}

QString CommonDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QSize AverageCharSize(const QFont& font)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics fm(font);
    // 52 is the number of letters above. The integer division drops the fraction: an advance of
    // 340 gives a width of 6.
    return QSize(fm.horizontalAdvance(letters) / 52, fm.height());
}
