-- The weekly menu: delivery tours, the subscribers' weekly orders, the
-- closed (booked) days and what the weekly menu program's lists read.

-- Delivery tours (a courier's run or a delivery time slot).
CREATE TABLE mn_turnus (
  mn_turnus INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  mn_turnus_nev VARCHAR(50) NOT NULL DEFAULT '',
  KEY mn_turnus_nev (mn_turnus_nev)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The subscriber's tour; -1: none.
ALTER TABLE ugyfel
  ADD COLUMN mn_turnus INT NOT NULL DEFAULT -1,
  ADD KEY ugyfel_menuzik (menuzik, mn_turnus, menusorrend);

-- One row per ISO week (ev: the week-numbering year), customer and menu
-- item, with the portions of Monday (db1) to Sunday (db7); fizN is 'I' once
-- day N of the week is closed.
CREATE TABLE mn_rendel (
  mn_rendel INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ev INT NOT NULL,
  het INT NOT NULL,
  ugyfel INT NOT NULL,
  cikkszam VARCHAR(15) NOT NULL,
  cikkszam_nev VARCHAR(50) NULL,
  db1 INT NOT NULL DEFAULT 0,
  db2 INT NOT NULL DEFAULT 0,
  db3 INT NOT NULL DEFAULT 0,
  db4 INT NOT NULL DEFAULT 0,
  db5 INT NOT NULL DEFAULT 0,
  db6 INT NOT NULL DEFAULT 0,
  db7 INT NOT NULL DEFAULT 0,
  fiz1 CHAR(1) NOT NULL DEFAULT 'N',
  fiz2 CHAR(1) NOT NULL DEFAULT 'N',
  fiz3 CHAR(1) NOT NULL DEFAULT 'N',
  fiz4 CHAR(1) NOT NULL DEFAULT 'N',
  fiz5 CHAR(1) NOT NULL DEFAULT 'N',
  fiz6 CHAR(1) NOT NULL DEFAULT 'N',
  fiz7 CHAR(1) NOT NULL DEFAULT 'N',
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  UNIQUE KEY mn_rendel_het_ugyfel_cikk (ev, het, ugyfel, cikkszam),
  KEY mn_rendel_ugyfel (ugyfel),
  CONSTRAINT mn_rendel_het CHECK (het BETWEEN 1 AND 53),
  CONSTRAINT mn_rendel_db CHECK (db1 >= 0 AND db2 >= 0 AND db3 >= 0 AND db4 >= 0 AND db5 >= 0 AND db6 >= 0
                                 AND db7 >= 0),
  CONSTRAINT fk_mn_rendel_ugyfel FOREIGN KEY (ugyfel) REFERENCES ugyfel (ugyfel) ON DELETE RESTRICT
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The closed days of each week: a row here is the week's closed state of
-- that day, whatever its order rows say.
CREATE TABLE mn_napzar (
  ev INT NOT NULL,
  het INT NOT NULL,
  nap INT NOT NULL,
  lezarva DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (ev, het, nap)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The booked deliveries of the closed days: one row per day, customer and
-- item with the portions and the price of the day it was closed. Booked once.
CREATE TABLE mn_konyv (
  mn_konyv INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ev INT NOT NULL,
  het INT NOT NULL,
  nap INT NOT NULL,
  ugyfel INT NOT NULL,
  cikkszam VARCHAR(15) NOT NULL,
  cikkszam_nev VARCHAR(50) NULL,
  db INT NOT NULL,
  ear DECIMAL(14,2) NOT NULL DEFAULT 0,
  osszar DECIMAL(14,2) NOT NULL DEFAULT 0,
  rogzitve DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  UNIQUE KEY mn_konyv_nap_ugyfel_cikk (ev, het, nap, ugyfel, cikkszam),
  KEY mn_konyv_ugyfel (ugyfel)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The subscribers as the weekly menu program lists them (live customers
-- with menuzik 'I'), with their tour and payment type.
CREATE VIEW vw_mn_ugyfel AS
SELECT u.ugyfel,
       u.ugyfel_nev,
       fn_cimstr(u.cim_irsz, u.cim_varos, u.cim_cim, u.cim_hazszam, u.cim_ajto) AS cimstr,
       u.menusorrend,
       u.telefon,
       u.emil,
       u.mn_turnus,
       t.mn_turnus_nev,
       u.fiztip,
       f.fiztip_nev,
       f.mostfizetve
FROM ugyfel u
  LEFT JOIN mn_turnus t ON (t.mn_turnus = u.mn_turnus)
  LEFT JOIN fiztip f ON (f.fiztip = u.fiztip)
WHERE u.menuzik = 'I' AND u.torolve = 'N';

-- The value of each customer's week: every portion at the item's price.
CREATE VIEW vw_mn_ugyfelossz AS
SELECT r.ugyfel, r.het, r.ev,
       SUM((r.db1 + r.db2 + r.db3 + r.db4 + r.db5 + r.db6 + r.db7) * COALESCE(c.ar, 0)) AS ossz
FROM mn_rendel r
  LEFT JOIN cikkszam c ON (c.cikkszam = r.cikkszam)
GROUP BY r.ugyfel, r.het, r.ev;

DELIMITER //

-- Closed days: a new row of a week takes the week's closed flags (and may
-- not bring portions for a closed day); a closed day's portions never
-- change and its flag never goes back; a row with portions on a closed day
-- is never deleted.
CREATE TRIGGER tr_mn_rendel_uj BEFORE INSERT ON mn_rendel FOR EACH ROW
BEGIN
  DECLARE v_zart INT DEFAULT 0;
  SELECT COALESCE(BIT_OR(1 << (nap - 1)), 0) INTO v_zart
    FROM mn_napzar WHERE ev = NEW.ev AND het = NEW.het;
  IF v_zart & 1 THEN SET NEW.fiz1 = 'I'; END IF;
  IF v_zart & 2 THEN SET NEW.fiz2 = 'I'; END IF;
  IF v_zart & 4 THEN SET NEW.fiz3 = 'I'; END IF;
  IF v_zart & 8 THEN SET NEW.fiz4 = 'I'; END IF;
  IF v_zart & 16 THEN SET NEW.fiz5 = 'I'; END IF;
  IF v_zart & 32 THEN SET NEW.fiz6 = 'I'; END IF;
  IF v_zart & 64 THEN SET NEW.fiz7 = 'I'; END IF;
  IF (NEW.fiz1 = 'I' AND NEW.db1 <> 0) OR (NEW.fiz2 = 'I' AND NEW.db2 <> 0) OR (NEW.fiz3 = 'I' AND NEW.db3 <> 0)
     OR (NEW.fiz4 = 'I' AND NEW.db4 <> 0) OR (NEW.fiz5 = 'I' AND NEW.db5 <> 0)
     OR (NEW.fiz6 = 'I' AND NEW.db6 <> 0) OR (NEW.fiz7 = 'I' AND NEW.db7 <> 0) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A nap le van zárva, az adag nem módosítható.';
  END IF;
END //

CREATE TRIGGER tr_mn_rendel_modosit BEFORE UPDATE ON mn_rendel FOR EACH ROW
BEGIN
  IF (OLD.fiz1 = 'I' AND NEW.db1 <> OLD.db1) OR (OLD.fiz2 = 'I' AND NEW.db2 <> OLD.db2)
     OR (OLD.fiz3 = 'I' AND NEW.db3 <> OLD.db3) OR (OLD.fiz4 = 'I' AND NEW.db4 <> OLD.db4)
     OR (OLD.fiz5 = 'I' AND NEW.db5 <> OLD.db5) OR (OLD.fiz6 = 'I' AND NEW.db6 <> OLD.db6)
     OR (OLD.fiz7 = 'I' AND NEW.db7 <> OLD.db7) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A nap le van zárva, az adag nem módosítható.';
  END IF;
  IF OLD.fiz1 = 'I' THEN SET NEW.fiz1 = 'I'; END IF;
  IF OLD.fiz2 = 'I' THEN SET NEW.fiz2 = 'I'; END IF;
  IF OLD.fiz3 = 'I' THEN SET NEW.fiz3 = 'I'; END IF;
  IF OLD.fiz4 = 'I' THEN SET NEW.fiz4 = 'I'; END IF;
  IF OLD.fiz5 = 'I' THEN SET NEW.fiz5 = 'I'; END IF;
  IF OLD.fiz6 = 'I' THEN SET NEW.fiz6 = 'I'; END IF;
  IF OLD.fiz7 = 'I' THEN SET NEW.fiz7 = 'I'; END IF;
END //

CREATE TRIGGER tr_mn_rendel_torol BEFORE DELETE ON mn_rendel FOR EACH ROW
BEGIN
  IF (OLD.fiz1 = 'I' AND OLD.db1 <> 0) OR (OLD.fiz2 = 'I' AND OLD.db2 <> 0) OR (OLD.fiz3 = 'I' AND OLD.db3 <> 0)
     OR (OLD.fiz4 = 'I' AND OLD.db4 <> 0) OR (OLD.fiz5 = 'I' AND OLD.db5 <> 0)
     OR (OLD.fiz6 = 'I' AND OLD.db6 <> 0) OR (OLD.fiz7 = 'I' AND OLD.db7 <> 0) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Lezárt napon kiszállított sor nem törölhető.';
  END IF;
END //

-- Refuses a week or day out of range.
CREATE PROCEDURE sp_mn_hetellenoriz(IN pev INT, IN phet INT, IN pnap INT)
BEGIN
  IF pev IS NULL OR pev < 2000 OR pev > 9999 OR phet IS NULL OR phet < 1 OR phet > 53 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Érvénytelen hét.';
  END IF;
  IF pnap IS NOT NULL AND (pnap < 1 OR pnap > 7) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Érvénytelen nap.';
  END IF;
END //

-- A new week (pujev, pujhet) from an earlier one (pev, phet): every current
-- subscriber's rows with their items and portions, open on every day. Rows
-- the new week already has stay as they are.
CREATE PROCEDURE sp_mn_ujhet(IN pujev INT, IN pujhet INT, IN pev INT, IN phet INT)
BEGIN
  CALL sp_mn_hetellenoriz(pujev, pujhet, NULL);
  CALL sp_mn_hetellenoriz(pev, phet, NULL);
  INSERT IGNORE INTO mn_rendel (ev, het, ugyfel, cikkszam, cikkszam_nev, db1, db2, db3, db4, db5, db6, db7)
  SELECT pujev, pujhet, r.ugyfel, r.cikkszam, r.cikkszam_nev, r.db1, r.db2, r.db3, r.db4, r.db5, r.db6, r.db7
  FROM mn_rendel r
    JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
  WHERE r.ev = pev AND r.het = phet AND u.menuzik = 'I' AND u.torolve = 'N'
  ORDER BY r.mn_rendel;
END //

-- Every orderable menu item the customer has not got that week yet, with
-- no portions.
CREATE PROCEDURE sp_mn_cikkhozza(IN pev INT, IN phet INT, IN pugyfel INT)
BEGIN
  CALL sp_mn_hetellenoriz(pev, phet, NULL);
  INSERT IGNORE INTO mn_rendel (ev, het, ugyfel, cikkszam, cikkszam_nev)
  SELECT pev, phet, pugyfel, c.cikkszam, LEFT(c.cikkszam_nev, 50)
  FROM cikkszam c
  WHERE c.aktiv = 'I' AND c.ezmenu = 'I' AND c.torolve = 'N'
    AND EXISTS (SELECT 1 FROM ugyfel u WHERE u.ugyfel = pugyfel)
  ORDER BY c.cikkszam;
END //

-- The delivery order renumbered 1, 2, 3 ... over the subscribers in their
-- present order (those without a number last); everyone else gets 0.
CREATE PROCEDURE sp_menusorrend()
BEGIN
  UPDATE ugyfel u
    JOIN (SELECT ugyfel,
                 ROW_NUMBER() OVER (ORDER BY COALESCE(menusorrend, 0) <= 0, menusorrend, ugyfel) AS sorszam
          FROM ugyfel WHERE menuzik = 'I') s ON (s.ugyfel = u.ugyfel)
  SET u.menusorrend = s.sorszam;
  UPDATE ugyfel SET menusorrend = 0 WHERE menuzik <> 'I' AND COALESCE(menusorrend, -1) <> 0;
END //

-- Closes day pnap of the week and books its deliveries: the day is marked
-- closed for the whole week, every row of the week gets its closed flag,
-- and each customer's portions of that day are booked at the item's price.
-- Closing a closed day again books nothing more. Runs in its own
-- transaction unless the caller has one open.
CREATE PROCEDURE sp_menukonyvel(IN pev INT, IN phet INT, IN pnap INT)
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  CALL sp_mn_hetellenoriz(pev, phet, pnap);
  IF @@in_transaction = 0 THEN
    SET v_sajat = 1;
    START TRANSACTION;
  END IF;
  INSERT IGNORE INTO mn_napzar (ev, het, nap) VALUES (pev, phet, pnap);
  UPDATE mn_rendel
    SET fiz1 = IF(pnap = 1, 'I', fiz1), fiz2 = IF(pnap = 2, 'I', fiz2), fiz3 = IF(pnap = 3, 'I', fiz3),
        fiz4 = IF(pnap = 4, 'I', fiz4), fiz5 = IF(pnap = 5, 'I', fiz5), fiz6 = IF(pnap = 6, 'I', fiz6),
        fiz7 = IF(pnap = 7, 'I', fiz7)
  WHERE ev = pev AND het = phet;
  INSERT IGNORE INTO mn_konyv (ev, het, nap, ugyfel, cikkszam, cikkszam_nev, db, ear, osszar)
  SELECT pev, phet, pnap, x.ugyfel, x.cikkszam, x.cikkszam_nev, x.db, x.ear, x.db * x.ear
  FROM (SELECT r.ugyfel, r.cikkszam, r.cikkszam_nev,
               CASE pnap WHEN 1 THEN r.db1 WHEN 2 THEN r.db2 WHEN 3 THEN r.db3 WHEN 4 THEN r.db4
                         WHEN 5 THEN r.db5 WHEN 6 THEN r.db6 ELSE r.db7 END AS db,
               COALESCE(c.ar, 0) AS ear
        FROM mn_rendel r
          LEFT JOIN cikkszam c ON (c.cikkszam = r.cikkszam)
        WHERE r.ev = pev AND r.het = phet) x
  WHERE x.db > 0;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- The portions of one day of the week per customer and item, of one tour
-- (pturnus -1: every tour): what the lists below read.
CREATE PROCEDURE sp_mn_napsorok(IN pev INT, IN phet INT, IN pnap INT, IN pturnus INT)
BEGIN
  CALL sp_mn_hetellenoriz(pev, phet, pnap);
  DROP TEMPORARY TABLE IF EXISTS tmp_mn_napsorok;
  CREATE TEMPORARY TABLE tmp_mn_napsorok ENGINE=MEMORY
  SELECT r.ugyfel, r.cikkszam, r.cikkszam_nev,
         CASE pnap WHEN 1 THEN r.db1 WHEN 2 THEN r.db2 WHEN 3 THEN r.db3 WHEN 4 THEN r.db4
                   WHEN 5 THEN r.db5 WHEN 6 THEN r.db6 ELSE r.db7 END AS db
  FROM mn_rendel r
    JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
  WHERE r.ev = pev AND r.het = phet AND (pturnus = -1 OR u.mn_turnus = pturnus);
  DELETE FROM tmp_mn_napsorok WHERE db <= 0;
END //

-- Delivery list: the customers of the tour (-1: all) with portions on the
-- day, in delivery order.
CREATE PROCEDURE sp_kisszalllista(IN pev INT, IN phet INT, IN pnap INT, IN pturnus INT)
BEGIN
  CALL sp_mn_napsorok(pev, phet, pnap, pturnus);
  SELECT u.ugyfel_nev, u.telefon, u.csengonev,
         fn_cimstr(u.cim_irsz, u.cim_varos, u.cim_cim, u.cim_hazszam, u.cim_ajto) AS cimstr
  FROM (SELECT DISTINCT ugyfel FROM tmp_mn_napsorok) s
    JOIN ugyfel u ON (u.ugyfel = s.ugyfel)
  ORDER BY u.menusorrend, u.ugyfel;
  DROP TEMPORARY TABLE IF EXISTS tmp_mn_napsorok;
END //

-- Detailed delivery list: the same customers with each item and its portions.
CREATE PROCEDURE sp_kisszalllista2(IN pev INT, IN phet INT, IN pnap INT, IN pturnus INT)
BEGIN
  CALL sp_mn_napsorok(pev, phet, pnap, pturnus);
  SELECT u.ugyfel_nev, u.telefon, u.csengonev,
         fn_cimstr(u.cim_irsz, u.cim_varos, u.cim_cim, u.cim_hazszam, u.cim_ajto) AS cimstr,
         s.cikkszam, s.cikkszam_nev, s.db
  FROM tmp_mn_napsorok s
    JOIN ugyfel u ON (u.ugyfel = s.ugyfel)
  ORDER BY u.menusorrend, u.ugyfel, s.cikkszam;
  DROP TEMPORARY TABLE IF EXISTS tmp_mn_napsorok;
END //

-- Production list: each item of the day with its summed portions.
CREATE PROCEDURE sp_gyartlista(IN pev INT, IN phet INT, IN pnap INT, IN pturnus INT)
BEGIN
  CALL sp_mn_napsorok(pev, phet, pnap, pturnus);
  SELECT cikkszam, MAX(cikkszam_nev) AS cikkszam_nev, SUM(db) AS osszdb
  FROM tmp_mn_napsorok
  GROUP BY cikkszam
  ORDER BY cikkszam;
  DROP TEMPORARY TABLE IF EXISTS tmp_mn_napsorok;
END //

-- Delivery receipt: one row per item the customer gets on the day, with
-- the customer's data, the unit price (the booked one once the day is
-- closed, else the item's), the line value and the receipt's total.
CREATE PROCEDURE sp_menublokk(IN pev INT, IN phet INT, IN pnap INT, IN pugyfel INT)
BEGIN
  DECLARE v_brutto DECIMAL(14,2) DEFAULT 0;
  CALL sp_mn_hetellenoriz(pev, phet, pnap);
  DROP TEMPORARY TABLE IF EXISTS tmp_mn_blokk;
  CREATE TEMPORARY TABLE tmp_mn_blokk ENGINE=MEMORY
  SELECT x.cikkszam, x.cikkszam_nev, x.db, x.tipus, x.ear, x.db * x.ear AS osszar
  FROM (SELECT r.cikkszam, r.cikkszam_nev,
               CASE pnap WHEN 1 THEN r.db1 WHEN 2 THEN r.db2 WHEN 3 THEN r.db3 WHEN 4 THEN r.db4
                         WHEN 5 THEN r.db5 WHEN 6 THEN r.db6 ELSE r.db7 END AS db,
               COALESCE(k.cikkat_nev, '') AS tipus,
               COALESCE(b.ear, c.ar, 0) AS ear
        FROM mn_rendel r
          LEFT JOIN cikkszam c ON (c.cikkszam = r.cikkszam)
          LEFT JOIN cikkat k ON (k.cikkat = c.cikkat)
          LEFT JOIN mn_konyv b ON (b.ev = r.ev AND b.het = r.het AND b.nap = pnap AND b.ugyfel = r.ugyfel
                                   AND b.cikkszam = r.cikkszam)
        WHERE r.ev = pev AND r.het = phet AND r.ugyfel = pugyfel) x
  WHERE x.db > 0;
  SELECT COALESCE(SUM(osszar), 0) INTO v_brutto FROM tmp_mn_blokk;
  SELECT u.ugyfel_nev, u.cim_varos, u.cim_cim, u.cim_hazszam, u.cim_ajto, u.csengonev, u.telefon,
         u.cim_kerulet, u.cim_irsz, u.cegnev,
         fn_cimstr(u.cim_irsz, u.cim_varos, u.cim_cim, u.cim_hazszam, u.cim_ajto) AS cimstr,
         t.mn_turnus_nev, f.fiztip_nev,
         b.cikkszam, b.cikkszam_nev, b.db, b.tipus, b.ear, b.osszar,
         v_brutto AS brutto
  FROM tmp_mn_blokk b
    JOIN ugyfel u ON (u.ugyfel = pugyfel)
    LEFT JOIN mn_turnus t ON (t.mn_turnus = u.mn_turnus)
    LEFT JOIN fiztip f ON (f.fiztip = u.fiztip)
  ORDER BY b.cikkszam;
  DROP TEMPORARY TABLE IF EXISTS tmp_mn_blokk;
END //

-- Weekly value summary: each customer of the tour (-1: all) with the value
-- of the week, in delivery order.
CREATE PROCEDURE sp_mn_osszar(IN pev INT, IN phet INT, IN pmn_turnus INT)
BEGIN
  CALL sp_mn_hetellenoriz(pev, phet, NULL);
  SELECT o.ugyfel, u.ugyfel_nev, u.mn_turnus, t.mn_turnus_nev, o.ossz
  FROM vw_mn_ugyfelossz o
    JOIN ugyfel u ON (u.ugyfel = o.ugyfel)
    LEFT JOIN mn_turnus t ON (t.mn_turnus = u.mn_turnus)
  WHERE o.ev = pev AND o.het = phet AND (pmn_turnus = -1 OR u.mn_turnus = pmn_turnus)
  ORDER BY u.menusorrend, u.ugyfel;
END //

DELIMITER ;
