-- Customers: the rest of the customer record, the main window's customer
-- list, the phone index behind the caller-ID lookup, and the order counters.

ALTER TABLE ugyfel
  ADD COLUMN ugyfelkod INT NULL AFTER ugyfel_nev,
  ADD COLUMN cegnev VARCHAR(35) NULL,
  ADD COLUMN adoszam VARCHAR(15) NULL,
  ADD COLUMN cim_kerulet VARCHAR(5) NULL,
  ADD COLUMN csengonev VARCHAR(50) NULL,
  ADD COLUMN emil VARCHAR(100) NULL,
  ADD COLUMN belsomegjegyzes VARCHAR(300) NULL,
  ADD COLUMN kedvezmeny DECIMAL(5,2) NULL DEFAULT 0,
  ADD COLUMN bonusz DECIMAL(5,2) NULL DEFAULT 0,
  ADD COLUMN tejerzekeny CHAR(1) NOT NULL DEFAULT 'N',
  ADD COLUMN glutenerzekeny CHAR(1) NOT NULL DEFAULT 'N',
  ADD COLUMN gdpr_ok CHAR(1) NOT NULL DEFAULT 'I',
  ADD COLUMN menusorrend INT NULL,
  ADD COLUMN mszam INT NOT NULL DEFAULT 0,
  ADD COLUMN mertek DECIMAL(14,2) NOT NULL DEFAULT 0,
  ADD COLUMN urendel DATE NULL,
  ADD COLUMN egyenleg DECIMAL(14,2) NOT NULL DEFAULT 0,
  -- A card number belongs to one customer; customers without a card keep NULL.
  ADD UNIQUE KEY ugyfel_ugyfelkod (ugyfelkod),
  ADD KEY ugyfel_cim_cim (cim_cim),
  ADD KEY ugyfel_cegnev (cegnev);

-- The customer list's search text: name, bell name, phone, company, note and
-- street in lower case, kept apart by a control character so that a match
-- never spans two of them. One binary column scans several times faster than
-- six LIKEs under the Hungarian collation, so typing never waits.
ALTER TABLE ugyfel
  ADD COLUMN kereso VARCHAR(1100) CHARACTER SET latin2 COLLATE latin2_bin
    AS (LOWER(CONCAT_WS(CHAR(1), ugyfel_nev, csengonev, telefon, cegnev, megjegyzes, cim_cim))) STORED;

-- The typed filter reads this narrow index alone, in name order: the first
-- screen of a frequent text is found after a few entries, and a rare text
-- costs one scan of the index, never of the customer rows.
CREATE INDEX ugyfel_kereso_nev ON ugyfel (torolve, ugyfel_nev, ugyfel, kereso);

ALTER TABLE cimek
  ADD COLUMN cim_kerulet VARCHAR(5) NULL AFTER cim_varos,
  ADD COLUMN csengonev VARCHAR(100) NULL;

