-- Order entry in the database: the components of order lines, the daily
-- serial number, the procedures the order window calls, the totals, extras
-- and owner views, and the bonus earned with an order.
--
-- Kinds of order lines (rendeles_sor.sorfajta):
--   'T'  a line typed by the operator, or brought in any other way; the
--        database never changes its price;
--   'K'  the manual discount of the order (sp_kedvhozza): at most one live
--        line, of the beallit.kedvcikk item, with a negative price; a new
--        manual discount replaces it;
--   'A'  an automatic promotion line (sp_arbeallit): the discount or the gift
--        of the promotion above an order value; sp_arbeallit removes and
--        re-adds these lines, nobody else writes them.
-- The base of the promotions and of the manual discount (fn_kedvalap) is the
-- value of the live 'T' lines other than discounts (negative prices, the
-- kedvcikk item) and gifts (items with ezajandek = 'I').
--
-- Session variables the client may set after login: @felhasznalo (the user's
-- name) and @raktar (the workstation's kitchen). A new order records them;
-- without @raktar it goes to the lowest kitchen, as the workstation's own
-- kitchen is chosen at start.
--
-- Procedures that change several rows run in a transaction of their own
-- unless the caller already has one open; a refusal is a SIGNAL with the
-- Hungarian text the client shows.

-- Who cancelled a line and when.
ALTER TABLE rendeles_sor
  ADD COLUMN sorfajta CHAR(1) NOT NULL DEFAULT 'T' AFTER storno,
  ADD COLUMN storno_felhasznalo VARCHAR(50) NULL AFTER sorfajta,
  ADD COLUMN storno_ido DATETIME NULL AFTER storno_felhasznalo;

-- A voucher code names one order: redeeming it by code must never reach two.
-- An empty code means no voucher, as NULL does.
UPDATE rendeles SET bonuszkod = NULL WHERE bonuszkod = '';
ALTER TABLE rendeles
  DROP KEY rendeles_bonuszkod,
  ADD UNIQUE KEY rendeles_bonuszkod (bonuszkod);

-- Components of an order line: kell 'I' the component goes into the dish,
-- 'N' the customer asked to leave it out. Made from the item's components
-- when the line dialog opens (sp_rendsor_komp), before the line itself.
CREATE TABLE rendeles_sor_komponens (
  rendeles_sor_komponens INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  rendeles INT NOT NULL,
  sor INT NOT NULL,
  komponens INT NOT NULL,
  kell CHAR(1) NOT NULL DEFAULT 'I',
  KEY rendeles_sor_komponens_sor (rendeles, sor)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The last serial number given out per order date. New orders take the next
-- one under the row's lock, so two workstations never get the same number.
CREATE TABLE rendeles_ssz (
  datum DATE NOT NULL PRIMARY KEY,
  ssz INT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Totals of an order for order entry: kiszdij (the delivery fee), osszar (the
-- value of the live lines, each line rounded to the fillér) and sordb (the
-- number of live lines). Mergeable, so a WHERE on rendeles reads one order.
CREATE VIEW vw_ossz AS
SELECT
  r.rendeles,
  r.kiszdij,
  COALESCE((SELECT SUM(ROUND(COALESCE(s.db, 0) * COALESCE(s.ar, 0), 2))
              FROM rendeles_sor s
             WHERE s.rendeles = r.rendeles AND s.storno = 'N'), 0) AS osszar,
  (SELECT COUNT(*) FROM rendeles_sor s
    WHERE s.rendeles = r.rendeles AND s.storno = 'N') AS sordb
FROM rendeles r;

-- The extras customers gave items: one row per live order line whose extra
-- is not empty (rendeles, ugyfel, sor, cikkszam, extra). The last extra of a
-- customer for an item is the row with the highest rendeles. No DISTINCT, so
-- the view stays mergeable and a lookup reads only that customer's orders.
CREATE VIEW vw_extra AS
SELECT r.rendeles, r.ugyfel, s.sor, s.cikkszam, s.extra
FROM rendeles_sor s
  JOIN rendeles r ON (r.rendeles = s.rendeles)
WHERE s.storno = 'N'
  AND s.extra IS NOT NULL
  AND TRIM(s.extra) <> '';

-- The restaurant's own data for printed headers: every column of tulajdonos
-- and irszvaroscim, "1011 Budapest, Fő utca 1.".
CREATE VIEW vw_tulajdonos AS
SELECT t.*, fn_cimstr(t.irsz, t.varos, t.cim, NULL, NULL) AS irszvaroscim
FROM tulajdonos t;

DELIMITER //

-- An EAN-8 code: the seven digits and their check digit; NULL when the text
-- is not seven digits.
CREATE FUNCTION fn_ean8(pszam VARCHAR(7)) RETURNS CHAR(8) DETERMINISTIC
BEGIN
  DECLARE i INT DEFAULT 1;
  DECLARE s INT DEFAULT 0;
  IF pszam IS NULL OR pszam NOT REGEXP '^[0-9]{7}$' THEN
    RETURN NULL;
  END IF;
  WHILE i <= 7 DO
    SET s = s + CAST(SUBSTRING(pszam, i, 1) AS UNSIGNED) * IF(i % 2 = 1, 3, 1);
    SET i = i + 1;
  END WHILE;
  RETURN CONCAT(pszam, (10 - s % 10) % 10);
END //

-- The value promotions and the manual discount are reckoned from: the live
-- lines typed by the operator, without discounts (negative prices, the
-- kedvcikk item) and gifts (items with ezajandek = 'I').
CREATE FUNCTION fn_kedvalap(prendeles INT) RETURNS DECIMAL(14,2) READS SQL DATA
BEGIN
  DECLARE v_kedvcikk VARCHAR(30) DEFAULT NULL;
  DECLARE v_ertek DECIMAL(14,2) DEFAULT 0;
  SELECT NULLIF(TRIM(MAX(kedvcikk)), '') INTO v_kedvcikk FROM beallit;
  SELECT COALESCE(SUM(ROUND(COALESCE(s.db, 0) * COALESCE(s.ar, 0), 2)), 0) INTO v_ertek
    FROM rendeles_sor s
      LEFT JOIN cikkszam c ON (c.cikkszam = s.cikkszam)
   WHERE s.rendeles = prendeles
     AND s.storno = 'N'
     AND s.sorfajta = 'T'
     AND COALESCE(s.ar, 0) >= 0
     AND COALESCE(c.ezajandek, 'N') <> 'I'
     AND (v_kedvcikk IS NULL OR s.cikkszam IS NULL OR s.cikkszam <> v_kedvcikk);
  RETURN v_ertek;
END //

-- Takes the delivery fee of an order not yet handed over from its delivery
-- address: the kiszdij of the address's postal code (irsz), 0 when the code
-- is unknown or the order's delivery method charges no fee (vankiszdij 'N').
-- The address is the order's cimek row when above 0, else the customer's own.
CREATE PROCEDURE sp_kiszdij(IN prendeles INT)
BEGIN
  UPDATE rendeles r
    LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
    LEFT JOIN cimek c ON (c.cimek = r.cimek AND r.cimek > 0)
    LEFT JOIN szallmod sm ON (sm.szallmod = r.szallmod)
    LEFT JOIN irsz i ON (i.irsz = IF(c.cimek IS NULL, u.cim_irsz, c.cim_irsz))
    SET r.kiszdij = IF(COALESCE(sm.vankiszdij, 'I') = 'N', 0, COALESCE(i.kiszdij, 0))
  WHERE r.rendeles = prendeles
    AND r.kiadva = 'N';
END //

-- The next serial number of the day pdatum. The counter row stays locked
-- until the caller's transaction ends, so concurrent orders wait for it
-- instead of reading the same maximum. Orders written without the counter
-- (older data) are never numbered over: the counter starts above them.
CREATE PROCEDURE sp_napissz(IN pdatum DATE, OUT pssz INT)
BEGIN
  DECLARE v_max INT DEFAULT 0;
  SELECT COALESCE(MAX(ssz), 0) INTO v_max FROM rendeles WHERE datum = pdatum;
  INSERT INTO rendeles_ssz (datum, ssz) VALUES (pdatum, v_max + 1)
    ON DUPLICATE KEY UPDATE ssz = GREATEST(ssz, v_max) + 1;
  SELECT ssz INTO pssz FROM rendeles_ssz WHERE datum = pdatum FOR UPDATE;
END //

-- Opens an order for the order window and returns exactly one result set of
-- one row: the header columns of the window's working copy (rendeles, ssz,
-- datum, ido, ugyfel, ar, futar, kiadva, dat_kiadva, ido_kiadva, storno,
-- dat_kiadni, ido_kiadni, futelszamol, pld, kedvkat, kedvezmeny,
-- etkezesijegy, kiszdij, megjegyzes, cimek, fiztip, szamlazando), the
-- customer's tejerzekeny and glutenerzekeny ('N' without a customer), raktar,
-- szallmod, then lezarva, futarszamol, fizmod, forras, rogzitve, statusz,
-- felhasznalo.
-- prendeles -1 (or 0) creates the order of customer pugyfel: the day's next
-- serial number, the server's date and time, @felhasznalo, source 'TE'
-- (telephone), the kitchen @raktar (else the lowest), delivery address pcimek
-- (-1 and 0: the customer's own), the customer's payment type (else the
-- default beallit.alapfiztip) and discount percent, the delivery fee of the
-- address (sp_kiszdij), note pmegjegyzes, status 1, not closed. Otherwise the
-- arguments after prendeles are ignored and an unknown order is refused.
CREATE PROCEDURE sp_ujrendeles(IN prendeles INT, IN pugyfel INT, IN pmegjegyzes VARCHAR(300), IN pcimek INT)
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_rendeles INT DEFAULT NULL;
  DECLARE v_datum DATE;
  DECLARE v_ssz INT DEFAULT 0;
  DECLARE v_raktar INT DEFAULT 0;
  DECLARE v_fiztip INT DEFAULT NULL;
  DECLARE v_kedvezmeny DECIMAL(5,2) DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF prendeles IS NULL OR prendeles <= 0 THEN
    IF @@in_transaction = 0 THEN
      START TRANSACTION;
      SET v_sajat = 1;
    END IF;
    SET v_datum = CURDATE();
    CALL sp_napissz(v_datum, v_ssz);
    SET v_raktar = COALESCE(CAST(@raktar AS SIGNED), (SELECT MIN(raktar) FROM raktar), 0);
    SELECT COALESCE(MAX(NULLIF(u.fiztip, 0)), (SELECT NULLIF(MAX(alapfiztip), 0) FROM beallit)),
           COALESCE(MAX(u.kedvezmeny), 0)
      INTO v_fiztip, v_kedvezmeny
      FROM ugyfel u WHERE u.ugyfel = pugyfel;
    INSERT INTO rendeles (ssz, datum, ido, rogzitve, felhasznalo, forras, raktar, ugyfel, cimek,
                          fiztip, kedvkat, kedvezmeny, kiszdij, ar, brutto, megjegyzes, statusz, lezarva)
      VALUES (v_ssz, v_datum, CURTIME(), NOW(), LEFT(@felhasznalo, 50), 'TE', v_raktar, pugyfel,
              IF(pcimek > 0, pcimek, -1), v_fiztip, 0, v_kedvezmeny, 0, 0, 0, pmegjegyzes, 1, 'N');
    SET v_rendeles = LAST_INSERT_ID();
    CALL sp_kiszdij(v_rendeles);
    UPDATE rendeles SET ar = kiszdij, brutto = kiszdij WHERE rendeles = v_rendeles;
    IF v_sajat = 1 THEN COMMIT; END IF;
  ELSE
    SELECT rendeles INTO v_rendeles FROM rendeles WHERE rendeles = prendeles;
    IF v_rendeles IS NULL THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelés nem található.';
    END IF;
  END IF;
  SELECT r.rendeles, r.ssz, r.datum, r.ido, r.ugyfel, r.ar, r.futar, r.kiadva, r.dat_kiadva, r.ido_kiadva,
         r.storno, r.dat_kiadni, r.ido_kiadni, r.futelszamol, r.pld, r.kedvkat, r.kedvezmeny,
         r.etkezesijegy, r.kiszdij, r.megjegyzes, r.cimek, r.fiztip, r.szamlazando,
         COALESCE(u.tejerzekeny, 'N') AS tejerzekeny,
         COALESCE(u.glutenerzekeny, 'N') AS glutenerzekeny,
         r.raktar, r.szallmod,
         r.lezarva, r.futarszamol, r.fizmod, r.forras, r.rogzitve, r.statusz, r.felhasznalo
    FROM rendeles r
      LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
   WHERE r.rendeles = v_rendeles;
END //

-- Locks an order for a change of its lines and checks that lines may still
-- change: refused when the order does not exist or a courier took it.
CREATE PROCEDURE sp_rendeleszarol(IN prendeles INT)
BEGIN
  DECLARE v_kiadva CHAR(1) DEFAULT NULL;
  SELECT kiadva INTO v_kiadva FROM rendeles WHERE rendeles = prendeles FOR UPDATE;
  IF v_kiadva IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelés nem található.';
  END IF;
  IF v_kiadva = 'I' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelés már le lett zárva.';
  END IF;
END //

-- Adds an operator-typed line ('T', never re-priced) to order prendeles and
-- returns one row with its number (sor): one above the highest number the
-- order ever had, cancelled lines included, so the components made for that
-- number by sp_rendsor_komp belong to it. Arguments, in the order every
-- caller (order entry, the web shop, the dispatch station, scripts) passes
-- them: the item code, the quantity pdb (NULL: 1), the customer's extra text
-- pextra, stored as given, and the unit price par after the line discount
-- (NULL: the item's price). Name,
-- type, VAT rate (for takeaway and delivery, afakulcs2) and kitchen printer
-- come from the item. Component rows left at that number by another item are
-- dropped. Refused for an unknown item and, like every line change, for an
-- unknown or handed-over order.
CREATE PROCEDURE sp_sorhozza(IN prendeles INT, IN pcikkszam VARCHAR(15), IN pdb DECIMAL(14,3),
                             IN pextra VARCHAR(100), IN par DECIMAL(14,2))
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_sor INT DEFAULT 0;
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
  CALL sp_rendeleszarol(prendeles);
  SELECT COUNT(*) INTO v_van FROM cikkszam WHERE cikkszam = pcikkszam;
  IF v_van = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nem létező cikkszám.';
  END IF;
  SELECT COALESCE(MAX(sor), 0) + 1 INTO v_sor FROM rendeles_sor WHERE rendeles = prendeles;
  INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, tipus, extra, db, ar, afakulcs, nyomtato,
                            storno, sorfajta)
    SELECT prendeles, v_sor, c.cikkszam, c.cikkszam_nev, LEFT(c.tipus, 15), pextra,
           COALESCE(pdb, 1), COALESCE(par, c.ar), c.afakulcs2, c.nyomtato, 'N', 'T'
      FROM cikkszam c WHERE c.cikkszam = pcikkszam;
  DELETE k FROM rendeles_sor_komponens k
   WHERE k.rendeles = prendeles AND k.sor = v_sor
     AND NOT EXISTS (SELECT 1 FROM cikkszam_komponens ck
                      WHERE ck.cikkszam = pcikkszam AND ck.komponens = k.komponens);
  IF v_sajat = 1 THEN COMMIT; END IF;
  SELECT v_sor AS sor;
END //

-- Takes a line off an order. pujrendeles 'I' (the order is being created
-- and not closed yet): the line and its components are deleted. Otherwise
-- the line is kept as cancelled (storno 'I') with the user pfelhasznalo and
-- the time, and keeps its components. Refused for a handed-over order.
CREATE PROCEDURE sp_rendelessortorol(IN prendeles INT, IN psor INT, IN pujrendeles CHAR(1),
                                     IN pfelhasznalo VARCHAR(50))
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_lezarva CHAR(1) DEFAULT NULL;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  CALL sp_rendeleszarol(prendeles);
  SELECT lezarva INTO v_lezarva FROM rendeles WHERE rendeles = prendeles;
  IF pujrendeles = 'I' AND v_lezarva = 'N' THEN
    DELETE FROM rendeles_sor_komponens WHERE rendeles = prendeles AND sor = psor;
    DELETE FROM rendeles_sor WHERE rendeles = prendeles AND sor = psor;
  ELSE
    UPDATE rendeles_sor
       SET storno = 'I', storno_felhasznalo = pfelhasznalo, storno_ido = NOW()
     WHERE rendeles = prendeles AND sor = psor AND storno = 'N';
  END IF;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Makes the component rows ('I': goes into the dish) of the coming line psor
-- of order prendeles from the components of item pcikkszam (live components
-- only, each once). Rows left at that number by a cancelled line dialog are
-- cleared first; the rows of a line that already exists are left alone.
CREATE PROCEDURE sp_rendsor_komp(IN prendeles INT, IN psor INT, IN pcikkszam VARCHAR(15))
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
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
  SELECT COUNT(*) INTO v_van FROM rendeles_sor WHERE rendeles = prendeles AND sor = psor;
  IF v_van = 0 THEN
    DELETE FROM rendeles_sor_komponens WHERE rendeles = prendeles AND sor = psor;
    INSERT INTO rendeles_sor_komponens (rendeles, sor, komponens, kell)
      SELECT DISTINCT prendeles, psor, ck.komponens, 'I'
        FROM cikkszam_komponens ck
          JOIN komponens k ON (k.komponens = ck.komponens AND k.torolve = 'N')
       WHERE ck.cikkszam = pcikkszam;
  END IF;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Closes an order (lezarva 'I'). Refused with "A rendelés már le lett
-- zárva." when a courier took it or it was cancelled; nothing is written then.
CREATE PROCEDURE sp_kesz(IN prendeles INT)
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_kiadva CHAR(1) DEFAULT NULL;
  DECLARE v_storno CHAR(1) DEFAULT NULL;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  SELECT kiadva, storno INTO v_kiadva, v_storno FROM rendeles WHERE rendeles = prendeles FOR UPDATE;
  IF v_kiadva IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelés nem található.';
  END IF;
  IF v_kiadva = 'I' OR v_storno = 'I' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelés már le lett zárva.';
  END IF;
  UPDATE rendeles SET lezarva = 'I' WHERE rendeles = prendeles;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Reprices an order after order entry. Lines typed or discounted by the
-- operator keep their prices. The automatic promotion lines ('A') are made
-- again: of the promotions switched on in beallit (vanakcio, vanakcio2,
-- vanakcio3) whose threshold (ertektol*) the base (fn_kedvalap, above 0)
-- reaches, the one with the highest threshold applies, once (on a tie the
-- lower-numbered). With a percent (akcszaz*) above 0 it is one line of the
-- item kedvcikkszam* (else kedvcikk) at minus that percent of the base,
-- rounded to a whole forint; with percent 0 it is one line of the gift item
-- kedvcikkszam* at price 0 (nothing when the item does not exist). A line
-- already there and equal to the due one is kept, so running it again
-- changes nothing. Then ar and brutto := live lines + kiszdij.
-- An order that a courier took is left as it is; an unknown order is no
-- error (order entry runs this also after deleting a new order).
CREATE PROCEDURE sp_arbeallit(IN prendeles INT)
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_kiadva CHAR(1) DEFAULT NULL;
  DECLARE v_alap DECIMAL(14,2) DEFAULT 0;
  DECLARE v_akcio INT DEFAULT NULL;
  DECLARE v_szaz DECIMAL(5,2) DEFAULT 0;
  DECLARE v_kod VARCHAR(30) DEFAULT NULL;
  DECLARE v_kell INT DEFAULT 0;
  DECLARE v_cikk VARCHAR(15) DEFAULT NULL;
  DECLARE v_nev VARCHAR(100) DEFAULT NULL;
  DECLARE v_tipus VARCHAR(15) DEFAULT NULL;
  DECLARE v_afa DECIMAL(5,2) DEFAULT 0;
  DECLARE v_nyomtato INT DEFAULT NULL;
  DECLARE v_ar DECIMAL(14,2) DEFAULT 0;
  DECLARE v_regi INT DEFAULT 0;
  DECLARE v_egyezik INT DEFAULT 0;
  DECLARE v_sor INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  SELECT kiadva INTO v_kiadva FROM rendeles WHERE rendeles = prendeles FOR UPDATE;
  IF v_kiadva = 'N' THEN
    SET v_alap = fn_kedvalap(prendeles);
    -- the promotion that applies, if any
    SELECT a.n, COALESCE(a.szaz, 0), NULLIF(TRIM(a.cikk), '')
      INTO v_akcio, v_szaz, v_kod
      FROM (SELECT 1 AS n, vanakcio AS van, ertektol AS tol, akcszaz AS szaz, kedvcikkszam AS cikk FROM beallit
            UNION ALL
            SELECT 2, vanakcio2, ertektol2, akcszaz2, kedvcikkszam2 FROM beallit
            UNION ALL
            SELECT 3, vanakcio3, ertektol3, akcszaz3, kedvcikkszam3 FROM beallit) a
     WHERE a.van = 'I' AND v_alap > 0 AND v_alap >= COALESCE(a.tol, 0)
     ORDER BY COALESCE(a.tol, 0) DESC, a.n
     LIMIT 1;
    IF v_akcio IS NOT NULL THEN
      IF v_szaz > 0 THEN
        SET v_kod = COALESCE(v_kod, (SELECT NULLIF(TRIM(MAX(kedvcikk)), '') FROM beallit));
        SET v_ar = -ROUND(v_alap * v_szaz / 100, 0);
        SET v_cikk = LEFT(v_kod, 15);
        SET v_nev = 'Kedvezmény';
        SET v_kell = IF(v_ar < 0, 1, 0);
      ELSE
        SET v_ar = 0;
        SET v_kell = 0;
      END IF;
      SELECT c.cikkszam, c.cikkszam_nev, LEFT(c.tipus, 15), c.afakulcs2, c.nyomtato, 1
        INTO v_cikk, v_nev, v_tipus, v_afa, v_nyomtato, v_kell
        FROM cikkszam c WHERE c.cikkszam = v_kod AND (v_kell = 1 OR v_szaz <= 0);
    END IF;
    -- keep the automatic line when it is the due one, else make it again
    SELECT COUNT(*), COALESCE(SUM(cikkszam <=> v_cikk AND db = 1 AND ar = v_ar), 0)
      INTO v_regi, v_egyezik
      FROM rendeles_sor WHERE rendeles = prendeles AND sorfajta = 'A' AND storno = 'N';
    IF NOT ((v_kell = 0 AND v_regi = 0) OR (v_kell = 1 AND v_regi = 1 AND v_egyezik = 1)) THEN
      DELETE k FROM rendeles_sor_komponens k
        JOIN rendeles_sor s ON (s.rendeles = k.rendeles AND s.sor = k.sor)
       WHERE s.rendeles = prendeles AND s.sorfajta = 'A' AND s.storno = 'N';
      DELETE FROM rendeles_sor WHERE rendeles = prendeles AND sorfajta = 'A' AND storno = 'N';
      IF v_kell = 1 THEN
        SELECT COALESCE(MAX(sor), 0) + 1 INTO v_sor FROM rendeles_sor WHERE rendeles = prendeles;
        DELETE FROM rendeles_sor_komponens WHERE rendeles = prendeles AND sor = v_sor;
        INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, tipus, extra, db, ar, afakulcs,
                                  nyomtato, storno, sorfajta)
          VALUES (prendeles, v_sor, v_cikk, v_nev, v_tipus, NULL, 1, v_ar, COALESCE(v_afa, 0),
                  v_nyomtato, 'N', 'A');
      END IF;
    END IF;
    SELECT osszar INTO v_ar FROM vw_ossz WHERE rendeles = prendeles;
    UPDATE rendeles
       SET ar = v_ar + COALESCE(kiszdij, 0),
           brutto = v_ar + COALESCE(kiszdij, 0)
     WHERE rendeles = prendeles;
  END IF;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Books the manual discount of an order: pszazalek percent of the order's
-- base (fn_kedvalap), rounded to a whole forint, as one line of the
-- beallit.kedvcikk item with quantity 1 and a negative price. An earlier
-- manual discount line is replaced (it keeps its number), never added to.
-- Refused with "Érvénytelen érték megadás" unless 0 < pszazalek <= 100 and
-- the base is above 0, with "Nincs beállítva kedvezmény cikk." without the
-- setting, and like every line change for an unknown or handed-over order.
CREATE PROCEDURE sp_kedvhozza(IN prendeles INT, IN pszazalek DECIMAL(7,3))
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_kod VARCHAR(30) DEFAULT NULL;
  DECLARE v_alap DECIMAL(14,2) DEFAULT 0;
  DECLARE v_ar DECIMAL(14,2) DEFAULT 0;
  DECLARE v_sor INT DEFAULT NULL;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF pszazalek IS NULL OR pszazalek <= 0 OR pszazalek > 100 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Érvénytelen érték megadás';
  END IF;
  SELECT NULLIF(TRIM(MAX(kedvcikk)), '') INTO v_kod FROM beallit;
  IF v_kod IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nincs beállítva kedvezmény cikk.';
  END IF;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  CALL sp_rendeleszarol(prendeles);
  SET v_alap = fn_kedvalap(prendeles);
  IF v_alap <= 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Érvénytelen érték megadás';
  END IF;
  SET v_ar = -ROUND(v_alap * pszazalek / 100, 0);
  SELECT MIN(sor) INTO v_sor FROM rendeles_sor
   WHERE rendeles = prendeles AND sorfajta = 'K' AND storno = 'N';
  -- only one manual discount stays live
  DELETE FROM rendeles_sor
   WHERE rendeles = prendeles AND sorfajta = 'K' AND storno = 'N' AND sor <> v_sor;
  IF v_sor IS NULL THEN
    SELECT COALESCE(MAX(sor), 0) + 1 INTO v_sor FROM rendeles_sor WHERE rendeles = prendeles;
    DELETE FROM rendeles_sor_komponens WHERE rendeles = prendeles AND sor = v_sor;
    INSERT INTO rendeles_sor (rendeles, sor, cikkszam, cikkszam_nev, db, ar, storno, sorfajta)
      VALUES (prendeles, v_sor, LEFT(v_kod, 15), 'Kedvezmény', 1, 0, 'N', 'K');
  END IF;
  UPDATE rendeles_sor s
    LEFT JOIN cikkszam c ON (c.cikkszam = v_kod)
     SET s.cikkszam = COALESCE(c.cikkszam, LEFT(v_kod, 15)),
         s.cikkszam_nev = COALESCE(c.cikkszam_nev, 'Kedvezmény'),
         s.tipus = LEFT(c.tipus, 15),
         s.afakulcs = COALESCE(c.afakulcs2, 0),
         s.nyomtato = c.nyomtato,
         s.db = 1,
         s.ar = v_ar
   WHERE s.rendeles = prendeles AND s.sor = v_sor;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Deletes an order that is being created and was given up: its component
-- rows, lines and header together. An order already closed or handed over is
-- refused ("A rendelés már le lett zárva.": it can only be cancelled); an
-- unknown order is no error.
CREATE PROCEDURE sp_rendelestorol(IN prendeles INT)
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_kiadva CHAR(1) DEFAULT NULL;
  DECLARE v_lezarva CHAR(1) DEFAULT NULL;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  SELECT kiadva, lezarva INTO v_kiadva, v_lezarva FROM rendeles WHERE rendeles = prendeles FOR UPDATE;
  IF v_kiadva = 'I' OR v_lezarva = 'I' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelés már le lett zárva.';
  END IF;
  DELETE FROM rendeles_sor_komponens WHERE rendeles = prendeles;
  DELETE FROM rendeles_sor WHERE rendeles = prendeles;
  DELETE FROM rendeles WHERE rendeles = prendeles;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Gives every other live item of pcikkszam's category the garnishes of
-- pcikkszam as well (garnishes they already have stay; an item never becomes
-- its own garnish). Nothing for an item without a category.
CREATE PROCEDURE sp_korethozza(IN pcikkszam VARCHAR(15))
BEGIN
  INSERT IGNORE INTO cikkszam_koret (cikkazon, cikkszam, koret_cikkazon, koret_cikkszam)
    SELECT m.cikkazon, m.cikkszam, k.koret_cikkazon, k.koret_cikkszam
      FROM cikkszam f
        JOIN cikkszam m ON (m.cikkat = f.cikkat AND m.cikkazon <> f.cikkazon AND m.torolve = 'N')
        JOIN cikkszam_koret k ON (k.cikkszam = f.cikkszam)
     WHERE f.cikkszam = pcikkszam
       AND COALESCE(f.cikkat, 0) > 0
       AND m.cikkszam <> k.koret_cikkszam;
END //

-- The garnishes offered with the item pcikkazon, by name: cikkazon,
-- cikkszam, koret_cikkazon, koret_cikkszam, rogzitve, and the garnish's
-- cikkszam_nev and ar.
CREATE PROCEDURE sp_koret(IN pcikkazon INT)
BEGIN
  SELECT k.cikkazon, k.cikkszam, k.koret_cikkazon, k.koret_cikkszam, k.rogzitve,
         c.cikkszam_nev, c.ar
    FROM cikkszam_koret k
      LEFT JOIN cikkszam c ON (c.cikkszam = k.koret_cikkszam)
   WHERE k.cikkazon = pcikkazon
   ORDER BY c.cikkszam_nev, k.koret_cikkszam;
END //

-- The bonus of an order, made when it is handed over: with the customer's
-- bonusz percent above 0, bonuszft := the order's ar times that percent,
-- rounded to a whole forint, and bonuszkod := a new EAN-8 code ("2", six
-- random digits, the check digit) that no other order has. An order that
-- already has a code, a cancelled order, or one without value gets nothing
-- new, so calling it again changes nothing.
CREATE PROCEDURE sp_bonusz(IN prendeles INT)
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_kod VARCHAR(30) DEFAULT NULL;
  DECLARE v_storno CHAR(1) DEFAULT NULL;
  DECLARE v_ugyfel INT DEFAULT NULL;
  DECLARE v_ar DECIMAL(14,2) DEFAULT 0;
  DECLARE v_szaz DECIMAL(5,2) DEFAULT 0;
  DECLARE v_ft DECIMAL(14,2) DEFAULT 0;
  DECLARE v_dupla INT DEFAULT 0;
  DECLARE v_proba INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  SELECT bonuszkod, storno, ugyfel, COALESCE(ar, 0)
    INTO v_kod, v_storno, v_ugyfel, v_ar
    FROM rendeles WHERE rendeles = prendeles FOR UPDATE;
  SELECT COALESCE(MAX(bonusz), 0) INTO v_szaz FROM ugyfel WHERE ugyfel = v_ugyfel;
  SET v_ft = ROUND(v_ar * v_szaz / 100, 0);
  IF v_storno = 'N' AND COALESCE(v_kod, '') = '' AND v_ft > 0 THEN
    BEGIN
      DECLARE CONTINUE HANDLER FOR 1062 SET v_dupla = 1;
      REPEAT
        SET v_dupla = 0;
        SET v_proba = v_proba + 1;
        SET v_kod = fn_ean8(CONCAT('2', LPAD(FLOOR(RAND() * 1000000), 6, '0')));
        UPDATE rendeles
           SET bonuszkod = v_kod, bonuszft = v_ft, bonuszfelh = 'N', bonuszfelhdatum = NULL
         WHERE rendeles = prendeles;
      UNTIL v_dupla = 0 OR v_proba >= 100 END REPEAT;
    END;
    IF v_dupla = 1 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nem sikerült egyedi bónusz kódot képezni.';
    END IF;
  END IF;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

DELIMITER ;
