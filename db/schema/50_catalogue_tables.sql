-- The catalogue's code tables, views and procedures: units, NTAK code lists,
-- letter texts, recipes, the category order, the price list and the cost
-- calculation.

-- Web menu state of an item: 1 new, 2 changed since, 3 deleted. The database
-- moves it (see tr_cikkszam_statusz); the web shop interface only reads it.
ALTER TABLE cikkszam ADD COLUMN IF NOT EXISTS statusz INT NOT NULL DEFAULT 1;
CREATE INDEX IF NOT EXISTS cikkszam_statusz ON cikkszam (statusz);

DELIMITER //

CREATE TRIGGER tr_cikkszam_statusz BEFORE UPDATE ON cikkszam FOR EACH ROW
BEGIN
  IF NEW.torolve = 'I' THEN
    SET NEW.statusz = 3;
  ELSEIF OLD.torolve = 'I' THEN
    SET NEW.statusz = 1;
  ELSEIF NEW.statusz = OLD.statusz AND OLD.statusz <> 1
     AND (NOT (NEW.cikkszam_nev <=> OLD.cikkszam_nev) OR NOT (NEW.ar <=> OLD.ar)
          OR NOT (NEW.szoveg <=> OLD.szoveg) OR NOT (NEW.cikkat <=> OLD.cikkat)
          OR NOT (NEW.web <=> OLD.web) OR NOT (NEW.aktiv <=> OLD.aktiv)) THEN
    SET NEW.statusz = 2;
  END IF;
END //

DELIMITER ;

