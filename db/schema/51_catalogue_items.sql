-- What the item editor and the price list need besides the item tables:
-- the code tables an item points to, the stock items a recipe is made of,
-- the category defaults of a new item and the item copy. The code tables
-- may already have been made by the code-table schema; then they stay.

-- Units of measure (soft-deleted code table).
CREATE TABLE IF NOT EXISTS mert (
  mert INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  mert_nev VARCHAR(50) NULL,
  torolve CHAR(1) NOT NULL DEFAULT 'N'
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- NTAK categories, read-only in the programs.
CREATE TABLE IF NOT EXISTS ntak_kat (
  ntak_kat INT NOT NULL PRIMARY KEY,
  ntak_kat_nev VARCHAR(75) NULL,
  ntak_kat_kod VARCHAR(75) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- NTAK units; an item stores the unit's name, a category its key.
CREATE TABLE IF NOT EXISTS ntak_mert (
  ntak_mert INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ntak_mert_nev VARCHAR(15) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Stock items (raw materials) and the recipes of the items.
CREATE TABLE IF NOT EXISTS gyujto (
  gyujto INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  gyujto_kod VARCHAR(15) NOT NULL DEFAULT '',
  gyujto_nev VARCHAR(42) NOT NULL DEFAULT '',
  kategoria INT NULL,
  mert INT NULL,
  szavatossag INT NULL,
  ar DECIMAL(14,2) NULL DEFAULT 0,
  kelldb CHAR(1) NOT NULL DEFAULT 'I',
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  torolve CHAR(1) NOT NULL DEFAULT 'N',
  KEY gyujto_kod (gyujto_kod)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE IF NOT EXISTS cikkgyujto (
  cikkazon INT NOT NULL,
  gyujto INT NOT NULL,
  db DECIMAL(14,3) NOT NULL DEFAULT 0,
  PRIMARY KEY (cikkazon, gyujto),
  KEY cikkgyujto_gyujto (gyujto)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- What a new item takes from its category: the category's own keys, the
-- rates and register groups of its two VAT codes, the name of its NTAK unit.
CREATE VIEW IF NOT EXISTS vw_cikkat_set AS
SELECT c.cikkat, c.mert, c.besorolas, c.afakod, c.afakod2, c.ntak_kat,
       a1.afakulcs AS afakulcs, a2.afakulcs AS afakulcs2,
       a1.pgepafa AS pgepafa, a2.pgepafa AS pgepafa2,
       n.ntak_mert_nev
FROM cikkat c
  LEFT JOIN afakod a1 ON (a1.afakod = c.afakod)
  LEFT JOIN afakod a2 ON (a2.afakod = c.afakod2)
  LEFT JOIN ntak_mert n ON (n.ntak_mert = c.ntak_mert);

DELIMITER //

-- The item as its own stock item (bottled drinks and the like): a stock
-- item with the item's code, name and unit, and a recipe of one piece of it.
CREATE PROCEDURE IF NOT EXISTS sp_cikkszam2gyujto(IN pcikkazon INT)
BEGIN
  DECLARE vgyujto INT;
  INSERT INTO gyujto (gyujto_kod, gyujto_nev, mert)
  SELECT cikkszam, cikkszam_nev, mert FROM cikkszam WHERE cikkazon = pcikkazon;
  IF ROW_COUNT() > 0 THEN
    SET vgyujto = LAST_INSERT_ID();
    INSERT INTO cikkgyujto (cikkazon, gyujto, db) VALUES (pcikkazon, vgyujto, 1)
      ON DUPLICATE KEY UPDATE db = 1;
  END IF;
END //

-- A new item copied from another one under a new code, with the other's
-- recipe, garnishes, components and frequent remarks; the copy gets the
-- next id. All or nothing.
CREATE PROCEDURE sp_ujcikkmasikbol(IN pcikkazon INT, IN pcikkszam VARCHAR(15))
BEGIN
  DECLARE vuj INT;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  SELECT COALESCE(MAX(cikkazon), 0) + 1 INTO vuj FROM cikkszam FOR UPDATE;
  DROP TEMPORARY TABLE IF EXISTS tmp_cikkmasol;
  CREATE TEMPORARY TABLE tmp_cikkmasol AS
    SELECT * FROM cikkszam WHERE cikkazon = pcikkazon AND torolve = 'N';
  IF (SELECT COUNT(*) FROM tmp_cikkmasol) = 0 THEN
    DROP TEMPORARY TABLE tmp_cikkmasol;
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A másolandó tétel nem található.';
  END IF;
  UPDATE tmp_cikkmasol SET cikkazon = vuj, cikkszam = UPPER(pcikkszam), rogzitve = NOW();
  INSERT INTO cikkszam SELECT * FROM tmp_cikkmasol;
  DROP TEMPORARY TABLE tmp_cikkmasol;
  INSERT INTO cikkgyujto (cikkazon, gyujto, db)
    SELECT vuj, gyujto, db FROM cikkgyujto WHERE cikkazon = pcikkazon;
  INSERT INTO cikkszam_koret (cikkazon, cikkszam, koret_cikkazon, koret_cikkszam)
    SELECT vuj, UPPER(pcikkszam), koret_cikkazon, koret_cikkszam FROM cikkszam_koret WHERE cikkazon = pcikkazon;
  INSERT INTO cikkszam_komponens (cikkszam, komponens)
    SELECT UPPER(pcikkszam), k.komponens FROM cikkszam_komponens k
      JOIN cikkszam c ON (c.cikkszam = k.cikkszam) WHERE c.cikkazon = pcikkazon;
  INSERT INTO cikkszam_megjegyzes (cikkazon, megjegyzes)
    SELECT vuj, megjegyzes FROM cikkszam_megjegyzes WHERE cikkazon = pcikkazon;
  COMMIT;
END //

-- The printed price list: the live orderable items by category.
CREATE PROCEDURE IF NOT EXISTS sp_arlista()
BEGIN
  SELECT c.cikkszam, c.cikkszam_nev, c.ar, COALESCE(k.cikkat_nev, '') AS cikkat_nev
    FROM cikkszam c
      LEFT JOIN cikkat k ON (k.cikkat = c.cikkat)
   WHERE c.torolve = 'N' AND c.aktiv = 'I'
   ORDER BY k.sorrend, k.cikkat_nev, c.cikkszam;
END //

-- The cost of the live items from their recipes at the stock items' unit
-- prices, and the margin in percent of the price (none without a price).
CREATE PROCEDURE IF NOT EXISTS sp_bekerules()
BEGIN
  SELECT COALESCE(k.cikkat_nev, '') AS kategoria, c.cikkazon, c.cikkszam, c.cikkszam_nev, c.ar,
         COALESCE(SUM(cg.db * g.ar), 0) AS bekerules,
         CASE WHEN c.ar > 0 THEN ROUND((c.ar - COALESCE(SUM(cg.db * g.ar), 0)) / c.ar * 100, 1) END AS arres
    FROM cikkszam c
      LEFT JOIN cikkat k ON (k.cikkat = c.cikkat)
      LEFT JOIN cikkgyujto cg ON (cg.cikkazon = c.cikkazon)
      LEFT JOIN gyujto g ON (g.gyujto = cg.gyujto)
   WHERE c.torolve = 'N'
   GROUP BY c.cikkazon
   ORDER BY k.sorrend, kategoria, c.cikkszam_nev;
END //

DELIMITER ;
