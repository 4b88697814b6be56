-- The fiscal devices: what the cash registers are sent for an order, and the
-- receipt numbers the fiscal printers give back.
--
-- fn_fiscat: the whole byte text of a Fiscat cash register, one line per
-- sale item ("T" name TAB quantity TAB unit price TAB VAT group CR LF), the
-- delivery charge as an item of its own, the payment type when asked
-- ("F" code TAB amount CR LF) and the closing "Z" CR LF; '' when the order
-- has no item to register.
-- sp_jota: the rows (column str) of a Micra Jota cash register: the items,
-- or their sums per VAT group when summarised, then the closing row; each
-- row ends with CR LF.

CREATE TABLE IF NOT EXISTS penztargep_nyugta (
  rendeles INT NOT NULL,
  tipus VARCHAR(10) NOT NULL,
  nyugta VARCHAR(50) NULL,
  nyugta2 VARCHAR(50) NULL,
  rogzitve DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (rendeles, tipus)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The items of an order as the registers see them: the live lines, and the
-- delivery charge as one more line.
CREATE OR REPLACE VIEW vw_penztargep_tetel AS
  SELECT s.rendeles, s.sor, LEFT(COALESCE(NULLIF(TRIM(s.cikkszam_nev), ''), s.cikkszam, ''), 24) AS nev,
         COALESCE(NULLIF(TRIM(s.cikkszam_nev), ''), s.cikkszam, '') AS teljes_nev, s.cikkszam,
         COALESCE(s.db, 0) AS db, COALESCE(s.ar, 0) AS ar, COALESCE(s.afakulcs, 27) AS afakulcs,
         COALESCE((SELECT MIN(a.pgepafa) FROM afakod a WHERE a.afakulcs = s.afakulcs AND a.torolve = 'N'), 3) AS pgepafa,
         COALESCE((SELECT MIN(a.molsoft) FROM afakod a WHERE a.afakulcs = s.afakulcs AND a.torolve = 'N'), 'C') AS afabetu,
         COALESCE(s.megjegyzes, '') AS sormegj
    FROM rendeles_sor s
   WHERE s.storno = 'N' AND COALESCE(s.db, 0) <> 0
  UNION ALL
  SELECT r.rendeles, 1000000, 'Kiszállítás', 'Kiszállítás', 'KISZ', 1, r.kiszdij, 27, 3, 'C', ''
    FROM rendeles r
   WHERE COALESCE(r.kiszdij, 0) <> 0;

DELIMITER //

-- A number as the registers read it: a full stop, no trailing zeros.
CREATE FUNCTION fn_pgepszam(pszam DECIMAL(16,3)) RETURNS VARCHAR(30) DETERMINISTIC
BEGIN
  RETURN TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM CAST(pszam AS CHAR)));
END //

CREATE FUNCTION fn_fiscat(prendeles INT, pfiztip CHAR(1), posszeg DECIMAL(14,2)) RETURNS TEXT
READS SQL DATA
BEGIN
  DECLARE vtetelek TEXT DEFAULT NULL;
  DECLARE vosszeg DECIMAL(16,2) DEFAULT 0;
  DECLARE vfiz VARCHAR(2) DEFAULT NULL;
  SELECT GROUP_CONCAT(CONCAT('T', nev, CHAR(9), fn_pgepszam(db), CHAR(9), fn_pgepszam(ar), CHAR(9), pgepafa,
                             CHAR(13), CHAR(10)) ORDER BY sor SEPARATOR ''),
         COALESCE(SUM(ROUND(db * ar, 0)), 0)
    INTO vtetelek, vosszeg
    FROM vw_penztargep_tetel WHERE rendeles = prendeles;
  IF vtetelek IS NULL THEN
    RETURN '';
  END IF;
  IF pfiztip = 'I' THEN
    SELECT f.fiscatpgep INTO vfiz FROM rendeles r JOIN fiztip f ON f.fiztip = r.fiztip
     WHERE r.rendeles = prendeles;
    SET vtetelek = CONCAT(vtetelek, 'F', COALESCE(NULLIF(vfiz, ''), 'P'), CHAR(9),
                          fn_pgepszam(IF(COALESCE(posszeg, 0) <> 0, posszeg, vosszeg)), CHAR(13), CHAR(10));
  END IF;
  RETURN CONCAT(vtetelek, 'Z', CHAR(13), CHAR(10));
END //

CREATE PROCEDURE sp_jota(IN prendeles INT, IN posszegzo CHAR(1))
READS SQL DATA
BEGIN
  IF posszegzo = 'I' THEN
    SELECT str FROM (
      SELECT pgepafa AS sorrend, CONCAT('2;', pgepafa, ';', fn_pgepszam(SUM(ROUND(db * ar, 0))), CHAR(13), CHAR(10)) AS str
        FROM vw_penztargep_tetel WHERE rendeles = prendeles GROUP BY pgepafa
      UNION ALL
      SELECT 1000000, CONCAT('9;', fn_pgepszam(SUM(ROUND(db * ar, 0))), CHAR(13), CHAR(10))
        FROM vw_penztargep_tetel WHERE rendeles = prendeles HAVING COUNT(*) > 0
    ) t ORDER BY sorrend;
  ELSE
    SELECT str FROM (
      SELECT sor AS sorrend, CONCAT('1;', nev, ';', fn_pgepszam(db), ';', fn_pgepszam(ar), ';', pgepafa, CHAR(13), CHAR(10)) AS str
        FROM vw_penztargep_tetel WHERE rendeles = prendeles
      UNION ALL
      SELECT 2000000, CONCAT('9;', fn_pgepszam(SUM(ROUND(db * ar, 0))), CHAR(13), CHAR(10))
        FROM vw_penztargep_tetel WHERE rendeles = prendeles HAVING COUNT(*) > 0
    ) t ORDER BY sorrend;
  END IF;