-- Units of measure; the item editor offers the live ones.
CREATE TABLE IF NOT EXISTS mert (
  mert INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  mert_nev VARCHAR(25) NULL,
  torolve CHAR(1) NOT NULL DEFAULT 'N'
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT IGNORE INTO mert (mert, mert_nev) VALUES
  (1, 'db'),
  (2, 'adag'),
  (3, 'kg'),
  (4, 'liter');

-- NTAK units (mennyiségi egységek); read-only in the programs. An item stores
-- the name, a category the key.
CREATE TABLE IF NOT EXISTS ntak_mert (
  ntak_mert INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ntak_mert_nev VARCHAR(15) NOT NULL,
  UNIQUE KEY ntak_mert_nev (ntak_mert_nev)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT IGNORE INTO ntak_mert (ntak_mert, ntak_mert_nev) VALUES
  (1, 'DARAB'),
  (2, 'LITER'),
  (3, 'KILOGRAMM'),
  (4, 'EGYSEG');

-- NTAK item categories: the main category and the subcategory of the
-- official list, sent as "MAIN;SUB". Read-only in the programs; 24 (main
-- course) is the default of an item without a category.
CREATE TABLE IF NOT EXISTS ntak_kat (
  ntak_kat INT NOT NULL PRIMARY KEY,
  ntak_kat_nev VARCHAR(75) NOT NULL,
  ntak_kat_kod VARCHAR(75) NOT NULL,
  KEY ntak_kat_nev (ntak_kat_nev)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT IGNORE INTO ntak_kat (ntak_kat, ntak_kat_nev, ntak_kat_kod) VALUES
  (1, 'Alkoholmentes ital helyben készített - Limonádé, szörp, frissen facsart', 'HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL;LIMONADE_SZORP_FACSART'),
  (2, 'Alkoholmentes ital helyben készített - Alkoholmentes koktél', 'HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL;ALKOHOLMENTES_KOKTEL'),
  (3, 'Alkoholmentes ital helyben készített - Tea, forró csokoládé', 'HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL;TEA_FORRO_CSOKOLADE'),
  (4, 'Alkoholmentes ital helyben készített - Kávé', 'HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL;KAVE'),
  (5, 'Alkoholmentes ital helyben készített - Italcsomag', 'HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL;ITALCSOMAG'),
  (6, 'Alkoholmentes ital nem helyben készített - Víz', 'NEM_HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL;VIZ'),
  (7, 'Alkoholmentes ital nem helyben készített - Üdítő', 'NEM_HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL;UDITO'),
  (8, 'Alkoholmentes ital nem helyben készített - Gyümölcslé', 'NEM_HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL;GYUMOLCSLE'),
  (9, 'Alkoholmentes ital nem helyben készített - Energiaital', 'NEM_HELYBEN_KESZITETT_ALKOHOLMENTES_ITAL;ENERGIAITAL'),
  (10, 'Alkoholos ital - Koktél', 'ALKOHOLOS_ITAL;KOKTEL'),
  (11, 'Alkoholos ital - Likőr', 'ALKOHOLOS_ITAL;LIKOR'),
  (12, 'Alkoholos ital - Párlat', 'ALKOHOLOS_ITAL;PARLAT'),
  (13, 'Alkoholos ital - Sör', 'ALKOHOLOS_ITAL;SOR'),
  (14, 'Alkoholos ital - Bor', 'ALKOHOLOS_ITAL;BOR'),
  (15, 'Alkoholos ital - Pezsgő', 'ALKOHOLOS_ITAL;PEZSGO'),
  (16, 'Alkoholos ital - Italcsomag', 'ALKOHOLOS_ITAL;ITALCSOMAG'),
  (17, 'Étel - Reggeli', 'ETEL;REGGELI'),
  (18, 'Étel - Szendvics', 'ETEL;SZENDVICS'),
  (19, 'Étel - Előétel', 'ETEL;ELOETEL'),
  (20, 'Étel - Leves', 'ETEL;LEVES'),
  (21, 'Étel - Köret', 'ETEL;KORET'),
  (22, 'Étel - Savanyúság, saláta', 'ETEL;SAVANYUSAG_SALATA'),
  (23, 'Étel - Desszert', 'ETEL;DESSZERT'),
  (24, 'Étel - Főétel', 'ETEL;FOETEL'),
  (25, 'Étel - Péksütemény', 'ETEL;PEKSUTEMENY'),
  (26, 'Étel - Snack', 'ETEL;SNACK'),
  (27, 'Étel - Kóstoló', 'ETEL;KOSTOLO'),
  (28, 'Étel - Ételcsomag', 'ETEL;ETELCSOMAG'),
  (29, 'Étel - Egyéb', 'ETEL;EGYEB'),
  (30, 'Egyéb - Szervizdíj', 'EGYEB;SZERVIZDIJ'),
  (31, 'Egyéb - Borravaló', 'EGYEB;BORRAVALO'),
  (32, 'Egyéb - Kiszállítási díj', 'EGYEB;KISZALLITASI_DIJ'),
  (33, 'Egyéb - Környezetbarát csomagolás', 'EGYEB;KORNYEZETBARAT_CSOMAGOLAS'),
  (34, 'Egyéb - Műanyag csomagolás', 'EGYEB;MUANYAG_CSOMAGOLAS'),
  (35, 'Egyéb - Kedvezmény', 'EGYEB;KEDVEZMENY'),
  (36, 'Egyéb - Nem vendéglátás', 'EGYEB;NEM_VENDEGLATAS'),
  (37, 'Egyéb - Egyéb', 'EGYEB;EGYEB');

-- The items a new item takes its defaults from point at these codes.
UPDATE cikkszam c JOIN ntak_kat k ON k.ntak_kat = c.ntak_kat
SET c.ntak_kat_kod = k.ntak_kat_kod
WHERE c.ntak_kat_kod IS NULL OR c.ntak_kat_kod = '';

-- Letter texts (e-mail bodies) the restaurant keeps for its customers.
CREATE TABLE IF NOT EXISTS levelszoveg (
  levelszoveg INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  levelszoveg_nev VARCHAR(50) NOT NULL DEFAULT '',
  targysor VARCHAR(50) NULL,
  szoveg MEDIUMTEXT NULL,
  ezhtml CHAR(1) NOT NULL DEFAULT 'N',
  torolve CHAR(1) NOT NULL DEFAULT 'N',
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  KEY levelszoveg_nev (levelszoveg_nev)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Stock items, when the inventory has not made them yet: the recipe and the
-- "item is its own stock item" procedure need them.
CREATE TABLE IF NOT EXISTS gyujto (
  gyujto INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  gyujto_kod VARCHAR(15) NOT NULL DEFAULT '',
  gyujto_nev VARCHAR(42) NOT NULL DEFAULT '',
  kategoria INT NULL,
  mert INT NULL,
  afakulcs DECIMAL(5,2) NULL DEFAULT 0,
  db DECIMAL(14,3) NOT NULL DEFAULT 0,
  kelldb CHAR(1) NOT NULL DEFAULT 'I',
  ar DECIMAL(14,2) NULL,
  minkeszlet DECIMAL(14,3) NULL DEFAULT 1,
  szavatossag VARCHAR(25) NULL,
  torolve CHAR(1) NOT NULL DEFAULT 'N',
  rogzitve DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  KEY gyujto_kod (gyujto_kod),
  KEY gyujto_nev (gyujto_nev)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Recipe: stock item units per one unit of the item, one row per pair.
CREATE TABLE IF NOT EXISTS cikkgyujto (
  cikkazon INT NOT NULL,
  gyujto INT NOT NULL,
  db DECIMAL(14,3) NOT NULL DEFAULT 0,
  PRIMARY KEY (cikkazon, gyujto),
  KEY cikkgyujto_gyujto (gyujto)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE INDEX IF NOT EXISTS cikkat_sorrend ON cikkat (sorrend);
CREATE INDEX IF NOT EXISTS cikkszam_afakulcs ON cikkszam (afakulcs);

-- The category list: the live categories, the shown columns first.
CREATE OR REPLACE VIEW vw_cikkat AS
SELECT c.sorrend, c.cikkat_nev, c.vankedvdb, c.kedvdb, c.kedvszaz, c.cikkat, c.cikkat_nev2, c.web,
       c.rogzitve, c.torolve
FROM cikkat c
WHERE c.torolve = 'N';

-- What a new item of a category inherits.
CREATE OR REPLACE VIEW vw_cikkat_set AS
SELECT c.cikkat, c.mert, c.besorolas, c.afakod, c.afakod2, c.ntak_kat,
       COALESCE(a1.afakulcs, 0) AS afakulcs, COALESCE(a2.afakulcs, 0) AS afakulcs2,
       a1.pgepafa AS pgepafa, a2.pgepafa AS pgepafa2,
       COALESCE(m.ntak_mert_nev, 'DARAB') AS ntak_mert_nev
FROM cikkat c
LEFT JOIN afakod a1 ON a1.afakod = c.afakod
LEFT JOIN afakod a2 ON a2.afakod = c.afakod2
LEFT JOIN ntak_mert m ON m.ntak_mert = c.ntak_mert;

DELIMITER //

-- Swaps the category's position with its upper (pirany -1) or lower (1) live
-- neighbour. The live categories are first numbered 1..n in their current
-- order, so equal positions cannot block the move. At either end nothing
-- moves.
CREATE PROCEDURE sp_cikkatsorrendcsere(IN pcikkat INT, IN pirany INT)
BEGIN
  DECLARE v_sorrend INT DEFAULT NULL;
  DECLARE v_szomszed INT DEFAULT NULL;
  DECLARE v_szomszed_sorrend INT DEFAULT NULL;
  -- its own transaction unless the caller runs one
  DECLARE v_sajat INT DEFAULT 0;
  IF @@in_transaction = 0 THEN
    SET v_sajat = 1;
    START TRANSACTION;
  END IF;
  SET @ravio_sorszam := 0;
  UPDATE cikkat SET sorrend = (@ravio_sorszam := @ravio_sorszam + 1)
  WHERE torolve = 'N'
  ORDER BY sorrend, cikkat_nev, cikkat;
  SELECT sorrend INTO v_sorrend FROM cikkat WHERE cikkat = pcikkat AND torolve = 'N';
  IF v_sorrend IS NOT NULL AND pirany <> 0 THEN
    IF pirany < 0 THEN
      SELECT cikkat, sorrend INTO v_szomszed, v_szomszed_sorrend FROM cikkat
      WHERE torolve = 'N' AND sorrend < v_sorrend ORDER BY sorrend DESC LIMIT 1;
    ELSE
      SELECT cikkat, sorrend INTO v_szomszed, v_szomszed_sorrend FROM cikkat
      WHERE torolve = 'N' AND sorrend > v_sorrend ORDER BY sorrend LIMIT 1;
    END IF;
    IF v_szomszed IS NOT NULL THEN
      UPDATE cikkat SET sorrend = v_szomszed_sorrend WHERE cikkat = pcikkat;
      UPDATE cikkat SET sorrend = v_sorrend WHERE cikkat = v_szomszed;
    END IF;
  END IF;
  IF v_sajat = 1 THEN
    COMMIT;
  END IF;
END //

-- Makes the item its own stock item (bottled drinks and the like): a stock
-- item with the item's code, name, unit and rate, and a recipe row of one unit.
CREATE PROCEDURE sp_cikkszam2gyujto(IN pcikkazon INT)
BEGIN
  DECLARE v_gyujto INT DEFAULT NULL;
  DECLARE v_kod VARCHAR(15) DEFAULT NULL;
  DECLARE v_sajat INT DEFAULT 0;
  SELECT cikkszam INTO v_kod FROM cikkszam WHERE cikkazon = pcikkazon;
  IF v_kod IS NOT NULL THEN
    IF @@in_transaction = 0 THEN
      SET v_sajat = 1;
      START TRANSACTION;
    END IF;
    SELECT MIN(gyujto) INTO v_gyujto FROM gyujto WHERE gyujto_kod = v_kod AND torolve = 'N';
    IF v_gyujto IS NULL THEN
      INSERT INTO gyujto (gyujto_kod, gyujto_nev, kategoria, mert, afakulcs, kelldb, minkeszlet, torolve)
      SELECT c.cikkszam, c.cikkszam_nev, (SELECT MAX(defkategoria) FROM beallit), c.mert, c.afakulcs, 'I', 1, 'N'
      FROM cikkszam c WHERE c.cikkazon = pcikkazon;
      SET v_gyujto = LAST_INSERT_ID();
    END IF;
    INSERT IGNORE INTO cikkgyujto (cikkazon, gyujto, db) VALUES (pcikkazon, v_gyujto, 1);
    IF v_sajat = 1 THEN
      COMMIT;
    END IF;
  END IF;
END //

-- Rows of the printed price list: the live items by category.
CREATE PROCEDURE sp_arlista()
BEGIN
  SELECT i.cikkszam, i.cikkszam_nev, i.ar, COALESCE(k.cikkat_nev, '') AS cikkat_nev
  FROM cikkszam i
  LEFT JOIN cikkat k ON k.cikkat = i.cikkat
  WHERE i.torolve = 'N' AND i.aktiv = 'I'
  ORDER BY k.sorrend, k.cikkat_nev, i.cikkszam;
END //

-- Cost calculation: each live item's price against the cost of its recipe
-- at the stock items' unit prices; arres is the margin in percent of the
-- price (null without a cost or a price).
CREATE PROCEDURE sp_bekerules()
BEGIN
  SELECT COALESCE(k.cikkat_nev, '') AS kategoria, i.cikkszam, i.cikkszam_nev, i.ar,
         ROUND(COALESCE(r.bekerules, 0), 2) AS bekerules,
         CASE WHEN COALESCE(r.bekerules, 0) > 0 AND i.ar > 0
              THEN ROUND((i.ar - r.bekerules) * 100 / i.ar, 1) END AS arres
  FROM cikkszam i
  LEFT JOIN cikkat k ON k.cikkat = i.cikkat
  LEFT JOIN (SELECT cg.cikkazon, SUM(cg.db * COALESCE(g.ar, 0)) AS bekerules
             FROM cikkgyujto cg JOIN gyujto g ON g.gyujto = cg.gyujto
             GROUP BY cg.cikkazon) r ON r.cikkazon = i.cikkazon
  WHERE i.torolve = 'N'
  ORDER BY k.sorrend, k.cikkat_nev, i.cikkszam_nev;
END //

DELIMITER ;
