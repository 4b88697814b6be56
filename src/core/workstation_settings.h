#pragma once
// The workstation's own settings from Ravio.Futár.ini: read once at start,
// edited by the settings window, written back when the main window closes.

#include <QString>

class IniFile;

struct WorkstationSettings {
    // [Alapertek]
    QString htmlUt;               // HtmlUt: folder of HTML exports
    int grafNyomtato = 1;         // GrafNyomtato
    int balMargo = 2;             // BalMargo (mm)
    bool mindentKeres = true;     // MindentKeres: the customer box searches (else filters)
    bool csakRogzit = false;      // CsakRogzit: this workstation only records orders
    bool nyomtatHaUj = false;     // NyomtatHaUj
    QString alapVaros = QStringLiteral("Budapest");
    int nyomtatPld = 1;           // NyomtatPld
    QString udvozlet = QStringLiteral("Köszönjük, hogy nálunk vásárolt");
    bool futarUtanNyom = false;
    bool valasztLista = false;
    // [Kepernyo], [Screen], [Halozat], [Lang]
    bool teljesKep = true;
    int fontSize = 9;
    bool autoFrissit = true;
    int lang = 0;
    // [Format]
    QString formatFt = QStringLiteral("### ### ##0");
    QString formatDb = QStringLiteral("### ### ##0");
    // [Kepek], [Szamla], [ATInputFile]
    QString kepek;
    QString szlaImpMappa;
    QString atInputFile;
    // [Nyomtatas]
    int konyhaBlokkBetuMeret = 8;
    QString hangFile;
    bool konyhaNyom60 = false;
    QString bixNyomtato;
    QString bixFile;
    bool sorszamNemLatszik = false;
    bool datumNemLatszik = false;
    int konyhaNyomtato = 1;
    bool cimUjsorba = false;
    bool grafikus = true;
    // [Printers]
    bool nw2 = false, nw3 = false, nw4 = false;
    int charCount = 0;
    // [Tallor]
    bool vanTallor = false;
    QString tallor;
    // [Penztargep], [MolSoft]
    int penztargepTipus = 0;
    int molSoftSleep = 1000;
    int molSoftTerminalSleep = 200;
    // [Barcode]
    bool barcodeEnabled = false;
    QString barcodePrefix;
    QString barcodeFont;
    int barcodeFontSize = 32;
    int barcodeHelye = 0;
    // [NTAK], exit only: copies of the settings row's command lines for outside tools
    QString ntakForgalom;
    QString ntakZaras;

    // Reads every key marked "start"; folder defaults are below workstationFolder.
    void load(const IniFile& ini, const QString& workstationFolder);
    // Writes every key marked "exit" (CharCount and Lang are read only).
    void save(IniFile& ini) const;
};

// The settings of this run (loaded by the start-up).
WorkstationSettings& Workstation();
// The dialogs' font size: FontSize, 9 when it is 0, at most cap when cap > 0.
int DialogFontSize(int cap = 0);
