-- The cash desk: its bookings as the window and the cash report read them,
-- the payment type list beside them, and the income per payment type.
-- Bookings are made by fn_kasszaad / sp_kasszaad (41_courier_settlement.sql).

-- The balance of each kitchen's payment type after its latest booking. The
-- trigger below moves it with every new booking (inside the booking's
-- transaction, the row locked until then) and writes it into the booking's
-- zaro, so the running balance is read, never added up again.
CREATE TABLE IF NOT EXISTS kasszaegyenleg (
  raktar INT NOT NULL,
  fiztip INT NOT NULL,
  zaro DECIMAL(14,2) NOT NULL DEFAULT 0,
  PRIMARY KEY (raktar, fiztip)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

DELIMITER //
CREATE TRIGGER tr_kassza_zaro BEFORE INSERT ON kassza FOR EACH ROW
BEGIN
  INSERT INTO kasszaegyenleg (raktar, fiztip, zaro)
    VALUES (NEW.raktar, COALESCE(NEW.fiztip, -1), NEW.osszeg)
    ON DUPLICATE KEY UPDATE zaro = zaro + NEW.osszeg;
  SET NEW.zaro = (SELECT zaro FROM kasszaegyenleg WHERE raktar = NEW.raktar AND fiztip = COALESCE(NEW.fiztip, -1));
END //
DELIMITER ;

-- One row per kassza row, whatever its type, payment type or employee
-- (every join is a LEFT JOIN, so no booking can drop out of the list).
-- szorzo is the sign of the type: 1 for income types (kasszatip.bevet 'I'),
-- -1 for money out. bevetel is the amount of an income type's row, kiadas
-- the money taken out by the others (both 0 where they do not apply); zaro
-- is the running balance of the site's payment type, booking by booking in
-- the order they were made, counting every earlier booking whatever filter
-- the caller adds (kept with the booking: kasszaegyenleg). datmusz:
-- "yyyy.mm.dd n. műszak".
CREATE VIEW vw_kassza AS
SELECT
  k.kassza,
  k.fiztip,
  COALESCE(f.fiztip_nev, '') AS fiztip_nev,
  k.kasszatip,
  COALESCE(t.kasszatip_kod, '') AS kasszatip_kod,
  COALESCE(t.kasszatip_nev, '') AS kasszatip_nev,
  IF(COALESCE(t.bevet, 'N') = 'I', 1, -1) AS szorzo,
  k.raktar,
  k.datum,
  k.ido,
  k.muszak,
  CONCAT(DATE_FORMAT(k.datum, '%Y.%m.%d'), ' ', k.muszak, '. műszak') AS datmusz,
  k.pincer,
  COALESCE(NULLIF(u.felhasznalo_nev, ''), k.pincer, '') AS pincer_nev,
  k.rendeles,
  IF(COALESCE(t.bevet, 'N') = 'I', k.osszeg, 0) AS bevetel,
  IF(COALESCE(t.bevet, 'N') = 'I', 0, -k.osszeg) AS kiadas,
  k.zaro,
  k.borravalo,
  k.osszeg,
  k.szoveg,
  k.eredetiszoveg,
  k.rogzitve,
  k.kesz
FROM kassza k
  LEFT JOIN kasszatip t ON (t.kasszatip = k.kasszatip)
  LEFT JOIN fiztip f ON (f.fiztip = k.fiztip)
  LEFT JOIN felhasznalo u ON (u.felhasznalo = k.pincer);

-- The payment type list of the cash desk: one row per payment type in use
-- (not deleted, or deleted but still holding bookings) with its balance
-- osszeg (its kitchens' running balances together), and last the row 9999
-- standing for every payment type with the whole balance. sorrend orders
-- the list (the view itself has no order).
CREATE VIEW vw_kasszaossz AS
SELECT f.fiztip, f.fiztip_nev, COALESCE(s.osszeg, 0) AS osszeg, 0 AS sorrend
  FROM fiztip f
    LEFT JOIN (SELECT fiztip, SUM(zaro) AS osszeg FROM kasszaegyenleg GROUP BY fiztip) s ON (s.fiztip = f.fiztip)
 WHERE f.torolve = 'N' OR s.fiztip IS NOT NULL
UNION ALL
SELECT 9999, 'Összes', COALESCE((SELECT SUM(zaro) FROM kasszaegyenleg), 0), 1;

DELIMITER //

-- Income per payment type, business date and shift between pd1 and pd2
-- (pmuszak -1: every shift): datum, muszak, fiztip, fiztip_nev, osszeg and
-- borravalo summed over the bookings of income types, ordered by date,
-- shift and payment type.
CREATE PROCEDURE sp_kasszafiztip(IN pd1 DATE, IN pd2 DATE, IN pmuszak INT)
BEGIN
  SELECT k.datum, k.muszak, k.fiztip, COALESCE(MAX(f.fiztip_nev), '') AS fiztip_nev,
         SUM(k.osszeg) AS osszeg, SUM(k.borravalo) AS borravalo
    FROM kassza k
      JOIN kasszatip t ON (t.kasszatip = k.kasszatip AND t.bevet = 'I')
      LEFT JOIN fiztip f ON (f.fiztip = k.fiztip)
   WHERE k.datum BETWEEN pd1 AND pd2
     AND (pmuszak IS NULL OR pmuszak < 0 OR k.muszak = pmuszak)
   GROUP BY k.datum, k.muszak, k.fiztip
   ORDER BY k.datum, k.muszak, k.fiztip;
END //

DELIMITER ;
