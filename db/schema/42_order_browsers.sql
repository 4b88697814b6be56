-- The order browsers and the customer history: the numbers of a period per
-- order, per customer and per dish of one kitchen (praktar; -1: every
-- kitchen), cancelled orders and lines left out.

DELIMITER //

-- One row per order of the period pd1..pd2 (order date): datum, rendel (the
-- order number), ugyfel_nev, futar (courier code), futar_nev and sumar (the
-- order value), in date and number order.
CREATE PROCEDURE sp_rendelbong(IN praktar INT, IN pd1 DATE, IN pd2 DATE)
BEGIN
  SELECT r.datum, r.rendeles AS rendel, COALESCE(u.ugyfel_nev, '') AS ugyfel_nev,
         COALESCE(r.futar, '') AS futar, COALESCE(f.futar_nev, '') AS futar_nev, COALESCE(r.ar, 0) AS sumar
    FROM rendeles r
      LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
      LEFT JOIN futar f ON (f.futar = r.futar)
   WHERE r.datum BETWEEN pd1 AND pd2 AND r.storno = 'N' AND (praktar < 0 OR r.raktar = praktar)
   ORDER BY r.datum, r.rendeles;
END //

-- One row per customer with orders in the period: utdatum the last order
-- date, rendeldb the number of orders, osszertek their value, atlagosan the
-- value per order; the biggest buyers first.
CREATE PROCEDURE sp_rendelbongugyfel(IN praktar INT, IN pd1 DATE, IN pd2 DATE)
BEGIN
  SELECT r.ugyfel, COALESCE(MAX(u.ugyfel_nev), '') AS ugyfel_nev, MAX(r.datum) AS utdatum,
         COUNT(*) AS rendeldb, COALESCE(SUM(r.ar), 0) AS osszertek,
         ROUND(COALESCE(SUM(r.ar), 0) / COUNT(*), 2) AS atlagosan
    FROM rendeles r
      LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
   WHERE r.datum BETWEEN pd1 AND pd2 AND r.storno = 'N' AND (praktar < 0 OR r.raktar = praktar)
   GROUP BY r.ugyfel
   ORDER BY osszertek DESC, ugyfel_nev;
END //

-- One row per dish sold in the period: utdatum the last date, alkalommal
-- the number of orders it was in, darabot the quantity, ertekben the value.
CREATE PROCEDURE sp_rendelbongetel(IN praktar INT, IN pd1 DATE, IN pd2 DATE)
BEGIN
  SELECT s.cikkszam, MAX(s.cikkszam_nev) AS cikkszam_nev, MAX(r.datum) AS utdatum,
         COUNT(DISTINCT r.rendeles) AS alkalommal, SUM(s.db) AS darabot, SUM(s.db * s.ar) AS ertekben
    FROM rendeles r
      JOIN rendeles_sor s ON (s.rendeles = r.rendeles AND s.storno = 'N')
   WHERE r.datum BETWEEN pd1 AND pd2 AND r.storno = 'N' AND (praktar < 0 OR r.raktar = praktar)
   GROUP BY s.cikkszam
   ORDER BY ertekben DESC, cikkszam_nev;
END //

-- The orders of the period holding the dish pcikkszam: datum, rendel,
-- ugyfel_nev, futar (courier code) and sumar (the dish's value in the
-- order), in date and number order.
CREATE PROCEDURE sp_rendelbong1etel(IN praktar INT, IN pd1 DATE, IN pd2 DATE, IN pcikkszam VARCHAR(15))
BEGIN
  SELECT r.datum, r.rendeles AS rendel, COALESCE(MAX(u.ugyfel_nev), '') AS ugyfel_nev,
         COALESCE(MAX(r.futar), '') AS futar, SUM(s.db * s.ar) AS sumar
    FROM rendeles r
      JOIN rendeles_sor s ON (s.rendeles = r.rendeles AND s.storno = 'N' AND s.cikkszam = pcikkszam)
      LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
   WHERE r.datum BETWEEN pd1 AND pd2 AND r.storno = 'N' AND (praktar < 0 OR r.raktar = praktar)
   GROUP BY r.datum, r.rendeles
   ORDER BY r.datum, r.rendeles;
END //

-- A customer's order lines of the period: datum, cikkszam_nev, db, ar (the
-- line's value) and ugyfel_nev, the newest order first.
CREATE PROCEDURE sp_korabbi(IN pugyfel INT, IN pd1 DATE, IN pd2 DATE)
BEGIN
  SELECT r.datum, s.cikkszam_nev, s.db, s.db * s.ar AS ar, COALESCE(u.ugyfel_nev, '') AS ugyfel_nev
    FROM rendeles r
      JOIN rendeles_sor s ON (s.rendeles = r.rendeles AND s.storno = 'N')
      LEFT JOIN ugyfel u ON (u.ugyfel = r.ugyfel)
   WHERE r.ugyfel = pugyfel AND r.datum BETWEEN pd1 AND pd2 AND r.storno = 'N'
   ORDER BY r.datum DESC, r.rendeles DESC, s.sor;
END //

DELIMITER ;
