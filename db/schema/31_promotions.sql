-- Promotions and loyalty: happy hours per item and weekday, the weekday
-- names, and the bonus vouchers earned with orders. Discount categories
-- (kedvkat) and the promotion settings of beallit live in earlier files.

-- Weekday names; the key is 1 = Monday ... 7 = Sunday, the numbering of
-- WEEKDAY(...) + 1.
CREATE TABLE hetnapja (
  hetnapja INT NOT NULL PRIMARY KEY,
  hetnapja_nev VARCHAR(20) NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

INSERT INTO hetnapja (hetnapja, hetnapja_nev) VALUES
  (1, 'Hétfő'),
  (2, 'Kedd'),
  (3, 'Szerda'),
  (4, 'Csütörtök'),
  (5, 'Péntek'),
  (6, 'Szombat'),
  (7, 'Vasárnap');

-- Happy hours: an item gets szazalek percent off on weekday hetnapja from
-- oratol:00 up to (not including) oraig:00. Order entry looks a row up by
-- item and weekday on every new line; the editor keeps at most one row per
-- item and weekday (replacing the old one), which the unique key guards.
CREATE TABLE happy (
  happy INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  cikkszam VARCHAR(15) NOT NULL,
  hetnapja INT NOT NULL,
  oratol INT NOT NULL DEFAULT 8,
  oraig INT NOT NULL DEFAULT 18,
  szazalek DECIMAL(5,2) NOT NULL DEFAULT 0,
  UNIQUE KEY happy_cikkszam_nap (cikkszam, hetnapja),
  KEY happy_hetnapja (hetnapja)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- Bonus vouchers: one row per order that earned a bonus (bonuszft above 0
-- and a code). A voucher cancelled in the bonus window (bonuszft set to 0)
-- leaves the view. The bonus window filters on ugyfel and bonuszfelh and
-- searches datum, ugyfel_nev and bonuszkod; its printed list groups on
-- statusz and shows statusz_nev.
CREATE VIEW vw_bonusz AS
SELECT
  r.rendeles,
  r.ugyfel,
  r.datum,
  u.ugyfel_nev,
  r.ar,
  r.bonuszkod,
  r.bonuszft,
  r.bonuszfelh,
  r.bonuszfelhdatum,
  r.statusz,
  st.statusz_nev
FROM rendeles r
  LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
  LEFT JOIN statusz st ON (st.statusz = r.statusz)
WHERE r.bonuszft > 0
  AND r.bonuszkod IS NOT NULL
  AND r.bonuszkod <> '';
