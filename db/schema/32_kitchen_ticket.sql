-- Kitchen tickets on 60 mm paper. The printing program reads one order and
-- one printer at a time:
--   SELECT * FROM vw_konyhablokk1 (or vw_konyhablokk2)
--    WHERE rendeles = ? AND (nyomtato = ? OR nyomtato2 = ? OR nyomtato3 = ? OR nyomtato4 = ?)
-- The disguised serial number is not made here: the program draws it once
-- per print, so every ticket of one print shows the same number.

-- One row per live order line (rendeles_sor.storno = 'N') whose item
-- exists, with the order's header columns the ticket shows, the item's four
-- printer numbers, the category name as tipus, dobozdb = boxes of the line
-- (dobozszam x db, 0 without a box count) and nemkell: the components the
-- customer asked to leave out, one "- name" line each, by name, NULL when
-- there is none. The callers order by rendeles, sor.
CREATE VIEW vw_konyhablokk2 AS
SELECT
  r.rendeles, r.datum, r.dat_kiadni, r.ido, r.ido_kiadni,
  c.cikkszam, s.cikkszam_nev, ca.cikkat_nev AS tipus, s.extra,
  r.megjegyzes, r.ssz, r.pld, r.storno,
  c.nyomtato, c.nyomtato2, c.nyomtato3, c.nyomtato4,
  COALESCE(c.dobozszam, 0) * s.db AS dobozdb,
  s.sor, s.db,
  (SELECT TRIM(TRAILING CHAR(10) FROM
             GROUP_CONCAT(CONCAT('- ', k.komponens_nev, CHAR(10)) ORDER BY k.komponens_nev SEPARATOR ''))
     FROM rendeles_sor_komponens rk
     JOIN komponens k ON (k.komponens = rk.komponens)
    WHERE rk.rendeles = s.rendeles AND rk.sor = s.sor AND rk.kell = 'N') AS nemkell
FROM rendeles r
  JOIN rendeles_sor s ON (s.rendeles = r.rendeles)
  JOIN cikkszam c ON (c.cikkszam = s.cikkszam)
  LEFT JOIN cikkat ca ON (ca.cikkat = c.cikkat)
WHERE s.storno = 'N';

-- The same lines merged: one row per item, extra text and set of left-out
-- components of an order (lines that differ in what to leave out stay
-- apart, so the kitchen never loses such a wish), with db and dobozdb
-- summed and sor the highest line number. The callers order by tipus,
-- cikkszam.
CREATE VIEW vw_konyhablokk1 AS
SELECT
  rendeles, datum, dat_kiadni, ido, ido_kiadni,
  cikkszam, cikkszam_nev, tipus, extra,
  megjegyzes, ssz, pld, storno,
  nyomtato, nyomtato2, nyomtato3, nyomtato4,
  SUM(dobozdb) AS dobozdb,
  MAX(sor) AS sor,
  SUM(db) AS db,
  nemkell
FROM vw_konyhablokk2
GROUP BY rendeles, datum, dat_kiadni, ido, ido_kiadni,
         cikkszam, cikkszam_nev, tipus, extra,
         megjegyzes, ssz, pld, storno,
         nyomtato, nyomtato2, nyomtato3, nyomtato4, nemkell;
