-- Core tables every program needs at start: version, settings row, users,
-- deletion and action logs, translations, kitchens, owner data.
-- Runs in name order after the database was created with
-- CHARACTER SET latin2 COLLATE latin2_hungarian_ci.

-- The highest verzio must equal the program version.
CREATE TABLE verzio (
  verzio VARCHAR(20) NOT NULL PRIMARY KEY,
  datum DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT INTO verzio (verzio) VALUES ('26.0.0.708');

-- The one row of settings shared by every workstation.
CREATE TABLE beallit (
  beallit INT NOT NULL PRIMARY KEY DEFAULT 1,
  vanbelep CHAR(1) NULL DEFAULT 'I',
  toroljelszo VARCHAR(255) NULL,
  idokoz INT NULL DEFAULT 5,
  csakegykonyha CHAR(1) NOT NULL DEFAULT 'N',
  fuggoforditottsorrend CHAR(1) NOT NULL DEFAULT 'N',
  vannaplozas CHAR(1) NOT NULL DEFAULT 'N',
  ravioosszevont CHAR(1) NOT NULL DEFAULT 'N',
  ravioosszevont_nev VARCHAR(100) NULL,
  lehetstorno CHAR(1) NOT NULL DEFAULT 'N',
  vanmegerosito CHAR(1) NOT NULL DEFAULT 'N',
  erintos CHAR(1) NOT NULL DEFAULT 'N',
  kedvnemosszevon CHAR(1) NOT NULL DEFAULT 'N',
  vanfutarnalavan CHAR(1) NOT NULL DEFAULT 'N',
  bevarmegad CHAR(1) NOT NULL DEFAULT 'N',
  berkoltseg INT NULL DEFAULT 0,
  bevforg INT NULL DEFAULT 0,
  formatdbklt VARCHAR(50) NULL DEFAULT '### ### ##0.000',
  alapfiztip INT NULL DEFAULT 0,
  kedvcikk VARCHAR(30) NULL,
  nevujsor CHAR(1) NOT NULL DEFAULT 'N',
  vanafakulcs CHAR(1) NOT NULL DEFAULT 'N',
  extrasorszam CHAR(1) NOT NULL DEFAULT 'N',
  kblokkkatsorba CHAR(1) NOT NULL DEFAULT 'N',
  konyhablokkoncim CHAR(1) NOT NULL DEFAULT 'N',
  konyhablokkoncikkszam CHAR(1) NOT NULL DEFAULT 'N',
  vanegyenleg CHAR(1) NOT NULL DEFAULT 'N',
  kellblokkrakomponens CHAR(1) NOT NULL DEFAULT 'N',
  vandobozszam CHAR(1) NOT NULL DEFAULT 'N',
  elsokonyhara CHAR(1) NOT NULL DEFAULT 'N',
  elsocsakkonyhara CHAR(1) NOT NULL DEFAULT 'N',
  elobbnyomkep CHAR(1) NOT NULL DEFAULT 'N',
  nagyobbbetu CHAR(1) NOT NULL DEFAULT 'N',
  betutipus VARCHAR(100) NULL DEFAULT 'Segoe UI',
  kmdij DECIMAL(14,2) NULL DEFAULT 0,
  extracimdb INT NULL DEFAULT 0,
  extracimft DECIMAL(14,2) NULL DEFAULT 0,
  kepkonv CHAR(1) NOT NULL DEFAULT 'N',
  kepkonvszeles INT NULL DEFAULT 0,
  kepkonvmagas INT NULL DEFAULT 0,
  kepkonv2 CHAR(1) NOT NULL DEFAULT 'N',
  kepkonvszeles2 INT NULL DEFAULT 0,
  kepkonvmagas2 INT NULL DEFAULT 0,
  ftp_van CHAR(1) NOT NULL DEFAULT 'N',
  ftp_host VARCHAR(255) NULL,
  ftp_username VARCHAR(100) NULL,
  ftp_password VARCHAR(100) NULL,
  ftp_folder VARCHAR(255) NULL,
  gdpr_torol INT NULL,
  autogyujtokod CHAR(1) NOT NULL DEFAULT 'N',
  autogyujtokodhossz INT NULL DEFAULT 0,
  defgymert INT NULL DEFAULT 0,
  defkategoria INT NULL DEFAULT 0,
  autocikkszam CHAR(1) NOT NULL DEFAULT 'N',
  autocikkszamhossz INT NULL DEFAULT 0,
  defafakod INT NULL DEFAULT 8,
  defafakod2 INT NULL DEFAULT 1,
  hosszuszoveg TEXT NULL,
  vanntak CHAR(1) NOT NULL DEFAULT 'N',
  ntak_curl1 VARCHAR(1000) NULL,
  ntak_curl2 VARCHAR(1000) NULL,
  falatozz_id VARCHAR(100) NULL,
  falatozz_felhasznalo VARCHAR(100) NULL,
  falatozz_jelszo VARCHAR(100) NULL,
  vanfalatozz CHAR(1) NOT NULL DEFAULT 'N',
  afa1 DECIMAL(5,2) NULL DEFAULT 0,
  afa2 DECIMAL(5,2) NULL DEFAULT 0,
  afa3 DECIMAL(5,2) NULL DEFAULT 0,
  def_afakulcs DECIMAL(5,2) NULL DEFAULT 0,
  kepftp CHAR(1) NOT NULL DEFAULT 'N',
  kephost VARCHAR(255) NULL,
  kepuser VARCHAR(100) NULL,
  keppwd VARCHAR(100) NULL,
  kepfolder VARCHAR(255) NULL,
  kepport INT NULL DEFAULT 0,
  vannetpincer CHAR(1) NOT NULL DEFAULT 'N',
  vanakcio CHAR(1) NOT NULL DEFAULT 'N',
  vanakcio2 CHAR(1) NOT NULL DEFAULT 'N',
  vanakcio3 CHAR(1) NOT NULL DEFAULT 'N',
  ertektol DECIMAL(14,2) NULL DEFAULT 0,
  ertektol2 DECIMAL(14,2) NULL DEFAULT 0,
  ertektol3 DECIMAL(14,2) NULL DEFAULT 0,
  kedvcikkszam VARCHAR(30) NULL,
  kedvcikkszam2 VARCHAR(30) NULL,
  kedvcikkszam3 VARCHAR(30) NULL,
  akcszaz DECIMAL(5,2) NULL DEFAULT 0,
  akcszaz2 DECIMAL(5,2) NULL DEFAULT 0,
  akcszaz3 DECIMAL(5,2) NULL DEFAULT 0,
  vanemil CHAR(1) NOT NULL DEFAULT 'N',
  kuldoemil VARCHAR(100) NULL,
  kuldoemilnev VARCHAR(100) NULL,
  fogadoemil VARCHAR(100) NULL,
  fogadoemilnev VARCHAR(100) NULL,
  szallido INT NULL DEFAULT 60,
  verzioelfogadva VARCHAR(20) NULL,
  hirelfogadva INT NULL DEFAULT 0,
  CONSTRAINT beallit_egy_sor CHECK (beallit = 1)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT INTO beallit (beallit) VALUES (1);

-- Users and their rights ('I' grants). jelszomd5: MD5 of the password's
-- ISO-8859-2 bytes, 32 lower-case hex digits.
CREATE TABLE felhasznalo (
  felhasznalo VARCHAR(50) NOT NULL PRIMARY KEY,
  felhasznalo_nev VARCHAR(100) NULL,
  jelszomd5 CHAR(32) NULL,
  raktar INT NULL DEFAULT 1,
  torolve CHAR(1) NOT NULL DEFAULT 'N',
  ofutar CHAR(1) NOT NULL DEFAULT 'N',
  futar VARCHAR(30) NULL,
  webbetekinto CHAR(1) NOT NULL DEFAULT 'N',
  rendszergazda CHAR(1) NOT NULL DEFAULT 'N',
  torzsszerkeszt CHAR(1) NOT NULL DEFAULT 'N',
  napzar CHAR(1) NOT NULL DEFAULT 'N',
  nyomtathat CHAR(1) NOT NULL DEFAULT 'N',
  keszletnyom CHAR(1) NOT NULL DEFAULT 'N',
  rendtorol CHAR(1) NOT NULL DEFAULT 'N',
  rendmodosit CHAR(1) NOT NULL DEFAULT 'N',
  futarmodosit CHAR(1) NOT NULL DEFAULT 'N',
  regitorol CHAR(1) NOT NULL DEFAULT 'N',
  armodosit CHAR(1) NOT NULL DEFAULT 'N',
  futelszamolhat CHAR(1) NOT NULL DEFAULT 'N',
  lehetkedv CHAR(1) NOT NULL DEFAULT 'N',
  elokiad CHAR(1) NOT NULL DEFAULT 'N',
  osszegzolatszik CHAR(1) NOT NULL DEFAULT 'I',
  kiadas CHAR(1) NOT NULL DEFAULT 'N',
  bevetelezes CHAR(1) NOT NULL DEFAULT 'N',
  selejtezes CHAR(1) NOT NULL DEFAULT 'N',
  leltarozhat CHAR(1) NOT NULL DEFAULT 'N',
  csakfutar CHAR(1) NOT NULL DEFAULT 'N',
  csakmainyomtat CHAR(1) NOT NULL DEFAULT 'N',
  KEY felhasznalo_torolve (torolve)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Every soft or hard delete of master data leaves a row here.
CREATE TABLE torolnaplo (
  torolnaplo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tabla VARCHAR(50) NULL,
  ertek VARCHAR(255) NULL,
  felhasznalo VARCHAR(50) NULL,
  idopont DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  KEY torolnaplo_idopont (idopont)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- User actions, written when beallit.vannaplozas is on.
CREATE TABLE naplozas (
  naplozas BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  felhasznalo VARCHAR(50) NULL,
  mit VARCHAR(500) NULL,
  idopont DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  KEY naplozas_idopont (idopont)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Texts of the user interface and their translations, one column per language.
-- The source text is compared exactly (binary), as the program looks it up.
CREATE TABLE nyelv (
  nyelv VARCHAR(255) CHARACTER SET latin2 COLLATE latin2_bin NOT NULL PRIMARY KEY,
  forditas1 VARCHAR(255) NULL,
  forditas2 VARCHAR(255) NULL,
  forditas3 VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Kitchens and warehouses; 0 is the default warehouse and always exists.
CREATE TABLE raktar (
  raktar INT NOT NULL PRIMARY KEY,
  raktar_nev VARCHAR(50) NULL,
  cim VARCHAR(50) NULL,
  telefon VARCHAR(50) NULL,
  nyitvatartas VARCHAR(50) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT INTO raktar (raktar, raktar_nev) VALUES (0, 'Alap raktár');

-- The restaurant itself: name, address and identities for printed headers,
-- invoices and NTAK.
CREATE TABLE tulajdonos (
  tulajdonos VARCHAR(100) NOT NULL PRIMARY KEY,
  irsz VARCHAR(10) NULL,
  varos VARCHAR(50) NULL,
  cim VARCHAR(100) NULL,
  telefon VARCHAR(50) NULL,
  email VARCHAR(100) NULL,
  adoszam VARCHAR(15) NULL,
  ntakregszam VARCHAR(30) NULL,
  rmsrendszerntakazonosito VARCHAR(50) NULL,
  cegazon VARCHAR(50) NULL,
  sha VARCHAR(64) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

DELIMITER //

-- Rows nyelv (source text) and nyelv2 (its translation in the language
-- pnyelv, 1-3; empty when not translated yet).
CREATE PROCEDURE sp_nyelv(IN pnyelv INT)
BEGIN
  SELECT nyelv,
         CASE pnyelv WHEN 1 THEN forditas1 WHEN 2 THEN forditas2 WHEN 3 THEN forditas3 ELSE NULL END AS nyelv2
  FROM nyelv;
END //

DELIMITER ;
