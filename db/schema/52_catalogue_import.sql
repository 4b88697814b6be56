-- Finishing the rows the item import wrote into cikkszam: a category given
-- by name (cikkat_tmp) becomes the category's key and name; an unknown name
-- is kept in cikkat_tmp so nothing typed is lost.

DELIMITER //

DROP PROCEDURE IF EXISTS sp_cikktorzsbetolt //
CREATE PROCEDURE sp_cikktorzsbetolt()
BEGIN
  UPDATE cikkszam c
    JOIN cikkat k ON k.cikkat_nev = TRIM(c.cikkat_tmp) AND k.torolve = 'N'
    SET c.cikkat = k.cikkat, c.kategoria = LEFT(k.cikkat_nev, 25), c.cikkat_tmp = NULL
    WHERE c.cikkat_tmp IS NOT NULL AND TRIM(c.cikkat_tmp) <> '';
END //

DELIMITER ;
