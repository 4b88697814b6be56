-- The row sources of the printed statistics and the charts. Turnover is the
-- value (ar) of the orders handed over to a courier (kiadva 'I') and not
-- cancelled, counted on the day of the hand-over (dat_kiadva). A kitchen
-- argument of -1 or NULL means every kitchen (the plain-text forms pass
-- none). Every procedure reads the days of its period through the index
-- below, so a one-day report never scans the history.

ALTER TABLE rendeles
  ADD KEY rendeles_forgalom (dat_kiadva, storno, kiadva, raktar, fiztip, szallmod, futar, ugyfel, ar, kiszdij);

-- The live lines of the counted orders (handed over, not cancelled) added
-- up per day of the hand-over, kitchen, item and item type: what the item
-- reports read, so that a long period adds up days instead of lines. Kept by
-- the triggers below on every change of an order or a line; sorok is the
-- number of lines behind a row (a row whose lines are gone is removed).
CREATE TABLE forgalom_tetel (
  nap DATE NOT NULL,
  raktar INT NOT NULL,
  cikkszam VARCHAR(15) NOT NULL DEFAULT '',
  tipus VARCHAR(15) NOT NULL DEFAULT '',
  cikkszam_nev VARCHAR(100) NULL,
  db DECIMAL(20,3) NOT NULL DEFAULT 0,
  ertek DECIMAL(30,5) NOT NULL DEFAULT 0,
  sorok INT NOT NULL DEFAULT 0,
  PRIMARY KEY (nap, raktar, cikkszam, tipus)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

DELIMITER //

-- Adds (pszorzo 1) or takes away (-1) the live lines of an order, or one
-- line of it (psor; NULL every line), under the day and kitchen given.
CREATE PROCEDURE sp_forgalom_tetel(IN prendeles INT, IN psor INT, IN pnap DATE, IN praktar INT, IN pszorzo INT)
BEGIN
  INSERT INTO forgalom_tetel (nap, raktar, cikkszam, tipus, cikkszam_nev, db, ertek, sorok)
    SELECT pnap, praktar, COALESCE(s.cikkszam, ''), COALESCE(s.tipus, ''), MAX(s.cikkszam_nev),
           pszorzo * COALESCE(SUM(s.db), 0), pszorzo * COALESCE(SUM(s.db * s.ar), 0), pszorzo * COUNT(*)
    FROM rendeles_sor s
    WHERE s.rendeles = prendeles AND (psor IS NULL OR s.sor = psor) AND s.storno = 'N'
    GROUP BY COALESCE(s.cikkszam, ''), COALESCE(s.tipus, '')
  ON DUPLICATE KEY UPDATE db = db + VALUES(db), ertek = ertek + VALUES(ertek), sorok = sorok + VALUES(sorok),
    cikkszam_nev = COALESCE(VALUES(cikkszam_nev), cikkszam_nev);
  IF pszorzo < 0 THEN
    DELETE FROM forgalom_tetel WHERE nap = pnap AND raktar = praktar AND sorok <= 0;
  END IF;
END //

-- One line's share under its order's day, when the order counts.
CREATE PROCEDURE sp_forgalom_sor(IN prendeles INT, IN pcikkszam VARCHAR(15), IN ptipus VARCHAR(15),
                                 IN pnev VARCHAR(100), IN pdb DECIMAL(14,3), IN par DECIMAL(14,2), IN pszorzo INT)
BEGIN
  DECLARE v_nap DATE DEFAULT (SELECT dat_kiadva FROM rendeles
                               WHERE rendeles = prendeles AND kiadva = 'I' AND storno = 'N');
  DECLARE v_raktar INT DEFAULT (SELECT raktar FROM rendeles WHERE rendeles = prendeles);
  IF v_nap IS NOT NULL THEN
    INSERT INTO forgalom_tetel (nap, raktar, cikkszam, tipus, cikkszam_nev, db, ertek, sorok)
    VALUES (v_nap, v_raktar, COALESCE(pcikkszam, ''), COALESCE(ptipus, ''), pnev,
            pszorzo * COALESCE(pdb, 0), pszorzo * COALESCE(pdb * par, 0), pszorzo)
    ON DUPLICATE KEY UPDATE db = db + VALUES(db), ertek = ertek + VALUES(ertek), sorok = sorok + VALUES(sorok),
      cikkszam_nev = COALESCE(VALUES(cikkszam_nev), cikkszam_nev);
    IF pszorzo < 0 THEN
      DELETE FROM forgalom_tetel
      WHERE nap = v_nap AND raktar = v_raktar AND cikkszam = COALESCE(pcikkszam, '') AND tipus = COALESCE(ptipus, '')
        AND sorok <= 0;
    END IF;
  END IF;
END //

CREATE TRIGGER tr_rendeles_forgalom_upd AFTER UPDATE ON rendeles FOR EACH ROW
BEGIN
  DECLARE v_volt BOOLEAN DEFAULT OLD.kiadva = 'I' AND OLD.storno = 'N' AND OLD.dat_kiadva IS NOT NULL;
  DECLARE v_lesz BOOLEAN DEFAULT NEW.kiadva = 'I' AND NEW.storno = 'N' AND NEW.dat_kiadva IS NOT NULL;
  IF v_volt <> v_lesz OR (v_volt AND (OLD.dat_kiadva <> NEW.dat_kiadva OR OLD.raktar <> NEW.raktar)) THEN
    IF v_volt THEN
      CALL sp_forgalom_tetel(OLD.rendeles, NULL, OLD.dat_kiadva, OLD.raktar, -1);
    END IF;
    IF v_lesz THEN
      CALL sp_forgalom_tetel(NEW.rendeles, NULL, NEW.dat_kiadva, NEW.raktar, 1);
    END IF;
  END IF;
END //

CREATE TRIGGER tr_rendeles_forgalom_del AFTER DELETE ON rendeles FOR EACH ROW
BEGIN
  IF OLD.kiadva = 'I' AND OLD.storno = 'N' AND OLD.dat_kiadva IS NOT NULL THEN
    CALL sp_forgalom_tetel(OLD.rendeles, NULL, OLD.dat_kiadva, OLD.raktar, -1);
  END IF;
END //

CREATE TRIGGER tr_rendeles_sor_forgalom_ins AFTER INSERT ON rendeles_sor FOR EACH ROW
BEGIN
  IF NEW.storno = 'N' THEN
    CALL sp_forgalom_sor(NEW.rendeles, NEW.cikkszam, NEW.tipus, NEW.cikkszam_nev, NEW.db, NEW.ar, 1);
  END IF;
END //

CREATE TRIGGER tr_rendeles_sor_forgalom_upd AFTER UPDATE ON rendeles_sor FOR EACH ROW
BEGIN
  IF NOT (OLD.storno <=> NEW.storno AND OLD.cikkszam <=> NEW.cikkszam AND OLD.tipus <=> NEW.tipus
          AND OLD.db <=> NEW.db AND OLD.ar <=> NEW.ar AND OLD.rendeles <=> NEW.rendeles) THEN
    IF OLD.storno = 'N' THEN
      CALL sp_forgalom_sor(OLD.rendeles, OLD.cikkszam, OLD.tipus, OLD.cikkszam_nev, OLD.db, OLD.ar, -1);
    END IF;
    IF NEW.storno = 'N' THEN
      CALL sp_forgalom_sor(NEW.rendeles, NEW.cikkszam, NEW.tipus, NEW.cikkszam_nev, NEW.db, NEW.ar, 1);
    END IF;
  END IF;
END //

CREATE TRIGGER tr_rendeles_sor_forgalom_del AFTER DELETE ON rendeles_sor FOR EACH ROW
BEGIN
  IF OLD.storno = 'N' THEN
    CALL sp_forgalom_sor(OLD.rendeles, OLD.cikkszam, OLD.tipus, OLD.cikkszam_nev, OLD.db, OLD.ar, -1);
  END IF;
END //

-- Daily turnover ("Forgalom kimutatás"): blocks of the same turnover split
-- three ways (payment type, delivery method, courier); every block sums to
-- the period's turnover. Rows: blokk, tipus, crendel (orders), ossz.
CREATE PROCEDURE sp_nynap(IN praktar INT, IN pd1 DATE, IN pd2 DATE)
BEGIN
  -- the period's orders are read once, the blocks split the small result
  DROP TEMPORARY TABLE IF EXISTS tmp_nynap;
  CREATE TEMPORARY TABLE tmp_nynap ENGINE=MEMORY AS
    SELECT r.fiztip, r.szallmod, r.futar, COUNT(*) AS crendel, COALESCE(SUM(r.ar), 0) AS ossz
    FROM rendeles r
    WHERE r.dat_kiadva BETWEEN pd1 AND pd2 AND r.storno = 'N' AND r.kiadva = 'I'
      AND (praktar IS NULL OR praktar < 0 OR r.raktar = praktar)
    GROUP BY r.fiztip, r.szallmod, r.futar;
  DROP TEMPORARY TABLE IF EXISTS tmp_nynap2, tmp_nynap3;
  CREATE TEMPORARY TABLE tmp_nynap2 ENGINE=MEMORY AS SELECT * FROM tmp_nynap;
  CREATE TEMPORARY TABLE tmp_nynap3 ENGINE=MEMORY AS SELECT * FROM tmp_nynap;
  SELECT t.blokk, t.tipus, t.crendel, t.ossz
  FROM (
    SELECT 1 AS sorrend, 'Fizetési mód' AS blokk, COALESCE(MAX(f.fiztip_nev), '') AS tipus,
           SUM(n.crendel) AS crendel, SUM(n.ossz) AS ossz
    FROM tmp_nynap n LEFT JOIN fiztip f ON f.fiztip = n.fiztip
    GROUP BY n.fiztip
    UNION ALL
    SELECT 2, 'Szállítási mód', COALESCE(MAX(s.szallmod_nev), ''), SUM(n.crendel), SUM(n.ossz)
    FROM tmp_nynap2 n LEFT JOIN szallmod s ON s.szallmod = n.szallmod
    GROUP BY n.szallmod
    UNION ALL
    SELECT 3, 'Futár', COALESCE(MAX(fu.futar_nev), n.futar, ''), SUM(n.crendel), SUM(n.ossz)
    FROM tmp_nynap3 n LEFT JOIN futar fu ON fu.futar = n.futar
    GROUP BY n.futar
  ) t
  ORDER BY t.sorrend, t.tipus;
  DROP TEMPORARY TABLE tmp_nynap, tmp_nynap2, tmp_nynap3;
END //

-- Orders per payment type: one row per handed-over order of the period,
-- ordered by payment type, then by the time of the hand-over. pfiztip -1:
-- every payment type. Rows: fiztip, fiztip_nev, dat_kiadva, ugyfel_nev, ar.
CREATE PROCEDURE sp_nyomfiztip(IN praktar INT, IN pd1 DATE, IN pd2 DATE, IN pfiztip INT)
BEGIN
  SELECT r.fiztip, COALESCE(f.fiztip_nev, '') AS fiztip_nev, r.dat_kiadva, COALESCE(u.ugyfel_nev, '') AS ugyfel_nev,
         r.ar
  FROM rendeles r
    LEFT JOIN fiztip f ON f.fiztip = r.fiztip
    LEFT JOIN ugyfel u ON u.ugyfel = r.ugyfel
  WHERE r.dat_kiadva BETWEEN pd1 AND pd2 AND r.storno = 'N' AND r.kiadva = 'I'
    AND (praktar IS NULL OR praktar < 0 OR r.raktar = praktar)
    AND (pfiztip IS NULL OR pfiztip < 0 OR r.fiztip = pfiztip)
  ORDER BY r.fiztip, r.dat_kiadva, r.ido_kiadva, r.rendeles;
END //

-- Payment types per day: the day's orders and turnover per payment type.
-- Rows: dat_kiadva, fiztip_nev, rdb, ft (by day, then payment type).
CREATE PROCEDURE sp_nyomfiztipossz(IN pd1 DATE, IN pd2 DATE, IN praktar INT)
BEGIN
  SELECT r.dat_kiadva, COALESCE(MAX(f.fiztip_nev), '') AS fiztip_nev, COUNT(*) AS rdb, COALESCE(SUM(r.ar), 0) AS ft
  FROM rendeles r LEFT JOIN fiztip f ON f.fiztip = r.fiztip
  WHERE r.dat_kiadva BETWEEN pd1 AND pd2 AND r.storno = 'N' AND r.kiadva = 'I'
    AND (praktar IS NULL OR praktar < 0 OR r.raktar = praktar)
  GROUP BY r.dat_kiadva, r.fiztip
  ORDER BY r.dat_kiadva, fiztip_nev;
END //

-- The orders of every courier: one row per handed-over order, by courier
-- name, then by the hand-over. rendel is the order's number of the day;
-- ugyfcim the delivery address. Rows: futar, futar_nev, rendel, ugyfel_nev,
-- datum, ar, ugyfcim.
CREATE PROCEDURE sp_nyomfutar(IN pd1 DATE, IN pd2 DATE, IN praktar INT)
BEGIN
  -- the address is put together as fn_cimstr does, written out here: a
  -- function call per row would cost more than the rest over a long period
  SELECT t.futar, t.futar_nev, t.rendel, t.ugyfel_nev, t.datum, t.ar,
         CONCAT_WS(', ', NULLIF(CONCAT_WS(' ', NULLIF(TRIM(t.irsz), ''), NULLIF(TRIM(t.varos), '')), ''),
                   NULLIF(CONCAT_WS(' ', NULLIF(TRIM(t.cim), ''), NULLIF(TRIM(t.hazszam), ''), NULLIF(TRIM(t.ajto), '')), ''))
           AS ugyfcim
  FROM (SELECT r.futar, COALESCE(fu.futar_nev, r.futar) AS futar_nev, r.ssz AS rendel,
               COALESCE(u.ugyfel_nev, '') AS ugyfel_nev, r.dat_kiadva AS datum, r.ar, r.ido_kiadva, r.rendeles,
               IF(c.cimek IS NULL, u.cim_irsz, c.cim_irsz) AS irsz, IF(c.cimek IS NULL, u.cim_varos, c.cim_varos) AS varos,
               IF(c.cimek IS NULL, u.cim_cim, c.cim_cim) AS cim, IF(c.cimek IS NULL, u.cim_hazszam, c.cim_hazszam) AS hazszam,
               IF(c.cimek IS NULL, u.cim_ajto, c.cim_ajto) AS ajto
        FROM rendeles r
          LEFT JOIN futar fu ON fu.futar = r.futar
          LEFT JOIN ugyfel u ON u.ugyfel = r.ugyfel
          LEFT JOIN cimek c ON c.cimek = r.cimek AND r.cimek > 0
        WHERE r.dat_kiadva BETWEEN pd1 AND pd2 AND r.storno = 'N' AND r.kiadva = 'I'
          AND (praktar IS NULL OR praktar < 0 OR r.raktar = praktar)) t
  ORDER BY t.futar_nev, t.futar, t.datum, t.ido_kiadva, t.rendeles;
END //

-- One courier's settlements of the period summed (one row, zeros without
-- any): forgalom, cimek, napidij, cimpenz, kiszallas, jegy, berkolt (the
-- courier's pay: daily fee, address money, trips, extra address money),
-- leadando, forgalom2, km, extracimpenz.
CREATE PROCEDURE sp_futarszamol2(IN pd1 DATE, IN pd2 DATE, IN pfutar VARCHAR(15))
BEGIN
  SELECT COALESCE(SUM(forgalom), 0) AS forgalom, COALESCE(SUM(cimek), 0) AS cimek,
         COALESCE(SUM(napidij), 0) AS napidij, COALESCE(SUM(cimpenz), 0) AS cimpenz,
         COALESCE(SUM(kiszallas), 0) AS kiszallas, COALESCE(SUM(jegy), 0) AS jegy,
         COALESCE(SUM(COALESCE(napidij, 0) + COALESCE(cimpenz, 0) + COALESCE(kiszallas, 0)
                      + COALESCE(extracimpenz, 0)), 0) AS berkolt,
         COALESCE(SUM(leadando), 0) AS leadando, COALESCE(SUM(forgalom2), 0) AS forgalom2,
         COALESCE(SUM(km), 0) AS km, COALESCE(SUM(extracimpenz), 0) AS extracimpenz
  FROM futarszamol
  WHERE futar = pfutar AND datum BETWEEN pd1 AND pd2;
END //

-- Couriers' totals: futar (the courier's name, the code without one), rdb
-- orders, ft their turnover, or with pdij their delivery fees (kiszdij);
-- by name.
CREATE PROCEDURE sp_futarossz(IN pd1 DATE, IN pd2 DATE, IN praktar INT, IN pdij BOOLEAN)
BEGIN
  SELECT COALESCE(MAX(fu.futar_nev), r.futar, '') AS futar, COUNT(*) AS rdb,
         COALESCE(SUM(IF(pdij, r.kiszdij, r.ar)), 0) AS ft
  FROM rendeles r LEFT JOIN futar fu ON fu.futar = r.futar
  WHERE r.dat_kiadva BETWEEN pd1 AND pd2 AND r.storno = 'N' AND r.kiadva = 'I'
    AND (praktar IS NULL OR praktar < 0 OR r.raktar = praktar)
  GROUP BY r.futar
  ORDER BY 1;
