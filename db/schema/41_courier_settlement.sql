-- Settling with the couriers: the settlements, the courier's open totals,
-- the orders a settlement covers, and the cash desk bookings the courier's
-- pay goes into.
--
-- Which orders are still to be settled is decided by vw_elszamolhatok
-- alone; everything below builds on it.

-- Cash desk entry types. kasszatip_kod is the one-letter code the cash desk
-- books by ('K' cash out, 'B' cash in); types added later may have none.
-- bevet 'I': an income type.
CREATE TABLE IF NOT EXISTS kasszatip (
  kasszatip INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kasszatip_kod VARCHAR(1) NULL,
  kasszatip_nev VARCHAR(25) NULL,
  bevet CHAR(1) NOT NULL DEFAULT 'N',
  UNIQUE KEY kasszatip_kod (kasszatip_kod)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT IGNORE INTO kasszatip (kasszatip, kasszatip_kod, kasszatip_nev, bevet) VALUES
  (1, 'B', 'Kp berakás', 'I'),
  (2, 'K', 'Kp kivét', 'N'),
  (3, 'F', 'Futár bérköltség', 'N');

-- The couriers' pay is booked under the courier pay type unless the
-- settings already name one.
UPDATE beallit SET berkoltseg = 3 WHERE COALESCE(berkoltseg, 0) = 0;

-- Cash desk bookings. osszeg is signed (money out is negative); datum and
-- muszak are the business day and shift the booking belongs to.
CREATE TABLE IF NOT EXISTS kassza (
  kassza INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  fiztip INT NULL,
  kasszatip INT NOT NULL,
  raktar INT NOT NULL DEFAULT 0,
  datum DATE NOT NULL,
  ido TIME NULL,
  muszak INT NOT NULL DEFAULT 1,
  pincer VARCHAR(50) NULL,
  rendeles INT NULL,
  osszeg DECIMAL(14,2) NOT NULL DEFAULT 0,
  borravalo DECIMAL(14,2) NOT NULL DEFAULT 0,
  szoveg VARCHAR(100) NULL,
  eredetiszoveg VARCHAR(100) NULL,
  zaro DECIMAL(14,2) NULL,
  kesz CHAR(1) NOT NULL DEFAULT 'N',
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  KEY kassza_datum (datum, fiztip),
  KEY kassza_kasszatip (kasszatip)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- One row per settlement with a courier. The orders it covers point here
-- through rendeles.futarszamol.
CREATE TABLE futarszamol (
  futarszamol INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  futar VARCHAR(15) NOT NULL,
  datum DATE NULL,
  cimek INT NULL DEFAULT 0,
  forgalom DECIMAL(14,2) NULL DEFAULT 0,
  forgalom2 DECIMAL(14,2) NULL DEFAULT 0,
  napidij DECIMAL(14,2) NULL,
  cimpenz DECIMAL(14,2) NULL DEFAULT 0,
  kiszallas DECIMAL(14,2) NULL,
  jegy DECIMAL(14,2) NULL,
  leadando DECIMAL(14,2) NULL DEFAULT 0,
  extracimpenz DECIMAL(14,2) NULL DEFAULT 0,
  km INT NULL,
  foodpanda DECIMAL(14,2) NULL DEFAULT 0,
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  KEY futarszamol_datum (datum),
  KEY futarszamol_futar (futar, datum)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The open totals of each courier with settleable orders, one row per
-- courier: datum is the business date (before 02:00 the previous day still
-- counts), rendelesszam the number of orders, foodpanda their FoodPanda
-- fees, forgalom their total (ar), forgalom2 the part whose payment type is
-- paid in advance (fiztip.fizetve 'I'), cimpenz the address money (the
-- cimpenz of the delivery address's postal code, for delivery methods with
-- address money), and leadando the amount to hand in before the daily and
-- trip fees: forgalom - cimpenz - the extra premium (beallit.extracimft once
-- the orders reach beallit.extracimdb).
CREATE VIEW vw_futarszamol AS
SELECT
  t.futar,
  t.futar_nev,
  IF(CURTIME() < '02:00:00', CURDATE() - INTERVAL 1 DAY, CURDATE()) AS datum,
  t.rendelesszam,
  t.foodpanda,
  t.forgalom,
  t.forgalom2,
  t.forgalom - t.cimpenz
    - IF(t.rendelesszam >= COALESCE(b.extracimdb, 0), COALESCE(b.extracimft, 0), 0) AS leadando,
  t.cimpenz
FROM (
  SELECT
    e.futar,
    MAX(e.futar_nev) AS futar_nev,
    COUNT(*) AS rendelesszam,
    COALESCE(SUM(e.foodpanda), 0) AS foodpanda,
    COALESCE(SUM(e.ar), 0) AS forgalom,
    COALESCE(SUM(IF(ft.fizetve = 'I', e.ar, 0)), 0) AS forgalom2,
    COALESCE(SUM(IF(COALESCE(sm.vancimpenz, 'I') = 'I', i.cimpenz, 0)), 0) AS cimpenz
  FROM vw_elszamolhatok e
    JOIN rendeles r ON (r.rendeles = e.rendeles)
    LEFT JOIN fiztip ft ON (ft.fiztip = r.fiztip)
    LEFT JOIN szallmod sm ON (sm.szallmod = r.szallmod)
    LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
    LEFT JOIN cimek c ON (c.cimek = r.cimek AND r.cimek > 0)
    LEFT JOIN irsz i ON (i.irsz = IF(c.cimek IS NULL, u.cim_irsz, c.cim_irsz))
  GROUP BY e.futar
) t
  LEFT JOIN beallit b ON (b.beallit = 1);

DELIMITER //

-- Books one cash desk row of type pkasszatip and returns its number. Every
-- booking goes through here. The row belongs to the current business day
-- and shift (sp_uzletinap), whatever shift the caller passes; pmuszak is
-- kept for the callers' argument lists. A payment type that is missing,
-- negative or not in fiztip (9999, the cash desk's "all" row) books under
-- cash. Kitchen -1: the session's kitchen (@raktar), else the first one.
-- The booking employee is the session's user (@felhasznalo).
CREATE FUNCTION fn_kasszasor(pfiztip INT, pkasszatip INT, pmuszak INT, prendeles INT, posszeg DECIMAL(14,2),
                             pborravalo DECIMAL(14,2), praktar INT, pszoveg VARCHAR(100))
RETURNS INT
MODIFIES SQL DATA
BEGIN
  DECLARE v_fiztip INT DEFAULT NULL;
  DECLARE v_nap DATE DEFAULT NULL;
  DECLARE v_muszak INT DEFAULT NULL;
  IF pkasszatip IS NULL OR NOT EXISTS (SELECT 1 FROM kasszatip WHERE kasszatip = pkasszatip) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ismeretlen kassza típus. (Beállítások)';
  END IF;
  SET v_fiztip = pfiztip;
  IF v_fiztip IS NULL OR NOT EXISTS (SELECT 1 FROM fiztip WHERE fiztip = v_fiztip) THEN
    -- cash: the first cash payment type, else the default one
    SELECT COALESCE((SELECT MIN(fiztip) FROM fiztip WHERE ntak_fiztip = 'KESZPENZ_HUF' AND torolve = 'N'),
                    (SELECT alapfiztip FROM beallit WHERE beallit = 1))
      INTO v_fiztip;
  END IF;
  CALL sp_uzletinap(v_nap, v_muszak);
  INSERT INTO kassza (fiztip, kasszatip, raktar, datum, ido, muszak, pincer, rendeles, osszeg, borravalo, szoveg)
    VALUES (v_fiztip, pkasszatip,
            IF(praktar IS NULL OR praktar < 0,
               COALESCE((SELECT r.raktar FROM raktar r WHERE r.raktar = @raktar), (SELECT MIN(raktar) FROM raktar), 0),
               praktar),
            COALESCE(v_nap, CURDATE()), CURTIME(),
            IF(v_muszak IS NULL OR v_muszak < 1, 1, v_muszak),
            NULLIF(LEFT(@felhasznalo, 50), ''),
            IF(prendeles IS NULL OR prendeles <= 0, NULL, prendeles),
            COALESCE(posszeg, 0), COALESCE(pborravalo, 0), pszoveg);
  RETURN LAST_INSERT_ID();
END //

-- A cash desk booking by the type's one-letter code (pkod): payment type
-- pfiztip, shift pmuszak (1; the business day's shift is used), order
-- prendeles (-1: none), the amount pszorzo * posszeg, tip pborravalo,
-- kitchen praktar (-1: this workstation's) and the text. Returns the
-- booking's number; an unknown code is refused.
CREATE FUNCTION fn_kasszaad(pfiztip INT, pkod VARCHAR(1), pmuszak INT, prendeles INT, pszorzo INT,
                            posszeg DECIMAL(14,2), pborravalo DECIMAL(14,2), praktar INT, pszoveg VARCHAR(100))
RETURNS INT
MODIFIES SQL DATA
BEGIN
  DECLARE v_tipus INT DEFAULT NULL;
  SELECT MAX(kasszatip) INTO v_tipus FROM kasszatip WHERE kasszatip_kod = pkod;
  RETURN fn_kasszasor(pfiztip, v_tipus, pmuszak, prendeles, COALESCE(pszorzo, 1) * posszeg, pborravalo,
                      praktar, pszoveg);
END //

-- One cash-out or cash-in booking of type ptipus (a kasszatip key) in cash
-- for the kitchen praktar on the current business day and shift; an
-- unknown type is refused and books nothing.
CREATE PROCEDURE sp_kasszaad(IN posszeg DECIMAL(14,2), IN ptipus INT, IN pszoveg VARCHAR(100), IN praktar INT)
BEGIN
  DECLARE v_kassza INT DEFAULT 0;
  SET v_kassza = fn_kasszasor(-1, ptipus, 1, -1, posszeg, 0, praktar, pszoveg);
END //

-- The settlements of one day (futarszamol.datum = pdatum) in the order they
-- were made, with the courier's name and berkolt = napidij + cimpenz +
-- kiszallas.
CREATE PROCEDURE sp_futarszamol(IN pdatum DATE)
BEGIN
  SELECT fs.futarszamol, fs.futar, fu.futar_nev, fs.datum, fs.forgalom2, fs.forgalom, fs.napidij, fs.cimpenz,
         fs.kiszallas, fs.jegy, fs.leadando, fs.cimek, fs.extracimpenz, fs.km, fs.foodpanda,
         COALESCE(fs.napidij, 0) + COALESCE(fs.cimpenz, 0) + COALESCE(fs.kiszallas, 0) AS berkolt
    FROM futarszamol fs
      LEFT JOIN futar fu ON (fu.futar = fs.futar)
   WHERE fs.datum = pdatum
   ORDER BY fs.futarszamol;
END //

-- Ties the courier's settleable orders to the settlement pfutarszamol: each
-- gets futarszamol, statusz 5 ("Elszámolva") and futelszamol 'I', and so
-- leaves vw_elszamolhatok. The orders tied must be exactly those the
-- settlement row counted (cimek orders worth forgalom, of which forgalom2
-- paid in advance): when another workstation settled, handed over or changed
-- orders of this courier in the meantime the call is refused and ties
-- nothing. Unknown settlements and settlements of another courier are
-- refused too.
-- Runs in its own transaction unless the caller already has one open.
CREATE PROCEDURE sp_futarszamolas(IN pfutar VARCHAR(15), IN pfutarszamol INT)
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_futar VARCHAR(15) DEFAULT NULL;
  DECLARE v_cimek INT DEFAULT 0;
  DECLARE v_forgalom DECIMAL(14,2) DEFAULT 0;
  DECLARE v_forgalom2 DECIMAL(14,2) DEFAULT 0;
  DECLARE v_db INT DEFAULT 0;
  DECLARE v_ossz DECIMAL(14,2) DEFAULT 0;
  DECLARE v_ossz2 DECIMAL(14,2) DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    DROP TEMPORARY TABLE IF EXISTS tmp_futarszamolas;
    RESIGNAL;
  END;
  DROP TEMPORARY TABLE IF EXISTS tmp_futarszamolas;
  CREATE TEMPORARY TABLE tmp_futarszamolas (rendeles INT NOT NULL PRIMARY KEY) ENGINE=MEMORY;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  SELECT futar, COALESCE(cimek, 0), COALESCE(forgalom, 0), COALESCE(forgalom2, 0)
    INTO v_futar, v_cimek, v_forgalom, v_forgalom2
    FROM futarszamol WHERE futarszamol = pfutarszamol FOR UPDATE;
  IF v_futar IS NULL OR v_futar <> pfutar THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Az elszámolás nem található.';
  END IF;
  -- Settlements of one courier queue up behind the courier's row.
  SELECT COUNT(*) INTO v_db FROM futar WHERE futar = pfutar FOR UPDATE;
  INSERT INTO tmp_futarszamolas (rendeles)
    SELECT e.rendeles FROM vw_elszamolhatok e WHERE e.futar = pfutar;
  -- The update reads the committed rows again: an order another workstation
  -- settled meanwhile is skipped, and the count below no longer matches.
  UPDATE rendeles r JOIN tmp_futarszamolas t ON (t.rendeles = r.rendeles)
     SET r.futarszamol = pfutarszamol, r.statusz = 5, r.futelszamol = 'I'
   WHERE r.futarszamol IS NULL AND r.futar = pfutar AND r.kiadva = 'I' AND r.storno = 'N';
  SELECT COUNT(*), COALESCE(SUM(r.ar), 0), COALESCE(SUM(IF(ft.fizetve = 'I', r.ar, 0)), 0)
    INTO v_db, v_ossz, v_ossz2
    FROM rendeles r LEFT JOIN fiztip ft ON (ft.fiztip = r.fiztip)
   WHERE r.futarszamol = pfutarszamol;
  IF v_db <> v_cimek OR ABS(v_ossz - v_forgalom) >= 0.005 OR ABS(v_ossz2 - v_forgalom2) >= 0.005 THEN
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'A futár elszámolható rendelései közben megváltoztak. Kérem, kezdje újra az elszámolást.';
  END IF;
  IF v_sajat = 1 THEN COMMIT; END IF;
  DROP TEMPORARY TABLE IF EXISTS tmp_futarszamolas;
END //

-- The settleable orders of one courier for the sheet "Elszámolható címek":
-- rendeles, rendel, datum, ugyfel_nev, futar, futar_nev, ar, ugyfcim, in
-- the order they were handed over.
CREATE PROCEDURE sp_elszamolhato(IN pfutar VARCHAR(15))
BEGIN
  SELECT e.rendeles, e.rendel, e.datum, e.ugyfel_nev, e.futar, e.futar_nev, e.ar, e.ugyfcim
    FROM vw_elszamolhatok e
   WHERE e.futar = pfutar
   ORDER BY e.datum, e.ido, e.rendeles;
END //

-- Their totals: osszar (sum of ar), cimek (number of orders) and leadando,
-- the amount to hand in as the settlement dialog first shows it (the open
-- totals' leadando: turnover less address money and extra premium, before
-- the fees typed in the dialog); one row, zeros when there is nothing to
-- settle.
CREATE PROCEDURE sp_elszamolhatoossz(IN pfutar VARCHAR(15))
BEGIN
  SELECT COALESCE(SUM(e.ar), 0) AS osszar, COUNT(*) AS cimek,
         COALESCE((SELECT f.leadando FROM vw_futarszamol f WHERE f.futar = pfutar), 0) AS leadando
    FROM vw_elszamolhatok e
   WHERE e.futar = pfutar;
END //

-- The orders tied to one settlement for the settlement sheet, grouped by
-- payment type: rendeles, rendel, datum (hand-over date), ugyfel_nev,
-- futar, futar_nev, ar, ugyfcim, fiztip, fiztip_nev, futarszamol,
-- foodpanda, brutto.
CREATE PROCEDURE sp_elszamolt(IN pfutarszamol INT)
BEGIN
  SELECT r.rendeles, r.ssz AS rendel, r.dat_kiadva AS datum, u.ugyfel_nev, r.futar, fu.futar_nev, r.ar,
         IF(c.cimek IS NULL,
            fn_csakcimstr(u.cim_cim, u.cim_hazszam, u.cim_ajto),
            fn_csakcimstr(c.cim_cim, c.cim_hazszam, c.cim_ajto)) AS ugyfcim,
         r.fiztip, ft.fiztip_nev, r.futarszamol, r.foodpanda, r.brutto
    FROM rendeles r
      LEFT JOIN futar fu ON (fu.futar = r.futar)
      LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
      LEFT JOIN cimek c ON (c.cimek = r.cimek AND r.cimek > 0)
      LEFT JOIN fiztip ft ON (ft.fiztip = r.fiztip)
   WHERE r.futarszamol = pfutarszamol
     AND r.storno = 'N'
   ORDER BY r.futar, r.fiztip, r.dat_kiadva, r.ido_kiadva, r.rendeles;
END //

-- The settlement row itself with berkolt = napidij + cimpenz + kiszallas.
CREATE PROCEDURE sp_elszamoltossz(IN pfutarszamol INT)
BEGIN
  SELECT fs.futarszamol, fs.futar, fs.datum, fs.forgalom, fs.cimek, fs.napidij, fs.cimpenz, fs.kiszallas,
         fs.jegy, fs.leadando,
         COALESCE(fs.napidij, 0) + COALESCE(fs.cimpenz, 0) + COALESCE(fs.kiszallas, 0) AS berkolt,
         fs.forgalom2, fs.extracimpenz, fs.km, fs.foodpanda
    FROM futarszamol fs
   WHERE fs.futarszamol = pfutarszamol;
END //

DELIMITER ;
