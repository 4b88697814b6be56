-- Inventory: stock items per warehouse, stock documents (receipts,
-- scrappings, issues, transfers), the stock count, and the ledger of every
-- stock movement.
--
-- The ledger keszletmozgas is the one record of what moved: a booked or
-- cancelled document, an applied count and the consumption of a handed-over
-- order each write rows there, and nothing else changes the stock. Every
-- ledger row is written by sp_keszletkonyv, which locks the warehouse's
-- stock row, notes the quantity before and after the movement, and keeps
-- keszlet.db and gyujto.db equal to what the ledger adds up to.

-- Stock item categories (code table).
CREATE TABLE IF NOT EXISTS kategoria (
  kategoria INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kategoria_nev VARCHAR(50) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT IGNORE INTO kategoria (kategoria, kategoria_nev) VALUES
  (1, 'Alapanyag'),
  (2, 'Ital'),
  (3, 'Csomagolóanyag');

-- Suppliers and other partners of the stock documents (code table).
CREATE TABLE IF NOT EXISTS beszallito (
  beszallito INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  beszallito_nev VARCHAR(50) NULL,
  cim VARCHAR(100) NULL,
  telefon VARCHAR(50) NULL,
  adoszam VARCHAR(15) NULL,
  torolve CHAR(1) NOT NULL DEFAULT 'N'
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE INDEX IF NOT EXISTS gyujto_torolve_kod ON gyujto (torolve, gyujto_kod);

-- The stock matrix: one row per warehouse and stock item. db is the stock
-- (kept by sp_keszletkonyv), ujdb the quantity counted in the running stock
-- count (NULL: not counted).
CREATE TABLE IF NOT EXISTS keszlet (
  raktar INT NOT NULL,
  gyujto INT NOT NULL,
  db DECIMAL(14,3) NOT NULL DEFAULT 0,
  ujdb DECIMAL(14,3) NULL,
  PRIMARY KEY (raktar, gyujto),
  KEY keszlet_gyujto (gyujto)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Stock documents. prntip: 'B' receipt, 'S' scrapping, 'K' issue, 'M'
-- transfer from raktar to raktar2. mozgaz numbers the documents of a kind
-- (mozgasszam hands the numbers out). ar is the net total of the lines.
CREATE TABLE IF NOT EXISTS mozgas (
  mozgas INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  prntip CHAR(1) NOT NULL,
  mozgaz INT NOT NULL,
  raktar INT NOT NULL,
  raktar2 INT NULL,
  datum DATE NOT NULL,
  eredetibiz VARCHAR(50) NULL,
  beszallito INT NULL,
  beszallito_nev VARCHAR(50) NULL,
  konyvelve CHAR(1) NOT NULL DEFAULT 'N',
  storno CHAR(1) NOT NULL DEFAULT 'N',
  ar DECIMAL(14,2) NOT NULL DEFAULT 0,
  megjegyzes VARCHAR(50) NULL,
  felhasznalo VARCHAR(50) NULL,
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  konyvelo VARCHAR(50) NULL,
  konyvelve_ido DATETIME NULL,
  storno_felhasznalo VARCHAR(50) NULL,
  storno_ido DATETIME NULL,
  UNIQUE KEY mozgas_prntip_mozgaz (prntip, mozgaz),
  KEY mozgas_datum (datum),
  KEY mozgas_raktar (raktar),
  KEY mozgas_raktar2 (raktar2)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE IF NOT EXISTS mozgasszam (
  prntip CHAR(1) NOT NULL PRIMARY KEY,
  utolso INT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Document lines: quantity and net unit price of one stock item.
CREATE TABLE IF NOT EXISTS mozgas_sorok (
  mozgas INT NOT NULL,
  sor INT NOT NULL,
  gyujto INT NOT NULL,
  db DECIMAL(14,3) NOT NULL DEFAULT 0,
  ar DECIMAL(14,2) NOT NULL DEFAULT 0,
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (mozgas, sor),
  KEY mozgas_sorok_gyujto (gyujto)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Staging rows of the supplier's XML delivery file: one row per line
-- element, the columns named after the line's child elements. kapcsolat is
-- the session that read the file, so two workstations importing at once
-- never take each other's rows; sp_md_feltolt consumes them.
CREATE TABLE IF NOT EXISTS md (
  md BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kapcsolat BIGINT NOT NULL DEFAULT CONNECTION_ID(),
  Code VARCHAR(15) NULL,
  Name VARCHAR(42) NULL,
  Quantity DECIMAL(14,3) NULL,
  Unit VARCHAR(25) NULL,
  Price DECIMAL(14,2) NULL,
  Vat DECIMAL(5,2) NULL,
  Barcode VARCHAR(20) NULL,
  KEY md_kapcsolat (kapcsolat)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The stock ledger, one row per movement of one stock item in one
-- warehouse; keszletmozgas is the running number of the stock card. prntip:
-- the document kinds above, 'L' an applied stock count, 'R' the consumption
-- of an order through the recipes of its lines. storno 'I' marks a row that
-- reverses an earlier one. nyito and zaro are the warehouse's stock of the
-- item before and after the row. ugyfel is the partner as it was when the
-- row was written (the supplier, the other warehouse of a transfer, the
-- order's customer), asztal the order's daily number.
-- The rows of one stock card lie together (the primary key), so a card
-- reads years of history without a lookup per row.
CREATE TABLE IF NOT EXISTS keszletmozgas (
  keszletmozgas BIGINT NOT NULL AUTO_INCREMENT,
  raktar INT NOT NULL,
  gyujto INT NOT NULL,
  prntip CHAR(1) NOT NULL,
  mozgas INT NULL,
  sor INT NULL,
  rendeles INT NULL,
  storno CHAR(1) NOT NULL DEFAULT 'N',
  datum DATE NOT NULL,
  felhasznalo VARCHAR(50) NULL,
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  nyito DECIMAL(14,3) NOT NULL DEFAULT 0,
  db DECIMAL(14,3) NOT NULL DEFAULT 0,
  zaro DECIMAL(14,3) NOT NULL DEFAULT 0,
  ugyfel VARCHAR(100) NULL,
  asztal INT NULL,
  PRIMARY KEY (gyujto, raktar, keszletmozgas),
  UNIQUE KEY keszletmozgas_sorszam (keszletmozgas),
  KEY keszletmozgas_raktar_datum (raktar, datum),
  KEY keszletmozgas_tip_datum (prntip, datum, gyujto, raktar, db),
  KEY keszletmozgas_rendeles (rendeles),
  KEY keszletmozgas_mozgas (mozgas)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Stock items with their category and unit names.
CREATE OR REPLACE VIEW vw_gyujto AS
SELECT g.gyujto, g.gyujto_kod, g.gyujto_nev, g.kategoria, g.mert, g.afakulcs, g.db, g.kelldb, g.ar, g.minkeszlet,
       g.szavatossag, g.torolve, g.rogzitve, k.kategoria_nev, m.mert_nev
FROM gyujto g
  LEFT JOIN kategoria k ON (k.kategoria = g.kategoria)
  LEFT JOIN mert m ON (m.mert = g.mert);

-- The stock matrix of the live stock items; kulonbseg is counted minus book
-- quantity (NULL while not counted), ertek the stock's purchase value.
CREATE OR REPLACE VIEW vw_keszlet AS
SELECT ks.raktar, r.raktar_nev, ks.gyujto, g.gyujto_kod, g.gyujto_nev, g.kategoria, k.kategoria_nev, m.mert_nev,
       ks.db, ks.ujdb, ks.ujdb - ks.db AS kulonbseg, g.ar, ROUND(ks.db * COALESCE(g.ar, 0), 2) AS ertek, g.torolve
FROM keszlet ks
  JOIN gyujto g ON (g.gyujto = ks.gyujto AND g.torolve = 'N')
  JOIN raktar r ON (r.raktar = ks.raktar)
  LEFT JOIN kategoria k ON (k.kategoria = g.kategoria)
  LEFT JOIN mert m ON (m.mert = g.mert);

-- Current stock of a warehouse for the stock report.
CREATE OR REPLACE VIEW vw_nyomklt AS
SELECT ks.raktar, r.raktar_nev, g.kategoria, k.kategoria_nev, ks.gyujto, g.gyujto_kod, g.gyujto_nev, m.mert_nev,
       g.ar, ks.db, ROUND(ks.db * COALESCE(g.ar, 0), 2) AS ertek
FROM keszlet ks
  JOIN gyujto g ON (g.gyujto = ks.gyujto AND g.torolve = 'N')
  JOIN raktar r ON (r.raktar = ks.raktar)
  LEFT JOIN kategoria k ON (k.kategoria = g.kategoria)
  LEFT JOIN mert m ON (m.mert = g.mert);

-- The counted rows of the running stock count and their differences.
CREATE OR REPLACE VIEW vw_rpt_gyujto2 AS
SELECT ks.raktar, r.raktar_nev, g.kategoria, k.kategoria_nev, ks.gyujto, g.gyujto_kod, g.gyujto_nev, m.mert_nev,
       g.ar, ks.db, ks.ujdb, ks.ujdb - ks.db AS elteres, ROUND((ks.ujdb - ks.db) * COALESCE(g.ar, 0), 2) AS ertek
FROM keszlet ks
  JOIN gyujto g ON (g.gyujto = ks.gyujto AND g.torolve = 'N')
  JOIN raktar r ON (r.raktar = ks.raktar)
  LEFT JOIN kategoria k ON (k.kategoria = g.kategoria)
  LEFT JOIN mert m ON (m.mert = g.mert)
WHERE ks.ujdb IS NOT NULL;

-- Documents with their warehouse names and the number as the user reads it.
CREATE OR REPLACE VIEW vw_mozgas AS
SELECT mo.mozgas, CONCAT(mo.prntip, IF(mo.mozgaz > 99999, mo.mozgaz, LPAD(mo.mozgaz, 5, '0'))) AS mozgazstr,
       mo.datum, mo.beszallito_nev, r.raktar_nev, mo.ar, mo.prntip, mo.mozgaz, mo.raktar, mo.raktar2,
       r2.raktar_nev AS raktar2_nev, mo.eredetibiz, mo.beszallito, mo.konyvelve, mo.storno, mo.megjegyzes,
       mo.felhasznalo, mo.rogzitve, mo.konyvelo, mo.konyvelve_ido, mo.storno_felhasznalo, mo.storno_ido
FROM mozgas mo
  LEFT JOIN raktar r ON (r.raktar = mo.raktar)
  LEFT JOIN raktar r2 ON (r2.raktar = mo.raktar2);

CREATE OR REPLACE VIEW vw_mozgas_sorok AS
SELECT s.mozgas, s.sor, s.gyujto, g.gyujto_kod, g.gyujto_nev, m.mert_nev, s.db, s.ar,
       ROUND(s.db * s.ar, 2) AS osszar, g.afakulcs, s.rogzitve
FROM mozgas_sorok s
  JOIN gyujto g ON (g.gyujto = s.gyujto)
  LEFT JOIN mert m ON (m.mert = g.mert);

-- Gross total of each document (net line values with the stock item's VAT).
CREATE OR REPLACE VIEW vw_mozgas_ossz AS
SELECT mo.mozgas,
       ROUND(COALESCE(SUM(s.db * s.ar * (1 + COALESCE(g.afakulcs, 0) / 100)), 0), 2) AS ar
FROM mozgas mo
  LEFT JOIN mozgas_sorok s ON (s.mozgas = mo.mozgas)
  LEFT JOIN gyujto g ON (g.gyujto = s.gyujto)
GROUP BY mo.mozgas;

-- Stock card lines. ugyfel and asztal come from the ledger row; asztal_nev
-- names the order.
CREATE OR REPLACE VIEW vw_karton AS
SELECT k.keszletmozgas AS karton, k.prntip, k.mozgas,
       CASE
         WHEN k.mozgas IS NOT NULL THEN CONCAT(mo.prntip, IF(mo.mozgaz > 99999, mo.mozgaz, LPAD(mo.mozgaz, 5, '0')))
         WHEN k.prntip = 'L' THEN 'Leltár'
         WHEN k.rendeles IS NOT NULL THEN CONCAT('R', IF(k.rendeles > 99999, k.rendeles, LPAD(k.rendeles, 5, '0')))
         ELSE ''
       END AS mozgasstr,
       k.asztal, IF(k.rendeles IS NULL, NULL, CONCAT('Rendelés ', COALESCE(k.asztal, k.rendeles))) AS asztal_nev,
       k.gyujto, g.gyujto_kod, g.gyujto_nev, k.raktar, k.datum, k.felhasznalo, k.ugyfel,
       k.nyito, k.db, k.zaro, k.storno, k.rendeles, k.rogzitve
FROM keszletmozgas k
  JOIN gyujto g ON (g.gyujto = k.gyujto)
  LEFT JOIN mozgas mo ON (mo.mozgas = k.mozgas);

DELIMITER //

-- A warehouse goes only when nothing refers to it any more: not the
-- default warehouse, no stock, no documents or ledger rows, no orders or
-- couriers. Its (empty) stock rows go with it.
CREATE TRIGGER tr_raktar_torles BEFORE DELETE ON raktar FOR EACH ROW
BEGIN
  IF OLD.raktar = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Alap raktár nem törölhető.';
  END IF;
  IF EXISTS (SELECT 1 FROM keszlet WHERE raktar = OLD.raktar AND db <> 0) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A raktárban még van készlet, nem törölhető.';
  END IF;
  IF EXISTS (SELECT 1 FROM mozgas WHERE raktar = OLD.raktar OR raktar2 = OLD.raktar)
     OR EXISTS (SELECT 1 FROM keszletmozgas WHERE raktar = OLD.raktar) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A raktárhoz bizonylatok tartoznak, nem törölhető.';
  END IF;
  IF EXISTS (SELECT 1 FROM rendeles WHERE raktar = OLD.raktar)
     OR EXISTS (SELECT 1 FROM futar WHERE raktar = OLD.raktar AND torolve = 'N') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A raktárt rendelések vagy futárok használják, nem törölhető.';
  END IF;
  DELETE FROM keszlet WHERE raktar = OLD.raktar;
END //

-- Writes one ledger row: pdb of stock item pgyujto into (positive) or out of
-- (negative) warehouse praktar, and moves keszlet.db and gyujto.db with it.
-- The stock row is locked while its quantity before the movement is read.
-- For the routines below only; they hold the transaction.
CREATE PROCEDURE sp_keszletkonyv(IN praktar INT, IN pgyujto INT, IN pdb DECIMAL(14,3), IN pprntip CHAR(1),
                                 IN pmozgas INT, IN psor INT, IN prendeles INT, IN pstorno CHAR(1),
                                 IN pdatum DATE, IN pfelhasznalo VARCHAR(50), IN pugyfel VARCHAR(100),
                                 IN pasztal INT)
BEGIN
  DECLARE v_nyito DECIMAL(14,3) DEFAULT 0;
  IF pdb <> 0 THEN
    INSERT IGNORE INTO keszlet (raktar, gyujto) VALUES (praktar, pgyujto);
    SELECT db INTO v_nyito FROM keszlet WHERE raktar = praktar AND gyujto = pgyujto FOR UPDATE;
    INSERT INTO keszletmozgas (raktar, gyujto, prntip, mozgas, sor, rendeles, storno, datum, felhasznalo, nyito, db, zaro,
                               ugyfel, asztal)
      VALUES (praktar, pgyujto, pprntip, pmozgas, psor, prendeles, pstorno, COALESCE(pdatum, CURDATE()),
              LEFT(pfelhasznalo, 50), v_nyito, pdb, v_nyito + pdb, LEFT(pugyfel, 100), pasztal);
    UPDATE keszlet SET db = db + pdb WHERE raktar = praktar AND gyujto = pgyujto;
    UPDATE gyujto SET db = db + pdb WHERE gyujto = pgyujto;
  END IF;
END //

-- A new, unbooked stock document of kind pprntip ('B', 'S', 'K', 'M') in
-- warehouse praktar, returning its key. pbeszallito is the partner (-1:
-- none). A transfer ('M') names its receiving warehouse praktar2 here; the
-- other kinds pass -1. Numbers run per kind.
CREATE FUNCTION fn_ujmozgas(pprntip CHAR(1), pbeszallito INT, pfelhasznalo VARCHAR(50), praktar INT, praktar2 INT)
  RETURNS INT MODIFIES SQL DATA
BEGIN
  DECLARE v_szam INT DEFAULT 0;
  DECLARE v_nev VARCHAR(50) DEFAULT NULL;
  DECLARE v_raktar2 INT DEFAULT NULL;
  IF pprntip IS NULL OR pprntip NOT IN ('B', 'S', 'K', 'M') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ismeretlen bizonylattípus.';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM raktar WHERE raktar = praktar) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A raktár nem található.';
  END IF;
  IF pprntip = 'M' THEN
    IF praktar2 IS NULL OR NOT EXISTS (SELECT 1 FROM raktar WHERE raktar = praktar2) THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Az átvevő raktár nem található.';
    END IF;
    IF praktar2 = praktar THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Kiadó, és bevét raktár nem lehet egyező.';
    END IF;
    SET v_raktar2 = praktar2;
  END IF;
  IF pbeszallito IS NOT NULL AND pbeszallito >= 0 THEN
    SELECT beszallito_nev INTO v_nev FROM beszallito WHERE beszallito = pbeszallito;
  END IF;
  INSERT INTO mozgasszam (prntip, utolso)
    VALUES (pprntip, 1 + (SELECT COALESCE(MAX(mozgaz), 0) FROM mozgas WHERE prntip = pprntip))
    ON DUPLICATE KEY UPDATE utolso = utolso + 1;
  SELECT utolso INTO v_szam FROM mozgasszam WHERE prntip = pprntip;
  INSERT INTO mozgas (prntip, mozgaz, raktar, raktar2, datum, beszallito, beszallito_nev, felhasznalo)
    VALUES (pprntip, v_szam, praktar, v_raktar2, CURDATE(), IF(pbeszallito >= 0, pbeszallito, NULL), v_nev,
            LEFT(pfelhasznalo, 50));
  RETURN LAST_INSERT_ID();
END //

-- Locks document pmozgas for a change of its lines; refuses an unknown or a
-- booked document.
CREATE PROCEDURE sp_mozgaszarol(IN pmozgas INT)
BEGIN
  DECLARE v_konyvelve CHAR(1) DEFAULT NULL;
  SELECT konyvelve INTO v_konyvelve FROM mozgas WHERE mozgas = pmozgas FOR UPDATE;
  IF v_konyvelve IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A bizonylat nem található.';
  END IF;
  IF v_konyvelve = 'I' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A bizonylat már könyvelve lett!';
  END IF;
END //

-- A new line of the unbooked document pmozgas: pdb of stock item pgyujto at
-- the net unit price par (NULL: the stock item's purchase price). The
-- document's total follows. Runs in its own transaction unless the caller
-- already has one open.
CREATE PROCEDURE sp_ujmozgassor(IN pmozgas INT, IN pgyujto INT, IN pdb DECIMAL(14,3), IN par DECIMAL(14,2))
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_ar DECIMAL(14,2) DEFAULT NULL;
  DECLARE v_van INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  CALL sp_mozgaszarol(pmozgas);
  SELECT 1, ar INTO v_van, v_ar FROM gyujto WHERE gyujto = pgyujto AND torolve = 'N';
  IF v_van = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A gyűjtő nem található.';
  END IF;
  IF pdb IS NULL OR pdb = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A mennyiség nem lehet nulla.';
  END IF;
  INSERT INTO mozgas_sorok (mozgas, sor, gyujto, db, ar)
    SELECT pmozgas, COALESCE(MAX(sor), 0) + 1, pgyujto, pdb, COALESCE(par, v_ar, 0)
      FROM mozgas_sorok WHERE mozgas = pmozgas;
  UPDATE mozgas
     SET ar = (SELECT COALESCE(ROUND(SUM(db * ar), 2), 0) FROM mozgas_sorok WHERE mozgas = pmozgas)
   WHERE mozgas = pmozgas;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Deletes line psor of the unbooked document pmozgas; the total follows.
CREATE PROCEDURE sp_sortorol(IN pmozgas INT, IN psor INT)
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  CALL sp_mozgaszarol(pmozgas);
  DELETE FROM mozgas_sorok WHERE mozgas = pmozgas AND sor = psor;
  UPDATE mozgas
     SET ar = (SELECT COALESCE(ROUND(SUM(db * ar), 2), 0) FROM mozgas_sorok WHERE mozgas = pmozgas)
   WHERE mozgas = pmozgas;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Books (pirany 1) or cancels (pirany -1) document pmozgas. Booking moves
-- the lines: a receipt into the warehouse, a scrapping and an issue out of
-- it, a transfer out of raktar and into raktar2; cancelling writes the
-- reverse of every ledger row the booking wrote. The document row is locked
-- first, so of two workstations booking at once one books and the other is
-- refused; a document is booked once and cancelled once. Runs in its own
-- transaction unless the caller already has one open.
CREATE PROCEDURE sp_mozgkonyvel(IN pmozgas INT, IN pfelhasznalo VARCHAR(50), IN pirany INT)
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_tip CHAR(1) DEFAULT NULL;
  DECLARE v_konyvelve CHAR(1) DEFAULT NULL;
  DECLARE v_storno CHAR(1) DEFAULT NULL;
  DECLARE v_raktar INT DEFAULT NULL;
  DECLARE v_raktar2 INT DEFAULT NULL;
  DECLARE v_datum DATE DEFAULT NULL;
  DECLARE v_kesz INT DEFAULT 0;
  DECLARE v_sor INT DEFAULT 0;
  DECLARE v_gyujto INT DEFAULT 0;
  DECLARE v_db DECIMAL(14,3) DEFAULT 0;
  DECLARE v_rraktar INT DEFAULT 0;
  DECLARE v_partner VARCHAR(100) DEFAULT NULL;
  DECLARE v_nev1 VARCHAR(50) DEFAULT NULL;
  DECLARE v_nev2 VARCHAR(50) DEFAULT NULL;
  DECLARE c_sorok CURSOR FOR
    SELECT sor, gyujto, db FROM mozgas_sorok WHERE mozgas = pmozgas ORDER BY gyujto, sor;
  DECLARE c_vissza CURSOR FOR
    SELECT raktar, gyujto, sor, db, ugyfel FROM keszletmozgas
     WHERE mozgas = pmozgas AND storno = 'N' ORDER BY gyujto, raktar, keszletmozgas;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_kesz = 1;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF pirany IS NULL OR pirany NOT IN (1, -1) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ismeretlen könyvelési irány.';
  END IF;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  SELECT prntip, konyvelve, storno, raktar, raktar2, datum, beszallito_nev
    INTO v_tip, v_konyvelve, v_storno, v_raktar, v_raktar2, v_datum, v_partner
    FROM mozgas WHERE mozgas = pmozgas FOR UPDATE;
  SET v_kesz = 0;
  IF v_tip = 'M' THEN
    SELECT MAX(raktar_nev) INTO v_nev1 FROM raktar WHERE raktar = v_raktar;
    SELECT MAX(raktar_nev) INTO v_nev2 FROM raktar WHERE raktar = v_raktar2;
  END IF;
  IF v_tip IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A bizonylat nem található.';
  END IF;
  IF pirany = 1 THEN
    IF v_konyvelve = 'I' THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A bizonylat már könyvelve lett!';
    END IF;
    IF v_tip = 'M' AND (v_raktar2 IS NULL OR v_raktar2 = v_raktar) THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Kiadó, és bevét raktár nem lehet egyező.';
    END IF;
    OPEN c_sorok;
    sorok: LOOP
      FETCH c_sorok INTO v_sor, v_gyujto, v_db;
      IF v_kesz = 1 THEN LEAVE sorok; END IF;
      CALL sp_keszletkonyv(v_raktar, v_gyujto, IF(v_tip = 'B', v_db, -v_db), v_tip, pmozgas, v_sor, NULL, 'N',
                           v_datum, pfelhasznalo, IF(v_tip = 'M', v_nev2, v_partner), NULL);
      IF v_tip = 'M' THEN
        CALL sp_keszletkonyv(v_raktar2, v_gyujto, v_db, v_tip, pmozgas, v_sor, NULL, 'N', v_datum, pfelhasznalo,
                             v_nev1, NULL);
      END IF;
    END LOOP;
    CLOSE c_sorok;
    UPDATE mozgas SET konyvelve = 'I', konyvelo = LEFT(pfelhasznalo, 50), konyvelve_ido = NOW()
     WHERE mozgas = pmozgas;
  ELSE
    IF v_storno = 'I' THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A bizonylat már sztornózva lett!';
    END IF;
    IF v_konyvelve <> 'I' THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A bizonylat nincs könyvelve.';
    END IF;
    OPEN c_vissza;
    vissza: LOOP
      FETCH c_vissza INTO v_rraktar, v_gyujto, v_sor, v_db, v_partner;
      IF v_kesz = 1 THEN LEAVE vissza; END IF;
      CALL sp_keszletkonyv(v_rraktar, v_gyujto, -v_db, v_tip, pmozgas, v_sor, NULL, 'I', CURDATE(), pfelhasznalo,
                           v_partner, NULL);
    END LOOP;
    CLOSE c_vissza;
    UPDATE mozgas SET storno = 'I', storno_felhasznalo = LEFT(pfelhasznalo, 50), storno_ido = NOW()
     WHERE mozgas = pmozgas;
  END IF;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Turns this session's staging rows of the supplier's delivery file into
-- lines of the unbooked document pmozgas and removes them. A line's stock
-- item is the live one with the line's code; an unknown code makes a new
-- stock item from the line (name, unit by name, VAT, price; the settings'
-- defaults otherwise). The caller reads the file and calls this in one
-- transaction, so a failure leaves neither staging rows nor lines.
CREATE PROCEDURE sp_md_feltolt(IN pmozgas INT)
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_kesz INT DEFAULT 0;
  DECLARE v_kod VARCHAR(15) DEFAULT NULL;
  DECLARE v_nev VARCHAR(42) DEFAULT NULL;
  DECLARE v_db DECIMAL(14,3) DEFAULT NULL;
  DECLARE v_egys VARCHAR(25) DEFAULT NULL;
  DECLARE v_ar DECIMAL(14,2) DEFAULT NULL;
  DECLARE v_afa DECIMAL(5,2) DEFAULT NULL;
  DECLARE v_gyujto INT DEFAULT NULL;
  DECLARE c_md CURSOR FOR
    SELECT UPPER(TRIM(Code)), TRIM(Name), Quantity, TRIM(Unit), Price, Vat
      FROM md WHERE kapcsolat = CONNECTION_ID() ORDER BY md;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_kesz = 1;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  CALL sp_mozgaszarol(pmozgas);
  SET v_kesz = 0;
  OPEN c_md;
  sorok: LOOP
    FETCH c_md INTO v_kod, v_nev, v_db, v_egys, v_ar, v_afa;
    IF v_kesz = 1 THEN LEAVE sorok; END IF;
    IF COALESCE(v_kod, '') = '' THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A szállítói fájl egyik sorában nincs cikkszám.';
    END IF;
    IF v_db IS NULL OR v_db = 0 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A szállítói fájl egyik sorában nincs mennyiség.';
    END IF;
    SET v_gyujto = NULL;
    SELECT MIN(gyujto) INTO v_gyujto FROM gyujto WHERE gyujto_kod = v_kod AND torolve = 'N';
    IF v_gyujto IS NULL THEN
      INSERT INTO gyujto (gyujto_kod, gyujto_nev, kategoria, mert, afakulcs, kelldb, ar, minkeszlet, torolve)
        SELECT v_kod, COALESCE(NULLIF(v_nev, ''), v_kod), b.defkategoria,
               COALESCE((SELECT MIN(mert) FROM mert WHERE mert_nev = v_egys AND torolve = 'N'), b.defgymert),
               COALESCE(v_afa, b.afa1, 0), 'I', v_ar, 1, 'N'
          FROM (SELECT MAX(defkategoria) AS defkategoria, MAX(defgymert) AS defgymert, MAX(afa1) AS afa1
                  FROM beallit) b;
      SET v_gyujto = LAST_INSERT_ID();
      INSERT IGNORE INTO keszlet (raktar, gyujto) SELECT raktar, v_gyujto FROM raktar;
    END IF;
    CALL sp_ujmozgassor(pmozgas, v_gyujto, v_db, v_ar);
  END LOOP;
  CLOSE c_md;
  DELETE FROM md WHERE kapcsolat = CONNECTION_ID();
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Applies the running stock count of warehouse praktar: every counted
-- quantity (ujdb) becomes the stock, through a ledger row 'L' of the
-- difference; the count is cleared afterwards, so applying it twice changes
-- nothing the second time. Runs in its own transaction unless the caller
-- already has one open.
CREATE PROCEDURE sp_keszletmodosit(IN pfelhasznalo VARCHAR(50), IN praktar INT)
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_kesz INT DEFAULT 0;
  DECLARE v_gyujto INT DEFAULT 0;
  DECLARE v_db DECIMAL(14,3) DEFAULT 0;
  DECLARE v_ujdb DECIMAL(14,3) DEFAULT 0;
  DECLARE c_leltar CURSOR FOR
    SELECT gyujto, db, ujdb FROM keszlet
     WHERE raktar = praktar AND ujdb IS NOT NULL AND ujdb <> db
     ORDER BY gyujto FOR UPDATE;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_kesz = 1;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  OPEN c_leltar;
  sorok: LOOP
    FETCH c_leltar INTO v_gyujto, v_db, v_ujdb;
    IF v_kesz = 1 THEN LEAVE sorok; END IF;
    CALL sp_keszletkonyv(praktar, v_gyujto, v_ujdb - v_db, 'L', NULL, NULL, NULL, 'N', CURDATE(), pfelhasznalo,
                         NULL, NULL);
  END LOOP;
  CLOSE c_leltar;
  UPDATE keszlet SET ujdb = NULL WHERE raktar = praktar;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Books or reverses the stock consumption of order prendeles. A
-- handed-over, live order consumes, in its kitchen, the recipes of its live
-- lines times their quantities, booked once: while the ledger holds its
-- consumption nothing more is written (a recipe changed since does not
-- touch it). Any other order consumes nothing: what the ledger holds for it
-- is reversed exactly, so cancelling (or undoing the hand-over) gives back
-- what the hand-over took. Calling it again changes nothing.
-- The caller holds the order row locked inside its transaction.
CREATE PROCEDURE sp_rendelesfogyas(IN prendeles INT)
BEGIN
  DECLARE v_kesz INT DEFAULT 0;
  DECLARE v_raktar INT DEFAULT 0;
  DECLARE v_datum DATE DEFAULT NULL;
  DECLARE v_kell INT DEFAULT 0;
  DECLARE v_felh VARCHAR(50) DEFAULT NULL;
  DECLARE v_ugyfel VARCHAR(100) DEFAULT NULL;
  DECLARE v_ssz INT DEFAULT NULL;
  DECLARE v_rraktar INT DEFAULT 0;
  DECLARE v_gyujto INT DEFAULT 0;
  DECLARE v_db DECIMAL(14,3) DEFAULT 0;
  DECLARE c_elteres CURSOR FOR
    SELECT x.raktar, x.gyujto, SUM(x.volt) - SUM(x.cel) AS db
      FROM (SELECT v_raktar AS raktar, cg.gyujto, SUM(s.db * cg.db) AS cel, 0 AS volt
              FROM rendeles_sor s
              JOIN cikkszam c ON (c.cikkszam = s.cikkszam)
              JOIN cikkgyujto cg ON (cg.cikkazon = c.cikkazon)
             WHERE s.rendeles = prendeles AND s.storno = 'N' AND v_kell = 1
             GROUP BY cg.gyujto
            UNION ALL
            SELECT k.raktar, k.gyujto, 0, -SUM(k.db)
              FROM keszletmozgas k
             WHERE k.rendeles = prendeles AND k.prntip = 'R'
             GROUP BY k.raktar, k.gyujto) x
     GROUP BY x.raktar, x.gyujto
    HAVING SUM(x.volt) - SUM(x.cel) <> 0
     ORDER BY x.gyujto, x.raktar;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_kesz = 1;
  SELECT r.raktar, r.datum, IF(r.kiadva = 'I' AND r.storno = 'N', 1, 0), COALESCE(NULLIF(@felhasznalo, ''), r.futar),
         u.ugyfel_nev, r.ssz
    INTO v_raktar, v_datum, v_kell, v_felh, v_ugyfel, v_ssz
    FROM rendeles r LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
   WHERE r.rendeles = prendeles;
  IF v_kell = 0 OR NOT EXISTS (SELECT 1 FROM keszletmozgas WHERE rendeles = prendeles AND prntip = 'R'
                                GROUP BY raktar, gyujto HAVING SUM(db) <> 0) THEN
    SET v_kesz = 0;
    OPEN c_elteres;
    sorok: LOOP
      FETCH c_elteres INTO v_rraktar, v_gyujto, v_db;
      IF v_kesz = 1 THEN LEAVE sorok; END IF;
      CALL sp_keszletkonyv(v_rraktar, v_gyujto, v_db, 'R', NULL, NULL, prendeles, IF(v_db > 0, 'I', 'N'),
                           COALESCE(v_datum, CURDATE()), v_felh, v_ugyfel, v_ssz);
    END LOOP;
    CLOSE c_elteres;
  END IF;
END //

-- Raw material consumption of the orders dated pd1..pd2 in kitchen praktar
-- (-1: every kitchen), as the ledger holds it: cancelled orders net out.
-- The period's rows are added up over the index on (prntip, datum) first;
-- only then are the stock items' names read.
CREATE PROCEDURE sp_alapanyagfogy(IN praktar INT, IN pd1 DATE, IN pd2 DATE)
BEGIN
  SELECT g.gyujto, g.gyujto_kod, g.gyujto_nev, m.mert_nev, -f.db AS mennyiseg
    FROM (SELECT k.gyujto, SUM(k.db) AS db
            FROM keszletmozgas k
           WHERE k.prntip = 'R' AND k.datum BETWEEN pd1 AND pd2 AND (praktar < 0 OR k.raktar = praktar)
           GROUP BY k.gyujto) f
    JOIN gyujto g ON (g.gyujto = f.gyujto)
    LEFT JOIN mert m ON (m.mert = g.mert)
   WHERE f.db <> 0
   ORDER BY g.gyujto_kod, g.gyujto;
END //

-- The same over every kitchen for the stock items whose code or name
-- matches pkeres (a LIKE pattern; empty or NULL: all).
CREATE PROCEDURE sp_alapanyagfogyas(IN d1 DATE, IN d2 DATE, IN pkeres VARCHAR(50))
BEGIN
  SELECT g.gyujto, g.gyujto_kod, g.gyujto_nev, m.mert_nev, -f.db AS mennyiseg
    FROM (SELECT k.gyujto, SUM(k.db) AS db
            FROM keszletmozgas k
           WHERE k.prntip = 'R' AND k.datum BETWEEN d1 AND d2
           GROUP BY k.gyujto) f
    JOIN gyujto g ON (g.gyujto = f.gyujto)
    LEFT JOIN mert m ON (m.mert = g.mert)
   WHERE f.db <> 0
     AND (COALESCE(pkeres, '') = '' OR g.gyujto_kod LIKE pkeres OR g.gyujto_nev LIKE pkeres)
   ORDER BY g.gyujto_kod, g.gyujto;
END //

-- Movements of booked documents in warehouse praktar (-1: every warehouse)
-- dated pd1..pd2, a cancellation on the day it was made; db is signed for
-- the warehouse, ar its value at the line's unit price.
CREATE PROCEDURE sp_rpt_mozgas(IN pd1 DATE, IN pd2 DATE, IN praktar INT)
BEGIN
  SELECT k.mozgas, CONCAT(mo.prntip, IF(mo.mozgaz > 99999, mo.mozgaz, LPAD(mo.mozgaz, 5, '0'))) AS mozgazstr,
         k.prntip, k.datum, k.raktar,
         k.ugyfel,
         k.gyujto, g.gyujto_kod, g.gyujto_nev, COALESCE(s.ar, 0) AS egysar, k.db,
         ROUND(k.db * COALESCE(s.ar, 0), 2) AS ar, k.storno
    FROM keszletmozgas k
    JOIN mozgas mo ON (mo.mozgas = k.mozgas)
    JOIN gyujto g ON (g.gyujto = k.gyujto)
    LEFT JOIN mozgas_sorok s ON (s.mozgas = k.mozgas AND s.sor = k.sor)
   WHERE k.mozgas IS NOT NULL AND k.datum BETWEEN pd1 AND pd2 AND (praktar < 0 OR k.raktar = praktar)
   ORDER BY k.mozgas, k.keszletmozgas;
END //

-- The delivery note of document pmozgas: its header on every line, then
-- the line's stock item, unit price, quantity and net and gross value.
CREATE PROCEDURE sp_bevszall(IN pmozgas INT)
BEGIN
  SELECT mo.mozgas, CONCAT(mo.prntip, IF(mo.mozgaz > 99999, mo.mozgaz, LPAD(mo.mozgaz, 5, '0'))) AS mozgazstr,
         mo.prntip, mo.datum, mo.beszallito_nev, mo.eredetibiz, r1.raktar_nev, r2.raktar_nev AS raktar2_nev,
         mo.megjegyzes, s.sor, g.gyujto_kod, g.gyujto_nev, m.mert_nev, s.ar AS egysar, s.db,
         COALESCE(g.afakulcs, 0) AS afakulcs, ROUND(s.db * s.ar, 2) AS netto,
         ROUND(s.db * s.ar * (1 + COALESCE(g.afakulcs, 0) / 100), 2) AS brutto
    FROM mozgas mo
    JOIN mozgas_sorok s ON (s.mozgas = mo.mozgas)
    JOIN gyujto g ON (g.gyujto = s.gyujto)
    LEFT JOIN mert m ON (m.mert = g.mert)
    LEFT JOIN raktar r1 ON (r1.raktar = mo.raktar)
    LEFT JOIN raktar r2 ON (r2.raktar = mo.raktar2)
   WHERE mo.mozgas = pmozgas
   ORDER BY s.sor;
END //

DELIMITER ;