END //

-- The couriers' turnover: futar, rdb, ft (sp_futarossz).
CREATE PROCEDURE sp_nyomfutarossz(IN pd1 DATE, IN pd2 DATE, IN praktar INT)
BEGIN
  CALL sp_futarossz(pd1, pd2, praktar, FALSE);
END //

-- The couriers' delivery fees: futar, rdb, ft (sp_futarossz).
CREATE PROCEDURE sp_nyomfutarosszcim(IN pd1 DATE, IN pd2 DATE, IN praktar INT)
BEGIN
  CALL sp_futarossz(pd1, pd2, praktar, TRUE);
END //

-- Orders per courier: futar (name), ossz the number of orders.
CREATE PROCEDURE sp_nyomszam(IN pd1 DATE, IN pd2 DATE, IN praktar INT)
BEGIN
  SELECT COALESCE(MAX(fu.futar_nev), r.futar, '') AS futar, COUNT(*) AS ossz
  FROM rendeles r LEFT JOIN futar fu ON fu.futar = r.futar
  WHERE r.dat_kiadva BETWEEN pd1 AND pd2 AND r.storno = 'N' AND r.kiadva = 'I'
    AND (praktar IS NULL OR praktar < 0 OR r.raktar = praktar)
  GROUP BY r.futar
  ORDER BY 1;
