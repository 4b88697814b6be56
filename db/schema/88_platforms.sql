-- Online platforms: the menu of the Falatozz portal, the stored data
-- exports, the FoodPanda summary and the content of the restaurant's web
-- shop (start page banners and fixed texts).

-- Stored export definitions: a SELECT statement and the file format. The
-- field lists, parameters, chart settings and the two flags ezgrafikon and
-- kelvora are kept for other tools that read the definitions. kodlap: the
-- code page of the written text ('windows-1250' or 'UTF-8').
CREATE TABLE csvexp (
  csvexp INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  csvexp_nev VARCHAR(50) NOT NULL DEFAULT '',
  kategoria VARCHAR(45) NULL,
  szoveg_sql TEXT NULL,
  file_local VARCHAR(100) NULL,
  hatarolo INT NOT NULL DEFAULT 0,
  szovegjelolo INT NOT NULL DEFAULT 0,
  kodlap VARCHAR(20) NOT NULL DEFAULT 'windows-1250',
  ftp_kell CHAR(1) NOT NULL DEFAULT 'N',
  host_ftp VARCHAR(100) NULL,
  file_ftp VARCHAR(100) NULL,
  ftp_user VARCHAR(50) NULL,
  ftp_jelszo VARCHAR(50) NULL,
  mezonevek VARCHAR(100) NULL,
  mezocimkek VARCHAR(100) NULL,
  csopmezok VARCHAR(100) NULL,
  summezok VARCHAR(100) NULL,
  parameterek VARCHAR(50) NULL,
  grafikonparam VARCHAR(100) NULL,
  keresmezok VARCHAR(100) NULL,
  ezgrafikon CHAR(1) NOT NULL DEFAULT 'N',
  kelvora CHAR(1) NOT NULL DEFAULT 'N',
  KEY csvexp_nev (csvexp_nev),
  KEY csvexp_kategoria (kategoria)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Banners of the web shop's start page; hatterkep and kiskep are the file
-- names of the pictures in the picture folder.
CREATE TABLE banner (
  banner INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  banner_nev VARCHAR(100) NULL,
  szoveg TEXT NULL,
  link VARCHAR(100) NULL,
  hatterkep VARCHAR(100) NULL,
  kiskep VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- The banner list: every column of banner plus szovegstr, the text cut to
-- 50 characters for the grid.
CREATE VIEW vw_banner AS
SELECT b.banner, b.banner_nev, b.szoveg, b.link, b.hatterkep, b.kiskep,
       CAST(LEFT(COALESCE(b.szoveg, ''), 50) AS CHAR(50)) AS szovegstr
FROM banner b;

-- Fixed texts of the web shop (pages, footer menu items), found by kulcs.
CREATE TABLE web_szoveg (
  web_szoveg INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kulcs VARCHAR(25) NOT NULL,
  cim VARCHAR(100) NULL,
  szoveg TEXT NULL,
  ezhtml CHAR(1) NOT NULL DEFAULT 'N',
  ezfooter CHAR(1) NOT NULL DEFAULT 'N',
  KEY web_szoveg_kulcs (kulcs)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

DELIMITER //

-- The new web items of the menu (live, web 'I', statusz 1), one row per
-- item category in the category order: currency 'HUF', primary_language
-- 'hu', the category's name and description, and cikkjson, the JSON array
-- of the category's new items ({"external_id", "name", "description",
-- "price"}), valid JSON whatever the names hold.
CREATE PROCEDURE sp_falatozz_cikktorzs_uj()
BEGIN
  -- a category's items may be many: GROUP_CONCAT must not cut the array
  SET SESSION group_concat_max_len = 16777216;
  SELECT CAST('HUF' AS CHAR(3)) AS currency,
         CAST('hu' AS CHAR(2)) AS primary_language,
         CAST(COALESCE(k.cikkat_nev, '') AS CHAR(50)) AS categories_name,
         COALESCE(k.leiras, '') AS categories_description,
         CONCAT('[', GROUP_CONCAT(
           JSON_OBJECT('external_id', c.cikkszam,
                       'name', JSON_ARRAY(JSON_OBJECT('lang', 'hu', 'value', c.cikkszam_nev)),
                       'description', JSON_ARRAY(JSON_OBJECT('lang', 'hu', 'value', COALESCE(c.szoveg, ''))),
                       'price', CAST(COALESCE(c.ar, 0) AS DOUBLE))
           ORDER BY c.cikkszam SEPARATOR ','), ']') AS cikkjson
  FROM cikkszam c
    LEFT JOIN cikkat k ON (k.cikkat = c.cikkat)
  WHERE c.torolve = 'N' AND c.statusz = 1 AND c.web = 'I'
  GROUP BY c.cikkat, k.cikkat_nev, k.leiras, k.sorrend
  ORDER BY k.sorrend, k.cikkat_nev;
END //

-- The changed web items (live, web 'I', statusz 2): one row whose cikkjson
-- is a JSON document {"items": [...]} of the items ({"external_id",
-- "name", "price", "available"}); no row when nothing changed.
CREATE PROCEDURE sp_falatozz_cikktorzs_modosit()
BEGIN
  SET SESSION group_concat_max_len = 16777216;
  SELECT JSON_OBJECT('items', JSON_EXTRACT(CONCAT('[', GROUP_CONCAT(
           JSON_OBJECT('external_id', c.cikkszam,
                       'name', JSON_ARRAY(JSON_OBJECT('lang', 'hu', 'value', c.cikkszam_nev)),
                       'price', CAST(COALESCE(c.ar, 0) AS DOUBLE),
                       'available', IF(c.aktiv = 'I', TRUE, FALSE))
           ORDER BY c.cikkszam SEPARATOR ','), ']'), '$')) AS cikkjson
  FROM cikkszam c
  WHERE c.torolve = 'N' AND c.statusz = 2 AND c.web = 'I'
  HAVING COUNT(*) > 0;
END //

-- The FoodPanda summary of a period (dates pd1 to pd2, both included): the
-- live orders of those days (datum) that carry a FoodPanda fee, in recording order,
-- with rendeles, ugyfel_nev, rogz, ar (order value) and foodpanda (fee).
CREATE PROCEDURE sp_foodpanda(IN pd1 DATE, IN pd2 DATE)
BEGIN
  SELECT r.rendeles, COALESCE(u.ugyfel_nev, '') AS ugyfel_nev, r.rogzitve AS rogz,
         COALESCE(r.ar, 0) AS ar, COALESCE(r.foodpanda, 0) AS foodpanda
  FROM rendeles r
    LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
  WHERE r.datum BETWEEN pd1 AND pd2
    AND r.storno = 'N' AND COALESCE(r.foodpanda, 0) <> 0
  ORDER BY r.rogzitve, r.rendeles;
END //

DELIMITER ;
