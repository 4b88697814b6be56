-- Couriers in the database: trip counts, the money a courier holds, the
-- orders still to be settled, the hand-over of an order and the courier's
-- return.
--
-- An order is settleable (the courier still owes its money) when it was
-- handed over (kiadva = 'I'), is live (storno = 'N'), belongs to no
-- settlement yet (futarszamol IS NULL) and has a courier. Every view below
-- that speaks of money held or orders to settle uses exactly this rule.

-- Lets the settleable orders of one courier be found without a scan.
ALTER TABLE rendeles
  ADD KEY rendeles_futar_szamol (futar, futarszamol, kiadva, storno);

-- Trips per courier: fuvar is the number of the courier's orders handed
-- over and not cancelled (all time). One row per courier code that has any.
CREATE VIEW vw_futarossz AS
SELECT
  r.futar,
  CAST(COUNT(*) AS SIGNED) AS fuvar
FROM rendeles r
WHERE r.kiadva = 'I'
  AND r.storno = 'N'
  AND COALESCE(r.futar, '') <> ''
GROUP BY r.futar;

-- Every register row (deleted ones too) with ar: the money the courier
-- holds, the total (rendeles.ar) of the courier's settleable orders less
-- those paid in advance (payment type with fizetve 'I'), the same part the
-- settlement counts as not in the courier's pocket; 0 when there is none.
CREATE VIEW vw_futarok AS
SELECT
  f.*,
  COALESCE((SELECT SUM(r.ar)
              FROM rendeles r
                LEFT JOIN fiztip ft ON (ft.fiztip = r.fiztip)
             WHERE r.futar = f.futar
               AND r.futarszamol IS NULL
               AND r.kiadva = 'I'
               AND r.storno = 'N'
               AND COALESCE(ft.fizetve, 'N') <> 'I'), 0) AS ar
FROM futar f;

-- The orders still to be settled with their courier: futar, futar_nev,
-- rendeles, rendel (the daily serial), datum and ido (when handed over),
-- the customer's id and name, ugyfcim (street part of the delivery address:
-- the order's own address when cimek > 0, else the customer's), ar (the
-- order total), brutto, foodpanda, kiszdij, the payment type and name, and
-- the kitchen.
CREATE VIEW vw_elszamolhatok AS
SELECT
  r.futar,
  fu.futar_nev,
  r.rendeles,
  r.ssz AS rendel,
  r.dat_kiadva AS datum,
  r.ido_kiadva AS ido,
  r.ugyfel,
  u.ugyfel_nev,
  IF(c.cimek IS NULL,
     fn_csakcimstr(u.cim_cim, u.cim_hazszam, u.cim_ajto),
     fn_csakcimstr(c.cim_cim, c.cim_hazszam, c.cim_ajto)) AS ugyfcim,
  r.ar,
  r.brutto,
  r.foodpanda,
  r.kiszdij,
  r.fiztip,
  ft.fiztip_nev,
  r.raktar
FROM rendeles r
  LEFT JOIN futar fu ON (fu.futar = r.futar)
  LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
  LEFT JOIN cimek c ON (c.cimek = r.cimek AND r.cimek > 0)
  LEFT JOIN fiztip ft ON (ft.fiztip = r.fiztip)
WHERE r.kiadva = 'I'
  AND r.storno = 'N'
  AND r.futarszamol IS NULL
  AND COALESCE(r.futar, '') <> '';

-- Couriers with settleable orders: futar and futar_nev (the register's name,
-- NULL for a code missing from the register), one row per code.
CREATE VIEW vw_futar AS
SELECT
  r.futar,
  MAX(fu.futar_nev) AS futar_nev
FROM rendeles r
  LEFT JOIN futar fu ON (fu.futar = r.futar)
WHERE r.kiadva = 'I'
  AND r.storno = 'N'
  AND r.futarszamol IS NULL
  AND COALESCE(r.futar, '') <> ''
GROUP BY r.futar;

DELIMITER //

-- Records the hand-over of an order to a courier: futar := pfutar,
-- kiadva := 'I', dat_kiadva/ido_kiadva := now, statusz := 3, and the batch
-- mark (jelolve) of this order cleared. The order row is locked first, so of
-- two workstations handing over the same order only one gets through; the
-- other is refused with "Ez a tétel már ki lett adva futárnak.", as is an
-- order already handed over (kiadva 'I' or statusz 3 and above) or
-- cancelled. An unknown order or an empty courier code is refused too.
-- Nothing is written when refused. The hand-over books the customer's
-- bonus (sp_bonusz): an order earns it once, however often it is handed over;
-- and the stock its recipes consume (sp_rendelesfogyas, 60_stock.sql), once.
-- Runs in its own transaction unless the caller already has one open.
CREATE PROCEDURE sp_konyvel(IN prendeles INT, IN pfutar VARCHAR(15))
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF COALESCE(TRIM(pfutar), '') = '' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nincs futár megadva.';
  END IF;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  CALL sp_kiadhato(prendeles);
  UPDATE rendeles
     SET futar = pfutar,
         kiadva = 'I',
         dat_kiadva = CURDATE(),
         ido_kiadva = CURTIME(),
         statusz = 3,
         jelolve = 'N'
   WHERE rendeles = prendeles;
  CALL sp_bonusz(prendeles);
  CALL sp_rendelesfogyas(prendeles);
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Inside the caller's transaction: locks the order and refuses one that was
-- handed over or cancelled meanwhile. sp_konyvel checks through it, and the
-- hand-over calls it before the sale is registered on the fiscal device. Another workstation handing over
-- the same order waits for this transaction and is then refused, so the sale
-- is never registered twice.
CREATE PROCEDURE sp_kiadhato(IN prendeles INT)
BEGIN
  DECLARE v_kiadva CHAR(1) DEFAULT NULL;
  DECLARE v_statusz INT DEFAULT 0;
  DECLARE v_storno CHAR(1) DEFAULT 'N';
  IF @@in_transaction = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'sp_kiadhato: nincs nyitott tranzakció.';
  END IF;
  SELECT kiadva, statusz, storno INTO v_kiadva, v_statusz, v_storno
    FROM rendeles WHERE rendeles = prendeles FOR UPDATE;
  IF v_kiadva IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelés nem található.';
  END IF;
  IF v_kiadva = 'I' OR v_statusz >= 3 OR v_storno = 'I' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ez a tétel már ki lett adva futárnak.';
  END IF;
