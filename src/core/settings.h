#pragma once
// The installation's settings: the one row of `beallit`, loaded into TBeall
// at start and after the settings window closes. Every window reads its
// settings from here, never from the table again.

#include <QString>

struct TBeall {
    bool vanbelep = true;            // login required: on unless 'N'
    QString toroljelszo;             // deletion password (hash or, from older data, clear)
    int idokoz = 5;
    bool csakegykonyha = false;
    QString fuggoforditottsorrend;   // "DESC" or empty: the board's order suffix
    bool vannaplozas = false;
    bool ravioosszevont = false;
    QString ravioosszevont_nev;
    bool lehetstorno = false;
    bool vanmegerosito = false;
    bool erintos = false;
    bool vanfutarnalavan = false;
    bool bevarmegad = false;
    int berkoltseg = 0;
    int bevforg = 0;
    QString formatdbklt = QStringLiteral("### ### ##0.000");
    int alapfiztip = 0;
    QString kedvcikk;
    bool nevujsor = false;
    bool vanafakulcs = false;
    bool extrasorszam = false;
    bool kblokkkatsorba = false;
    bool kellblokkrakomponens = false;   // left-out components on tickets and the receipt
    bool konyhablokkoncim = false;
    bool konyhablokkoncikkszam = false;
    bool vanegyenleg = false;
    bool vandobozszam = false;
    bool elsokonyhara = false;
    bool elsocsakkonyhara = false;
    bool elobbnyomkep = false;
    bool nagyobbbetu = false;
    QString betutipus = QStringLiteral("Segoe UI");
    double kmdij = 0;
    int extracimdb = 0;
    double extracimft = 0;
    bool kepkonv = false;
    int kepkonvszeles = 0, kepkonvmagas = 0;
    bool kepkonv2 = false;
    int kepkonvszeles2 = 0, kepkonvmagas2 = 0;
    bool ftp_van = false;
    QString ftp_host, ftp_username, ftp_password, ftp_folder;
    bool autogyujtokod = false;
    int autogyujtokodhossz = 0;
    int defgymert = 0;
    int defkategoria = 0;
    bool autocikkszam = false;
    int autocikkszamhossz = 0;
    int defafakod = 8;
    int defafakod2 = 1;
    bool vanntak = false;
    QString ntak_curl1, ntak_curl2;
    QString falatozz_id, falatozz_felhasznalo, falatozz_jelszo;
    // loaded, edited elsewhere
    double afa1 = 0, afa2 = 0, afa3 = 0;
    double def_afakulcs = 0;
    bool kepftp = false;
    QString kephost, kepuser, keppwd, kepfolder;
    int kepport = 0;
    bool vannetpincer = false;
    bool vanakcio = false, vanakcio2 = false, vanakcio3 = false;
    double ertektol = 0, ertektol2 = 0, ertektol3 = 0;
    QString kedvcikkszam, kedvcikkszam2, kedvcikkszam3;
    double akcszaz = 0, akcszaz2 = 0, akcszaz3 = 0;
    bool vanemil = false;
    QString kuldoemil, kuldoemilnev, fogadoemil, fogadoemilnev;
    // derived
    double defafakulcs = 0;    // rate of defafakod
    double defafakulcs2 = 0;   // rate of defafakod2
};

// The settings of this run.
TBeall& Beall();

// Reads the settings row into Beall(); repairs an alapfiztip that names no
// payment type (the smallest one is taken and stored). A missing row gives
// the defaults.
void LoadSettings();