END //

-- Items sold: the live lines of the handed-over orders (forgalom_tetel)
-- summed per item type (the line's own, else its item's category, else '')
-- and item. Rows: tipus, cikkszam, cikkszam_nev, osszdb, osszar
-- (quantity × price).
CREATE PROCEDURE sp_nyometel(IN praktar INT, IN pd1 DATE, IN pd2 DATE)
BEGIN
  SELECT COALESCE(NULLIF(t.tipus, ''), k.cikkat_nev, '') AS tipus, t.cikkszam, MAX(t.cikkszam_nev) AS cikkszam_nev, SUM(t.db) AS osszdb,
         SUM(t.ertek) AS osszar
  -- the days are added up first, the names joined to the few sums
  FROM (SELECT f.cikkszam, f.tipus, MAX(f.cikkszam_nev) AS cikkszam_nev, SUM(f.db) AS db, SUM(f.ertek) AS ertek
        FROM forgalom_tetel f
        WHERE f.nap BETWEEN pd1 AND pd2 AND (praktar IS NULL OR praktar < 0 OR f.raktar = praktar)
        GROUP BY f.cikkszam, f.tipus) t
    LEFT JOIN cikkszam i ON i.cikkszam = t.cikkszam
    LEFT JOIN cikkat k ON k.cikkat = i.cikkat
  GROUP BY 1, t.cikkszam
  ORDER BY 1, 3;
