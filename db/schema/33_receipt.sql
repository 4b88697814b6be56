-- The customer receipt and the closing labels: what the receipt and label
-- printing of the programs read.

-- One row per closing label set of an order: every live line whose item
-- asks for labels (cikkszam.vanbix > 0). vanbix is the number of labels of
-- the line: the item's labels times its quantity (a part portion counts as
-- one), so every box of the line gets its label. dat_kiadva and ido_kiadva
-- are the hand-over time, or the order's own time while the order is not
-- handed over yet; lejarat, the use-by date, is the day after. extrasorszam
-- is left empty: the program fills in the disguised serial number it
-- computes once per print. The callers filter on rendeles and order by sor.
CREATE VIEW vw_bix AS
SELECT
  (SELECT MAX(t.tulajdonos) FROM tulajdonos t) AS tulajdonos,
  s.cikkszam_nev,
  u.ugyfel_nev,
  IF(r.dat_kiadva IS NULL, r.datum, r.dat_kiadva) AS dat_kiadva,
  IF(r.dat_kiadva IS NULL, r.ido, r.ido_kiadva) AS ido_kiadva,
  CAST(i.vanbix * CEILING(GREATEST(COALESCE(s.db, 0), 1)) AS SIGNED) AS vanbix,
  r.rendeles,
  CAST('' AS CHAR(10)) AS extrasorszam,
  COALESCE(r.dat_kiadva, r.datum) + INTERVAL 1 DAY AS lejarat,
  r.ssz,
  s.sor
FROM rendeles_sor s
  JOIN rendeles r ON (r.rendeles = s.rendeles)
  JOIN cikkszam i ON (i.cikkszam = s.cikkszam)
  LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
WHERE s.storno = 'N'
  AND i.vanbix > 0;

DELIMITER //

-- The rows of an order's customer receipt: one row per live line in line
-- order, the order's header repeated on every row; no row for an unknown
-- order or one without live lines. futar is the courier's name; the address
-- columns and cimstr come from the order's cimek row when rendeles.cimek > 0,
-- else from the customer; fizetvestr says "Előre fizetve" for a payment type
-- that counts as paid in advance (fiztip.fizetve = 'I'). Per line: ear the
-- unit price, osszar = db * ear, dobozdb = boxes of the item * db. Totals: ar
-- is the value of the live lines (without the delivery fee, which kiszdij
-- holds), brutto the gross total of the order, foodpanda the platform fee,
-- egyenleg the customer's balance (positive: the customer owes), hosszuszoveg
-- the long text of the settings. extrasorszam is left empty: the program
-- computes the disguised serial number once per print.
CREATE PROCEDURE sp_nyomblokk(IN prendeles INT)
BEGIN
  SELECT
    r.rendeles, r.ssz, r.datum, r.ido, r.dat_kiadni, r.ido_kiadni, r.dat_kiadva, r.ido_kiadva,
    fu.futar_nev AS futar,
    u.ugyfel_nev,
    IF(c.cimek IS NULL, u.cim_irsz, c.cim_irsz) AS cim_irsz,
    IF(c.cimek IS NULL, u.cim_varos, c.cim_varos) AS cim_varos,
    IF(c.cimek IS NULL, u.cim_kerulet, c.cim_kerulet) AS cim_kerulet,
    IF(c.cimek IS NULL, u.cim_cim, c.cim_cim) AS cim_cim,
    IF(c.cimek IS NULL, u.cim_hazszam, c.cim_hazszam) AS cim_hazszam,
    IF(c.cimek IS NULL, u.cim_ajto, c.cim_ajto) AS cim_ajto,
    IF(c.cimek IS NULL,
       fn_cimstr(u.cim_irsz, u.cim_varos, u.cim_cim, u.cim_hazszam, u.cim_ajto),
       fn_cimstr(c.cim_irsz, c.cim_varos, c.cim_cim, c.cim_hazszam, c.cim_ajto)) AS cimstr,
    IF(c.cimek IS NULL, u.csengonev, c.csengonev) AS csengonev,
    u.cegnev,
    u.telefon,
    COALESCE(r.kedvezmeny, 0) AS kedvezmeny,
    r.megjegyzes,
    r.forras,
    f.fiztip_nev,
    IF(f.fizetve = 'I', 'Előre fizetve', '') AS fizetvestr,
    s.sor,
    s.cikkszam,
    s.cikkszam_nev,
    i.cikkszam_nev2,
    s.extra,
    COALESCE(s.db, 0) AS db,
    COALESCE(s.ar, 0) AS ear,
    ROUND(COALESCE(s.db, 0) * COALESCE(s.ar, 0), 2) AS osszar,
    (SELECT COALESCE(SUM(ROUND(COALESCE(l.db, 0) * COALESCE(l.ar, 0), 2)), 0)
       FROM rendeles_sor l
      WHERE l.rendeles = r.rendeles AND l.storno = 'N') AS ar,
    COALESCE(r.kiszdij, 0) AS kiszdij,
    COALESCE(r.brutto, 0) AS brutto,
    COALESCE(r.foodpanda, 0) AS foodpanda,
    COALESCE(u.egyenleg, 0) AS egyenleg,
    (SELECT MAX(b.hosszuszoveg) FROM beallit b) AS hosszuszoveg,
    COALESCE(i.dobozszam, 0) * COALESCE(s.db, 0) AS dobozdb,
    CAST('' AS CHAR(10)) AS extrasorszam
  FROM rendeles r
    JOIN rendeles_sor s ON (s.rendeles = r.rendeles AND s.storno = 'N')
    LEFT JOIN cikkszam i ON (i.cikkszam = s.cikkszam)
    LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
    LEFT JOIN cimek c ON (c.cimek = r.cimek AND r.cimek > 0)
    LEFT JOIN fiztip f ON (f.fiztip = r.fiztip)
    LEFT JOIN futar fu ON (fu.futar = r.futar)
  WHERE r.rendeles = prendeles
  ORDER BY s.sor;
END //

DELIMITER ;
