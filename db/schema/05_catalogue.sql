-- Sellable items and the tables tied to them.

-- Item categories; they also carry the defaults a new item inherits.
CREATE TABLE cikkat (
  cikkat INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cikkat_nev VARCHAR(50) NOT NULL DEFAULT '',
  cikkat_nev2 VARCHAR(50) NULL,
  sorrend INT NOT NULL DEFAULT 0,
  vankedvdb CHAR(1) NOT NULL DEFAULT 'N',
  kedvdb INT NOT NULL DEFAULT 0,
  kedvszaz INT NOT NULL DEFAULT 0,
  folytatolag CHAR(1) NOT NULL DEFAULT 'N',
  web CHAR(1) NOT NULL DEFAULT 'N',
  leiras TEXT NULL,
  mert INT NULL,
  besorolas INT NULL,
  afakod INT NULL,
  afakod2 INT NULL,
  ntak_kat INT NULL,
  ntak_mert INT NULL,
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  torolve CHAR(1) NOT NULL DEFAULT 'N',
  KEY cikkat_nev (cikkat_nev)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE cikkszam (
  cikkazon INT NOT NULL PRIMARY KEY,
  cikkszam VARCHAR(15) NOT NULL,
  cikkszam_nev VARCHAR(42) NOT NULL,
  cikkszam_nev2 VARCHAR(255) NULL,
  cikkszam_nev3 VARCHAR(50) NULL,
  cikkszam_nev4 VARCHAR(255) NULL,
  szoveg TEXT NULL,
  szoveg2 TEXT NULL,
  mert INT NULL DEFAULT 0,
  besorolas INT NULL,
  cikkat INT NULL DEFAULT 0,
  kategoria VARCHAR(25) NULL,
  ar DECIMAL(14,2) NULL DEFAULT 0,
  ar2 DECIMAL(14,2) NULL DEFAULT 0,
  ar3 DECIMAL(14,2) NULL DEFAULT 0,
  ar4 DECIMAL(14,2) NULL DEFAULT 0,
  afakod INT NULL,
  afakulcs DECIMAL(5,2) NOT NULL DEFAULT 0,
  afakod2 INT NULL,
  afakulcs2 DECIMAL(5,2) NOT NULL DEFAULT 0,
  pgepgyujto INT NULL,
  pgepgyujto2 INT NULL,
  pgepafa INT NULL,
  pgepafa2 INT NULL,
  nyomtato INT NOT NULL DEFAULT 0,
  nyomtato2 INT NOT NULL DEFAULT 0,
  nyomtato3 INT NOT NULL DEFAULT 0,
  nyomtato4 INT NOT NULL DEFAULT 0,
  kellar CHAR(1) NOT NULL DEFAULT 'N',
  vankedv CHAR(1) NOT NULL DEFAULT 'I',
  vanszerviz CHAR(1) NOT NULL DEFAULT 'I',
  aktiv CHAR(1) NOT NULL DEFAULT 'I',
  web CHAR(1) NOT NULL DEFAULT 'I',
  akcios CHAR(1) NOT NULL DEFAULT 'N',
  ezmenu CHAR(1) NOT NULL DEFAULT 'N',
  ezkoret CHAR(1) NOT NULL DEFAULT 'N',
  koretrekerdez CHAR(1) NOT NULL DEFAULT 'N',
  konyhara CHAR(1) NOT NULL DEFAULT 'I',
  ezajandek CHAR(1) NOT NULL DEFAULT 'N',
  gyorsanfogy CHAR(1) NOT NULL DEFAULT 'N',
  ezetel CHAR(1) NOT NULL DEFAULT 'N',
  vankisadag CHAR(1) NOT NULL DEFAULT 'N',
  ezbelepo CHAR(1) NOT NULL DEFAULT 'N',
  tejmentes CHAR(1) NOT NULL DEFAULT 'N',
  glutenmentes CHAR(1) NOT NULL DEFAULT 'N',
  torolve CHAR(1) NOT NULL DEFAULT 'N',
  ezszobadij CHAR(1) NOT NULL DEFAULT 'N',
  szorfelnott CHAR(1) NOT NULL DEFAULT 'N',
  szorgyermek CHAR(1) NOT NULL DEFAULT 'N',
  szornap CHAR(1) NOT NULL DEFAULT 'N',
  szin INT NOT NULL DEFAULT 10494368,
  gongyoleg VARCHAR(15) NULL,
  csomanyag VARCHAR(15) NULL,
  vanbix INT NOT NULL DEFAULT 0,
  suly VARCHAR(15) NULL,
  dobozszam INT NULL,
  ntak_kat INT NULL DEFAULT 24,
  ntak_kat_kod VARCHAR(75) NULL,
  ntak_mert VARCHAR(15) NULL DEFAULT 'DARAB',
  ntak_mertszorzo DECIMAL(12,3) NOT NULL DEFAULT 1,
  cikkat_tmp VARCHAR(50) NULL,
  tipus VARCHAR(20) NULL,
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  UNIQUE KEY cikkszam_kod (cikkszam),
  KEY cikkszam_nev (cikkszam_nev),
  KEY cikkszam_cikkat (cikkat, aktiv)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Frequent remarks of an item, offered when it is ordered.
CREATE TABLE cikkszam_megjegyzes (
  cikkszam_megjegyzes INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cikkazon INT NOT NULL,
  megjegyzes VARCHAR(100) NOT NULL DEFAULT '',
  KEY cikkszam_megjegyzes_cikk (cikkazon)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Components of a dish that a customer may ask to leave out.
CREATE TABLE komponens (
  komponens INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  komponens_nev VARCHAR(50) NOT NULL DEFAULT '',
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  torolve CHAR(1) NOT NULL DEFAULT 'N'
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Components are tied to the item code, not to its id.
CREATE TABLE cikkszam_komponens (
  cikkszam_komponens INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cikkszam VARCHAR(15) NOT NULL,
  komponens INT NOT NULL,
  KEY cikkszam_komponens_cikk (cikkszam)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Garnishes offered with an item: at most one row per item and garnish.
CREATE TABLE cikkszam_koret (
  cikkazon INT NOT NULL,
  cikkszam VARCHAR(15) NOT NULL,
  koret_cikkazon INT NOT NULL DEFAULT 0,
  koret_cikkszam VARCHAR(15) NOT NULL,
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (cikkszam, koret_cikkszam),
  KEY cikkszam_koret_azon (cikkazon)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Category names of the touch item picker: live categories that have
-- orderable items, in the order of the category list.
CREATE VIEW vw_kategoria AS
SELECT c.cikkat, c.cikkat_nev AS kategoria, c.sorrend
FROM cikkat c
WHERE c.torolve = 'N'
  AND EXISTS (SELECT 1 FROM cikkszam i
              WHERE i.cikkat = c.cikkat AND i.aktiv = 'I' AND i.torolve = 'N')
ORDER BY c.sorrend, c.cikkat_nev;
