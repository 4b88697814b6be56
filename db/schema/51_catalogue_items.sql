-- The item copy of the price list. The code tables, the stock items and
-- recipes, the category defaults and the price list procedures an item
-- needs are made by the catalogue tables' schema before this file.

DELIMITER //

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

DELIMITER ;