END //

-- Corrects the courier of a handed-over order to pfutar. The caller passes
-- what it saw of the order when the user chose the command: the courier
-- pvoltfutar and the settled flag pvoltelszamol (futelszamol). The order row
-- is locked, and the correction is refused with nothing written when the
-- order is unknown, or another workstation changed it meanwhile (another
-- courier, the hand-over undone, cancelled, settled); with
-- beallit.lehetstorno 'I' a settled order is refused as well. An empty
-- courier code is refused. Status, kiadva and what sp_konyvel booked stay.
-- Runs in its own transaction unless the caller already has one open.
CREATE PROCEDURE sp_futarjavit(IN prendeles INT, IN pvoltfutar VARCHAR(15), IN pvoltelszamol CHAR(1),
                               IN pfutar VARCHAR(15))
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_van INT DEFAULT 0;
  DECLARE v_futar VARCHAR(15) DEFAULT NULL;
  DECLARE v_elszamol CHAR(1) DEFAULT NULL;
  DECLARE v_storno CHAR(1) DEFAULT NULL;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF v_sajat = 1 THEN ROLLBACK; END IF;
    RESIGNAL;
  END;
  IF COALESCE(TRIM(pfutar), '') = '' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nincs futár megadva.';
  END IF;
  IF @@in_transaction = 0 THEN
    START TRANSACTION;
    SET v_sajat = 1;
  END IF;
  SELECT 1, COALESCE(futar, ''), futelszamol, storno INTO v_van, v_futar, v_elszamol, v_storno
    FROM rendeles WHERE rendeles = prendeles FOR UPDATE;
  IF v_van = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelés nem található.';
  END IF;
  IF v_futar = '' OR v_futar <> COALESCE(pvoltfutar, '') OR v_elszamol <> COALESCE(NULLIF(pvoltelszamol, ''), 'N')
     OR v_storno = 'I' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelést közben egy másik munkahely megváltoztatta.';
  END IF;
  IF v_elszamol = 'I' AND EXISTS (SELECT 1 FROM beallit WHERE beallit = 1 AND lehetstorno = 'I') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ez a tétel már el lett számolva futárnak, nem törölhető';
  END IF;
  UPDATE rendeles SET futar = pfutar WHERE rendeles = prendeles;
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- Undoes the hand-over of an order: statusz 2, no courier, kiadva 'N'. The
-- caller passes what it saw of the order: the status pvoltstatusz and the
-- courier pvoltfutar. The order row is locked, and the undo is refused with
-- nothing written when the order is unknown, or another workstation changed
-- it meanwhile (another status: returned, settled, undone; another courier;
-- cancelled); an order not handed over (statusz 2 or lower) is refused with
-- "Nincs kiadva.", and with beallit.lehetstorno 'I' a settled one (statusz 5).
-- A bonus the hand-over earned goes with it unless it was used (or
-- cancelled in the bonus window) already; the next hand-over earns it again.
-- The stock the order consumed goes back until the next hand-over.
-- Runs in its own transaction unless the caller already has one open.
CREATE PROCEDURE sp_futartorol(IN prendeles INT, IN pvoltstatusz INT, IN pvoltfutar VARCHAR(15))
BEGIN
  DECLARE v_sajat INT DEFAULT 0;
  DECLARE v_van INT DEFAULT 0;
  DECLARE v_statusz INT DEFAULT 0;
  DECLARE v_futar VARCHAR(15) DEFAULT NULL;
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
  SELECT 1, statusz, COALESCE(futar, ''), storno INTO v_van, v_statusz, v_futar, v_storno
    FROM rendeles WHERE rendeles = prendeles FOR UPDATE;
  IF v_van = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelés nem található.';
  END IF;
  IF v_statusz <> pvoltstatusz OR v_futar <> COALESCE(pvoltfutar, '') OR v_storno = 'I' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A rendelést közben egy másik munkahely megváltoztatta.';
  END IF;
  IF v_statusz <= 2 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nincs kiadva.';
  END IF;
  IF v_statusz = 5 AND EXISTS (SELECT 1 FROM beallit WHERE beallit = 1 AND lehetstorno = 'I') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ez a tétel már el lett számolva futárnak, nem törölhető';
  END IF;
  UPDATE rendeles
     SET statusz = 2, futar = '', kiadva = 'N',
         bonuszkod = IF(bonuszfelh = 'N' AND bonuszft > 0, NULL, bonuszkod),
         bonuszft = IF(bonuszfelh = 'N' AND bonuszft > 0, 0, bonuszft)
   WHERE rendeles = prendeles;
  CALL sp_rendelesfogyas(prendeles);
  IF v_sajat = 1 THEN COMMIT; END IF;
END //

-- A courier is back: the courier's live orders on the way (statusz 3) become
-- delivered (statusz 4). Other statuses and other couriers are untouched.
CREATE PROCEDURE sp_futarvissza(IN pfutar VARCHAR(15))
BEGIN
  UPDATE rendeles
     SET statusz = 4
   WHERE futar = pfutar
     AND statusz = 3
     AND storno = 'N';
END //

DELIMITER ;
