-- The customer's account: the balance ledger, payments into the balance,
-- the per-customer order list and what the collective invoice file of a
-- customer's marked orders is made of.

-- One row per movement of a customer's balance. rendeles is the order that
-- caused it (NULL for a payment); zaro the balance after the movement.
CREATE TABLE IF NOT EXISTS egyenleg (
  egyenleg INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ugyfel INT NOT NULL,
  datum DATE NULL,
  rendeles INT NULL,
  novel DECIMAL(14,2) NOT NULL DEFAULT 0,
  csokkent DECIMAL(14,2) NOT NULL DEFAULT 0,
  zaro DECIMAL(14,2) NOT NULL DEFAULT 0,
  felhasznalo VARCHAR(50) NULL,
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  KEY egyenleg_ugyfel (ugyfel, egyenleg)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The numbers of the collective invoice files: one row per file number
-- handed out. A number is taken by inserting a row, so two workstations
-- never get the same one.
CREATE TABLE IF NOT EXISTS szlaimp (
  szlaimpid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ugyfel INT NOT NULL,
  felhasznalo VARCHAR(50) NULL,
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  KEY szlaimp_ugyfel (ugyfel)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

DELIMITER //

-- A payment of pbefizet forints into the customer's balance: one egyenleg
-- row (csokkent = the amount, no order) and ugyfel.egyenleg lowered by it;
-- zaro is the balance after it. The customer row is locked, so payments of
-- two workstations never lose one another. An unknown or deleted customer
-- and an amount of 0 or less are refused and book nothing. Joins the
-- caller's transaction (the cash booking beside it) when one is open.
CREATE PROCEDURE sp_befizet(IN pugyfel INT, IN pbefizet DECIMAL(14,2))
BEGIN
  DECLARE v_egyenleg DECIMAL(14,2) DEFAULT NULL;
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF pbefizet IS NULL OR pbefizet <= 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A befizetés összegének nullánál nagyobbnak kell lennie.';
  END IF;
  IF @@in_transaction = 0 THEN
    SET v_sajat = 1;
    START TRANSACTION;
  END IF;
  SELECT egyenleg INTO v_egyenleg FROM ugyfel WHERE ugyfel = pugyfel AND torolve = 'N' FOR UPDATE;
  IF v_egyenleg IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ismeretlen ügyfél.';
  END IF;
  UPDATE ugyfel SET egyenleg = egyenleg - pbefizet WHERE ugyfel = pugyfel;
  INSERT INTO egyenleg (ugyfel, datum, rendeles, novel, csokkent, zaro, felhasznalo)
    VALUES (pugyfel, CURDATE(), NULL, 0, pbefizet, v_egyenleg - pbefizet, NULLIF(LEFT(@felhasznalo, 50), ''));
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Hands out the next collective invoice file number for the customer
-- (a new szlaimp row) and returns it.
CREATE FUNCTION fn_szlaimpid(pugyfel INT) RETURNS INT
MODIFIES SQL DATA
BEGIN
  INSERT INTO szlaimp (ugyfel, felhasznalo) VALUES (pugyfel, NULLIF(LEFT(@felhasznalo, 50), ''));
  RETURN LAST_INSERT_ID();
END //

DELIMITER ;

-- A customer's orders for the customer order list: rendeles as seven
-- digits, the order value ar, the mark and the invoiced flag. Cancelled
-- orders are left out.
CREATE OR REPLACE VIEW vw_ugyfelforg AS
SELECT LPAD(r.rendeles, 7, '0') AS rendeles, r.ugyfel, u.ugyfel_nev, r.datum, r.ar, r.jelolve, r.szamlazva
  FROM rendeles r
    JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
 WHERE r.storno = 'N';

-- Per customer the header of the collective invoice file: szlaimpid is the
-- number the next file is proposed to get (the program takes the real one
-- with fn_szlaimpid), kapcsolat the contact person (the company's customer
-- name when a company name is stored), the address as stored.
CREATE OR REPLACE VIEW vw_szlaexp2 AS
SELECT u.ugyfel,
       (SELECT COALESCE(MAX(s.szlaimpid), 0) + 1 FROM szlaimp s) AS szlaimpid,
       COALESCE(NULLIF(u.cegnev, ''), u.ugyfel_nev, '') AS ugyfel_nev,
       IF(COALESCE(u.cegnev, '') = '', '', COALESCE(u.ugyfel_nev, '')) AS kapcsolat,
       COALESCE(u.telefon, '') AS telefon,
       COALESCE(u.emil, '') AS emil,
       COALESCE(u.cim_irsz, '') AS cim_irsz,
       COALESCE(u.cim_varos, '') AS cim_varos,
       TRIM(CONCAT_WS(' ', NULLIF(u.cim_cim, ''), NULLIF(u.cim_hazszam, ''), NULLIF(u.cim_ajto, ''))) AS cim_cim
  FROM ugyfel u;

-- Per customer and item the live lines of the marked, not yet invoiced,
-- not cancelled orders: db the summed quantity, egysar the unit price
-- (the value over the quantity, rounded to fillér).
CREATE OR REPLACE VIEW vw_rendelessum AS
SELECT r.ugyfel, s.cikkszam, MAX(s.cikkszam_nev) AS cikkszam_nev, SUM(s.db) AS db,
       ROUND(IF(SUM(s.db) = 0, MAX(s.ar), SUM(s.db * s.ar) / SUM(s.db)), 2) AS egysar
  FROM rendeles r
    JOIN rendeles_sor s ON (s.rendeles = r.rendeles AND s.storno = 'N')
 WHERE r.jelolve = 'I' AND r.szamlazva = 'N' AND r.storno = 'N'
 GROUP BY r.ugyfel, s.cikkszam;
