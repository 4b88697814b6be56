-- Orders and what the order board needs around them: order headers and
-- lines, status names, messages, the customer, address, courier, delivery
-- method and discount category rows the board joins (their owners complete
-- them with ALTER TABLE), the board views and the order procedures.

-- Order status names; the values are fixed, the programs filter by them.
CREATE TABLE statusz (
  statusz INT NOT NULL PRIMARY KEY,
  statusz_nev VARCHAR(25) NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT INTO statusz (statusz, statusz_nev) VALUES
  (1, 'Előrendelés'),
  (2, 'Konyhán'),
  (3, 'Futárnak kiadva'),
  (4, 'Kiszállítva'),
  (5, 'Elszámolva');

-- Customers; ids 0 and below are not customers.
CREATE TABLE ugyfel (
  ugyfel INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ugyfel_nev VARCHAR(50) NULL,
  telefon VARCHAR(255) NULL,
  cim_irsz VARCHAR(10) NULL,
  cim_varos VARCHAR(50) NULL,
  cim_cim VARCHAR(100) NULL,
  cim_hazszam VARCHAR(25) NULL,
  cim_ajto VARCHAR(25) NULL,
  fiztip INT NULL,
  megjegyzes VARCHAR(255) NULL,
  tiltott CHAR(1) NOT NULL DEFAULT 'N',
  menuzik CHAR(1) NOT NULL DEFAULT 'N',
  torolve CHAR(1) NOT NULL DEFAULT 'N',
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  -- when sp_gdpr erased the personal data; NULL while the data is kept
  gdpr_torolve DATETIME NULL,
  KEY ugyfel_nev (ugyfel_nev),
  KEY ugyfel_torolve (torolve)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Further delivery addresses of a customer; rendeles.cimek points here.
CREATE TABLE cimek (
  cimek INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ugyfel INT NOT NULL,
  cim_irsz VARCHAR(10) NULL,
  cim_varos VARCHAR(50) NULL,
  cim_cim VARCHAR(100) NULL,
  cim_hazszam VARCHAR(100) NULL,
  cim_ajto VARCHAR(100) NULL,
  torolve CHAR(1) NOT NULL DEFAULT 'N',
  KEY cimek_ugyfel (ugyfel)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Couriers and other staff, keyed by an upper-case code. ofutar 'I': the
-- person delivers (only these are offered when choosing a courier); raktar:
-- the kitchen the person works for; web 'I': shown on the web surface.
-- Deleted rows stay (torolve = 'I') and keep their code taken.
CREATE TABLE futar (
  futar VARCHAR(15) NOT NULL PRIMARY KEY,
  futar_nev VARCHAR(25) NULL,
  megjegyzes VARCHAR(40) NULL,
  irsz VARCHAR(5) NULL,
  varos VARCHAR(25) NULL,
  cim VARCHAR(50) NULL,
  telefon VARCHAR(25) NULL,
  rendszam VARCHAR(15) NULL,
  beosztas VARCHAR(15) NULL DEFAULT 'Futár',
  ofutar CHAR(1) NOT NULL DEFAULT 'I',
  raktar INT NOT NULL DEFAULT 0,
  torolve CHAR(1) NOT NULL DEFAULT 'N',
  web CHAR(1) NOT NULL DEFAULT 'N',
  webmegjegyzes TEXT NULL,
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  KEY futar_raktar_torolve (raktar, torolve)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Delivery methods.
CREATE TABLE szallmod (
  szallmod INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  szallmod_nev VARCHAR(50) NULL,
  torolve CHAR(1) NOT NULL DEFAULT 'N'
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Discount categories with their percent.
CREATE TABLE kedvkat (
  kedvkat INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kedvkat_nev VARCHAR(50) NULL,
  szazalek DECIMAL(5,2) NULL DEFAULT 0,
  torolve CHAR(1) NOT NULL DEFAULT 'N'
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Item classification for the turnover reports (code table without soft delete).
CREATE TABLE besorolas (
  besorolas INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  besorolas_nev VARCHAR(50) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Messages shown once at start in the main window's message panel.
CREATE TABLE uzenet (
  uzenet INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  szoveg TEXT NULL,
  link VARCHAR(500) NULL,
  csakegyszer CHAR(1) NOT NULL DEFAULT 'N',
  olvasva CHAR(1) NOT NULL DEFAULT 'N',
  dat_olvasva DATETIME NULL,
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  KEY uzenet_olvasva (olvasva)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Order headers. statusz: 1 pre-order, 2 in the kitchen, 3 handed to a
-- courier, 4 delivered, 5 settled with the courier; a cancelled order keeps
-- its status and has storno = 'I'. cimek <= 0 means the customer's own
-- address. autonyomtat = 'I': still to be printed automatically by the
-- kitchen's workstations; 'F': claimed by the connection nyomtatas_kapcsolat
-- at nyomtatas_ido and being printed (sp_nyomtatni); 'N': printed or nothing
-- to print.
CREATE TABLE rendeles (
  rendeles INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ssz INT NULL,
  datum DATE NULL,
  ido TIME NULL,
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  felhasznalo VARCHAR(50) NULL,
  forras VARCHAR(2) NULL,
  raktar INT NOT NULL DEFAULT 0,
  ugyfel INT NULL,
  cimek INT NULL DEFAULT -1,
  dat_kiadni DATE NULL,
  ido_kiadni TIME NULL,
  szallmod INT NULL,
  fiztip INT NULL,
  fizmod VARCHAR(25) NULL,
  kedvkat INT NULL DEFAULT 0,
  kedvezmeny DECIMAL(5,2) NULL DEFAULT 0,
  ar DECIMAL(14,2) NULL DEFAULT 0,
  kiszdij DECIMAL(14,2) NULL DEFAULT 0,
  brutto DECIMAL(14,2) NULL DEFAULT 0,
  foodpanda DECIMAL(14,2) NULL DEFAULT 0,
  etkezesijegy CHAR(1) NOT NULL DEFAULT 'N',
  szamlazando CHAR(1) NOT NULL DEFAULT 'N',
  szamlazva CHAR(1) NOT NULL DEFAULT 'N',
  megjegyzes VARCHAR(300) NULL,
  rmegjegyzes VARCHAR(300) NULL,
  gugli CHAR(1) NOT NULL DEFAULT 'N',
  statusz INT NOT NULL DEFAULT 1,
  lezarva CHAR(1) NOT NULL DEFAULT 'N',
  pld INT NULL DEFAULT 0,
  autonyomtat CHAR(1) NOT NULL DEFAULT 'N',
  nyomtatas_kapcsolat BIGINT NULL,
  nyomtatas_ido DATETIME NULL,
  jelolve CHAR(1) NOT NULL DEFAULT 'N',
  futar VARCHAR(15) NULL,
  kiadva CHAR(1) NOT NULL DEFAULT 'N',
  dat_kiadva DATE NULL,
  ido_kiadva TIME NULL,
  futelszamol CHAR(1) NOT NULL DEFAULT 'N',
  futarszamol INT NULL,
  storno CHAR(1) NOT NULL DEFAULT 'N',
  storno_felhasznalo VARCHAR(50) NULL,
  storno_ido DATETIME NULL,
  bonuszft DECIMAL(14,2) NULL DEFAULT 0,
  bonuszkod VARCHAR(30) NULL,
  bonuszfelh CHAR(1) NOT NULL DEFAULT 'N',
  bonuszfelhdatum DATETIME NULL,
  KEY rendeles_raktar_storno_statusz (raktar, storno, statusz),
  KEY rendeles_storno_statusz (storno, statusz),
  KEY rendeles_storno_lezarva (storno, lezarva),
  KEY rendeles_datum (datum),
  KEY rendeles_dat_kiadni (dat_kiadni),
  KEY rendeles_dat_kiadva (dat_kiadva),
  KEY rendeles_ugyfel (ugyfel),
  KEY rendeles_futar (futar),
  KEY rendeles_futarszamol (futarszamol),
  KEY rendeles_raktar_autonyomtat (raktar, autonyomtat),
  KEY rendeles_bonuszkod (bonuszkod)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Order lines, numbered from 1 within the order; storno = 'I' marks a line
-- that is no longer live. ar is the unit price after discount.
CREATE TABLE rendeles_sor (
  rendeles INT NOT NULL,
  sor INT NOT NULL,
  cikkszam VARCHAR(15) NULL,
  cikkszam_nev VARCHAR(100) NULL,
  tipus VARCHAR(15) NULL,
  extra VARCHAR(100) NULL,
  db DECIMAL(14,3) NULL DEFAULT 0,
  ar DECIMAL(14,2) NULL DEFAULT 0,
  afakulcs DECIMAL(5,2) NULL DEFAULT 0,
  megjegyzes VARCHAR(100) NULL,
  nyomtato INT NULL,
  storno CHAR(1) NOT NULL DEFAULT 'N',
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (rendeles, sor),
  KEY rendeles_sor_cikkszam (cikkszam)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

DELIMITER //

-- Street, house number and door joined by blanks, empty parts left out;
-- '' when there is nothing.
CREATE FUNCTION fn_csakcimstr(pcim VARCHAR(100), phazszam VARCHAR(100), pajto VARCHAR(100))
RETURNS VARCHAR(310) DETERMINISTIC
BEGIN
  RETURN CONCAT_WS(' ', NULLIF(TRIM(pcim), ''), NULLIF(TRIM(phazszam), ''), NULLIF(TRIM(pajto), ''));
END //

-- The whole address on one line: "1137 Budapest, Pozsonyi út 12. 3/4",
-- empty parts left out; '' when there is nothing.
CREATE FUNCTION fn_cimstr(pirsz VARCHAR(10), pvaros VARCHAR(50), pcim VARCHAR(100),
                          phazszam VARCHAR(100), pajto VARCHAR(100))
RETURNS VARCHAR(400) DETERMINISTIC
BEGIN
  RETURN CONCAT_WS(', ',
                   NULLIF(CONCAT_WS(' ', NULLIF(TRIM(pirsz), ''), NULLIF(TRIM(pvaros), '')), ''),
                   NULLIF(fn_csakcimstr(pcim, phazszam, pajto), ''));
END //

DELIMITER ;

-- The order board: one row per order with the names the board shows.
-- Rows: orders dated (or to be delivered) today or later, and older ones that
-- are live and either not settled yet (statusz < 5) or not finished
-- (lezarva = 'N'). Cancelled orders stay in the view; the callers filter on
-- storno, statusz and raktar. The address columns come from the order's
-- delivery address when rendeles.cimek > 0, else from the customer.
CREATE VIEW vw_fuggo AS
SELECT
  r.rendeles, r.ssz, r.datum, r.ido, r.dat_kiadni, r.ido_kiadni,
  r.futar, r.szallmod, sm.szallmod_nev,
  r.ugyfel, u.ugyfel_nev, u.telefon, u.menuzik,
  r.cimek,
  IF(c.cimek IS NULL, u.cim_irsz, c.cim_irsz) AS cim_irsz,
  IF(c.cimek IS NULL, u.cim_varos, c.cim_varos) AS cim_varos,
  IF(c.cimek IS NULL, u.cim_cim, c.cim_cim) AS cim_cim,
  IF(c.cimek IS NULL, u.cim_hazszam, c.cim_hazszam) AS cim_hazszam,
  IF(c.cimek IS NULL, u.cim_ajto, c.cim_ajto) AS cim_ajto,
  IF(c.cimek IS NULL,
     fn_cimstr(u.cim_irsz, u.cim_varos, u.cim_cim, u.cim_hazszam, u.cim_ajto),
     fn_cimstr(c.cim_irsz, c.cim_varos, c.cim_cim, c.cim_hazszam, c.cim_ajto)) AS cimstr,
  r.fiztip, f.fiztip_nev,
  r.ar, r.brutto, r.kiszdij, r.kedvkat, r.kedvezmeny, r.etkezesijegy,
  r.pld, r.jelolve,
  r.statusz, st.statusz_nev, r.storno, r.lezarva,
  r.kiadva, r.dat_kiadva, r.ido_kiadva,
  r.futelszamol, r.futarszamol,
  r.szamlazando, r.megjegyzes, r.rmegjegyzes, r.gugli, r.forras,
  r.raktar
FROM rendeles r
  LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
  LEFT JOIN cimek c ON (c.cimek = r.cimek AND r.cimek > 0)
  LEFT JOIN fiztip f ON (f.fiztip = r.fiztip)
  LEFT JOIN szallmod sm ON (sm.szallmod = r.szallmod)
  LEFT JOIN statusz st ON (st.statusz = r.statusz)
WHERE r.datum >= CURDATE()
   OR r.dat_kiadni >= CURDATE()
   OR (r.storno = 'N' AND r.statusz < 5)
   OR (r.storno = 'N' AND r.lezarva = 'N');

-- The daily summary: one row per kitchen and courier over the live orders
-- handed over today (statusz 3 and above): db the number of orders
-- (addresses), ar the sum of their brutto.
CREATE VIEW vw_osszegzo AS
SELECT
  r.raktar,
  r.futar,
  MAX(fu.futar_nev) AS futar_nev,
  COUNT(*) AS db,
  COALESCE(SUM(r.brutto), 0) AS ar
FROM rendeles r
  LEFT JOIN futar fu ON (fu.futar = r.futar)
WHERE r.dat_kiadva = CURDATE()
  AND r.storno = 'N'
  AND r.statusz >= 3
GROUP BY r.raktar, r.futar;

DELIMITER //

-- Moves the due pre-orders into the kitchen: statusz 1 -> 2 for every closed
-- (lezarva = 'I'), live order whose requested delivery time is at most
-- beallit.szallido + 30 minutes away (or already past). An order without a
-- requested time is due; a missing requested date counts as the order date.
CREATE PROCEDURE sp_setstatusz()
BEGIN
  DECLARE v_perc INT DEFAULT 0;
  SELECT COALESCE(MAX(szallido), 0) INTO v_perc FROM beallit;
  UPDATE rendeles
     SET statusz = 2
   WHERE statusz = 1
     AND storno = 'N'
     AND lezarva = 'I'
     AND (ido_kiadni IS NULL
          OR TIMESTAMP(COALESCE(dat_kiadni, datum, CURDATE()), ido_kiadni)
             <= NOW() + INTERVAL (v_perc + 30) MINUTE);
END //

-- Orders of the kitchen praktar still to be printed automatically: one row
-- per order (column rendeles, ascending). Each order is returned once across
-- all workstations: the rows are locked, claimed (autonyomtat := 'F' with the
-- claiming connection and the time) and committed before they are returned;
-- a concurrent call waits and then gets only what is left. The caller
-- confirms each order with sp_nyomtatva once it printed, or returns it at
-- once when the print failed; a claim nobody confirmed within three minutes
-- (the program stopped, the link dropped) returns to the queue here, so no
-- order is claimed and never printed. Cancelled orders are not returned.
-- Runs in its own transaction unless the caller already has one open.
CREATE PROCEDURE sp_nyomtatni(IN praktar INT)
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    DROP TEMPORARY TABLE IF EXISTS tmp_nyomtatni;
    RESIGNAL;
  END;
  DROP TEMPORARY TABLE IF EXISTS tmp_nyomtatni;
  CREATE TEMPORARY TABLE tmp_nyomtatni (
    rendeles INT NOT NULL PRIMARY KEY,
    storno CHAR(1) NOT NULL
  ) ENGINE=MEMORY;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  INSERT INTO tmp_nyomtatni (rendeles, storno)
    SELECT rendeles, storno FROM rendeles
     WHERE raktar = praktar
       AND (autonyomtat = 'I'
            OR (autonyomtat = 'F' AND (nyomtatas_ido IS NULL OR nyomtatas_ido < NOW() - INTERVAL 3 MINUTE)))
     FOR UPDATE;
  UPDATE rendeles r JOIN tmp_nyomtatni t ON (t.rendeles = r.rendeles)
     SET r.autonyomtat = IF(t.storno = 'N', 'F', 'N'),
         r.nyomtatas_kapcsolat = CONNECTION_ID(),
         r.nyomtatas_ido = NOW();
  IF v_sajat = 1 THEN COMMIT; END IF;
  SELECT rendeles FROM tmp_nyomtatni WHERE storno = 'N' ORDER BY rendeles;
  DROP TEMPORARY TABLE IF EXISTS tmp_nyomtatni;
END //

-- Ends the claim of an automatically printed order: psiker 'I' it printed
-- (autonyomtat := 'N'), anything else it did not, and it goes back to the
-- queue at once (autonyomtat := 'I'). Only a claimed order changes.
CREATE PROCEDURE sp_nyomtatva(IN prendeles INT, IN psiker CHAR(1))
BEGIN
  UPDATE rendeles
     SET autonyomtat = IF(psiker = 'I', 'N', 'I'),
         nyomtatas_ido = NULL
   WHERE rendeles = prendeles AND autonyomtat = 'F';
END //

-- Toggles the mark (jelolve 'I' <-> 'N') of one order.
CREATE PROCEDURE sp_jelol(IN prendeles INT)
BEGIN
  UPDATE rendeles
     SET jelolve = IF(jelolve = 'I', 'N', 'I')
   WHERE rendeles = prendeles;
END //

-- Cancels an order: storno := 'I' with the user and the time, its mark and
-- pending automatic print cleared. The row is locked first; refused with a
-- message when the order does not exist, is already cancelled, is settled
-- with the courier, or (beallit.lehetstorno off) was handed over. Stock the
-- order consumed goes back (sp_rendelesfogyas, 60_stock.sql).
-- Runs in its own transaction unless the caller already has one open.
CREATE PROCEDURE sp_rendelstorno(IN prendeles INT, IN pfelhasznalo VARCHAR(50))
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_storno CHAR(1) DEFAULT NULL;
  DECLARE v_statusz INT DEFAULT 0;
  DECLARE v_lehetstorno CHAR(1) DEFAULT 'N';
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  SELECT storno, statusz INTO v_storno, v_statusz
    FROM rendeles WHERE rendeles = prendeles FOR UPDATE;
  SELECT COALESCE(MAX(lehetstorno), 'N') INTO v_lehetstorno FROM beallit;
  IF v_storno IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelés nem található.';
  END IF;
  IF v_storno = 'I' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ez a rendelés már sztornózva van.';
  END IF;
  IF v_statusz >= 5 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ez a tétel már el lett számolva futárnak, nem törölhető';
  END IF;
  IF v_statusz >= 3 AND v_lehetstorno <> 'I' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ez a tétel már ki lett adva';
  END IF;
  -- A hand-over under way on a fiscal device (on any node of a cluster: the
  -- claim is a committed row, not a lock), or one whose sale the device has
  -- registered and whose booking is still to come, keeps the order.
  IF EXISTS (SELECT 1 FROM kiadas_foglalas
              WHERE rendeles = prendeles AND (kod IS NOT NULL OR foglalva > NOW() - INTERVAL 5 MINUTE)) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelést egy másik munkaállomás éppen kiadja.';
  END IF;
  UPDATE rendeles
     SET storno = 'I',
         storno_felhasznalo = pfelhasznalo,
         storno_ido = NOW(),
         jelolve = 'N',
         autonyomtat = 'N'
   WHERE rendeles = prendeles;
  CALL sp_rendelesfogyas(prendeles);
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Deletes old data: every order dated before pdatum that is finished with,
-- i.e. cancelled or settled with the courier (statusz 5), together with its
-- lines, in one transaction. Live orders not settled yet stay, whatever
-- their date (they are still on the board). The deletion is logged in
-- torolnaplo with the user.
-- Runs in its own transaction unless the caller already has one open.
CREATE PROCEDURE sp_torol(IN pdatum DATE, IN pfelhasznalo VARCHAR(50))
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_db INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    DROP TEMPORARY TABLE IF EXISTS tmp_torol;
    RESIGNAL;
  END;
  DROP TEMPORARY TABLE IF EXISTS tmp_torol;
  CREATE TEMPORARY TABLE tmp_torol (rendeles INT NOT NULL PRIMARY KEY) ENGINE=MEMORY;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  INSERT INTO tmp_torol (rendeles)
    SELECT rendeles FROM rendeles
     WHERE datum < pdatum
       AND (storno = 'I' OR statusz >= 5)
     FOR UPDATE;
  SELECT COUNT(*) INTO v_db FROM tmp_torol;
  DELETE k FROM rendeles_sor_komponens k JOIN tmp_torol t ON (t.rendeles = k.rendeles);
  DELETE s FROM rendeles_sor s JOIN tmp_torol t ON (t.rendeles = s.rendeles);
  DELETE r FROM rendeles r JOIN tmp_torol t ON (t.rendeles = r.rendeles);
  INSERT INTO torolnaplo (tabla, ertek, felhasznalo)
    VALUES ('rendeles', CONCAT(DATE_FORMAT(pdatum, '%Y.%m.%d'), ' előtti rendelések: ', v_db), pfelhasznalo);
  IF v_sajat = 1 THEN COMMIT; END IF;
  DROP TEMPORARY TABLE IF EXISTS tmp_torol;
END //

-- The order view: the live lines of an order (sor, cikkszam_nev, extra, db,
-- ar, ertek = db * ar), a delivery fee row (sor 998) when the order has a
-- fee, and the total row with sor = 999 whose ertek is the sum of the rows
-- above. Ordered by sor.
CREATE PROCEDURE sp_nezeget(IN prendeles INT)
BEGIN
  SELECT sor, cikkszam_nev, extra, db, ar, ertek
  FROM (
    SELECT s.sor, s.cikkszam_nev, s.extra, s.db, s.ar,
           ROUND(COALESCE(s.db, 0) * COALESCE(s.ar, 0), 2) AS ertek
      FROM rendeles_sor s
     WHERE s.rendeles = prendeles AND s.storno = 'N'
    UNION ALL
    SELECT 998, 'Kiszállítási díj', NULL, 1, r.kiszdij, r.kiszdij
      FROM rendeles r
     WHERE r.rendeles = prendeles AND COALESCE(r.kiszdij, 0) <> 0
    UNION ALL
    SELECT 999, 'Összesen', NULL, NULL, NULL,
           COALESCE((SELECT SUM(ROUND(COALESCE(s.db, 0) * COALESCE(s.ar, 0), 2))
                       FROM rendeles_sor s
                      WHERE s.rendeles = prendeles AND s.storno = 'N'), 0)
           + COALESCE((SELECT r.kiszdij FROM rendeles r WHERE r.rendeles = prendeles), 0)
  ) sorok
  ORDER BY sor;
END //

-- Personal-data housekeeping, run at every start. With beallit.gdpr_torol
-- above 0, the personal data of every customer recorded more than that many
-- years ago who has no order dated within those years and no order still in
-- progress (live and unsettled or unfinished) is erased: name, phone,
-- addresses and note are cleared, the customer and its addresses are soft
-- deleted and gdpr_torolve is set. The rows stay, so old orders keep their
-- customer id. Each erased customer leaves a torolnaplo row.
CREATE OR REPLACE PROCEDURE sp_gdpr()
BEGIN
  DECLARE v_ev INT DEFAULT 0;
  DECLARE v_hatar DATE;
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    DROP TEMPORARY TABLE IF EXISTS tmp_gdpr;
    RESIGNAL;
  END;
  SELECT COALESCE(MAX(gdpr_torol), 0) INTO v_ev FROM beallit;
  IF v_ev > 0 THEN
    SET v_hatar = CURDATE() - INTERVAL v_ev YEAR;
    DROP TEMPORARY TABLE IF EXISTS tmp_gdpr;
    CREATE TEMPORARY TABLE tmp_gdpr (ugyfel INT NOT NULL PRIMARY KEY) ENGINE=MEMORY;
    IF @@in_transaction = 0 THEN
      START TRANSACTION;
      SET v_sajat = 1;
    END IF;
    INSERT INTO tmp_gdpr (ugyfel)
      SELECT u.ugyfel FROM ugyfel u
       WHERE u.ugyfel > 0
         AND u.gdpr_torolve IS NULL
         AND u.rogzitve < v_hatar
         AND NOT EXISTS (SELECT 1 FROM rendeles r
                          WHERE r.ugyfel = u.ugyfel
                            AND (r.datum IS NULL
                                 OR r.datum >= v_hatar
                                 OR (r.storno = 'N' AND (r.statusz < 5 OR r.lezarva = 'N'))))
       FOR UPDATE;
    UPDATE ugyfel u JOIN tmp_gdpr t ON (t.ugyfel = u.ugyfel)
       SET u.ugyfel_nev = 'Törölt ügyfél', u.telefon = NULL,
           u.cim_irsz = NULL, u.cim_varos = NULL, u.cim_cim = NULL,
           u.cim_hazszam = NULL, u.cim_ajto = NULL, u.megjegyzes = NULL,
           u.cim_kerulet = NULL, u.csengonev = NULL, u.emil = NULL,
           u.cegnev = NULL, u.adoszam = NULL, u.belsomegjegyzes = NULL,
           u.torolve = 'I', u.gdpr_torolve = NOW();
    UPDATE cimek c JOIN tmp_gdpr t ON (t.ugyfel = c.ugyfel)
       SET c.cim_irsz = NULL, c.cim_varos = NULL, c.cim_cim = NULL,
           c.cim_hazszam = NULL, c.cim_ajto = NULL, c.cim_kerulet = NULL,
           c.csengonev = NULL, c.torolve = 'I';
    INSERT INTO torolnaplo (tabla, ertek, felhasznalo)
      SELECT 'ugyfel', CONCAT('GDPR: ', ugyfel), 'sp_gdpr' FROM tmp_gdpr;
    IF v_sajat = 1 THEN COMMIT; END IF;
    DROP TEMPORARY TABLE IF EXISTS tmp_gdpr;
  END IF;
END //

DELIMITER ;