-- Every phone number of a customer in its national form (see fn_telefonnorm),
-- kept by the triggers below; the caller-ID lookup reads it by index.
CREATE TABLE ugyfel_telefon (
  szam VARCHAR(20) NOT NULL,
  ugyfel INT NOT NULL,
  PRIMARY KEY (szam, ugyfel),
  KEY ugyfel_telefon_ugyfel (ugyfel)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The main window's customer list: live customers with the displayed town.
CREATE VIEW vw_ugyfel AS
SELECT u.*,
  CONCAT(COALESCE(u.cim_varos, ''), IF(COALESCE(u.cim_kerulet, '') = '', '', CONCAT(' ', u.cim_kerulet, '.'))) AS varosstr
FROM ugyfel u
WHERE u.torolve = 'N' AND u.ugyfel > 0;

DELIMITER //

-- One phone number in its national form: digits only, without the country
-- (0036 or 36 when the rest is long enough) or the trunk prefix (06).
-- "+36 30 123-4567", "06301234567" and "30/123 4567" all give 301234567.
CREATE FUNCTION fn_telefonnorm(ptext VARCHAR(255)) RETURNS VARCHAR(20) DETERMINISTIC
BEGIN
  DECLARE d VARCHAR(255) DEFAULT REGEXP_REPLACE(COALESCE(ptext, ''), '[^0-9]', '');
  IF LEFT(d, 4) = '0036' THEN
    SET d = SUBSTRING(d, 5);
  ELSEIF LEFT(d, 2) = '36' AND CHAR_LENGTH(d) >= 10 THEN
    SET d = SUBSTRING(d, 3);
  ELSEIF LEFT(d, 2) = '06' THEN
    SET d = SUBSTRING(d, 3);
  END IF;
  RETURN LEFT(d, 20);
END //

-- Rewrites a customer's phone index from its telefon text; numbers are
-- separated by commas, semicolons or slashes followed by a blank, or by
-- "és"/"vagy"; parts with fewer than 6 digits are not numbers.
CREATE PROCEDURE sp_ugyfeltelefon(IN pugyfel INT)
BEGIN
  DECLARE t VARCHAR(300);
  DECLARE part VARCHAR(300);
  DECLARE n VARCHAR(20);
  DECLARE pos INT;
  SELECT REGEXP_REPLACE(COALESCE(telefon, ''), '(,|;|\\s+és\\s+|\\s+vagy\\s+|/\\s)', '|')
    INTO t FROM ugyfel WHERE ugyfel = pugyfel;
  DELETE FROM ugyfel_telefon WHERE ugyfel = pugyfel;
  WHILE t IS NOT NULL AND t <> '' DO
    SET pos = LOCATE('|', t);
    IF pos = 0 THEN
      SET part = t;
      SET t = '';
    ELSE
      SET part = LEFT(t, pos - 1);
      SET t = SUBSTRING(t, pos + 1);
    END IF;
    SET n = fn_telefonnorm(part);
    IF CHAR_LENGTH(n) >= 6 THEN
      INSERT IGNORE INTO ugyfel_telefon (szam, ugyfel) VALUES (n, pugyfel);
    END IF;
  END WHILE;
END //

CREATE TRIGGER tr_ugyfel_telefon_ins AFTER INSERT ON ugyfel FOR EACH ROW
BEGIN
  CALL sp_ugyfeltelefon(NEW.ugyfel);
END //

CREATE TRIGGER tr_ugyfel_telefon_upd AFTER UPDATE ON ugyfel FOR EACH ROW
BEGIN
  IF NOT (NEW.telefon <=> OLD.telefon) THEN
    CALL sp_ugyfeltelefon(NEW.ugyfel);
  END IF;
END //

CREATE TRIGGER tr_ugyfel_telefon_del AFTER DELETE ON ugyfel FOR EACH ROW
BEGIN
  DELETE FROM ugyfel_telefon WHERE ugyfel = OLD.ugyfel;
END //

-- The order counters of a customer: the number, the value and the date of
-- the last of its closed, live orders.
CREATE PROCEDURE sp_ugyfelszamol(IN pugyfel INT)
BEGIN
  IF pugyfel IS NOT NULL AND pugyfel > 0 THEN
    UPDATE ugyfel u
      LEFT JOIN (SELECT COUNT(*) AS db, COALESCE(SUM(brutto), 0) AS ertek, MAX(datum) AS utolso
                 FROM rendeles WHERE ugyfel = pugyfel AND lezarva = 'I' AND storno = 'N') r ON 1 = 1
      SET u.mszam = COALESCE(r.db, 0), u.mertek = COALESCE(r.ertek, 0), u.urendel = r.utolso
      WHERE u.ugyfel = pugyfel;
  END IF;
END //

CREATE TRIGGER tr_rendeles_ugyfel_ins AFTER INSERT ON rendeles FOR EACH ROW
BEGIN
  IF NEW.lezarva = 'I' THEN
    CALL sp_ugyfelszamol(NEW.ugyfel);
  END IF;
END //

CREATE TRIGGER tr_rendeles_ugyfel_upd AFTER UPDATE ON rendeles FOR EACH ROW
BEGIN
  IF NOT (NEW.lezarva <=> OLD.lezarva AND NEW.storno <=> OLD.storno AND NEW.brutto <=> OLD.brutto
          AND NEW.ugyfel <=> OLD.ugyfel AND NEW.datum <=> OLD.datum) THEN
    CALL sp_ugyfelszamol(NEW.ugyfel);
    IF NOT (NEW.ugyfel <=> OLD.ugyfel) THEN
      CALL sp_ugyfelszamol(OLD.ugyfel);
    END IF;
  END IF;
END //

CREATE TRIGGER tr_rendeles_ugyfel_del AFTER DELETE ON rendeles FOR EACH ROW
BEGIN
  CALL sp_ugyfelszamol(OLD.ugyfel);
END //

DELIMITER ;