END //

-- The pre-orders of one day per item: the live lines of the orders to
-- deliver that day (dat_kiadni) that were taken on an earlier day, not
-- cancelled and not yet handed over. Rows as sp_nyometel.
CREATE PROCEDURE sp_nyometel2(IN praktar INT, IN pd1 DATE)
BEGIN
  -- the lines are added up per item first, the names joined to the sums
  SELECT COALESCE(NULLIF(t.tipus, ''), k.cikkat_nev, '') AS tipus, t.cikkszam, MAX(t.cikkszam_nev) AS cikkszam_nev, SUM(t.db) AS osszdb, SUM(t.ertek) AS osszar
  FROM (SELECT s.cikkszam, s.tipus, MAX(s.cikkszam_nev) AS cikkszam_nev, SUM(s.db) AS db, SUM(s.db * s.ar) AS ertek
        FROM rendeles r JOIN rendeles_sor s ON s.rendeles = r.rendeles AND s.storno = 'N'
        WHERE r.dat_kiadni = pd1 AND r.datum < pd1 AND r.storno = 'N' AND r.kiadva = 'N'
          AND (praktar IS NULL OR praktar < 0 OR r.raktar = praktar)
        GROUP BY s.cikkszam, s.tipus) t
    LEFT JOIN cikkszam i ON i.cikkszam = t.cikkszam
    LEFT JOIN cikkat k ON k.cikkat = i.cikkat
  GROUP BY 1, t.cikkszam
  ORDER BY 1, 3;