END //

-- The receipt numbers a fiscal printer gave for an order.
CREATE PROCEDURE sp_fiscat_kesz(IN prendeles INT, IN pnyugta VARCHAR(50), IN pnyugta2 VARCHAR(50))
MODIFIES SQL DATA
BEGIN
  INSERT INTO penztargep_nyugta (rendeles, tipus, nyugta, nyugta2) VALUES (prendeles, 'FISCAT', pnyugta, pnyugta2)
    ON DUPLICATE KEY UPDATE nyugta = VALUES(nyugta), nyugta2 = VALUES(nyugta2), rogzitve = CURRENT_TIMESTAMP;
END //

CREATE PROCEDURE sp_molsoft_kesz(IN prendeles INT, IN pnyugta VARCHAR(50))
MODIFIES SQL DATA
BEGIN
  INSERT INTO penztargep_nyugta (rendeles, tipus, nyugta) VALUES (prendeles, 'MOLSOFT', pnyugta)
    ON DUPLICATE KEY UPDATE nyugta = VALUES(nyugta), rogzitve = CURRENT_TIMESTAMP;
END //

-- The lines of a fiscal printer's receipt, the header repeated on each.
CREATE PROCEDURE sp_fiscatsuper(IN pbizonylat INT, IN pstorno INT)
READS SQL DATA
BEGIN
  SELECT IF(r.szamlazando = 'I', 'I', 'N') AS szamlazni, COALESCE(u.ugyfel_nev, '') AS ugyfel_nev,
         COALESCE(u.cim_irsz, '') AS szla_irsz, COALESCE(u.cim_varos, '') AS szla_varos,
         COALESCE(u.cim_cim, '') AS szla_cim, '' AS szla_kozterulet, COALESCE(u.cim_hazszam, '') AS szla_hazszam,
         '' AS adoszam, LEFT(t.teljes_nev, 50) AS cikkszam_nev, 'db' AS mert, t.afabetu, t.ar AS brutto, t.db,
         0 AS kedvezmeny, t.sormegj, COALESCE(r.megjegyzes, '') AS megjegyzes,
         COALESCE(NULLIF(f.fiscatpgep, ''), 'P') AS fiztip1, COALESCE(r.brutto, 0) AS fiztip1osszeg, '' AS fiztip2
    FROM rendeles r
    JOIN vw_penztargep_tetel t ON t.rendeles = r.rendeles
    LEFT JOIN ugyfel u ON u.ugyfel = r.ugyfel
    LEFT JOIN fiztip f ON f.fiztip = r.fiztip
   WHERE r.rendeles = pbizonylat
   ORDER BY t.sor;
END //

CREATE PROCEDURE sp_molsoft(IN pbizonylat INT, IN pstorno INT, IN peldob CHAR(1))
READS SQL DATA
BEGIN
  SELECT IF(COALESCE(pstorno, -1) > 0, 'VV', IF(r.szamlazando = 'I', 'SZ', 'NY')) AS Command,
         COALESCE(u.ugyfel_nev, '') AS customer_Name, COALESCE(u.cim_irsz, '') AS customer_ZipCode,
         COALESCE(u.cim_varos, '') AS customer_City, COALESCE(u.cim_cim, '') AS customer_StreetName,
         '' AS customer_StreetState, COALESCE(u.cim_hazszam, '') AS customer_HouseNumber, '' AS customer_TaxNumber,
         'N' AS ezkedvezmeny, '1' AS SellItem_ItemType, LEFT(t.teljes_nev, 50) AS SellItem_ItemName,
         COALESCE(t.cikkszam, '') AS SellItem_ItemNumber, fn_pgepszam(t.afakulcs) AS SellItem_VAT,
         '00' AS SellItem_VatCat, 'db' AS SellItem_UnitName, fn_pgepszam(t.ar) AS SellItem_UnitPrice,
         fn_pgepszam(t.db) AS SellItem_Quantity, fn_pgepszam(ROUND(t.db * t.ar, 0)) AS SellItem_TotalValue,
         t.sormegj AS SellItem_Comment, 0 AS discounts,
         COALESCE(NULLIF(f.molsoft, ''), '1') AS Payment_type, COALESCE(NULLIF(f.molsoft_nev, ''), 'Készpénz') AS Payment_name,
         COALESCE(r.brutto, 0) AS Payment_amount, 1 AS Payment_rate, COALESCE(r.brutto, 0) AS Payment_amountHome,
         '' AS Payment_type2, '' AS Payment_name2, 0 AS Payment_amount2, 1 AS Payment_rate2, 0 AS Payment_amountHome2,
         'HUF' AS vat, COALESCE(r.megjegyzes, '') AS comments, '' AS NAVCode, '' AS Original_Date,
         IF(COALESCE(pstorno, -1) > 0, CAST(pstorno AS CHAR), '') AS Original_DocNumber
    FROM rendeles r
    JOIN vw_penztargep_tetel t ON t.rendeles = r.rendeles
    LEFT JOIN ugyfel u ON u.ugyfel = r.ugyfel
    LEFT JOIN fiztip f ON f.fiztip = r.fiztip
   WHERE r.rendeles = pbizonylat
   ORDER BY t.sor;
END //

DELIMITER ;