END //

-- Item types per day: dat_kiadva, tipus, osszdb, ossz.
CREATE PROCEDURE sp_nyomrido(IN praktar INT, IN pd1 DATE, IN pd2 DATE)
BEGIN
  SELECT t.nap AS dat_kiadva, COALESCE(NULLIF(t.tipus, ''), k.cikkat_nev, '') AS tipus, SUM(t.db) AS osszdb, SUM(t.ertek) AS ossz
  FROM forgalom_tetel t
    LEFT JOIN cikkszam i ON i.cikkszam = t.cikkszam
    LEFT JOIN cikkat k ON k.cikkat = i.cikkat
  WHERE t.nap BETWEEN pd1 AND pd2 AND (praktar IS NULL OR praktar < 0 OR t.raktar = praktar)
  GROUP BY t.nap, 2
  ORDER BY 1, 2;
END //

-- Couriers in detail: every live line of every handed-over order, by
-- courier, day and order. Rows: futar, futar_nev, datum, rendel, ugyfel_nev,
-- cikkszam, cikkszam_nev, db, ar (the line's value, quantity × price).
CREATE PROCEDURE sp_nyomrfut(IN pd1 DATE, IN pd2 DATE, IN praktar INT)
BEGIN
  SELECT r.futar, COALESCE(fu.futar_nev, r.futar) AS futar_nev, r.dat_kiadva AS datum, r.ssz AS rendel,
         COALESCE(u.ugyfel_nev, '') AS ugyfel_nev, s.cikkszam, s.cikkszam_nev, s.db, s.db * s.ar AS ar
  FROM rendeles r
    JOIN rendeles_sor s ON s.rendeles = r.rendeles AND s.storno = 'N'
    LEFT JOIN futar fu ON fu.futar = r.futar
    LEFT JOIN ugyfel u ON u.ugyfel = r.ugyfel
  WHERE r.dat_kiadva BETWEEN pd1 AND pd2 AND r.storno = 'N' AND r.kiadva = 'I'
    AND (praktar IS NULL OR praktar < 0 OR r.raktar = praktar)
  ORDER BY r.futar, r.dat_kiadva, r.ssz, r.rendeles, s.sor;
END //

-- Customers' orders: one row per customer with orders handed over in the
-- period (pugyfel -1: every customer): ugyfel_nev, renddb, ossz, cimstr
-- (the customer's address), cim_cim, cim_hazszam; by name.
CREATE PROCEDURE sp_nyomuido(IN praktar INT, IN pd1 DATE, IN pd2 DATE, IN pugyfel INT)
BEGIN
  SELECT u.ugyfel_nev, t.renddb, t.ossz,
         fn_cimstr(u.cim_irsz, u.cim_varos, u.cim_cim, u.cim_hazszam, u.cim_ajto) AS cimstr,
         COALESCE(u.cim_cim, '') AS cim_cim, COALESCE(u.cim_hazszam, '') AS cim_hazszam
  FROM (SELECT r.ugyfel, COUNT(*) AS renddb, COALESCE(SUM(r.ar), 0) AS ossz
        FROM rendeles r
        WHERE r.dat_kiadva BETWEEN pd1 AND pd2 AND r.storno = 'N' AND r.kiadva = 'I'
          AND (praktar IS NULL OR praktar < 0 OR r.raktar = praktar)
          AND (pugyfel IS NULL OR pugyfel < 0 OR r.ugyfel = pugyfel)
        GROUP BY r.ugyfel) t
    JOIN ugyfel u ON u.ugyfel = t.ugyfel
  ORDER BY u.ugyfel_nev, u.ugyfel;
END //

-- The pre-orders to deliver in the period (dat_kiadni), not cancelled and
-- not yet handed over: datum (the delivery day), ido, ugyfel_nev, ar,
-- ugyfcim; by day and time.
CREATE PROCEDURE sp_nyomelorendeles(IN pd1 DATE, IN pd2 DATE, IN praktar INT)
BEGIN
  SELECT r.dat_kiadni AS datum, r.ido_kiadni AS ido, COALESCE(u.ugyfel_nev, '') AS ugyfel_nev, r.ar,
         IF(c.cimek IS NULL,
            fn_cimstr(u.cim_irsz, u.cim_varos, u.cim_cim, u.cim_hazszam, u.cim_ajto),
            fn_cimstr(c.cim_irsz, c.cim_varos, c.cim_cim, c.cim_hazszam, c.cim_ajto)) AS ugyfcim
  FROM rendeles r
    LEFT JOIN ugyfel u ON u.ugyfel = r.ugyfel
    LEFT JOIN cimek c ON c.cimek = r.cimek AND r.cimek > 0
  WHERE r.dat_kiadni BETWEEN pd1 AND pd2 AND r.storno = 'N' AND r.kiadva = 'N' AND r.datum < r.dat_kiadni
    AND (praktar IS NULL OR praktar < 0 OR r.raktar = praktar)
  ORDER BY r.dat_kiadni, r.ido_kiadni, r.rendeles;
END //

-- Chart of the couriers' share: futar (name), osszar.
CREATE PROCEDURE sp_ch_futar(IN praktar INT, IN pd1 DATE, IN pd2 DATE)
BEGIN
  SELECT COALESCE(MAX(fu.futar_nev), r.futar, '') AS futar, COALESCE(SUM(r.ar), 0) AS osszar
  FROM rendeles r LEFT JOIN futar fu ON fu.futar = r.futar
  WHERE r.dat_kiadva BETWEEN pd1 AND pd2 AND r.storno = 'N' AND r.kiadva = 'I'
    AND (praktar IS NULL OR praktar < 0 OR r.raktar = praktar)
  GROUP BY r.futar
  ORDER BY 1;
END //

-- Chart of the item types' share: tipus, osszar (as sp_nyometel sums them).
CREATE PROCEDURE sp_ch_megoszlas(IN praktar INT, IN pd1 DATE, IN pd2 DATE)
BEGIN
  SELECT COALESCE(NULLIF(t.tipus, ''), k.cikkat_nev, '') AS tipus, SUM(t.ertek) AS osszar
  -- the days are added up first, the names joined to the few sums
  FROM (SELECT f.cikkszam, f.tipus, MAX(f.cikkszam_nev) AS cikkszam_nev, SUM(f.db) AS db, SUM(f.ertek) AS ertek
        FROM forgalom_tetel f
        WHERE f.nap BETWEEN pd1 AND pd2 AND (praktar IS NULL OR praktar < 0 OR f.raktar = praktar)
        GROUP BY f.cikkszam, f.tipus) t
    LEFT JOIN cikkszam i ON i.cikkszam = t.cikkszam
    LEFT JOIN cikkat k ON k.cikkat = i.cikkat
  GROUP BY 1
  ORDER BY 1;
END //

-- Chart of the turnover day by day: dat_kiadva, osszar.
CREATE PROCEDURE sp_ch_arbevetel(IN praktar INT, IN pd1 DATE, IN pd2 DATE)
BEGIN
  SELECT r.dat_kiadva, COALESCE(SUM(r.ar), 0) AS osszar
  FROM rendeles r
  WHERE r.dat_kiadva BETWEEN pd1 AND pd2 AND r.storno = 'N' AND r.kiadva = 'I'
    AND (praktar IS NULL OR praktar < 0 OR r.raktar = praktar)
  GROUP BY r.dat_kiadva
  ORDER BY 1;
END //

-- Chart of the profit day by day: datum, osszar = the live lines' value
-- less the cost of their recipes at the stock items' unit prices.
CREATE PROCEDURE sp_ch_nyereseg(IN praktar INT, IN pd1 DATE, IN pd2 DATE)
BEGIN
  SELECT t.nap AS datum, SUM(t.ertek - t.db * COALESCE(b.bekerules, 0)) AS osszar
  FROM forgalom_tetel t
    LEFT JOIN cikkszam i ON i.cikkszam = t.cikkszam
    LEFT JOIN (SELECT cg.cikkazon, SUM(cg.db * COALESCE(g.ar, 0)) AS bekerules
               FROM cikkgyujto cg JOIN gyujto g ON g.gyujto = cg.gyujto
               GROUP BY cg.cikkazon) b ON b.cikkazon = i.cikkazon
  WHERE t.nap BETWEEN pd1 AND pd2 AND (praktar IS NULL OR praktar < 0 OR t.raktar = praktar)
  GROUP BY t.nap
  ORDER BY 1;
END //

DELIMITER ;

-- The lines taken off orders (storno 'I') with the order's day, customer
-- and the line's note: datum, rendeles, ugyfel_nev, cikkszam_nev,
-- megjegyzes, db. Callers filter on datum.
CREATE VIEW vw_toroltsor AS
SELECT r.datum, r.rendeles, COALESCE(u.ugyfel_nev, '') AS ugyfel_nev, s.cikkszam_nev, s.megjegyzes, s.db
FROM rendeles_sor s
  JOIN rendeles r ON r.rendeles = s.rendeles
  LEFT JOIN ugyfel u ON u.ugyfel = r.ugyfel
WHERE s.storno = 'I';

-- The live stock items whose stock over every warehouse is below their
-- minimum (minkeszlet above 0): gyujto_kod, gyujto_nev, ar, minkeszlet, db.
CREATE VIEW vw_nyomminklt AS
SELECT g.gyujto_kod, g.gyujto_nev, g.ar, g.minkeszlet, COALESCE(SUM(ks.db), 0) AS db
FROM gyujto g
  LEFT JOIN keszlet ks ON (ks.gyujto = g.gyujto)
WHERE g.torolve = 'N' AND g.minkeszlet > 0
GROUP BY g.gyujto, g.gyujto_kod, g.gyujto_nev, g.ar, g.minkeszlet
HAVING COALESCE(SUM(ks.db), 0) < g.minkeszlet;

-- The lines of the orders counted before the table existed.
INSERT INTO forgalom_tetel (nap, raktar, cikkszam, tipus, cikkszam_nev, db, ertek, sorok)
SELECT r.dat_kiadva, r.raktar, COALESCE(s.cikkszam, ''), COALESCE(s.tipus, ''), MAX(s.cikkszam_nev),
       COALESCE(SUM(s.db), 0), COALESCE(SUM(s.db * s.ar), 0), COUNT(*)
FROM rendeles r JOIN rendeles_sor s ON s.rendeles = r.rendeles AND s.storno = 'N'
WHERE r.kiadva = 'I' AND r.storno = 'N' AND r.dat_kiadva IS NOT NULL
GROUP BY r.dat_kiadva, r.raktar, COALESCE(s.cikkszam, ''), COALESCE(s.tipus, '');
